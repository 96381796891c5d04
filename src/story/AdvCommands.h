// The game's scenario commands, built once per scenario load from their rows
// (CustomCommandManager) and run by the engine: the execute step once, the wait step each frame.
#pragma once

#include <memory>
#include <string>

#include "game/StoryDefs.h"
#include "platform/vn/Command.h"

namespace Lark {

// How long the title card holds the scenario.
inline constexpr double ANIM_DELAY_TIME = 3.2;

// "Neet" and "Star"; any other text counts as Neet.
PointType ParsePointType(const std::string& text);

class AdvCommandAddPoint final : public plat::vn::Command {
 public:
  int CharaId = 1;
  int ChapterId = 1;
  PointType Kind = PointType::Neet;
  int Point = 0;
  void Execute(plat::vn::ScenarioEngine& engine) override;
};

class AdvCommandCharaMotion final : public plat::vn::Command {
 public:
  std::string Name;
  std::string Layer;
  std::string Motion;
  void Execute(plat::vn::ScenarioEngine& engine) override;
};

class AdvCommandShowTitle final : public plat::vn::Command {
 public:
  void Execute(plat::vn::ScenarioEngine& engine) override;
  bool Wait(plat::vn::ScenarioEngine& engine) override;

 private:
  double end_time_ = 0;
};

// What a popup's confirm tells the command that opened it. Shared with the popup's callback,
// which may run after the scenario (and the command) are gone.
struct PopupWait {
  bool complete = false;
  std::string last_name, first_name;
};

class AdvCommandShowPopupChangeName final : public plat::vn::Command {
 public:
  static constexpr const char* Title = "あなたの名前を教えて！";
  void Execute(plat::vn::ScenarioEngine& engine) override;
  bool Wait(plat::vn::ScenarioEngine& engine) override;

 private:
  std::shared_ptr<PopupWait> wait_;
};

class AdvCommandSelectChara final : public plat::vn::Command {
 public:
  void Execute(plat::vn::ScenarioEngine& engine) override;
  bool Wait(plat::vn::ScenarioEngine& engine) override;

 private:
  std::shared_ptr<PopupWait> wait_;
};

class AdvCommandShowCutin final : public plat::vn::Command {
 public:
  bool Show = false;
  std::string Picture;  // as written in the row
  void Execute(plat::vn::ScenarioEngine& engine) override;
  double EndTime() const { return end_time_; }

 private:
  double end_time_ = 0;
};

}  // namespace Lark
