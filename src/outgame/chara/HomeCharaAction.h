// The home reactions of the brothers: each brother's rows of the master table home_character,
// chosen by how far his story has come, played one after another on his character (motions on
// the layers, a voice, and the phrase for the speech bubble).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/MasterEntities.h"
#include "game/StoryDefs.h"
#include "platform/ui/Node.h"

namespace Lark {

class SkeletonAnimController;

// The values of home_character.type.
struct HomeCharaTypeName {
  static constexpr const char* DEFAULT = "DEFAULT";
  static constexpr const char* NORMAL = "NORMAL";
  static constexpr const char* NEET_ED = "NEET_ED";
  static constexpr const char* STAR_ED = "STAR_ED";
  static constexpr const char* ALL_ED = "ALL_ED";
};

class HomeCharaAction {
 public:
  // The character keys of the brothers, 1 "ren" … 6 "aki".
  static const std::map<int, std::string>& CharaNameDict();

  // The lists from the master table and each brother's clear state, as they are now.
  HomeCharaAction();
  HomeCharaAction(const std::vector<HomeCharacterEntity>& rows,
                  const std::function<Ending(int charaId)>& clearState);

  // Makes `controller` the character the reactions play on, from the first of his rows.
  void SetCurrentHomeCharacter(int charaId, SkeletonAnimController* controller);
  void PlayDefaultCharacterAction();
  // The next row of the list, back to the first after the last.
  void PlayNextCharaAction();

  // A voiced row's phrase, for the speech bubble.
  std::function<void(const std::string& phrase)> PharaseShowRequestEvent;

  const std::vector<HomeCharacterEntity>& Rows(int charaId) const;
  int CurrentIndex() const { return _currentIndex; }
  // The row a brother falls back on: breathing with a neutral face, silent.
  static HomeCharacterEntity BuiltInRow(int charaId);

 private:
  void Play(const HomeCharacterEntity& row);
  bool Playable(const HomeCharacterEntity& row, SkeletonAnimController& c, std::string& why) const;

  std::map<int, std::vector<HomeCharacterEntity>> _homeCharaEntityListMap;
  int _currentCharaId = 0;
  int _currentIndex = 0;
  SkeletonAnimController* controller_ = nullptr;
  plat::ui::NodeRef controller_node_;  // the controller goes with its character
  std::vector<int> warned_;            // rows already reported as unplayable
};

}  // namespace Lark
