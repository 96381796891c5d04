/*
 * Plays an effect from the view's own list through the shared audio manager, so a control needs to
 * pass only an index.
 */
#include "outgame/audio/PlaySE.h"

#include "outgame/audio/KTAudioManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Fields.h"

namespace Lark {

void PlaySE::Bind(plat::ui::Fields& f) {
  f.Value("SeNameList", SeNameList);
}

void PlaySE::PlaySe(int index) {
  // With three names, 0 to 2 are accepted. Testing for a negative index first keeps the cast to an
  // unsigned type from wrapping.
  if (index < 0 || static_cast<size_t>(index) >= SeNameList.size()) {
    plat::log::Warn("PlaySE on '" + GetNode().Path() + "': no sound at index " +
                    std::to_string(index));
    return;
  }
  if (auto* am = KAM::I()) am->PlaySE(SeNameList[static_cast<size_t>(index)], false);
}

}  // namespace Lark
