/*
 * Shows as many marks as chapters are read and gives each shown mark one of the brother's two
 * pictures.
 */
#include "outgame/chara/CharaStoryStatus.h"

#include <cstdio>

#include "delivery/ResourceData.h"
#include "outgame/chara/ImageUtil.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"

namespace Lark {

void CharaStoryStatus::Bind(plat::ui::Fields& f) {
  f.Refs("_images", _images);
}

void CharaStoryStatus::Apply(int charaId, int progress) {
  char id[16];
  // Brother 4 becomes 04, so his picture names end in img_storyChara04_1 and img_storyChara04_2.
  std::snprintf(id, sizeof id, "%02d", charaId);
  const std::string base = ResourceData::Image::Outgame + "img_storyChara" + id + "_";
  const auto one = ImageUtil::Load(base + "1", AssetLoadType::Builtin);
  const auto two = ImageUtil::Load(base + "2", AssetLoadType::Builtin);
  for (int i = 0; i < static_cast<int>(_images.size()) && i < ImageCount; ++i) {
    plat::ui::Image* img = _images[static_cast<size_t>(i)];
    if (!img) continue;
    // A progress of 3 shows marks 0 to 2 with pictures one, two, two; zero or less hides them all,
    // and more than seven adds nothing.
    const bool shown = i < progress;
    img->GetNode().SetActive(shown);
    if (!shown) continue;
    // The marks alternate in a fixed pattern of the two pictures.
    const bool first = i == 0 || i == 3 || i == 5 || i == 6;
    ImageUtil::Apply(img, first ? one : two, false);
  }
}

}  // namespace Lark
