/*
 * Runs the popups of the data transfer, from the press of a button to the end of the hide
 * animation. The base gives its events default handlers, connects buttons to them and destroys the
 * popup's node after hiding. The derived class fills in texts and decides when OK may be pressed:
 * after scrolling to the end of the agreement, or once each check box is ticked. Awake has to run
 * before a caller sets events or calls an Init method, because it resets the handlers.
 */
#include "migration/PopupDataMigration.h"

#include <algorithm>

#include "delivery/AssetLoadType.h"
#include "delivery/KTResourceCommon.h"
#include "migration/MigrationCheckBox.h"
#include "outgame/audio/KTAudioManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"
#include "platform/ui/World.h"

namespace Lark {

namespace {

constexpr float kAgreementPadding = 20;

// A label the prefab does not bind stays null and is skipped, so the Init methods can serve
// different layouts.
void SetText(plat::ui::Text* t, const std::string& s) {
  if (t) t->text = s;
}

void Enable(plat::ui::Button* b, bool on) {
  SetButtonEnabled(b, on);
}

}  // namespace

// The fade needs a CanvasGroup on the button's node; without one only the pressing is switched.
void SetButtonEnabled(plat::ui::Button* button, bool enabled) {
  if (!button) return;
  button->interactable = enabled;
  if (auto* g = button->GetNode().Get<plat::ui::CanvasGroup>()) g->alpha = enabled ? 1.f : 0.45f;
}

// Lays the world out first, because line breaks depend on the current width. Three lines at font
// size 20 and spacing 1.5 give 90; an empty text still counts as one line.
float PreferredTextHeight(plat::ui::Text& text) {
  auto* world = text.GetNode().GetWorld();
  if (world) world->Layout();
  const float width = text.GetNode().WorldRect().w;
  size_t lines = 1;
  if (auto* m = world ? world->Measurer() : nullptr) {
    lines = std::max<size_t>(1, m->BreakLines(text.text, text.font_size, width).size());
  } else {
    // With no measurer only written line breaks count: "a\nb" is two lines, however narrow the
    // box.
    lines = 1 + static_cast<size_t>(std::count(text.text.begin(), text.text.end(), '\n'));
  }
  return static_cast<float>(lines) * text.font_size * text.line_spacing;
}

// The base -----------------------------------------------------------------------------------

void PopupDataMigrationBase::Bind(plat::ui::Fields& f) {
  f.Value("_ShowStateName", _ShowStateName);
  f.Value("_HideStateName", _HideStateName);
  f.Ref("_Title", _Title);
  f.Ref("_Description", _Description);
  f.Ref("_OkButton", _OkButton);
  f.Ref("_NoButton", _NoButton);
  f.Ref("_ThirdButton", _ThirdButton);
  f.Ref("_FourthButton", _FourthButton);
  f.Ref("_OkText", _OkText);
  f.Ref("_NoText", _NoText);
  f.Ref("_ThirdText", _ThirdText);
}

// The fourth button's event gets no default here. WireButtons is virtual, so a derived popup's
// wiring is the one that runs.
void PopupDataMigrationBase::Awake() {
  DataMigrationBaseAnimator::Awake();
  OkEvent = [this] { Hide(); };
  NoEvent = [this] { Hide(); };
  ThirdEvent = [this] { Hide(); };
  WireButtons();
}

// Lets a button act once: the flag stays set after the first press, even when the event is empty.
// Flag and event are held by reference, so they must be members that live as long as the button,
// and an event replaced after wiring is the one that runs.
void PopupDataMigrationBase::Once(plat::ui::Button* b, bool& flag, Callback& event, bool sound) {
  if (!b) return;
  b->on_click.AddListener([this, &flag, &event, sound] {
    if (flag || hiding_) return;
    flag = true;
    if (sound) {
      if (auto* am = KAM::I()) am->PlayOneShotSE("common_btn", -1, 1);
    }
    if (event) {
      auto e = event;  // the handler may replace the event or destroy the popup
      e();
    }
  });
}

void PopupDataMigrationBase::WireButtons() {
  Once(_OkButton, IsOk, OkEvent, true);
  Once(_NoButton, IsNo, NoEvent, true);
  Once(_ThirdButton, IsThird, ThirdEvent, true);
  Once(_FourthButton, IsFourth, FourthEvent, true);
}

void PopupDataMigrationBase::Show(Callback ShowCB) {
  Play(_ShowStateName, std::move(ShowCB));
}

// A second call returns at once and its callback is not run. The first callback runs before the
// node is destroyed, so it can still read the popup.
void PopupDataMigrationBase::Hide(Callback HideCB) {
  if (hiding_) return;
  hiding_ = true;
  Play(_HideStateName, [this, HideCB] {
    if (HideCB) HideCB();
    plat::ui::Node::Destroy(&GetNode());
  });
}

void PopupDataMigrationBase::HideNoButton() {
  if (!_NoButton) return;
  _NoButton->GetNode().SetActive(false);
  if (_OkButton) _OkButton->GetNode().Transform().position.x = 0;
}

// The scene's popups --------------------------------------------------------------------------

const char* PopupDataMigration::ObtainPath(PopupType type) {
  switch (type) {
    case PopupType::Agreement:
      return "DataMigration/PopupConfirmation";
    case PopupType::ConfirmWithCheckBox:
      return "DataMigration/PopupFinalConfirmation";
    case PopupType::ResultMigrationId:
      return "DataMigration/PopupIssued";
    case PopupType::ConfirmMigrate:
      return "DataMigration/PopupCommon";
    case PopupType::MigrateSuccess:
      return "DataMigration/PopupCommonSingle";
    case PopupType::Error:
      return "DataMigration/PopupError";
  }
  // A type without a case gives an empty path.
  return "";
}

void PopupDataMigration::Bind(plat::ui::Fields& f) {
  PopupDataMigrationBase::Bind(f);
  f.Ref("SubText", SubText);
  f.Ref("UserIdText", UserIdText);
  f.Ref("PasswordText", PasswordText);
  f.Ref("ScrollView", ScrollView);
  f.Ref("ContensTransform", ContensTransform);
  f.Ref("CheckBoxGroup", CheckBoxGroup);
  f.Value("FinalConfirmPopupContentOffsetY", FinalConfirmPopupContentOffsetY);
}

void PopupDataMigration::Awake() {
  // Under the scene's canvas, whatever it was made under.
  if (auto* world = GetNode().GetWorld()) {
    if (auto* canvas = world->Find("UICanvas"); canvas && GetNode().Parent() != canvas)
      GetNode().SetParent(*canvas);
  }
  PopupDataMigrationBase::Awake();
}

// Replaces the base's wiring, so only OK and No get listeners here.
void PopupDataMigration::WireButtons() {
  // No sound here: the scene plays its own.
  Once(_OkButton, IsOk, OkEvent, false);
  Once(_NoButton, IsNo, NoEvent, false);
}

void PopupDataMigration::SetAllButtonEnabled(bool enabled) {
  Enable(_OkButton, enabled);
  Enable(_NoButton, enabled);
  Enable(_ThirdButton, enabled);
  Enable(_FourthButton, enabled);
}

// Locks OK until the end of the text has been in view. Without a scroll view, its content or a
// description there is nothing to scroll, so OK opens at once.
void PopupDataMigration::InitAgreementPopup(const std::string& agreementWords) {
  SetText(_Description, agreementWords);
  Enable(_OkButton, false);
  ok_unlocked_ = false;
  auto* content = ScrollView ? ScrollView->Content() : nullptr;
  if (!content || !_Description) {
    Enable(_OkButton, true);
    ok_unlocked_ = true;
    return;
  }
  // The content is as tall as its text; a text that fits never scrolls, so then OK is open at
  // once instead of waiting for a scroll that cannot come.
  const float text_height = PreferredTextHeight(*_Description);
  _Description->GetNode().Transform().size.y = text_height;
  // Padding counts above and below: a text 300 high gives content of 340.
  content->Transform().size.y = text_height + 2 * kAgreementPadding;
  ScrollView->SetNormalizedPosition({0, 0});
  ScrollView->on_value_changed.AddListener([this](plat::ui::Vec2) { OnChangedScrollPosition(); });
  OnChangedScrollPosition();
}

// Unlocks for good: scrolling back up does not close OK again. With content of 1000 and a view of
// 600, 400 are hidden, and OK opens once the content's y is -399 or less; the one unit of slack
// absorbs rounding.
void PopupDataMigration::OnChangedScrollPosition() {
  if (ok_unlocked_ || !ScrollView) return;
  auto* content = ScrollView->Content();
  if (!content) return;
  // The content hangs from the view's top; the bottom is reached when it has moved up by all
  // that does not fit.
  auto* world = GetNode().GetWorld();
  if (world) world->Layout();
  // The world rectangle includes the scale and the content's size does not, so the scale is
  // divided out: 300 at scale 0.5 is 600. The lower limit avoids a division by zero.
  const float view = ScrollView->GetNode().WorldRect().h /
                     std::max(0.001f, ScrollView->GetNode().Placed().scale.y);
  const float hidden = content->Transform().size.y - view;
  if (-content->Transform().position.y >= hidden - 1) {
    ok_unlocked_ = true;
    Enable(_OkButton, true);
  }
}

void PopupDataMigration::InitFinalConfirmGenerateIdPopup(const std::vector<std::string>& items,
                                                         bool hasMigrationId) {
  InitFinalConfirmPopup(items);
  SetText(_OkText, hasMigrationId ? "バックアップを更新" : "バックアップを取得");
}

void PopupDataMigration::InitFinalConfirmMigratePopup(const std::vector<std::string>& items) {
  InitFinalConfirmPopup(items);
  SetText(_OkText, "バックアップを反映");
}

// Builds one row per item and sums the heights: rows of 60 and 90 with an offset of 40 make
// content of 190. A row that cannot be made is left out of both the height and the ticks needed.
void PopupDataMigration::InitFinalConfirmPopup(const std::vector<std::string>& items) {
  Toggles.clear();
  float height = 0;
  if (CheckBoxGroup) {
    for (const auto& item : items) {
      auto row = KTResourceCommon::InstantiatePrefab("DataMigration/CheckParts",
                                                     AssetLoadType::Builtin, *CheckBoxGroup);
      if (!row) {
        plat::log::Error("data transfer: " + row.error());
        continue;
      }
      (*row)->Transform().scale = {1, 1};
      auto* box = (*row)->Get<MigrationCheckBox>();
      if (!box) continue;
      box->Init(item);
      height += box->Height;
      if (box->CheckBoxToggle) {
        Toggles.push_back(box->CheckBoxToggle);
        box->CheckBoxToggle->on_value_changed.AddListener(
            [this](bool) { RefreshOkForCheckBoxes(); });
      }
    }
  }
  if (ContensTransform)
    ContensTransform->Transform().size.y = height + FinalConfirmPopupContentOffsetY;
  // No toggle has reported a change yet, so OK gets its first state here.
  RefreshOkForCheckBoxes();
}

// Checks the whole list on each change, so clearing one tick closes OK again.
void PopupDataMigration::RefreshOkForCheckBoxes() {
  // Every listed item ticked; with nothing listed there is nothing to agree to.
  bool all = !Toggles.empty();
  for (auto* t : Toggles) all = all && t->IsOn();
  Enable(_OkButton, all);
}

// Wraps the OkEvent present at this moment. Set the handler before this call; one assigned later
// replaces the wrapper, and the buttons would stay on while it runs.
void PopupDataMigration::InitComfirmMigratePopup() {
  SetText(_Description,
          "データを引継ぎますか？\n\n※同じ引継ぎ情報は、\n一度だけ引継ぎが有効です。");
  SetText(_OkText, "引継ぐ");
  SetText(_NoText, "キャンセル");
  auto ok = OkEvent;
  OkEvent = [this, ok] {
    SetAllButtonEnabled(false);
    if (ok) ok();
  };
}

void PopupDataMigration::InitResultMigrationIdPopup(const std::string& userId,
                                                    const std::string& migrationId) {
  SetText(UserIdText, userId);
  SetText(PasswordText, migrationId);
}

void PopupDataMigration::InitMigrateSuccessPopup() {
  SetText(_Description, "データの引き継ぎが完了しました。\n\n引き続き\n本アプリ\nをお楽しみ下さい");
}

// Types without a case of their own get the connection-error line. UsedId with ErrorUsedId gives
// the used-ID line followed by 101 in brackets.
std::string PopupDataMigration::ErrorSubText(ErrorType error, MigrationResult result) {
  const char* line = "※通信エラーが発生しました。";
  switch (error) {
    case ErrorType::InvalidId:
      line = "※入力された組み合わせは無効です。";
      break;
    case ErrorType::UsedId:
      line = "※使用済みのIDです。";
      break;
    case ErrorType::RestrictionPeriod:
      line = "※引継ぎ制限期間中エラー";
      break;
    case ErrorType::PrepareSql:
      line = "※システムエラー";
      break;
    case ErrorType::SameApp:
      line = "※引継ぎ元と引継ぎ先が同じです。";
      break;
    default:
      break;
  }
  return std::string(line) + "（" + std::to_string(ResultNumber(result)) + ")";
}

// The first group keeps the title and description already in the popup and changes only the sub
// text. The restriction case adds 60 to the content's height for its longer text, so a second call
// on the same popup would add it again.
void PopupDataMigration::InitErrorPopup(ErrorType error, MigrationResult result) {
  SetText(SubText, ErrorSubText(error, result));
  switch (error) {
    case ErrorType::InvalidId:
    case ErrorType::UsedId:
    case ErrorType::PrepareSql:
    case ErrorType::SameApp:
    case ErrorType::MigrationAPI:
      break;
    case ErrorType::RestrictionPeriod:
      SetText(_Title, "　引継ぎ制限期間中");
      SetText(_Description, "他端末への反映終了後、\n3日間は、他端末への\n反映はできません。\n\n");
      if (ContensTransform) ContensTransform->Transform().size.y += 60;
      break;
    default:
      SetText(_Title, "　　通信エラーが発生しました。");
      SetText(_Description,
              "通信エラーが発生しました。\nしばらくお待ち頂くか、\n通信環境が良いところで\n再度お試"
              "しください。");
      break;
  }
}

}  // namespace Lark
