/*
 * Shows the panorama material of the current hour, sized to the screen, and scrolls it through the
 * image's texture offset. SetBGImage sets the size and the picture, the offset setters only the
 * scroll position, so neither disturbs the other. The offsets come from static functions that work
 * without a node. Where no _bgObject is bound, the view's own node takes its place.
 */
#include "outgame/chara/HomeBG.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/KTTimeUtil.h"
#include "delivery/KTResourceCommon.h"
#include "platform/core/Log.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"
#include "platform/ui/World.h"

namespace Lark {

void HomeBG::Bind(plat::ui::Fields& f) {
  f.Ref("_bgObject", _bgObject);
}

plat::ui::Image* HomeBG::Render() {
  plat::ui::Node* n = _bgObject ? _bgObject : &GetNode();
  return n->Get<plat::ui::Image>();
}

float HomeBG::GetNextBGMaterialTextureOffsetX(int charaIndex) {
  // Brother 1 gets about 0.583 and brother 6 about 1.417; neighbours lie a sixth apart.
  return static_cast<float>(charaIndex) * 0.16666667f + 0.41666666f;
}

float HomeBG::GetBGMaterialTextureLoopOffsetX(float offsetX) {
  // Thousandths, as the panorama's materials keep them; negative offsets wrap forwards too.
  float x = std::fmod(offsetX * 1000.0f, 1000.0f) / 1000.0f;
  // 1.417 has become 0.417 by now; -0.25 is still -0.25, since fmod keeps the sign, and turns into
  // 0.75 here.
  return x < 0 ? x + 1.0f : x;
}

float HomeBG::GetBGMaterialTextureOffsetX(int charaIndex) {
  return GetBGMaterialTextureLoopOffsetX(GetNextBGMaterialTextureOffsetX(charaIndex));
}

std::string HomeBG::MaterialName(int hour) {
  if (hour >= 4 && hour <= 15) return "BG_Home_01";
  if (hour >= 16 && hour <= 19) return "BG_Home_02";
  return "BG_Home_03";
}

void HomeBG::SetBGMaterialTextrureOffset(float offset) {
  if (auto* img = Render()) img->uv_offset = {offset, 0};
}

void HomeBG::SetBGMaterialTextureOffset(int charaIndex) {
  SetBGMaterialTextrureOffset(GetBGMaterialTextureOffsetX(charaIndex));
}

float HomeBG::CurrentOffsetX() const {
  const plat::ui::Node* n = _bgObject ? _bgObject : &GetNode();
  auto* img = n->Get<plat::ui::Image>();
  return img ? img->uv_offset.x : 0;
}

void HomeBG::SetBGImage() {
  plat::ui::Node* quad = _bgObject ? _bgObject : &GetNode();
  // As tall as the screen, as wide as the picture's shape makes it, on every screen shape.
  float h = plat::ui::kDesignHeight;
  if (auto* w = GetNode().GetWorld()) h = std::max(h, w->ScreenSize().y);
  // A height of 1788, twice the picture's 894, gives a width of 4096.
  quad->Transform().size = {h / BGSize.y * BGSize.x, h};

  auto* img = Render();
  if (!img) return;
  // The hour is read once per call, so the picture follows the time of day only when this is
  // called again.
  const std::string path =
      kMaterialFolder + MaterialName(KTTimeUtil::GetDateTime(KTTimeUtil::GetNow()).hour);
  auto bytes = KTResourceCommon::LoadMaterial(path, AssetLoadType::DL);
  if (!bytes) {
    plat::log::Warn("material '" + path + "' not found; the background stays as it was");
    return;
  }
  // With exceptions off, broken JSON gives a discarded value, which is no object and so ends in
  // the same warning.
  auto j = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (!j.is_object() || !j.contains("mainTexture") || !j["mainTexture"].is_string()) {
    plat::log::Warn("material '" + path + "' names no main texture; the background stays");
    return;
  }
  img->sprite = j["mainTexture"].get<std::string>();
  auto wrap = j.find("wrap");
  img->repeat = wrap != j.end() && wrap->is_string() && wrap->get<std::string>() == "repeat";
}

}  // namespace Lark
