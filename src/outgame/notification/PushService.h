// Reminders while the game is in the background: the notifications of the push master table and,
// when the next daily grant will add chips, "chips are back" at 19:00 after the next daily
// boundary. They are scheduled when the app pauses and all removed when it starts or resumes.
// Also the push topic the device subscribes to once after the tutorial, and the player's
// notification switch (the settings popup). Made by the game manager, reached as
// Service::Push().
#pragma once

#include "game/GameContext.h"

namespace Lark {

class PlayerService;
class TutorialService;

class PushService {
 public:
  static constexpr const char* Topic = "common";
  // From the next daily boundary at 04:00 to 19:00.
  static constexpr int64_t ChipRecoverOffset = 15 * 60 * 60;

  PushService(GameContext context, PlayerService& player, TutorialService& tutorial);

  // Once per process; later calls do nothing.
  static void InitLocalPush();
  // Cancels every scheduled notification and clears the icon's badge.
  static void DeleteLocalPush();

  // The player record's switch; the write does not save it.
  bool EnableNoti() const;
  void SetEnableNoti(bool on);

  void SetSubscribe(bool IsSubscribe);
  void SetSubscribeAll(bool IsSubscribe);
  bool ShouldShowPushOnAppeal() const;
  void SetPushOnAppealed();
  void PermitPush();
  // Schedules the notifications; called when the app is paused.
  void SetLocalPush();

 private:
  GameContext context_;
  PlayerService& player_;
  TutorialService& tutorial_;
};

}  // namespace Lark
