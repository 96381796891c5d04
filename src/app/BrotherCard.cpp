/*
 * Fills a brother's card from his number, looking up the nodes by name under the given roots. Each
 * part is filled independently, so a view lacking a node or component still gets the rest.
 */
#include "app/BrotherCard.h"

#include <string>

#include "common/Service.h"
#include "data/MasterEntities.h"
#include "delivery/ResourceData.h"
#include "game/BrotherDefExt.h"
#include "game/CharaService.h"
#include "platform/ui/Components.h"
#include "platform/ui/Node.h"

namespace Lark {

void ShowBrotherCard(plat::ui::Node* picture, plat::ui::Node* info, int id) {
  if (picture) {
    if (auto* img = picture->Get<plat::ui::Image>())
      img->sprite = ResourceData::Image::Common + "charaImg_0" + std::to_string(id);
  }
  if (!info) return;
  const auto brother = static_cast<BrotherDef>(id);
  if (auto* n = info->FindDeep("Name")) {
    if (auto* t = n->Get<plat::ui::Text>()) t->text = std::string(BrotherDefExt::FullName(brother));
  }
  if (auto* n = info->FindDeep("Summary")) {
    auto* chara = Service::Chara();
    // Without the service or the character's row the summary is emptied, so text from a previously
    // shown brother does not remain.
    const auto* e = chara ? chara->GetCharacterEntity(id) : nullptr;
    if (auto* t = n->Get<plat::ui::Text>()) t->text = e ? e->Intro : "";
  }
  if (auto* bg = info->FindDeep("NameBg")) {
    if (auto* img = bg->Get<plat::ui::Image>()) {
      const Color c = BrotherDefExt::GetColor(brother);
      img->color = {c.r, c.g, c.b, c.a};
    }
  }
}

}  // namespace Lark
