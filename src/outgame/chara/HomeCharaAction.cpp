/*
 * Picks a brother's reaction rows and plays them on his controller as motions by layer, a voice
 * and a phrase. The constructor copies the rows that suit his ending into a list per brother, in
 * order of Id. SetCurrentHomeCharacter has to come before playing; then PlayDefaultCharacterAction
 * starts the default row and PlayNextCharaAction steps round the list. Both go through Play, which
 * checks the whole row first and falls back to the built-in one when something in it is missing.
 */
#include "outgame/chara/HomeCharaAction.h"

#include <algorithm>
#include <array>

#include "common/Service.h"
#include "data/KTDataManager.h"
#include "game/StoryProgressService.h"
#include "outgame/audio/KTAudioManager.h"
#include "outgame/chara/SkeletonAnimController.h"
#include "outgame/chara/SkeletonMotion.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"

namespace Lark {

namespace {

bool Named(const std::string& value) {
  // A voice column holding the word null counts as no voice.
  return !value.empty() && value != "null";
}

bool TypeIn(const std::string& type, std::initializer_list<const char*> types) {
  for (const char* t : types) {
    if (type == t) return true;
  }
  return false;
}

// With Ending::Star a brother gets his DEFAULT, NORMAL and STAR_ED rows but no NEET_ED ones; All
// takes rows of whatever type.
bool Shown(Ending state, const std::string& type) {
  using T = HomeCharaTypeName;
  switch (state) {
    case Ending::All:
      return true;
    case Ending::Star:
      return TypeIn(type, {T::DEFAULT, T::NORMAL, T::STAR_ED});
    case Ending::Neet:
      return TypeIn(type, {T::DEFAULT, T::NORMAL, T::NEET_ED});
    case Ending::None:
      break;
  }
  return TypeIn(type, {T::DEFAULT, T::NORMAL});
}

// A row's motions by layer name, in the order they are played.
std::array<std::pair<const char*, const std::string*>, 6> Layers(const HomeCharacterEntity& row) {
  // The pointers lead into the row, so it has to outlive the array.
  return {{{"All", &row.Whole},
           {"Eye", &row.Eye},
           {"Mouth", &row.Mouth},
           {"Pose", &row.Pose},
           {"Sweat", &row.Sweat},
           {"Skin", &row.Skin}}};
}

}  // namespace

const std::map<int, std::string>& HomeCharaAction::CharaNameDict() {
  static const std::map<int, std::string> names = {{1, "ren"}, {2, "sho"}, {3, "tai"},
                                                   {4, "yuu"}, {5, "mei"}, {6, "aki"}};
  return names;
}

HomeCharacterEntity HomeCharaAction::BuiltInRow(int charaId) {
  HomeCharacterEntity r;
  r.CharaId = charaId;
  r.Type = HomeCharaTypeName::DEFAULT;
  r.Whole = "Breath";
  r.Eye = "1";
  r.Mouth = "1";
  r.Pose = "1";
  r.Sweat = "0";
  r.Skin = "default";
  return r;
}

HomeCharaAction::HomeCharaAction()
    : HomeCharaAction(KD::M().HomeCharacterList, [](int charaId) {
        // The clear state is read only while constructing; an ending reached later shows up in a
        // new object.
        auto* story = Service::StoryProgress();
        return story ? story->GetClearState(charaId) : Ending::None;
      }) {}

HomeCharaAction::HomeCharaAction(const std::vector<HomeCharacterEntity>& rows,
                                 const std::function<Ending(int)>& clearState) {
  for (const auto& entry : CharaNameDict()) {
    const int id = entry.first;  // a lambda below captures it: clang captures no binding
    const Ending state = clearState ? clearState(id) : Ending::None;
    auto& list = _homeCharaEntityListMap[id];
    for (const auto& r : rows) {
      if (r.CharaId == id && Shown(state, r.Type)) list.push_back(r);
    }
    // Rows with the same Id keep the order of the table.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.Id < b.Id; });
    if (!list.empty()) continue;
    auto first = std::find_if(rows.begin(), rows.end(), [id](const auto& r) {
      return r.CharaId == id && r.Type == HomeCharaTypeName::DEFAULT;
    });
    if (first != rows.end()) {
      list.push_back(*first);
    } else {
      plat::log::Warn("home_character has no reaction for brother " + std::to_string(id) +
                      "; he breathes and looks on");
      list.push_back(BuiltInRow(id));
    }
  }
}

const std::vector<HomeCharacterEntity>& HomeCharaAction::Rows(int charaId) const {
  static const std::vector<HomeCharacterEntity> none;
  auto it = _homeCharaEntityListMap.find(charaId);
  return it == _homeCharaEntityListMap.end() ? none : it->second;
}

void HomeCharaAction::SetCurrentHomeCharacter(int charaId, SkeletonAnimController* controller) {
  _currentCharaId = charaId;
  // PlayNextCharaAction steps before it plays, so its first call plays row 1; with three rows the
  // order is 1, 2, 0, and a single row repeats.
  _currentIndex = 0;
  controller_ = controller;
  controller_node_ = controller ? controller->GetNode().Ref() : plat::ui::NodeRef();
}

void HomeCharaAction::PlayDefaultCharacterAction() {
  for (const auto& r : Rows(_currentCharaId)) {
    if (r.Type == HomeCharaTypeName::DEFAULT) {
      Play(r);
      return;
    }
  }
}

void HomeCharaAction::PlayNextCharaAction() {
  const auto& rows = Rows(_currentCharaId);
  if (rows.empty()) return;
  _currentIndex = (_currentIndex + 1) % static_cast<int>(rows.size());
  Play(rows[static_cast<size_t>(_currentIndex)]);
}

bool HomeCharaAction::Playable(const HomeCharacterEntity& row, SkeletonAnimController& c,
                               std::string& why) const {
  // This lookup throws for an id outside the name list, so Play looks the id up before it calls
  // this method.
  const std::string& key = CharaNameDict().at(_currentCharaId);
  for (auto [layer, motion] : Layers(row)) {
    // An empty motion asks for nothing of its layer and cannot fail the row.
    if (motion->empty()) continue;
    MotionAction a = ResolveMotion(ToAnimLayer(layer), *motion, key);
    bool ok = (a.kind == MotionAction::Kind::Animation && c.HasAnimation(a.data.AnimName)) ||
              (a.kind == MotionAction::Kind::Skin && c.HasSkin(a.skin));
    if (!ok) {
      why = std::string(layer) + " '" + *motion + "' is not a motion of " + c.AssetId();
      return false;
    }
  }
  // Without sound (a build without an audio device) no voice can be missing.
  if (Named(row.Voice) && plat::audio::Audio::Current()) {
    auto* audio = KAM::I();
    if (audio && !audio->LoadSound(KTAudioManager::VoicePath, row.Voice)) {
      why = "voice '" + row.Voice + "' not found";
      return false;
    }
  }
  return true;
}

void HomeCharaAction::Play(const HomeCharacterEntity& row) {
  // The controller goes with its node, so the reference tells whether the plain pointer may still
  // be used.
  if (!controller_ || controller_node_.Expired()) return;
  auto key = CharaNameDict().find(_currentCharaId);
  if (key == CharaNameDict().end()) return;
  std::string why;
  if (!Playable(row, *controller_, why)) {
    // Each row Id is warned about once per object; otherwise the message would return whenever the
    // row's turn comes.
    if (std::find(warned_.begin(), warned_.end(), row.Id) == warned_.end()) {
      warned_.push_back(row.Id);
      plat::log::Warn("home_character " + std::to_string(row.Id) + ": " + why +
                      "; the brother plays his built-in reaction instead");
    }
    HomeCharacterEntity fallback = BuiltInRow(_currentCharaId);
    // The fallback is checked before the call, so Play does not come back to this branch and the
    // recursion ends after one step; if it fails too, nothing is played.
    if (Playable(fallback, *controller_, why)) Play(fallback);
    return;
  }
  for (auto [layer, motion] : Layers(row)) {
    auto r = SkeletonAnimController::PlayMotion(controller_, layer, *motion, key->second);
    if (!r) plat::log::Warn(r.error());
  }
  // A row without a voice ends here: a voice already playing is not stopped, and no phrase is
  // requested.
  if (!Named(row.Voice)) return;
  if (auto* audio = KAM::I()) {
    audio->StopVoice();
    audio->PlayVoice(row.Voice);
  }
  if (PharaseShowRequestEvent) PharaseShowRequestEvent(row.Phrase);
}

}  // namespace Lark
