/*
 * Fills the collection with the brothers' pictures and decides which ending stills can be opened.
 * A still entry asks the story progress on every enable and rebuilds its lock, button and picture
 * from scratch. A tap on an open one leaves its path in the viewer's shared slot and then changes
 * screen, so the path must be stored first.
 */
#include "outgame/collect/CollectScreen.h"

#include "common/Service.h"
#include "delivery/KTResourceCommon.h"
#include "delivery/ResourceData.h"
#include "game/CharaService.h"
#include "game/StoryProgressService.h"
#include "outgame/collect/StillViewScreen.h"
#include "platform/core/Log.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"

namespace Lark {

namespace {
// Pads to two digits: 3 gives "03" and 12 gives "12".
std::string Two(int i) {
  return (i < 10 ? "0" : "") + std::to_string(i);
}

// Sets a picture only when it exists: a missing one stays empty instead of a plain box.
void ShowPicture(plat::ui::Image& image, const std::string& path) {
  image.pixels = nullptr;
  if (KTResourceCommon::LoadSprite(path, AssetLoadType::DL)) {
    image.sprite = path;
    // The node may have been hidden by an earlier missing picture or while the still was locked.
    image.GetNode().SetActive(true);
    return;
  }
  plat::log::Warn("collection: no picture at '" + path + "'");
  image.sprite.clear();
  image.GetNode().SetActive(false);
}
}  // namespace

void SelectableStil::Bind(plat::ui::Fields& f) {
  f.Ref("SelectButton", SelectButton);
  f.Ref("Still", Still);
  f.Ref("LockIcon", LockIcon);
  f.Value("CharaId", CharaId);
  f.Value("Root", root_name_);
  // Another name leaves Root as it was, Ending::None by default.
  if (root_name_ == "Neet") Root = Ending::Neet;
  if (root_name_ == "Star") Root = Ending::Star;
}

void SelectableStil::OnEnable() {
  Refresh();
}

void SelectableStil::Refresh() {
  // Refresh runs on each enable; without this a tap would call GotoView once for every time the
  // entry was shown unlocked.
  if (SelectButton) SelectButton->on_click.RemoveAllListeners();
  if (Still) {
    Still->sprite.clear();
    Still->pixels = nullptr;
  }
  auto* progress = Service::StoryProgress();
  // A missing progress service or an ID outside 1 to 6 counts as locked.
  unlocked_ = progress && CharaId >= 1 && CharaId <= CollectScreen::kBrothers &&
              progress->CanShowStill(CharaId, Root);
  if (SelectButton) SelectButton->interactable = unlocked_;
  if (LockIcon) LockIcon->SetActive(!unlocked_);
  stillPath.clear();
  if (!unlocked_) {
    if (Still) Still->GetNode().SetActive(false);
    return;
  }
  if (SelectButton) SelectButton->on_click.AddListener([this] { GotoView(); });
  if (auto* chara = Service::Chara()) stillPath = chara->ConvertStillPath(CharaId, Root);
  if (Still) ShowPicture(*Still, stillPath);
}

void SelectableStil::GotoView() {
  if (!unlocked_ || stillPath.empty()) return;
  StillViewScreen::SelectedTexturePath() = stillPath;
  GoToScreen(OutgameScreenDef::StillView);
}

void CollectScreen::Bind(plat::ui::Fields& f) {
  f.Ref("_backButton", _backButton);
  f.Refs("_charaImages", _charaImages);
}

void CollectScreen::Awake() {
  ScreenBase::Awake();
  auto back = [] { GoToScreen(OutgameScreenDef::Menu); };
  if (_backButton) _backButton->on_click.AddListener(back);
  OnPressBackKey = back;
  // The files count from 1, so index 0 loads "charaImg_01"; image slots beyond the sixth are left
  // alone.
  for (size_t i = 0; i < _charaImages.size() && i < kBrothers; ++i) {
    if (_charaImages[i])
      ShowPicture(*_charaImages[i],
                  ResourceData::Image::Common + "charaImg_" + Two(static_cast<int>(i) + 1));
  }
}

}  // namespace Lark
