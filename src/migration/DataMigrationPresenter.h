// The data-transfer scene: this device's user ID and password (the migration ID) with the backup
// button, the two inputs and the import button of the new device, and the popups in between.
// While a flow runs the buttons are off and the back key does nothing.
#pragma once

#include <functional>
#include <string>

#include "migration/MigrationResult.h"
#include "migration/PopupDataMigration.h"
#include "platform/core/Subject.h"
#include "platform/ui/Behaviour.h"

namespace plat::ui {
class Button;
class InputField;
class Node;
class Text;
}  // namespace plat::ui

namespace Lark {

class DataMigrationManager;

class DataMigrationPresenter final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "DataMigrationPresenter";
  const char* TypeName() const override { return kTypeName; }
  using PopupType = PopupDataMigration::PopupType;
  using ErrorType = PopupDataMigration::ErrorType;
  using Callback = std::function<void()>;

  // The presenter of the open scene, for the game manager's back key; null when none is open.
  static DataMigrationPresenter* Current();

  void Bind(plat::ui::Fields& f) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void UpdateView();
  void BindButtons();
  PopupDataMigration* ShowPopup(PopupType type, Callback cb = {});
  void GenerateId();
  void Migrate();
  void DoMigrate();
  void ShowErrorPopup(ErrorType errorType, MigrationResult result, Callback cb = {});
  void ShowMigrateErrorPopup(MigrationResult result);
  void SetAllButtonEnabled(bool enabled);
  void ClearEditBox();
  PopupDataMigration* GetPopupMigrationInstance(PopupType type);
  void OnPressBackKey();

  bool IsBusy() const { return _isBusy; }
  plat::Subject<plat::Unit> OnBackKeySubject;

 private:
  // Back key on a popup: OK when it can be pressed, otherwise the key is only used up.
  void BackPressesOk(PopupDataMigration& popup);
  void BackPressesNo(PopupDataMigration& popup);
  void PlayButtonSound();

  plat::ui::Button* _closeButton = nullptr;
  plat::ui::Button* _createButton = nullptr;
  plat::ui::Text* _createButtonText = nullptr;
  plat::ui::Text* _createDescriptionText = nullptr;
  plat::ui::Node* _myIdPass = nullptr;
  plat::ui::Text* _myIdPassText = nullptr;
  plat::ui::Text* _updateAppealText = nullptr;
  plat::ui::Button* _migrateButton = nullptr;
  plat::ui::InputField* _inputUserId = nullptr;
  plat::ui::InputField* _inputPassword = nullptr;
  plat::ui::Node* _line = nullptr;
  plat::ui::Node* _noIdNote = nullptr;  // ours: says where the ID comes from, until there is one
  DataMigrationManager* _dmm = nullptr;
  bool _isBusy = false;
  bool _isViewPopup = false;
};

}  // namespace Lark
