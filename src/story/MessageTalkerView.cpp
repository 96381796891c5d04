/*
 * Shows the speaker's name as a plate picture. Awake records the template's width, and Apply then
 * picks the picture, hides the plate for an empty name, and sets the width.
 */
#include "story/MessageTalkerView.h"

#include "delivery/KTResourceCommon.h"
#include "delivery/ResourceData.h"
#include "game/CharaUtil.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"

namespace Lark {

namespace {

// Counts characters, not bytes, by skipping UTF-8 continuation bytes.
int CodePoints(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

void MessageTalkerView::Bind(plat::ui::Fields& f) {
  f.Ref("_namePlate", _namePlate);
}

void MessageTalkerView::Awake() {
  // The template's size is the plate picture's.
  if (_namePlate) natural_width_ = _namePlate->GetNode().Transform().size.x;
}

std::string MessageTalkerView::PlatePath(const std::string& name) {
  return ResourceData::Image::Story + "label_CharaName" + CharaUtil::ConvertNameToId(name);
}

float MessageTalkerView::PlateWidth(const std::string& name, float natural_width) {
  const int length = CodePoints(name);
  // Only names with the id "Sub" stretch the plate: two characters over ExpandStartCount give
  // BaseLength plus twice LengthPerChar.
  if (CharaUtil::ConvertNameToId(name) != "Sub" || length <= ExpandStartCount) {
    return natural_width;
  }
  return BaseLength + static_cast<float>(length - ExpandStartCount) * LengthPerChar;
}

void MessageTalkerView::Apply(const std::string& name) {
  if (!_namePlate) return;
  plat::ui::Node& plate = _namePlate->GetNode();
  if (name.empty()) {
    plate.SetActive(false);
    return;
  }
  plate.SetActive(true);
  const std::string path = PlatePath(name);
  // A picture that fails to load leaves the sprite path empty instead of keeping the previous
  // speaker's.
  _namePlate->sprite = KTResourceCommon::LoadSprite(path, AssetLoadType::Builtin) ? path : "";
  // Set on each call, so a plate widened for one speaker returns to its natural width for the
  // next.
  plate.Transform().size.x = PlateWidth(name, natural_width_);
}

}  // namespace Lark
