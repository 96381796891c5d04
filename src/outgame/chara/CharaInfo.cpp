/*
 * Fills the widgets bound from the template with a brother's name, colour and either his
 * introduction or a phrase; a widget that is not bound is skipped.
 */
#include "outgame/chara/CharaInfo.h"

#include "common/Service.h"
#include "data/MasterEntities.h"
#include "game/BrotherDefExt.h"
#include "game/CharaService.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"

namespace Lark {

void CharaInfo::Bind(plat::ui::Fields& f) {
  f.Ref("Name", Name);
  f.Ref("Summary", Summary);
  f.Ref("NameBg", NameBg);
}

void CharaInfo::SetName(int index) {
  const auto brother = static_cast<BrotherDef>(CharaService::ValidateIndex(index));
  if (Name) Name->text = std::string(BrotherDefExt::FullName(brother));
  if (NameBg) {
    Color c = BrotherDefExt::GetColor(brother, 1.0f);
    NameBg->color = {c.r, c.g, c.b, c.a};
  }
}

void CharaInfo::SetInfo(int index) {
  SetName(index);
  if (!Summary) return;
  const auto* chara = Service::Chara();
  const CharacterEntity* row =
      chara ? chara->GetCharacterEntity(CharaService::ValidateIndex(index)) : nullptr;
  // A brother without a row clears the text, so the introduction of the one before does not stay.
  Summary->text = row ? row->Intro : "";
}

void CharaInfo::SetPhrase(int index, const std::string& phrase) {
  SetName(index);
  if (Summary) Summary->text = phrase;
}

}  // namespace Lark
