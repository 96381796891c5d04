// The collection: each brother's picture and his two ending stills. A still opens in the viewer
// once the player has cleared that ending with that brother; until then it shows a lock.
#pragma once

#include <string>
#include <vector>

#include "game/StoryDefs.h"
#include "outgame/screen/ScreenBase.h"
#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"

namespace Lark {

// One still of the collection; the layout says whose and which ending.
class SelectableStil final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "SelectableStil";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  // Entries look again every time they show, so a still cleared in a story is open next time.
  void OnEnable() override;

  // Opens the viewer on this still.
  void GotoView();
  bool Unlocked() const { return unlocked_; }
  const std::string& StillPath() const { return stillPath; }

  plat::ui::Button* SelectButton = nullptr;
  plat::ui::Image* Still = nullptr;
  plat::ui::Node* LockIcon = nullptr;
  int CharaId = 0;
  Ending Root = Ending::None;

 private:
  void Refresh();
  std::string root_name_;
  std::string stillPath;
  bool unlocked_ = false;
};

class CollectScreen final : public ScreenBase {
 public:
  static constexpr const char* kTypeName = "CollectScreen";
  static constexpr int kBrothers = 6;
  const char* TypeName() const override { return kTypeName; }
  CollectScreen() : ScreenBase(OutgameScreenDef::Collect) {}

  void Bind(plat::ui::Fields& f) override;
  void Awake() override;

 private:
  plat::ui::Button* _backButton = nullptr;
  std::vector<plat::ui::Image*> _charaImages;
};

}  // namespace Lark
