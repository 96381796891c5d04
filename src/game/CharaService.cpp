/*
 * Turns the selected brother's index and other character ids into asset names, paths and loaded
 * view nodes. A template name comes back empty for an id outside its range, and Load turns that,
 * or an absent loader, into a null node, so the loading methods need no range checks of their own.
 * The selected index lives in the player entity, and reading it through CurrentCharaIndex also
 * corrects it there.
 */
#include "game/CharaService.h"

#include <cstdio>

#include "data/KTDataManager.h"
#include "game/BrotherDefExt.h"
#include "platform/ui/Node.h"

namespace Lark {

int CharaService::ValidateIndex(int source) {
  if (source >= ToInt(BrotherDef::Max)) return ToInt(BrotherDef::ren);
  if (source <= ToInt(BrotherDef::Undefined)) return ToInt(BrotherDef::aki);
  return source;
}

int CharaService::CurrentCharaIndex() {
  auto& p = KD::M().PlayerEntity.Value();
  p.SelectedCharaIndex = ValidateIndex(p.SelectedCharaIndex);
  return p.SelectedCharaIndex;
}

const CharacterEntity* CharaService::GetCharacterEntity(int charaId) const {
  // The result points into the master list itself, not at a copy, so it must not outlive that
  // list's contents.
  for (const auto& c : KD::M().CharacterList) {
    if (c.Id == charaId) return &c;
  }
  return nullptr;
}

std::optional<std::string> CharaService::CharaTemplateName(int charaIndex) {
  if (charaIndex < ToInt(BrotherDef::ren) || charaIndex > ToInt(BrotherDef::aki)) {
    return std::nullopt;
  }
  return std::to_string(charaIndex) + "_" +
         std::string(BrotherDefExt::EnumName(static_cast<BrotherDef>(charaIndex))) + "_2";
}

std::optional<std::string> CharaService::SubCharaTemplateName(int charaIndex) {
  if (charaIndex < ToInt(SubCharaDef::hana) || charaIndex > ToInt(SubCharaDef::koro)) {
    return std::nullopt;
  }
  return std::to_string(charaIndex) + "_" +
         std::string(SubCharaName(static_cast<SubCharaDef>(charaIndex)));
}

std::unique_ptr<plat::ui::Node> CharaService::Load(const std::optional<std::string>& name) const {
  if (!name || !assets_.load_builtin_encrypt) return nullptr;
  return assets_.load_builtin_encrypt(assets_.character_path + *name);
}

std::unique_ptr<plat::ui::Node> CharaService::LoadChara(int charaIndex) const {
  return Load(CharaTemplateName(charaIndex));
}
std::unique_ptr<plat::ui::Node> CharaService::LoadCurrentChara() {
  return LoadChara(CurrentCharaIndex());
}
std::unique_ptr<plat::ui::Node> CharaService::LoadSubChara(int charaIndex) const {
  return Load(SubCharaTemplateName(charaIndex));
}

std::string CharaService::CurrentNameImagePath() {
  char id[16];
  // The index is at most 6 here, so two digits and the terminator fit easily.
  std::snprintf(id, sizeof id, "%02d", CurrentCharaIndex());
  return assets_.outgame_image_path + "charaName_" + id;
}

std::string CharaService::ConvertStillPath(int charaId, Ending root) const {
  // The zero is fixed text, not padding: id 3 with Star gives still_chara03_2, while id 10 would
  // give still_chara010_2.
  return assets_.still_path + "still_chara0" + std::to_string(charaId) + "_" +
         std::to_string(ToInt(root));
}

}  // namespace Lark
