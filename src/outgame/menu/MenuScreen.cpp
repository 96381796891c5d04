/*
 * Runs the outgame menu: Awake wires the bound buttons to screen changes, popups and external
 * pages. The popup handlers put the current name or settings into a new popup and write the answer
 * back only from its callback, which looks the services up again when it runs. Each visit
 * refreshes the announcement mark, then starts a routine that requests a banner at once and a
 * full-screen advert after a delay. show_sequence_ holds that routine's id and is 0 when no
 * request is waiting.
 */
#include "outgame/menu/MenuScreen.h"

#include "app/KTGameManager.h"
#include "common/KTUtil.h"
#include "common/Service.h"
#include "data/KTDataManager.h"
#include "game/PlayerService.h"
#include "migration/DataMigrationEntry.h"
#include "outgame/ads/OutgameAds.h"
#include "outgame/audio/KTAudioManager.h"
#include "outgame/audio/PopupSound.h"
#include "outgame/info/AnnounceService.h"
#include "outgame/notification/PopupSettingNoti.h"
#include "outgame/popup/CommonPopup.h"
#include "outgame/popup/PopupController.h"
#include "platform/core/Log.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/LinkText.h"
#include "platform/ui/Templates.h"
#include "story/ChangeNamePopup.h"

namespace Lark {

namespace {
// The credited libraries: the word in the credits and the word key of their licence page.
struct Credit {
  const char* word;
  const char* url_key;
};
// An entry needs its word to be found in the credits text by MakeLink; otherwise it gets a warning
// and no link.
constexpr Credit kCredits[] = {
    {"Reactive Extensions", "url_license_reactive"},
    {"Push Messaging", "url_license_push"},
    {"wxSQLite3", "url_license_wxsqlite3"},
};
}  // namespace

void MenuScreen::Bind(plat::ui::Fields& f) {
  f.Ref("_toHomeButton", _toHomeButton);
  f.Ref("_toCollectButton", _toCollectButton);
  f.Ref("_changeNameButton", _changeNameButton);
  f.Ref("_soundButton", _soundButton);
  f.Ref("_notiButton", _notiButton);
  f.Ref("_policyButton", _policyButton);
  f.Ref("_backupButton", _backupButton);
  f.Ref("_helpButton", _helpButton);
  f.Ref("_inquiryButton", _inquiryButton);
  f.Ref("_announceButton", _announceButton);
  f.Ref("_announceNotify", _announceNotify);
  f.Ref("_licenseText", _licenseText);
  f.Value("_licenseColor", license_color_);
}

void MenuScreen::Awake() {
  ScreenBase::Awake();
  // A button that is not bound is passed over, and the others are still wired.
  auto on = [](plat::ui::Button* b, std::function<void()> fn) {
    if (b) b->on_click.AddListener(std::move(fn));
  };
  // The target is captured by value because the handler runs after go has returned.
  auto go = [](OutgameScreenDef to) { return [to] { GoToScreen(to); }; };
  on(_toHomeButton, go(OutgameScreenDef::Home));
  on(_toCollectButton, go(OutgameScreenDef::Collect));
  on(_changeNameButton, [this] { OnChangeName(); });
  on(_soundButton, [this] { OnSound(); });
  on(_notiButton, [this] { OnNoti(); });
  on(_policyButton, [] { KTUtil::OpenExternalUrl(KM::I().GetWord("url_policy", "")); });
  on(_backupButton, [this] { OnBackup(); });
  on(_helpButton, go(OutgameScreenDef::HelpTop));
  on(_inquiryButton, [] { KM::I().ShowContactUs(); });
  on(_announceButton, go(OutgameScreenDef::Anounce));
  OnPressBackKey = go(OutgameScreenDef::Home);
  MakeLicenseLinks();
}

// The key given to MakeLink is the word key of the licence page, so one listener serves all the
// links: it gets the key of the tapped one and looks the URL up with GetWord.
void MenuScreen::MakeLicenseLinks() {
  if (!_licenseText) return;
  plat::ui::Color color;
  if (!plat::ui::ParseColor(license_color_, color)) {
    plat::log::Warn("menu: the licence colour '" + license_color_ + "' is not #rrggbb");
    // The default #EE7E6A as fractions of 1: 0xEE is 238 and 238 / 255 gives 0.93, 0x7E gives 0.49
    // and 0x6A gives 0.42. Change both together.
    color = {0.93f, 0.49f, 0.42f, 1};
  }
  for (const auto& c : kCredits) {
    if (!_licenseText->MakeLink(c.word, color, c.url_key))
      plat::log::Warn(std::string("menu: the credits do not name ") + c.word);
  }
  _licenseText->on_link.AddListener(
      [](const std::string& key) { KTUtil::OpenExternalUrl(KM::I().GetWord(key, "")); });
}

void MenuScreen::OnPrepareShow() {
  auto* a = Service::Announce();
  if (_announceNotify) _announceNotify->alpha = (a && a->HasNotify()) ? 1.f : 0.f;
}

void MenuScreen::OnShown() {
  // Showing again without a hide in between restarts the delay instead of leaving two requests
  // waiting.
  if (show_sequence_) StopRoutine(show_sequence_);
  show_sequence_ = StartRoutine(ShowSequence());
}

void MenuScreen::OnPrepareHide() {
  // Leaving within the delay requests no full-screen advert.
  if (show_sequence_) StopRoutine(show_sequence_);
  // Without the reset, ShowSequenceRunning would go on reporting a request that has been stopped.
  show_sequence_ = 0;
}

plat::Routine MenuScreen::ShowSequence() {
  OutgameAds::ShowBanner();
  co_await plat::Seconds(kFullScreenAdDelay);
  // Cleared before the request, since from here on there is no wait left for OnPrepareHide to
  // stop.
  show_sequence_ = 0;
  OutgameAds::ShowFullScreenAd(nullptr, nullptr);
}

void MenuScreen::OnChangeName() {
  auto* pc = PopupController::Instance();
  auto* popup = pc ? pc->Create<ChangeNamePopup>() : nullptr;
  auto* player = Service::Player();
  if (!popup || !player) return;
  popup->AddListener([](const std::string& last, const std::string& first) {
    if (auto* p = Service::Player()) p->ChangeName(last, first);
  });
  // Two buttons: from the menu the player may think better of it.
  popup->Init("名前変更", player->LastName(), player->FirstName(), false);
}

void MenuScreen::OnSound() {
  auto* player = Service::Player();
  auto* pc = PopupController::Instance();
  auto* popup = pc ? pc->Create<PopupSound>() : nullptr;
  if (!popup) return;
  // Without a player service the popup keeps the volumes it was created with.
  if (player) popup->Init(player->SEVolume(), player->BGMVolume(), player->VoiceVolume());
  popup->OnApply = [](const SoundSetting& s) {
    if (auto* p = Service::Player()) {
      p->SetSEVolume(s.SeVolume);
      p->SetBGMVolume(s.BgmVolume);
      p->SetVoiceVolume(s.VoiceVolume);
    }
    // The player's volumes are set above and the audio manager's here; either one may be absent
    // without holding up the other.
    if (auto* am = KAM::I()) {
      am->SetSEVolume(s.SeVolume);
      am->SetBgmVolume(s.BgmVolume);
      am->SetVoiceVolume(s.VoiceVolume);
    }
  };
}

void MenuScreen::OnNoti() {
  auto* pc = PopupController::Instance();
  auto* popup = pc ? pc->Create<PopupSettingNoti>() : nullptr;
  if (!popup) return;
  popup->Init(KD::M().PlayerEntity.Peek().EnableNoti);
  popup->OnApply = [](bool on) {
    KD::M().PlayerEntity.Value().EnableNoti = on;
    (void)KD::M().SavePlayerEntity();  // logged; the next save writes it again
  };
}

void MenuScreen::OnBackup() {
  // The same way in as from the title: the popups when a transfer cannot start, else the scene.
  OpenDataMigration();
}

}  // namespace Lark
