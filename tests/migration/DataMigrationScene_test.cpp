// The data-transfer scene as a player meets it: the agreement, the final confirmation's check
// boxes, the back key, the inputs and the error popups.
#include <gtest/gtest.h>

#include "app/KTGameManager.h"
#include "app/KTUserIDManager.h"
#include "app/SceneLoader.h"
#include "migration/DataMigrationData.h"
#include "migration/DataMigrationEntry.h"
#include "migration/DataMigrationPresenter.h"
#include "platform/ui/Components.h"
#include "platform/ui/Node.h"
#include "platform/ui/World.h"
#include "support/TransferFixture.h"
#include "tools/devserver/Faults.h"

namespace Lark::test {
namespace {

using plat::ui::Button;
using plat::ui::Node;
using PopupType = PopupDataMigration::PopupType;
using ErrorType = PopupDataMigration::ErrorType;

// Every test starts in the transfer scene with the agreement popup still open. A test about
// anything behind it calls AcceptAgreement first.
class DataMigrationScene : public TransferFixture {
 protected:
  void SetUp() override {
    TransferFixture::SetUp();
    ASSERT_TRUE(Launch("A"));
    // Read before the transfer opens, because afterwards the current scene is the transfer itself;
    // the back key test compares against this value. A fatal failure anywhere in SetUp keeps the
    // test body from running.
    before_ = LarkSceneLoader::CurrentScene();
    OpenDataMigration();
    ASSERT_TRUE(Pump([this] { return Popup("PopupConfirmation") != nullptr; }));
    presenter_ = DataMigrationPresenter::Current();
    ASSERT_NE(presenter_, nullptr);
  }
  plat::ui::World& World() { return *engine_->Get<plat::ui::World>(); }
  // A node already marked for destruction counts as absent, so a closing popup is not taken for an
  // open one. Fetch the pointer again after a popup closes instead of keeping it.
  PopupDataMigration* Popup(const char* name) {
    Node* n = engine_->Get<plat::ui::World>()->Find(name);
    return n && !n->PendingDestroy() ? n->Get<PopupDataMigration>() : nullptr;
  }
  bool Gone(const char* name) {
    return Pump([&] { return Popup(name) == nullptr; }, 5);
  }
  // Unlike Popup, this needs the node to exist, so it is only for buttons that are part of the
  // scene.
  Button* SceneButton(const char* name) { return World().Find(name)->Get<Button>(); }
  void Frames(int n = 30) { engine_->StepFrames(n); }
  // Scrolls to the bottom, which is y = 1 here, since OK stays closed until then. A failed
  // assertion leaves only this helper, and the calling test runs on.
  void AcceptAgreement() {
    auto* p = Popup("PopupConfirmation");
    ASSERT_NE(p, nullptr);
    p->ScrollView->SetNormalizedPosition({0, 1});
    ASSERT_TRUE(p->_OkButton->IsInteractable());
    p->_OkButton->Press();
    ASSERT_TRUE(Gone("PopupConfirmation"));
  }
  // The final confirmation must be open when this is called.
  std::vector<plat::ui::Toggle*> Toggles() { return Popup("PopupFinalConfirmation")->Toggles; }

  DataMigrationPresenter* presenter_ = nullptr;
  SceneDef before_ = SceneDef::Launch;  // the scene the transfer was opened from
};

TEST_F(DataMigrationScene, TheAgreementOpensOnlyAtTheBottomUnlessItFits) {
  auto* p = Popup("PopupConfirmation");
  // Lets the popup run for 30 frames, so that the closed OK is its settled state and not just that
  // of its first moment.
  Frames();
  EXPECT_FALSE(p->_OkButton->IsInteractable()) << "the sample agreement is longer than its view";
  p->ScrollView->SetNormalizedPosition({0, 0.5f});
  EXPECT_FALSE(p->_OkButton->IsInteractable());
  p->ScrollView->SetNormalizedPosition({0, 1});
  EXPECT_TRUE(p->_OkButton->IsInteractable());
  p->ScrollView->SetNormalizedPosition({0, 0});
  EXPECT_TRUE(p->_OkButton->IsInteractable()) << "once open it stays open";
  p->_OkButton->Press();
  ASSERT_TRUE(Gone("PopupConfirmation"));

  // A text that fits can never be scrolled to its bottom: OK is open at once.
  KM::I().WordDictionary["migrate_agreement"] = "短い説明です。";
  // The popup takes its text from the dictionary entry replaced just above. No frame is stepped
  // before the check, so OK has to be open as soon as the call returns.
  auto* fits = presenter_->ShowPopup(PopupType::Agreement);
  ASSERT_NE(fits, nullptr);
  EXPECT_TRUE(fits->_OkButton->IsInteractable());
}

TEST_F(DataMigrationScene, TheFinalConfirmationNeedsEveryBoxTicked) {
  AcceptAgreement();
  SceneButton("createButton")->Press();
  ASSERT_TRUE(Pump([this] { return Popup("PopupFinalConfirmation") != nullptr; }));
  auto* p = Popup("PopupFinalConfirmation");
  auto boxes = Toggles();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(p->_OkText->text, "バックアップを取得");
  // Before each tick, i of the four boxes are on. OK must be closed at 0, 1, 2 and 3 and open only
  // after the loop, at 4.
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_FALSE(p->_OkButton->IsInteractable()) << i << " ticked";
    boxes[i]->SetIsOn(true);
  }
  EXPECT_TRUE(p->_OkButton->IsInteractable());
  // A box from the middle, so the button must follow the state of all four and not just that of
  // the last one ticked.
  boxes[2]->SetIsOn(false);
  EXPECT_FALSE(p->_OkButton->IsInteractable()) << "unticking one closes it again";
  EXPECT_FALSE(SceneButton("createButton")->IsInteractable()) << "the scene waits meanwhile";
  p->_NoButton->Press();
  ASSERT_TRUE(Gone("PopupFinalConfirmation"));
  EXPECT_TRUE(SceneButton("createButton")->IsInteractable());

