/*
 * Keeps one player row per announcement and shows the start-up ones in turn. SysncAnnounceState
 * adds missing rows, FetchBootViewAnnounces picks by term and by the row's flag, and the boot
 * routine opens one popup at a time. Popups report back through the Applay methods, which change
 * the rows in memory until the list is saved.
 */
#include "outgame/info/AnnounceService.h"

#include <memory>

#include "app/KTTimeUtil.h"
#include "data/KTDataManager.h"
#include "outgame/info/PopupAnnounce.h"
#include "outgame/popup/PopupController.h"
#include "platform/core/Log.h"

namespace Lark {

namespace {
// Searches through Value() because callers change the row; PeekRow is the same search for callers
// that only read.
PlayerAnnounceEntity* Row(int id) {
  for (auto& r : KD::M().PlayerAnnounceList.Value())
    if (r.Id == id && !r.LogicallyDeleted()) return &r;
  plat::log::Error("popupBoot状態を更新する対象がdbにない id: " + std::to_string(id));
  return nullptr;
}
const PlayerAnnounceEntity* PeekRow(int id) {
  for (const auto& r : KD::M().PlayerAnnounceList.Peek())
    if (r.Id == id && !r.LogicallyDeleted()) return &r;
  plat::log::Error("popupBoot状態を更新する対象がdbにない id: " + std::to_string(id));
  return nullptr;
}
}  // namespace

bool AnnounceService::HasNotify() const {
  // Looks at player rows alone, so a master announcement counts only after SysncAnnounceState has
  // given it one.
  for (const auto& r : KD::M().PlayerAnnounceList.Peek())
    if (!r.LogicallyDeleted() && !r.IsConfirmation()) return true;
  return false;
}

void AnnounceService::SysncAnnounceState() {
  auto& rows = KD::M().PlayerAnnounceList;
  for (const auto& a : KD::M().AnnounceList) {
    bool known = false;
    // Logically deleted rows count as known too, so a deleted announcement does not come back as
    // unread.
    for (const auto& r : rows.Peek()) known = known || r.Id == a.Id;
    if (known) continue;
    PlayerAnnounceEntity row;
    row.Id = a.Id;
    row.BootView = a.IsStartup == 1 ? 1 : 0;
    row.ConfirmationState = 0;
    rows.Add(row);
  }
}

std::vector<AnnounceEntity> AnnounceService::FetchBootViewAnnounces() const {
  const int64_t now = now_ ? now_() : KTTimeUtil::GetNow();
  std::vector<AnnounceEntity> out;
  for (const auto& a : KD::M().AnnounceList) {
    if (!KTTimeUtil::IsDurgingTerm(a.StartDate, a.EndDate, now)) continue;
    for (const auto& r : KD::M().PlayerAnnounceList.Peek()) {
      if (r.Id == a.Id && !r.LogicallyDeleted() && r.IsBootView()) {
        out.push_back(a);
        // One matching row is enough; going on could list the announcement twice if two rows
        // shared its id.
        break;
      }
    }
  }
  return out;
}

plat::Routine AnnounceService::ShowBootAnnouncesIfNeed() {
  if (!IsNeedAnnounceOnBoot) co_return;
  // Cleared before the first wait, so a second call made while popups are still open ends at once.
  IsNeedAnnounceOnBoot = false;
  SysncAnnounceState();
  // The loop walks a copied list, so popups may change the player rows between its steps.
  for (const AnnounceEntity& a : FetchBootViewAnnounces()) {
    PopupAnnounceBase* popup = ShowAnnounce(AnnounceContext::From(a));
    // One that cannot be shown would otherwise hold the rest (and the home screen) for ever.
    if (!popup) continue;
    // Shared by the listener and the wait, so the flag stays valid whichever of the two goes
    // first.
    auto hidden = std::make_shared<bool>(false);
    popup->OnHidden().AddListener([hidden](PopupBase&) { *hidden = true; });
    plat::Until wait([hidden] { return *hidden; });
    co_await wait;
  }
  // Each popup writes its state to the row before the listener above lets the loop go on, so one
  // save covers all that were closed.
  if (KD::M().SavePlayerAnnounceList() != 0)
    plat::log::Error("the announcements' states could not be written");
}

PopupAnnounceBase* AnnounceService::ShowAnnounce(const AnnounceContext& context) {
  if (context.PopupPath.empty()) {
    plat::log::Error("announcement " + std::to_string(context.Id) +
                     " has a popup type the game does not know; not shown");
    return nullptr;
  }
  auto* pc = PopupController::Instance();
  if (!pc) {
    plat::log::Error("announcement " + std::to_string(context.Id) + ": no popup controller");
    return nullptr;
  }
  auto* popup = pc->Create<PopupAnnounceBase>(context.PopupPath, {}, {});
  if (popup) popup->SetContext(context);
  return popup;
}

void AnnounceService::ApplayViewState(int id, bool isNeverView) {
  // The meaning is turned round: "never view" true stores BootView 0, false stores 1.
  if (auto* r = Row(id)) r->BootView = isNeverView ? 0 : 1;
}

bool AnnounceService::FetchBootViewState(int id) const {
  const auto* r = PeekRow(id);
  return r && r->IsBootView();
}

void AnnounceService::ApplayConfirmationState(int id, bool isConfirmation) {
  if (auto* r = Row(id)) r->ConfirmationState = isConfirmation ? 1 : 0;
}

bool AnnounceService::IsConfirmation(int id) const {
  const auto* r = PeekRow(id);
  return r && r->IsConfirmation();
}

}  // namespace Lark
