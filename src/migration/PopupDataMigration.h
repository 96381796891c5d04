// The popups of the data-transfer scene, apart from the common popup framework. The base shows
// and hides with its animator's "Show" and "Hide" states (a hidden popup is destroyed), and its
// buttons act once each. PopupDataMigration fills the six kinds of popup the scene opens.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "migration/DataMigrationBaseAnimator.h"
#include "migration/MigrationResult.h"
#include "platform/core/Subject.h"

namespace plat::ui {
class Button;
class Node;
class ScrollRect;
class Text;
class Toggle;
}  // namespace plat::ui

namespace Lark {

class PopupDataMigrationBase : public DataMigrationBaseAnimator {
 public:
  static constexpr const char* kTypeName = "PopupDataMigrationBase";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void Awake() override;

  void Show(Callback ShowCB);
  // Plays the hide state, then calls back and destroys the popup.
  void Hide(Callback HideCB = {});
  // Hides No and moves OK to the middle.
  void HideNoButton();
  void ReleaseOk() { IsOk = false; }
  void ReleaseNo() { IsNo = false; }
  void ReleaseThird() { IsThird = false; }
  bool IsHiding() const { return hiding_; }

  std::string _ShowStateName = "Show";
  std::string _HideStateName = "Hide";
  plat::ui::Text* _Title = nullptr;
  plat::ui::Text* _Description = nullptr;
  plat::ui::Button* _OkButton = nullptr;
  plat::ui::Button* _NoButton = nullptr;
  plat::ui::Button* _ThirdButton = nullptr;
  plat::ui::Button* _FourthButton = nullptr;
  plat::ui::Text* _OkText = nullptr;
  plat::ui::Text* _NoText = nullptr;
  plat::ui::Text* _ThirdText = nullptr;
  Callback OkEvent, NoEvent, ThirdEvent, FourthEvent;
  bool IsOk = false, IsNo = false, IsThird = false, IsFourth = false;

 protected:
  // Wires the four buttons: each acts once, with the SE "common_btn".
  virtual void WireButtons();
  void Once(plat::ui::Button* b, bool& flag, Callback& event, bool sound);

 private:
  bool hiding_ = false;
};

class PopupDataMigration final : public PopupDataMigrationBase {
 public:
  static constexpr const char* kTypeName = "PopupDataMigration";
  const char* TypeName() const override { return kTypeName; }

  enum class PopupType {
    Agreement = 0,
    ConfirmWithCheckBox = 1,
    ResultMigrationId = 2,
    ConfirmMigrate = 3,
    MigrateSuccess = 4,
    Error = 5,
  };
  enum class ErrorType {
    API = 0,
    MigrationAPI = 1,
    InvalidUserId = 2,
    InvalidId = 3,
    UsedId = 4,
    RestrictionPeriod = 5,
    PrepareSql = 6,
    SameApp = 7,
    OTHER = 8,
  };
  // The view template of each type.
  static const char* ObtainPath(PopupType type);

  void Bind(plat::ui::Fields& f) override;
  void Awake() override;

  void InitAgreementPopup(const std::string& agreementWords);
  void OnChangedScrollPosition();
  void InitFinalConfirmGenerateIdPopup(const std::vector<std::string>& itemStrList,
                                       bool hasMigrationId);
  void InitFinalConfirmMigratePopup(const std::vector<std::string>& itemStrList);
  void InitFinalConfirmPopup(const std::vector<std::string>& itemStrList);
  void InitComfirmMigratePopup();
  void InitResultMigrationIdPopup(const std::string& userId, const std::string& migrationId);
  void InitMigrateSuccessPopup();
  void InitErrorPopup(ErrorType error, MigrationResult result);
  void SetAllButtonEnabled(bool enabled);
  // The line the error popup shows under its text, with the result number.
  static std::string ErrorSubText(ErrorType error, MigrationResult result);

  plat::ui::Text* SubText = nullptr;
  plat::ui::Text* UserIdText = nullptr;
  plat::ui::Text* PasswordText = nullptr;
  plat::ui::ScrollRect* ScrollView = nullptr;
  plat::ui::Node* ContensTransform = nullptr;
  plat::ui::Node* CheckBoxGroup = nullptr;
  std::vector<plat::ui::Toggle*> Toggles;
  float FinalConfirmPopupContentOffsetY = 320;
  // The scene's back key, while the popup lives.
  plat::Subscription BackKey;

 protected:
  void WireButtons() override;

 private:
  void RefreshOkForCheckBoxes();
  bool ok_unlocked_ = false;
};

// Turns a button on or off; a canvas group on it shows the difference.
void SetButtonEnabled(plat::ui::Button* button, bool enabled);

// The preferred height of a text at its node's width, as the renderer will break it.
float PreferredTextHeight(plat::ui::Text& text);

}  // namespace Lark
