// Which brother the player manages now, the brothers' master rows and the names of their
// character assets.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/StoryDefs.h"
#include "platform/ui/Node.h"

namespace Lark {

class CharacterEntity;

class CharaService {
 public:
  // Where the character assets come from (the character template folder, still folder and
  // outgame image folder, and the loader of built-in encrypted view templates), given at
  // construction; without them, as GameRules makes the service, the loads give nothing.
  struct Assets {
    std::string character_path;
    std::string still_path;
    std::string outgame_image_path;
    std::function<std::unique_ptr<plat::ui::Node>(const std::string& path)> load_builtin_encrypt;
  };

  CharaService() = default;
  explicit CharaService(Assets assets) : assets_(std::move(assets)) {}

  // player_info.SelectedCharaIndex wrapped into 1..6 and written back (not saved).
  int CurrentCharaIndex();
  BrotherDef CurrentCharaDef() { return static_cast<BrotherDef>(CurrentCharaIndex()); }
  // 7 or more gives 1, 0 or less gives 6.
  static int ValidateIndex(int source);

  const CharacterEntity* GetCharacterEntity(int charaId) const;

  // "1_ren_2" for 1..6, none otherwise.
  static std::optional<std::string> CharaTemplateName(int charaIndex);
  // "7_hana" for 7..9, none otherwise.
  static std::optional<std::string> SubCharaTemplateName(int charaIndex);
  std::unique_ptr<plat::ui::Node> LoadChara(int charaIndex) const;
  std::unique_ptr<plat::ui::Node> LoadCurrentChara();
  std::unique_ptr<plat::ui::Node> LoadSubChara(int charaIndex) const;
  // The name plate image of the managed brother: outgame images + "charaName_03".
  std::string CurrentNameImagePath();
  // Still folder + "still_chara0{id}_{ending}".
  std::string ConvertStillPath(int charaId, Ending root) const;

 private:
  std::unique_ptr<plat::ui::Node> Load(const std::optional<std::string>& name) const;

  Assets assets_;
};

}  // namespace Lark
