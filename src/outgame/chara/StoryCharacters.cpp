/*
 * Lets the story view show animated characters where a row names a template instead of a picture.
 * Two functions are registered with the view: one lists the part images a template will need, the
 * other builds the template under the character layer. Build tells the two kinds of file apart by
 * their content and returns false to leave the drawing to the view. A built character is named
 * after its file, and that name decides whether a later request is for the same one.
 */
#include "outgame/chara/StoryCharacters.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

#include "outgame/chara/SkeletonAnimController.h"
#include "platform/core/Log.h"
#include "platform/res/ResourceSource.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/Node.h"
#include "platform/ui/Templates.h"
#include "platform/vn/StoryView.h"

namespace Lark {

void StoryCharacters::Install(plat::vn::StoryView& view) {
  view.SetCharacterBuilder(&StoryCharacters::Build);
  view.SetCharacterPictures(&StoryCharacters::Pictures);
}

namespace {
// The skeletons a template's nodes draw, its children's included.
void SkeletonsOf(const nlohmann::json& node, std::vector<std::string>& out) {
  if (!node.is_object()) return;
  if (auto c = node.find("components"); c != node.end() && c->is_array()) {
    for (const auto& comp : *c) {
      if (!comp.is_object() || comp.value("type", "") != plat::skel::SkeletonGraphic::kTypeName)
        continue;
      if (auto p = comp.find("skeleton"); p != comp.end() && p->is_string())
        out.push_back(p->get<std::string>());
    }
  }
  if (auto k = node.find("children"); k != node.end() && k->is_array()) {
    for (const auto& child : *k) SkeletonsOf(child, out);
  }
}
}  // namespace

std::vector<std::string> StoryCharacters::Pictures(const std::string& path) {
  auto bytes = plat::res::Load(path, plat::res::AssetType::Template);
  if (!bytes) return {};
  // With exceptions off, broken JSON gives a discarded value, which SkeletonsOf turns away as no
  // object, so the result is empty.
  const auto json = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
  std::vector<std::string> skeletons;
  SkeletonsOf(json, skeletons);
  std::vector<std::string> out;
  for (const auto& skeleton : skeletons) {
    auto data = plat::skel::LoadSkeleton(skeleton);
    if (!data) continue;  // the entrance reports it
    // Every skin's: a motion may change the skin, and each part is small.
    for (const auto& skin : (*data)->skins) {
      for (const auto& slot : skin.attachments) {
        for (const auto& [name, att] : slot) {
          if (std::find(out.begin(), out.end(), att.image) == out.end()) out.push_back(att.image);
        }
      }
    }
  }
  return out;
}

bool StoryCharacters::Build(plat::ui::Node& layer, const plat::vn::CharacterShow& show) {
  const auto& bytes = show.image.bytes;
  // A picture is drawn by the view itself; a template is JSON.
  size_t first = 0;
  while (bytes && first < bytes->size() &&
         std::isspace(static_cast<unsigned char>((*bytes)[first])))
    ++first;
  // Leading blanks are skipped, so JSON after an empty line still counts as a template; null,
  // empty or all-blank bytes do not.
  if (!bytes || first >= bytes->size() || (*bytes)[first] != '{') return false;
  // Shown again (moved, or faded back in): the same character keeps its motions.
  const std::string name = show.image.path.substr(show.image.path.rfind('/') + 1);
  // For "larkStory/Texture/Character/1_ren_1" the name is "1_ren_1"; a path without a slash is
  // used whole, since npos + 1 is 0. A node already due for destruction does not count, or the
  // character would vanish with it.
  for (const auto& child : layer.Children()) {
    if (!child->PendingDestroy() && child->Name() == name) return true;
  }
  for (const auto& old : layer.Children()) plat::ui::Node::Destroy(old.get());
  std::string_view json(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  auto built = plat::ui::Templates::BuildFromJson(json, show.image.path);
  if (!built) {
    plat::log::Error(built.error());
    return false;
  }
  plat::ui::Node& chara = layer.AddChild(std::move(*built));
  // The search above finds the character by this name when it is shown again.
  chara.SetName(name);
  // The character stands on the bottom of its layer's box.
  auto& t = chara.Transform();
  t.anchor_min = t.anchor_max = {0.5f, 1.0f};
  t.position = {0, 0};
  return true;
}

SkeletonAnimController* StoryCharacters::FindController(const plat::vn::StoryView& view,
                                                        const std::string& name) {
  return SkeletonAnimController::FindUnder(view.CharacterNode(name));
}

}  // namespace Lark
