// The menu after a real start-up: where each entry leads, the two settings popups and the links
// taken from master data.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/KTGameManager.h"
#include "app/SceneLoader.h"
#include "common/Service.h"
#include "data/KTDataManager.h"
#include "data/LarkStoreParam.h"
#include "game/PlayerService.h"
#include "outgame/audio/KTAudioManager.h"
#include "outgame/popup/PopupController.h"
#include "outgame/screen/OutgameScreenHolder.h"
#include "platform/core/Log.h"
#include "platform/ui/Components.h"
#include "platform/ui/LinkText.h"
#include "platform/ui/Node.h"
#include "support/StartupFixture.h"

namespace Lark::test {
namespace {

// Each test begins on the idle menu of a freshly launched app and drives it through button names,
// pumping frames until a state is reached.
class Menu : public ::testing::Test {
 protected:
  void SetUp() override {
    f.Launch();
    ASSERT_TRUE(f.StartHome());
    holder_ = OutgameScreenHolder::Existing();
    ToMenu();
    // Installed last, so log_ holds no lines from the start-up. SetSink hands back the sink it
    // replaces, which TearDown puts back because this one captures the fixture.
    sink_ =
        plat::log::SetSink([this](plat::log::Level, std::string_view m) { log_.emplace_back(m); });
  }
  void TearDown() override { plat::log::SetSink(sink_); }
  // Popups go first, so that none is left over the menu when the next button is pressed.
  void ToMenu() {
    CloseAll();
    holder_->GoTo(OutgameScreenDef::Menu, true);
    ASSERT_TRUE(f.Pump([this] { return Idle(OutgameScreenDef::Menu); }));
  }
  // Asks for both the right screen and a finished change, so that a test does not press buttons in
  // the middle of a transition. It uses holder_, which must not be null.
  bool Idle(OutgameScreenDef on) {
    return OutgameScreenHolder::CurrentScreen() == on && !holder_->IsSceneChangeInProgress;
  }
  // The popup opened last, or null when there is no popup or no controller yet.
  PopupBase* Top() {
    auto* pc = PopupController::Existing();
    auto p = pc ? pc->Popups() : std::vector<PopupBase*>{};
    return p.empty() ? nullptr : p.back();
  }
  // Closes from the top down. A popup stays listed while its close animation plays, so each one is
  // waited for before the next is taken; without the wait the loop would keep hiding the same
  // popup.
  void CloseAll() {
    while (auto* p = Top()) {
      p->Hide();
      f.Pump([this, p] { return Top() != p; });
    }
  }
  bool Logged(const std::string& part) {
    for (const auto& l : log_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // Reads the whole file again at each call, so it includes the events of earlier steps. A file
  // that does not exist yet gives an empty text, which counts as no events.
  std::string DeviceEvents() {
    std::ifstream in(f.DataDir() + "/device_events.jsonl");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  StartupFixture f;
  // Not owned. It belongs to the outgame scene, so a test that leaves that scene has to fetch it
  // again before it calls Idle or ToMenu.
  OutgameScreenHolder* holder_ = nullptr;
  std::vector<std::string> log_;
  plat::log::Sink sink_;
};

// Every entry leads somewhere: a screen, a popup, the browser, or (for what is still to come) a
// line in the log; the menu never breaks.
TEST_F(Menu, EveryEntryOpensItsScreenOrPopupOrSaysWhatIsMissing) {
  // The fields are tried in order: a screen wins over a popup, and a popup over a log line.
  struct Case {
    const char* button;
    std::optional<OutgameScreenDef> screen;
    const char* popup = nullptr;   // view name
    const char* logged = nullptr;  // a line of the log
  };
  const Case cases[] = {
      {"toCollectButton", OutgameScreenDef::Collect},
      {"announceButton", OutgameScreenDef::Anounce},
      {"helpButton", OutgameScreenDef::HelpTop},
      {"toHomeButton", OutgameScreenDef::Home},
      {"soundButton", std::nullopt, "PopupMSettingSound"},
      {"notiButton", std::nullopt, "PopupMSettingNoti"},
      {"inquiryButton", std::nullopt, "PopupS"},
      {"changeNameButton", std::nullopt, "PopupMChangeName"},
  };
  for (const auto& c : cases) {
    // The entry before this one left another screen or a popup open. The log is cleared only after
    // the way back, so that it holds just what this press causes.
    ToMenu();
    log_.clear();
    ASSERT_TRUE(f.Press(c.button)) << c.button;
    // A condition that never holds makes Pump run for the full time given; the tests here use it
    // as a plain wait.
    f.Pump([] { return false; }, 0.3);
    if (c.screen) {
      EXPECT_TRUE(f.Pump([&] { return Idle(*c.screen); })) << c.button;
    } else if (c.popup) {
      EXPECT_TRUE(Top() && Top()->GetNode().Name() == c.popup) << c.button;
    } else {
      EXPECT_TRUE(Logged(c.logged)) << c.button;
      EXPECT_TRUE(Idle(OutgameScreenDef::Menu)) << c.button;
    }
  }
}

// A new player has no backup yet: the data-transfer scene opens, and leaving it comes back to
// the menu. With transfers switched off the menu says so instead.
TEST_F(Menu, TheDataTransferOpensItsSceneAndComesBackToTheMenu) {
  ASSERT_TRUE(f.Press("backupButton"));
  ASSERT_TRUE(f.Pump([] { return LarkSceneLoader::CurrentScene() == SceneDef::DataMigration; }));
  // Its close: back to the scene before it.
  LarkSceneLoader::Pop();
  ASSERT_TRUE(f.Pump([] { return LarkSceneLoader::CurrentScene() == SceneDef::Outgame; }));
  // Coming back builds the outgame scene anew, so the holder is fetched in each round of the wait.
  // It can be null for a while, and the null check must stay ahead of Idle, which reads through
  // it.
  ASSERT_TRUE(f.Pump([this] {
    holder_ = OutgameScreenHolder::Existing();
    return holder_ && Idle(OutgameScreenDef::Menu);
  }));

  // The switch is changed in memory only and is read at the next press, so the same button now
  // gives a warning popup and the scene stays as it is.
  KM::I().ParameterDictionary["can_data_migration"] = 0;
  ASSERT_TRUE(f.Press("backupButton"));
  ASSERT_TRUE(f.Pump([this] { return Top() != nullptr; }));
  EXPECT_EQ(f.TopPopupText(), KM::I().GetWord("migration_limited_warning_text"));
  EXPECT_EQ(LarkSceneLoader::CurrentScene(), SceneDef::Outgame);
}

TEST_F(Menu, MasterLinksOpenOnlyForWebStoreAndMail) {
  auto& words = KM::I().WordDictionary;
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {{"https://lark.example.invalid/policy", true},
                        {"market://details?id=lark", true},
                        {"javascript:alert(1)", false},
                        {"file:///etc/passwd", false},
                        {"http://lark.example.invalid/plain", false},
                        {"", false}};
  for (const auto& c : cases) {
    // Both places that can open a link get the same address: the policy button and the credits
    // text. An accepted address is therefore expected twice, a refused one not at all.
    words["url_policy"] = c.url;
    words["url_license_wxsqlite3"] = c.url;
    ASSERT_TRUE(f.Press("policyButton"));
    auto* credits = f.Find("licenseText")->Get<plat::ui::LinkText>();
    ASSERT_NE(credits, nullptr);
    // The link carries the key of a word, not an address; the address is looked up from the
    // dictionary when the link is followed.
    credits->on_link.Invoke("url_license_wxsqlite3");
    const std::string events = DeviceEvents();
    size_t n = 0;
    // Events of the earlier cases are still in the file, so only entries with exactly this address
    // are counted. The test on *c.url keeps the empty address from matching an event with an empty
    // url field.
    for (size_t at = events.find(std::string("\"url\":\"") + c.url + "\"");
         at != std::string::npos && *c.url;
         at = events.find(std::string("\"url\":\"") + c.url + "\"", at + 1))
      ++n;
    EXPECT_EQ(n, c.opens ? 2u : 0u) << c.url;
  }
}

TEST_F(Menu, TheSoundPopupStoresAndAppliesTheVolumes) {
  ASSERT_TRUE(f.Press("soundButton"));
  f.Pump([] { return false; }, 0.5);
  // Three different values, so that two channels swapped on the way would show. The zero makes
  // sure that silence is kept as a volume and not taken for a missing setting.
  f.Find("seSlider")->Get<plat::ui::Slider>()->SetValue(0.2f);
  f.Find("bgmSlider")->Get<plat::ui::Slider>()->SetValue(0);
  f.Find("voiceSlider")->Get<plat::ui::Slider>()->SetValue(0.9f);
  ASSERT_TRUE(f.Press("applyButton"));
  f.Pump([] { return false; }, 0.3);
  EXPECT_FLOAT_EQ(LarkStoreParam::SEVolume(), 0.2f);
  EXPECT_FLOAT_EQ(LarkStoreParam::BGMVolume(), 0);
  EXPECT_FLOAT_EQ(LarkStoreParam::VoiceVolume(), 0.9f);
  // The same values again in the audio manager: they take effect at once, without a restart.
  EXPECT_FLOAT_EQ(KAM::I()->SeVolume, 0.2f);
  EXPECT_FLOAT_EQ(KAM::I()->BgmVolume, 0);
  EXPECT_FLOAT_EQ(KAM::I()->VoiceVolume, 0.9f);
}

// The name popup opens on the player's names; closing it changes nothing, applying stores the
// new names for the next start.
TEST_F(Menu, TheNamePopupShowsTheNamesAndOnlyApplyChangesThem) {
  Service::Player()->ChangeName("朝霧", "ミナ");
  // Looks the field up at each use, because the popup is opened twice and the second one has its
  // own fields.
  auto field = [this](const char* name) { return f.Find(name)->Get<plat::ui::InputField>(); };
  ASSERT_TRUE(f.Press("changeNameButton"));
  f.Pump([] { return false; }, 0.5);
  ASSERT_TRUE(Top() && Top()->GetNode().Name() == "PopupMChangeName");
  EXPECT_EQ(Top()->GetNode().FindDeep("title")->Get<plat::ui::Text>()->text, "名前変更");
  EXPECT_EQ(field("lastNameField")->GetText(), "朝霧");
  EXPECT_EQ(field("firstNameField")->GetText(), "ミナ");
  field("firstNameField")->SetText("ユウ");
  ASSERT_TRUE(f.Press("closeButton"));
  f.Pump([this] { return Top() == nullptr; });
  EXPECT_EQ(Service::Player()->FirstName(), "ミナ") << "closed, not applied";

  ASSERT_TRUE(f.Press("changeNameButton"));
  f.Pump([] { return false; }, 0.5);
  field("lastNameField")->SetText("星野");
  field("firstNameField")->SetText("ユウ");
  ASSERT_TRUE(f.Press("applyButton"));
  f.Pump([this] { return Top() == nullptr; });
  EXPECT_EQ(Service::Player()->LastName(), "星野");
  EXPECT_EQ(Service::Player()->FirstName(), "ユウ");
  // A second launch, so the names now come from storage and not from the player object that was
  // changed above.
  f.Launch();
  ASSERT_TRUE(f.StartHome());
  EXPECT_EQ(Service::Player()->LastName(), "星野");
  EXPECT_EQ(Service::Player()->FirstName(), "ユウ");
}

// Only the apply button stores the switch; it is in the database at the next start.
TEST_F(Menu, TheNotificationSwitchIsStoredOnlyByApply) {
  // The steps below count on a switch that starts off.
  ASSERT_FALSE(KD::M().PlayerEntity.Peek().EnableNoti);
  ASSERT_TRUE(f.Press("notiButton"));
  f.Pump([] { return false; }, 0.5);
  // The buttons are named after the state they show: "off" is the one visible while the switch is
  // off, and pressing it turns the switch on.
  ASSERT_TRUE(f.Press("notiOffButton"));
  EXPECT_TRUE(f.Find("notiOnButton")->ActiveSelf()) << "shows the new state";
  ASSERT_TRUE(f.Press("closeButton"));
  f.Pump([this] { return Top() == nullptr; });
  EXPECT_FALSE(KD::M().PlayerEntity.Peek().EnableNoti);

  ASSERT_TRUE(f.Press("notiButton"));
  f.Pump([] { return false; }, 0.5);
  // The first change was dropped with the popup, so it opens as off again and the same button is
  // pressed.
  ASSERT_TRUE(f.Press("notiOffButton"));
  ASSERT_TRUE(f.Press("applyButton"));
  EXPECT_TRUE(KD::M().PlayerEntity.Peek().EnableNoti);

  f.Launch();
  ASSERT_TRUE(f.StartHome());
  EXPECT_TRUE(KD::M().PlayerEntity.Peek().EnableNoti);
}

}  // namespace
}  // namespace Lark::test
