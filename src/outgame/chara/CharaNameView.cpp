/*
 * Loads a brother's four pictures by id and suffix, puts them into the bound images and then
 * places the three decorations.
 */
#include "outgame/chara/CharaNameView.h"

#include "game/StoryDefs.h"
#include "outgame/chara/ImageUtil.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"

namespace Lark {

namespace {

plat::ui::Vec2 Position(plat::ui::Fields& f, std::string_view name) {
  std::vector<float> v;
  f.Value(name, v);
  if (v.empty()) return {};
  // A list of the wrong length is reported, and the size check below keeps v[1] from being read
  // when only one number came.
  if (v.size() != 2) f.Fail(name, "must be [x, y]");
  return v.size() == 2 ? plat::ui::Vec2{v[0], v[1]} : plat::ui::Vec2{};
}

}  // namespace

void CharaNameView::Bind(plat::ui::Fields& f) {
  f.Ref("_name", _name);
  f.Ref("_star1", _star1);
  f.Ref("_star2", _star2);
  f.Ref("_punk", _punk);
  _yuuStar1Pos = Position(f, "_yuuStar1Pos");
  _yuuStar2Pos = Position(f, "_yuuStar2Pos");
  _yuuPunkPos = Position(f, "_yuuPunkPos");
}

void CharaNameView::Apply(int charaId) {
  ImageUtil::Apply(_name, ImageUtil::LoadCharaNameImage(charaId, ""));
  // The suffixes run against the order of the fields: 03, 02, 01.
  ImageUtil::Apply(_star1, ImageUtil::LoadCharaNameImage(charaId, "_03"));
  ImageUtil::Apply(_star2, ImageUtil::LoadCharaNameImage(charaId, "_02"));
  ImageUtil::Apply(_punk, ImageUtil::LoadCharaNameImage(charaId, "_01"));
  const bool yuu = charaId == ToInt(BrotherDef::yuu);
  auto place = [](plat::ui::Image* img, plat::ui::Vec2 pos) {
    if (img) img->GetNode().Transform().position = pos;
  };
  // Both cases write a position, so a plate used for yuu before goes back to zero for the next
  // brother.
  place(_star1, yuu ? _yuuStar1Pos : _zeroPos);
  place(_star2, yuu ? _yuuStar2Pos : _zeroPos);
  place(_punk, yuu ? _yuuPunkPos : _zeroPos);
}

}  // namespace Lark
