/*
 * Builds the announcement list once, in Awake, and keeps each row's unread mark in step with the
 * player's state. Awake adds missing player rows, sorts the announcements and hands each new list
 * row its context. A tap opens the popup through AnnounceService; its closing records the read
 * state, after which the row refreshes its mark. The states are saved when the screen prepares to
 * hide.
 */
#include "outgame/info/InfoScreen.h"

#include <algorithm>
#include <vector>

#include "app/KTGameManager.h"
#include "common/Service.h"
#include "data/KTDataManager.h"
#include "delivery/KTResourceCommon.h"
#include "outgame/info/AnnounceService.h"
#include "outgame/info/PopupAnnounce.h"
#include "platform/core/Log.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"

namespace Lark {

void AnnounceContent::Bind(plat::ui::Fields& f) {
  f.Ref("openAnnounce", openAnnounce);
  f.Ref("Summary", Summary);
  f.Ref("Date", Date);
  f.Ref("Category", Category);
  f.Ref("CategoryBG", CategoryBG);
  f.Ref("Notify", Notify);
}

void AnnounceContent::SetContext(const AnnounceContext& context) {
  // Kept as a copy because the click handler needs it long after the caller's temporary is gone.
  context_ = context;
  if (Summary) Summary->text = context.Title;
  if (Date) Date->text = context.DisplayDate;
  if (Category) Category->text = context.Category;
  if (CategoryBG) {
    const Color c = context.CategoryColor;
    CategoryBG->color = {c.r, c.g, c.b, c.a};
  }
  RefreshNotify();
  if (!openAnnounce) return;
  // Without this, a second SetContext on the same row would open two popups per tap.
  openAnnounce->on_click.RemoveAllListeners();
  // Lets the popup's handler check that the row still exists, since the row may be destroyed while
  // the popup is open.
  plat::ui::NodeRef self = GetNode().Ref();
  openAnnounce->on_click.AddListener([this, self] {
    auto* s = Service::Announce();
    auto* popup = s ? s->ShowAnnounce(context_) : nullptr;
    if (!popup) return;
    popup->OnHidden().AddListener([this, self](PopupBase&) {
      if (self) RefreshNotify();
    });
  });
}

void AnnounceContent::RefreshNotify() {
  auto* s = Service::Announce();
  // Alpha 0 hides the mark of a read announcement; without the service the mark stays visible.
  if (Notify) Notify->alpha = (s && s->IsConfirmation(context_.Id)) ? 0.f : 1.f;
}

void InfoScreen::Bind(plat::ui::Fields& f) {
  f.Ref("backButton", backButton);
  f.Ref("openTwitter", openTwitter);
  f.Ref("openLine", openLine);
  f.Ref("ContentRoot", ContentRoot);
}

void InfoScreen::Awake() {
  ScreenBase::Awake();
  auto back = [] { GoToScreen(OutgameScreenDef::Menu); };
  if (backButton) backButton->on_click.AddListener(back);
  OnPressBackKey = back;
  if (openTwitter)
    openTwitter->on_click.AddListener(
        [] { KTUtil::OpenExternalUrl(KM::I().GetWord("official_twitter_url", "")); });
  if (openLine)
    openLine->on_click.AddListener(
        [] { KTUtil::OpenExternalUrl(KM::I().GetWord("official_line_url", "")); });
  if (!ContentRoot) return;
  // Rows exist for every announcement, so the unread marks have a state to read.
  if (auto* s = Service::Announce()) s->SysncAnnounceState();
  // A copy is sorted, so the master table keeps its own order, which the start-up popups follow.
  std::vector<AnnounceEntity> all = KD::M().AnnounceList;
  std::stable_sort(all.begin(), all.end(),
                   [](const AnnounceEntity& a, const AnnounceEntity& b) { return a.Id < b.Id; });
  for (const auto& a : all) {
    auto row = KTResourceCommon::InstantiatePrefab(kRowPath, AssetLoadType::Builtin, *ContentRoot);
    if (!row) {
      plat::log::Error("announcement list: " + row.error());
      // Every row uses the same prefab, so one failure ends the list; rows already made stay.
      return;
    }
    if (auto* c = row.value()->Get<AnnounceContent>()) c->SetContext(AnnounceContext::From(a));
  }
}

void InfoScreen::OnPrepareHide() {
  if (KD::M().SavePlayerAnnounceList() != 0)
    plat::log::Error("the announcements' states could not be written");
}

}  // namespace Lark
