#include "outgame/notification/PushService.h"

#include "app/KTGameManager.h"
#include "app/KTTimeUtil.h"
#include "common/SingletonRegistry.h"
#include "data/KTDataManager.h"
#include "game/PlayerService.h"
#include "game/TutorialService.h"
#include "platform/core/Log.h"
#include "platform/os/Device.h"

namespace Lark {

namespace {
struct LocalPushState {
  bool initialized = false;
};
}  // namespace

PushService::PushService(GameContext context, PlayerService& player, TutorialService& tutorial)
    : context_(std::move(context)), player_(player), tutorial_(tutorial) {
  InitLocalPush();
}

void PushService::InitLocalPush() {
  auto& state = SingletonRegistry::Get().Slot<LocalPushState>();
  if (state.initialized) return;
  state.initialized = true;
  // The desktop device schedules without any set-up; a phone creates its channel here.
  plat::log::Debug("notifications: local notifications ready");
}

void PushService::DeleteLocalPush() {
  InitLocalPush();
  auto* dev = plat::os::Current();
  if (!dev) return;
  dev->CancelAllNotifications();
  dev->ClearBadge();
}

bool PushService::EnableNoti() const {
  return KD::M().PlayerEntity.Peek().EnableNoti;
}

void PushService::SetEnableNoti(bool on) {
  KD::M().PlayerEntity.Value().EnableNoti = on;
}

void PushService::SetSubscribe(bool IsSubscribe) {
  // The push platform's token and message events need no handling in this game.
  auto* dev = plat::os::Current();
  if (!dev) return;
  if (IsSubscribe)
    dev->SubscribeTopic(Topic);
  else
    dev->UnsubscribeTopic(Topic);
}

void PushService::SetSubscribeAll(bool IsSubscribe) {
  SetSubscribe(IsSubscribe);
  SetEnableNoti(true);
}

bool PushService::ShouldShowPushOnAppeal() const {
  return tutorial_.IsFinishTutorial() && !KD::M().PlayerEntity.Peek().IsPushOnAppealed;
}

void PushService::SetPushOnAppealed() {
  KD::M().PlayerEntity.Value().IsPushOnAppealed = true;
  if (KD::M().SavePlayerEntity() != 0)
    plat::log::Error("notifications: the push opt-in could not be saved");
}

void PushService::PermitPush() {
  // Nothing to ask on the desktop; see Device::ScheduleNotification for phones that must ask.
}

void PushService::SetLocalPush() {
  if (!KM::I().HasMasterCashe || !tutorial_.IsFinishTutorial()) return;
  auto* dev = plat::os::Current();
  if (!dev) return;
  // A player who switched notifications off gets none, the master table's included.
  if (!EnableNoti()) return;
  for (const auto& row : KD::M().PushList) dev->ScheduleNotification(row.Time, row.Title, row.Desc);
  if (player_.ChipCount() >= context_.IntParam("daily_add_chip_count", 0)) return;
  const int64_t now = context_.Now();
  const int64_t delay = KTTimeUtil::GetNextDate(now) - now + ChipRecoverOffset;
  if (delay <= 0) return;
  dev->ScheduleNotification(delay, KM::I().GetWord("local_push_chip_recover_title"),
                            KM::I().GetWord("local_push_chip_recover_desc"));
}

}  // namespace Lark
