/*
 * Drives the transfer scene: it shows the user ID, password and backup date, and takes the player
 * through popups to a backup or an import. GenerateId and Migrate ask for confirmation, pass the
 * work to DataMigrationManager and show its result. Buttons and input boxes are disabled while a
 * flow runs, and _isBusy blocks the back key while the manager works. At other times the back key
 * goes to the open popups through OnBackKeySubject, and it leaves the scene only if none of them
 * takes it.
 */
#include "migration/DataMigrationPresenter.h"

#include "app/KTGameManager.h"
#include "app/KTUserIDManager.h"
#include "app/SceneLoader.h"
#include "common/SingletonRegistry.h"
#include "data/KTDataManager.h"
#include "delivery/AssetLoadType.h"
#include "delivery/KTResourceCommon.h"
#include "migration/DataMigrationManager.h"
#include "outgame/audio/KTAudioManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"
#include "platform/ui/World.h"

namespace Lark {

namespace {

// Holds a pointer without owning it: Awake sets it and OnDestroy clears it, so Current() can
// return null.
struct CurrentSlot {
  DataMigrationPresenter* presenter = nullptr;
};

CurrentSlot& Slot() {
  return SingletonRegistry::Get().Slot<CurrentSlot>();
}

void SetText(plat::ui::Text* t, const std::string& s) {
  if (t) t->text = s;
}

}  // namespace

DataMigrationPresenter* DataMigrationPresenter::Current() {
  return Slot().presenter;
}

void DataMigrationPresenter::Bind(plat::ui::Fields& f) {
  f.Ref("_closeButton", _closeButton);
  f.Ref("_createButton", _createButton);
  f.Ref("_createButtonText", _createButtonText);
  f.Ref("_createDescriptionText", _createDescriptionText);
  f.Ref("_myIdPass", _myIdPass);
  f.Ref("_myIdPassText", _myIdPassText);
  f.Ref("_updateAppealText", _updateAppealText);
  f.Ref("_migrateButton", _migrateButton);
  f.Ref("_inputUserId", _inputUserId);
  f.Ref("_inputPassword", _inputPassword);
  f.Ref("_line", _line);
  f.Ref("_noIdNote", _noIdNote);
}

void DataMigrationPresenter::Awake() {
  // The banner advert is hidden here once the advertising service exists.
  Slot().presenter = this;
}

void DataMigrationPresenter::OnDestroy() {
  // Another presenter may have registered itself before this one is destroyed; its entry must
  // stay.
  if (Slot().presenter == this) Slot().presenter = nullptr;
}

void DataMigrationPresenter::Start() {
  // Has to come first, because UpdateView reads the manager through this pointer.
  _dmm = &DataMigrationManager::I();
  UpdateView();
  BindButtons();
  // A backup copies the database, so cached changes are written to it on entry. A failed save is
  // only logged and the scene carries on.
  if (KD::M().SavePlayerData() != 0)
    plat::log::Error("data transfer: the player data was not saved");
  ShowPopup(PopupType::Agreement);
}

void DataMigrationPresenter::UpdateView() {
  // Both branches set the same elements, because the method runs again after GenerateId and the
  // scene may change from one state to the other. The date shown comes from the last successful
  // lookup, which is made on the way into the scene and again after a backup.
  if (_dmm->HasMigrationId()) {
    SetText(_createDescriptionText,
            "発行されたパスワードを\n新しい端末に入力することで\nデータを反映することができます。");
    if (_myIdPass) _myIdPass->SetActive(true);
    if (_noIdNote) _noIdNote->SetActive(false);
    SetText(_myIdPassText,
            "ユーザーID:" + KTUserIDManager::UserID() + "\nパスワード:" + _dmm->GetMigrationId());
    if (_updateAppealText) {
      _updateAppealText->GetNode().SetActive(true);
      _updateAppealText->text =
          _dmm->LastStorageDataModifiedString() +
          "\nに保存されたデータが反映されます。\nデータが古い場合は、\n最新に更"
          "新ボタンを押してください。";
    }
    SetText(_createButtonText, "バックアップデータを更新");
  } else {
    SetText(
        _createDescriptionText,
        "現時点のデータの\nバックアップができます。\n他の端末へのデータの移行にも\n利用できます。");
    if (_myIdPass) _myIdPass->SetActive(false);
    if (_noIdNote) _noIdNote->SetActive(true);
    if (_updateAppealText) _updateAppealText->GetNode().SetActive(false);
    SetText(_createButtonText, "バックアップを取得");
  }
}

void DataMigrationPresenter::BindButtons() {
  auto on = [this](plat::ui::Button* b, std::function<void()> fn) {
    if (!b) return;
    // Earlier listeners are removed so that binding twice does not run an action twice per press.
    b->on_click.RemoveAllListeners();
    b->on_click.AddListener([this, fn] {
      PlayButtonSound();
      fn();
    });
  };
  on(_closeButton, [] { LarkSceneLoader::Pop(); });
  on(_createButton, [this] { GenerateId(); });
  on(_migrateButton, [this] { Migrate(); });
}

void DataMigrationPresenter::PlayButtonSound() {
  if (auto* am = KAM::I()) am->PlayOneShotSE("common_btn", -1, 1);
}

PopupDataMigration* DataMigrationPresenter::GetPopupMigrationInstance(PopupType type) {
  auto* world = GetNode().GetWorld();
  plat::ui::Node* canvas = world ? world->Find("UICanvas") : nullptr;
  // Without a canvas the popup is placed under the presenter's own node. Null is returned if the
  // popup cannot be made, and the callers then have to undo what they disabled.
  if (!canvas) canvas = &GetNode();
  auto made = KTResourceCommon::InstantiatePrefab(PopupDataMigration::ObtainPath(type),
                                                  AssetLoadType::Builtin, *canvas);
  if (!made) {
    plat::log::Error("data transfer: " + made.error());
    return nullptr;
  }
  auto* popup = (*made)->Get<PopupDataMigration>();
  if (!popup) plat::log::Error("data transfer: the popup view has no PopupDataMigration");
  return popup;
}

void DataMigrationPresenter::BackPressesOk(PopupDataMigration& popup) {
  plat::ui::NodeRef ref = popup.GetNode().Ref();
  // The node reference is tested before popup is touched, as the popup may have been destroyed
  // since the subscription. A popup that is already hiding is passed over, so a second press does
  // not answer it twice.
  popup.BackKey = OnBackKeySubject.Subscribe([this, ref, &popup](const plat::Unit&) {
    if (!ref || popup.IsHiding()) return;
    // Set even if the button cannot be pressed, so an open popup keeps the back key from closing
    // the scene.
    _isViewPopup = true;
    if (popup._OkButton && popup._OkButton->IsInteractable()) popup._OkButton->Press();
  });
}

void DataMigrationPresenter::BackPressesNo(PopupDataMigration& popup) {
  plat::ui::NodeRef ref = popup.GetNode().Ref();
  // Used for the two confirmations: the back key has to mean refusal there and must not start a
  // backup or an import.
  popup.BackKey = OnBackKeySubject.Subscribe([this, ref, &popup](const plat::Unit&) {
    if (!ref || popup.IsHiding()) return;
    _isViewPopup = true;
    if (popup._NoButton && popup._NoButton->IsInteractable()) popup._NoButton->Press();
  });
}

PopupDataMigration* DataMigrationPresenter::ShowPopup(PopupType type, Callback cb) {
  auto* popup = GetPopupMigrationInstance(type);
  if (!popup) {
    // The callback runs even without a popup, so the flow behind it goes on: after a successful
    // import the reboot still happens.
    if (cb) cb();
    return nullptr;
  }
  switch (type) {
    case PopupType::MigrateSuccess:
      popup->InitMigrateSuccessPopup();
      break;
    case PopupType::ResultMigrationId:
      popup->InitResultMigrationIdPopup(KTUserIDManager::UserID(), _dmm->GetMigrationId());
      break;
    case PopupType::Agreement:
      popup->InitAgreementPopup(KM::I().GetWord("migrate_agreement"));
      break;
    default:
      break;
  }
  popup->OkEvent = [popup, cb] {
    if (cb) cb();
    popup->Hide();
  };
  BackPressesOk(*popup);
  popup->Show({});
  return popup;
}

void DataMigrationPresenter::GenerateId() {
  // Each way out of this flow has to enable the buttons again: no popup, No, and the manager's
  // result.
  SetAllButtonEnabled(false);
  auto* popup = GetPopupMigrationInstance(PopupType::ConfirmWithCheckBox);
  if (!popup) {
    SetAllButtonEnabled(true);
    return;
  }
  popup->InitFinalConfirmGenerateIdPopup(
      _dmm->GetFinalConfirmPopupItemStringList(
          DataMigrationManager::FinalConfirmPopupType::GenerateID),
      _dmm->HasMigrationId());
  popup->OkEvent = [this, popup] {
    popup->Hide();
    // Set only after the answer. While the popup is open the back key must still get through to
    // its No button.
    _isBusy = true;
    _dmm->GenerateMigrationID([this](MigrationResult r) {
      _isBusy = false;
      if (IsResultSucceeded(r)) {
        ShowPopup(PopupType::ResultMigrationId);
      } else {
        ShowErrorPopup(r == MigrationResult::ErrorRestrictionPeriod ? ErrorType::RestrictionPeriod
                                                                    : ErrorType::API,
                       r);
      }
      // Needed after a failure too, since the manager may have dropped a newly issued ID.
      UpdateView();
      SetAllButtonEnabled(true);
    });
  };
  popup->NoEvent = [this, popup] {
    popup->Hide();
    SetAllButtonEnabled(true);
  };
  BackPressesNo(*popup);
  popup->Show({});
}

void DataMigrationPresenter::Migrate() {
  const std::string user = _inputUserId ? _inputUserId->GetText() : "";
  const std::string pass = _inputPassword ? _inputPassword->GetText() : "";
  // With an empty box the press has no effect beyond its sound, and the controls stay enabled.
  if (user.empty() || pass.empty()) return;
  // Set before the call because the manager can answer at once, for example for this device's own
  // ID. Set afterwards, the flag would stay true and block the back key.
  _isBusy = true;
  SetAllButtonEnabled(false);
  _dmm->ValidateForMigrate(user, pass, [this](MigrationResult r) {
    // Lifted while the player decides, so the back key reaches the confirmation. The buttons stay
    // disabled until the flow ends.
    _isBusy = false;
    if (!IsResultSucceeded(r)) {
      ShowMigrateErrorPopup(r);
      SetAllButtonEnabled(true);
      return;
    }
    auto* popup = GetPopupMigrationInstance(PopupType::ConfirmWithCheckBox);
    if (!popup) {
      SetAllButtonEnabled(true);
      return;
    }
    popup->InitFinalConfirmMigratePopup(_dmm->GetFinalConfirmPopupItemStringList(
        DataMigrationManager::FinalConfirmPopupType::Migrate));
    popup->OkEvent = [this, popup] {
      // Comes before Hide, so the flow is already marked busy when the popup starts to go.
      DoMigrate();
      popup->Hide();
    };
    popup->NoEvent = [this, popup] {
      popup->Hide();
      SetAllButtonEnabled(true);
    };
    BackPressesNo(*popup);
    popup->Show({});
  });
}

void DataMigrationPresenter::DoMigrate() {
  _isBusy = true;
  SetAllButtonEnabled(false);
  // The boxes have been disabled since the check, so reading them again gives the values the
  // player confirmed.
  const std::string user = _inputUserId ? _inputUserId->GetText() : "";
  const std::string pass = _inputPassword ? _inputPassword->GetText() : "";
  _dmm->Migrate(user, pass, [this](MigrationResult r) {
    _isBusy = false;
    if (!IsResultSucceeded(r)) {
      ShowMigrateErrorPopup(r);
      // A failed import empties both boxes, whereas a failed check in Migrate leaves the input for
      // correction.
      ClearEditBox();
      SetAllButtonEnabled(true);
      return;
    }
    // The only way on is the reboot, as the imported player.
    ShowPopup(PopupType::MigrateSuccess, [] { KM::I().Reboot(); });
  });
}

void DataMigrationPresenter::ShowMigrateErrorPopup(MigrationResult result) {
  // Results without a case of their own, such as ErrorAPI, keep this general type. The result
  // itself still goes to the popup along with the type.
  ErrorType t = ErrorType::MigrationAPI;
  switch (result) {
    case MigrationResult::ErrorUsedId:
      t = ErrorType::UsedId;
      break;
    case MigrationResult::ErrorInvalidId:
      t = ErrorType::InvalidId;
      break;
    case MigrationResult::ErrorRestrictionPeriod:
      t = ErrorType::RestrictionPeriod;
      break;
    case MigrationResult::ErrorPrepareSql:
      t = ErrorType::PrepareSql;
      break;
    case MigrationResult::ErrorMigrateSameApp:
      t = ErrorType::SameApp;
      break;
    default:
      break;
  }
  ShowErrorPopup(t, result);
}

void DataMigrationPresenter::ShowErrorPopup(ErrorType errorType, MigrationResult result,
                                            Callback cb) {
  auto* popup = GetPopupMigrationInstance(PopupType::Error);
  if (!popup) {
    // As in ShowPopup, a popup that cannot be made counts as answered.
    if (cb) cb();
    return;
  }
  popup->InitErrorPopup(errorType, result);
  popup->OkEvent = [popup, cb] {
    if (cb) cb();
    popup->Hide();
  };
  BackPressesOk(*popup);
  popup->Show({});
}

void DataMigrationPresenter::SetAllButtonEnabled(bool enabled) {
  // Disabling _closeButton also stops the back key from leaving the scene, because OnPressBackKey
  // tests that button.
  for (auto* b : {_closeButton, _createButton, _migrateButton}) SetButtonEnabled(b, enabled);
  for (auto* i : {_inputUserId, _inputPassword})
    if (i) i->interactable = enabled;
}

void DataMigrationPresenter::ClearEditBox() {
  if (_inputUserId) _inputUserId->SetText("");
  if (_inputPassword) _inputPassword->SetText("");
}

void DataMigrationPresenter::OnPressBackKey() {
  if (_isBusy) return;
  // Cleared before the popups are notified and read afterwards; a popup that takes the press sets
  // it. With a confirmation open, its No button is pressed and enables _closeButton again, and
  // only this flag then keeps the same press from closing the scene as well.
  _isViewPopup = false;
  OnBackKeySubject.OnNext(plat::Unit{});
  if (!_isViewPopup && _closeButton && _closeButton->IsInteractable()) LarkSceneLoader::Pop();
}

}  // namespace Lark