  // Without any warning words there is nothing to tick, and nothing to agree to.
  for (int i = 1; i <= 4; ++i)
    KM::I().WordDictionary.erase("migrate_upload_warning" + std::to_string(i));
  SceneButton("createButton")->Press();
  ASSERT_TRUE(Pump([this] { return Popup("PopupFinalConfirmation") != nullptr; }));
  EXPECT_TRUE(Toggles().empty());
  // A plain "all boxes ticked" test is true for an empty list, so the empty case has to be held
  // closed explicitly.
  EXPECT_FALSE(Popup("PopupFinalConfirmation")->_OkButton->IsInteractable());
}

TEST_F(DataMigrationScene, TheBackKeyGoesToThePopupFirstAndIsIgnoredWhileBusy) {
  // The agreement has OK closed: the key is used up, the scene stays.
  KM::I().OnBackKey();
  // Gives a wrong close or scene change time to happen before the test looks for one.
  Frames();
  EXPECT_NE(Popup("PopupConfirmation"), nullptr);
  EXPECT_EQ(LarkSceneLoader::CurrentScene(), SceneDef::DataMigration);
  AcceptAgreement();

  // A confirmation: the key answers No.
  SceneButton("createButton")->Press();
  ASSERT_TRUE(Pump([this] { return Popup("PopupFinalConfirmation") != nullptr; }));
  KM::I().OnBackKey();
  ASSERT_TRUE(Gone("PopupFinalConfirmation"));
  EXPECT_TRUE(SceneButton("createButton")->IsInteractable());

  // While a flow runs nothing answers the key.
  SceneButton("createButton")->Press();
  ASSERT_TRUE(Pump([this] { return Popup("PopupFinalConfirmation") != nullptr; }));
  for (auto* t : Toggles()) t->SetIsOn(true);
  // Set before OK is pressed, so the delay holds the reply back and the back key arrives while the
  // flow is still running.
  Server().faults().Set("/api/v2/appData", {Lark::devserver::FaultKind::Delay, 1500, 1});
  Popup("PopupFinalConfirmation")->_OkButton->Press();
  // Without this wait the key could come before the flow has begun, and the test would prove
  // nothing about the busy state.
  ASSERT_TRUE(Pump([this] { return presenter_->IsBusy(); }));
  KM::I().OnBackKey();
  Frames(5);
  EXPECT_EQ(LarkSceneLoader::CurrentScene(), SceneDef::DataMigration);
  // The ignored key must not have cancelled the flow either: it still ends with the issued ID.
  ASSERT_TRUE(Pump([this] { return Popup("PopupIssued") != nullptr; }));
  const std::string id = DataMigrationManager::I().GetMigrationId();
  EXPECT_EQ(Popup("PopupIssued")->PasswordText->text, id);
  EXPECT_EQ(Popup("PopupIssued")->UserIdText->text, KTUserIDManager::UserID());

  // A popup with OK: the key presses it.
  KM::I().OnBackKey();
  ASSERT_TRUE(Gone("PopupIssued"));
  // Searched for rather than compared whole, because only the ID's presence in the scene's text
  // matters here.
  EXPECT_NE(World().Find("myIdPassText")->Get<plat::ui::Text>()->text.find(id), std::string::npos);
  // No popup left: the key leaves the scene for the one before it.
  KM::I().OnBackKey();
  ASSERT_TRUE(Pump([this] { return LarkSceneLoader::CurrentScene() == before_; }));
  // Waited for separately, since the presenter may outlast the change of the current scene by some
  // frames.
  EXPECT_TRUE(Pump([] { return DataMigrationPresenter::Current() == nullptr; }));
}

TEST_F(DataMigrationScene, AnImportNeedsBothInputsAndAFailureClearsThem) {
  AcceptAgreement();
  auto* user = World().Find("inputUserId")->Get<plat::ui::InputField>();
  auto* pass = World().Find("inputPassword")->Get<plat::ui::InputField>();
  auto* import = SceneButton("migrateButton");
  // Both inputs empty, only the user given, only the password given: each must leave the scene
  // idle, with neither an error nor a confirmation.
  for (auto [u, p] : {std::pair{"", ""}, {"someone", ""}, {"", "ABCD2345EF"}}) {
    user->SetText(u);
    pass->SetText(p);
    import->Press();
    Frames(5);
    EXPECT_FALSE(presenter_->IsBusy()) << u << "/" << p;
    EXPECT_TRUE(import->IsInteractable());
    EXPECT_EQ(Popup("PopupError"), nullptr);
    EXPECT_EQ(Popup("PopupFinalConfirmation"), nullptr);
  }
  // This device's own backup, imported by another user: the pair check refuses it.
  ASSERT_EQ(Run([](auto cb) { DataMigrationManager::I().GenerateMigrationID(cb); }),
            MigrationResult::Success);
  // Kept as a copy for typing in after the Reset on the next line.
  const std::string id = DataMigrationManager::I().GetMigrationId();
  DataMigrationData::Reset(true);  // as if typed on another device
  user->SetText("notTheOwner2");
  pass->SetText(id);
  import->Press();
  ASSERT_TRUE(Pump([this] { return Popup("PopupFinalConfirmation") != nullptr; }));
  // The same popup serves both directions; only its OK text tells applying a backup from making
  // one.
  EXPECT_EQ(Popup("PopupFinalConfirmation")->_OkText->text, "バックアップを反映");
  for (auto* t : Toggles()) t->SetIsOn(true);
  Popup("PopupFinalConfirmation")->_OkButton->Press();
  ASSERT_TRUE(Pump([this] { return Popup("PopupError") != nullptr; }));
  EXPECT_EQ(Popup("PopupError")->SubText->text, "※入力された組み合わせは無効です。（102)");
  EXPECT_EQ(user->GetText(), "");
  EXPECT_EQ(pass->GetText(), "");
  EXPECT_TRUE(import->IsInteractable());
}

// ErrorSubText is static, so this needs neither the scene nor the fixture. Words and number vary
// separately: API and OTHER share the communication line, but ErrorAPI shows 100 and ErrorExpired
// 107.
TEST(DataMigrationErrorPopup, EachErrorShowsItsLineAndNumber) {
  struct Case {
    ErrorType type;
    MigrationResult result;
    const char* line;
  } cases[] = {
      {ErrorType::InvalidId, MigrationResult::ErrorInvalidId,
       "※入力された組み合わせは無効です。（102)"},
      {ErrorType::UsedId, MigrationResult::ErrorUsedId, "※使用済みのIDです。（101)"},
      {ErrorType::RestrictionPeriod, MigrationResult::ErrorRestrictionPeriod,
       "※引継ぎ制限期間中エラー（103)"},
      {ErrorType::PrepareSql, MigrationResult::ErrorPrepareSql, "※システムエラー（105)"},
      {ErrorType::SameApp, MigrationResult::ErrorMigrateSameApp,
       "※引継ぎ元と引継ぎ先が同じです。（106)"},
      {ErrorType::MigrationAPI, MigrationResult::ErrorAPI, "※通信エラーが発生しました。（100)"},
      {ErrorType::API, MigrationResult::ErrorAPI, "※通信エラーが発生しました。（100)"},
      {ErrorType::OTHER, MigrationResult::ErrorExpired, "※通信エラーが発生しました。（107)"},
  };
  // The match is exact, including the full-width opening bracket and the ASCII closing one.
  for (const auto& c : cases) EXPECT_EQ(PopupDataMigration::ErrorSubText(c.type, c.result), c.line);
}

TEST_F(DataMigrationScene, TheRestrictionPeriodAndCommunicationErrorsHaveTheirOwnTitles) {
  AcceptAgreement();
  // Shown directly, without a transfer that fails, and looked up with no frame in between, so the
  // popup must exist once the call returns.
  presenter_->ShowErrorPopup(ErrorType::RestrictionPeriod, MigrationResult::ErrorRestrictionPeriod);
  auto* p = Popup("PopupError");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->_Title->text, "　引継ぎ制限期間中");
  EXPECT_EQ(p->_Description->text,
            "他端末への反映終了後、\n3日間は、他端末への\n反映はできません。\n\n");
  const float base = 520;  // the template's window height
  // This longer description makes the window 60 taller than the template, 580 instead of 520.
  EXPECT_FLOAT_EQ(p->ContensTransform->Transform().size.y, base + 60);
  p->_OkButton->Press();
  // Both error popups have the same node name, so the first must be gone before the lookup can
  // mean the second.
  ASSERT_TRUE(Gone("PopupError"));
  presenter_->ShowErrorPopup(ErrorType::API, MigrationResult::ErrorAPI);
  p = Popup("PopupError");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->_Title->text, "　　通信エラーが発生しました。");
}

}  // namespace
}  // namespace Lark::test
