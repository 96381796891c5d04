#include "outgame/chara/StoryCharacters.h"

#include <cctype>

#include "outgame/chara/SkeletonAnimController.h"
#include "platform/core/Log.h"
#include "platform/ui/Node.h"
#include "platform/ui/Templates.h"
#include "platform/vn/StoryView.h"

namespace Lark {

void StoryCharacters::Install(plat::vn::StoryView& view) {
  view.SetCharacterBuilder(&StoryCharacters::Build);
}

bool StoryCharacters::Build(plat::ui::Node& layer, const plat::vn::CharacterShow& show) {
  const auto& bytes = show.image.bytes;
  // A picture is drawn by the view itself; a template is JSON.
  size_t first = 0;
  while (bytes && first < bytes->size() &&
         std::isspace(static_cast<unsigned char>((*bytes)[first])))
    ++first;
  if (!bytes || first >= bytes->size() || (*bytes)[first] != '{') return false;
  // Shown again (moved, or faded back in): the same character keeps its motions.
  const std::string name = show.image.path.substr(show.image.path.rfind('/') + 1);
  for (const auto& child : layer.Children()) {
    if (!child->PendingDestroy() && child->Name() == name) return true;
  }
  for (const auto& old : layer.Children()) plat::ui::Node::Destroy(old.get());
  std::string_view json(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  auto built = plat::ui::Templates::BuildFromJson(json, show.image.path);
  if (!built) {
    plat::log::Error(built.error());
    return false;
  }
  plat::ui::Node& chara = layer.AddChild(std::move(*built));
  chara.SetName(name);
  // The character stands on the bottom of its layer's box.
  auto& t = chara.Transform();
  t.anchor_min = t.anchor_max = {0.5f, 1.0f};
  t.position = {0, 0};
  return true;
}

SkeletonAnimController* StoryCharacters::FindController(const plat::vn::StoryView& view,
                                                        const std::string& name) {
  return SkeletonAnimController::FindUnder(view.CharacterNode(name));
}

}  // namespace Lark
