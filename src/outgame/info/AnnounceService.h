// Announcements: the player's read state and start-up state per announcement (player_announce),
// the start-up announcements shown one after another at the first home screen of a run, and
// each announcement's popup by its popup type.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "data/MasterEntities.h"
#include "outgame/info/AnnounceContext.h"
#include "platform/core/Routine.h"

namespace Lark {

class PopupAnnounceBase;

class AnnounceService {
 public:
  using NowFn = std::function<int64_t()>;
  explicit AnnounceService(NowFn now) : now_(std::move(now)) {}

  // Some announcement is unread.
  bool HasNotify() const;
  // Gives every new master announcement an unread row (start-up when it is one); in memory
  // only.
  void SysncAnnounceState();
  // The start-up announcements open now, in master order.
  std::vector<AnnounceEntity> FetchBootViewAnnounces() const;
  // Once per start of the services: the start-up announcements, each after the previous one
  // closed; then the states are written.
  plat::Routine ShowBootAnnouncesIfNeed();
  // Null (logged) when the popup type is unknown or the view cannot be made.
  PopupAnnounceBase* ShowAnnounce(const AnnounceContext& context);

  void ApplayViewState(int id, bool isNeverView);
  bool FetchBootViewState(int id) const;
  void ApplayConfirmationState(int id, bool isConfirmation);
  bool IsConfirmation(int id) const;

  bool IsNeedAnnounceOnBoot = true;

 private:
  NowFn now_;
};

}  // namespace Lark
