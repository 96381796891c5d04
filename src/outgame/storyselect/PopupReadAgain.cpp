/*
 * Lets the player pick one scene of a chapter through a row of toggles and hands the number to
 * whoever opened the popup. OnCreate wires the toggles and the yes button, and Init writes the
 * texts and puts the first toggle on. The choice is not stored anywhere: SelectedScene reads it
 * back from the toggles and their node names when yes is tapped. The opener sets OnTapYesCB after
 * Init.
 */
#include "outgame/storyselect/PopupReadAgain.h"

#include <cstdlib>

#include "common/Service.h"
#include "game/StoryProgressService.h"
#include "outgame/popup/PopupController.h"
#include "outgame/screen/ScreenBase.h"
#include "outgame/storyselect/StoryTexts.h"
#include "platform/core/Log.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"
#include "story/StoryStarter.h"

namespace Lark {

void PopupReadAgain::Bind(plat::ui::Fields& f) {
  PopupBase::Bind(f);
  f.Ref("_title", _title);
  f.Ref("_chapterText", _chapterText);
  f.Ref("_yesButton", _yesButton);
  f.Refs("_toggles", _toggles);
}

void PopupReadAgain::OnCreate() {
  // Null entries go first, because the later loops use the nodes without a test.
  std::erase(_toggles, nullptr);
  for (plat::ui::Node* n : _toggles) {
    auto* t = n->Get<plat::ui::Toggle>();
    if (!t) continue;
    t->on_value_changed.AddListener([this, t](bool on) { OnToggle(t, on); });
  }
  if (_yesButton) {
    _yesButton->on_click.AddListener([this] {
      // A second tap, or one during the closing, must not start the story twice. Init leaves
      // answered_ alone, so one popup answers once.
      if (answered_ || IsClosing()) return;
      answered_ = true;
      const int scene = SelectedScene();
      if (OnTapYesCB) OnTapYesCB(scene);
      _yesButton->on_click.RemoveAllListeners();
      Hide();
    });
  }
}

void PopupReadAgain::OnToggle(plat::ui::Toggle* toggle, bool on) {
  if (on) {
    for (plat::ui::Node* n : _toggles) {
      auto* other = n->Get<plat::ui::Toggle>();
      // Changed without notice: an off report coming back to OnToggle would switch that toggle on
      // again.
      if (other && other != toggle) other->SetIsOn(false, false);
    }
    return;
  }
  // One is always on: tapping the chosen scene again keeps it chosen.
  toggle->SetIsOn(true, false);
}

void PopupReadAgain::Init(int chapterId) {
  if (_title) _title->text = Title;
  if (_chapterText) _chapterText->text = StoryTexts::ChapterName(chapterId);
  bool first = true;
  for (plat::ui::Node* n : _toggles) {
    if (auto* t = n->Get<plat::ui::Toggle>()) {
      t->SetIsOn(first, false);
      first = false;
    }
  }
}

int PopupReadAgain::SelectedScene() const {
  for (plat::ui::Node* n : _toggles) {
    auto* t = n->Get<plat::ui::Toggle>();
    if (!t || !t->IsOn()) continue;
    // A node named "3" gives scene 3. A name without a leading number gives 0, which the range
    // test below passes over.
    const int scene = std::atoi(n->Name().c_str());
    if (scene >= 1 && scene <= StoryProgressService::SceneCountPerChapter) return scene;
  }
  return 1;
}

PopupReadAgain* PopupReadAgain::ShowForHomeEnding(int charaId, int chapter) {
  auto* pc = PopupController::Instance();
  auto* p = pc ? pc->Create<PopupReadAgain>() : nullptr;
  if (!p) {
    plat::log::Error("the re-read popup cannot be shown");
    return nullptr;
  }
  p->Init(chapter);
  p->OnTapYesCB = [charaId, chapter](int scene) {
    StoryStarter::SetChapter(charaId, chapter, scene, false);
    GoToScreen(OutgameScreenDef::Loading);
    if (auto* story = Service::StoryProgress()) story->IsHomeED = true;
  };
  return p;
}

}  // namespace Lark
