/*
 * Checks that CharaMotion rows name motions the character's skeleton really has. MotionCatalogue
 * supplies the skeletons, either filled in ahead from the art tool or read from resource folders
 * at the first Find and then kept. CheckMotions walks each sheet from top to bottom, remembers
 * which characters Chara rows have shown, and turns each motion row into an animation or skin name
 * to look up. Rows the loader already reports, such as empty cells or unknown layers, are passed
 * over.
 */
#include "tools/vnlint/Motions.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "outgame/chara/SkeletonMotion.h"
#include "platform/res/ResourceSource.h"
#include "platform/vn/Command.h"
#include "tools/art/CharacterArt.h"
#include "tools/vnlint/Checks.h"

namespace Lark::pack {

namespace {

using plat::vn::Column;

// The keys of every character the art tool draws, for the fix a message suggests.
std::string DrawnKeys() {
  std::string keys;
  for (const auto& spec : Lark::art::Characters()) keys += (keys.empty() ? "" : ", ") + spec.key;
  return keys;
}

// Names of a skeleton file's animations and skins, or nothing when it is not one.
std::optional<MotionCatalogue::Skeleton> ReadSkeleton(const std::string& path,
                                                      const plat::res::Bytes& bytes) {
  // The last argument turns exceptions off, so broken JSON comes back as a discarded value and the
  // file counts as no skeleton.
  auto j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  MotionCatalogue::Skeleton s;
  s.path = path;
  if (auto a = j.find("animations"); a != j.end() && a->is_object()) {
    for (const auto& [name, _] : a->items()) s.animations.insert(name);
  }
  // Skins may come in two shapes: an object keyed by skin name, or an array of objects that each
  // hold a "name". Array entries without a string name are skipped.
  if (auto k = j.find("skins"); k != j.end()) {
    if (k->is_object()) {
      for (const auto& [name, _] : k->items()) s.skins.insert(name);
    } else if (k->is_array()) {
      for (const auto& e : *k) {
        if (e.is_object() && e.contains("name") && e["name"].is_string()) {
          s.skins.insert(e["name"].get<std::string>());
        }
      }
    }
  }
  return s;
}

// The character template the art tool writes for a key: "larkStory/Texture/Character/1_ren_1".
std::string TemplateFor(const std::string& key) {
  // Index 1 with key "ren" gives ".../1_ren_1", while index 7 with key "hana" gives ".../7_hana"
  // with no suffix. A key that matches no drawn character gets the "..." form, as this is only a
  // hint in a message.
  for (const auto& spec : Lark::art::Characters()) {
    if (spec.id != CharacterAssetId(key)) continue;
    return "larkStory/Texture/Character/" + std::to_string(spec.index) + "_" + spec.key +
           (spec.index <= 6 ? "_1" : "");
  }
  return "larkStory/Texture/Character/...";
}

std::string Listed(const std::set<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

}  // namespace

std::string CharacterAssetId(const std::string& key) {
  // An empty ID stands for an unknown key, and CheckMotions tests for it before any skeleton
  // lookup.
  return Lark::KnownCharaAssetId(key).value_or("");
}

std::string MotionCatalogue::SkeletonPath(const std::string& asset_id) {
  return Lark::art::SkeletonPath(asset_id);
}

// Fills the catalogue completely and leaves `folders_` empty. That emptiness is what makes
// Animated answer from `art_templates_`, and a Find for any other ID come back null.
MotionCatalogue MotionCatalogue::FromArtTool() {
  MotionCatalogue c;
  for (const auto& spec : Lark::art::Characters()) {
    Skeleton s;
    s.path = SkeletonPath(spec.id);
    for (auto& a : Lark::art::AnimationNames(spec.id)) s.animations.insert(std::move(a));
    // The art tool draws these three skins for everyone.
    s.skins = {"default", spec.id + "_dark", spec.id + "_cheek"};
    c.skeletons_[spec.id] = std::move(s);
    // The character templates it writes beside them ("1_ren_1", "7_hana").
    std::string base = "larkStory/Texture/Character/" + std::to_string(spec.index) + "_" + spec.key;
    // Indexes up to 6 have two templates, "_1" and "_2"; higher ones have a single template
    // without a suffix. TemplateFor follows the same split, so the two must change together.
    if (spec.index <= 6) {
      c.art_templates_.insert(base + "_1");
      c.art_templates_.insert(base + "_2");
    } else {
      c.art_templates_.insert(base);
    }
  }
  return c;
}

std::optional<bool> MotionCatalogue::Animated(const std::string& image) const {
  const std::string path = plat::vn::StripExtension(image);
  // Without folders the answer is always yes or no: whatever the art tool does not write as a
  // template counts as a picture.
  if (folders_.empty()) return art_templates_.count(path) > 0;
  for (const auto& folder : folders_) {
    plat::res::FolderSource source(folder);
    // Within a folder the template goes before the image, so a name that exists as both counts as
    // animated. The first folder with either one decides.
    if (source.Read(path, plat::res::AssetType::Template)) return true;
    if (source.Read(path, plat::res::AssetType::Image)) return false;
  }
  return std::nullopt;  // a missing picture is told as such
}

// Only remembers the folders; nothing is read until Find or Animated asks.
MotionCatalogue MotionCatalogue::FromFolders(const std::vector<std::string>& folders) {
  MotionCatalogue c;
  c.folders_ = folders;
  return c;
}

// Looks up a skeleton and keeps the result, including "none", so the folders are searched once per
// asset ID. The returned pointer stays good while the catalogue lives, since later inserts into a
// std::map do not move its entries.
const MotionCatalogue::Skeleton* MotionCatalogue::Find(const std::string& asset_id) const {
  auto it = skeletons_.find(asset_id);
  if (it == skeletons_.end()) {
    std::optional<Skeleton> found;
    const std::string path = SkeletonPath(asset_id);
    for (const auto& folder : folders_) {
      plat::res::FolderSource source(folder);
      if (auto bytes = source.Read(path, plat::res::AssetType::Text)) {
        found = ReadSkeleton(path, *bytes);
        // The first folder with the file settles it, even when the file does not parse: the
        // character then has no skeleton, and later folders are not tried.
        break;
      }
    }
    it = skeletons_.emplace(asset_id, std::move(found)).first;
  }
  return it->second ? &*it->second : nullptr;
}

// Takes each CharaMotion row through a chain of tests and stops at the first that fails, so a row
// gets at most one error. For key "ren", layer "Eye" and motion "smile" the ID is "chara01" and
// the animation looked for is "chara01_eye_smile".
void CheckMotions(const std::vector<plat::vn::Sheet>& sheets, const MotionCatalogue& motions,
                  const std::set<std::string>& entries, Findings& out) {
  // Shared by all sheets: a key that is unknown or has no skeleton is told once in the whole set,
  // not at each of its rows.
  std::set<std::string> told_missing;
  for (const auto& sheet : sheets) {
    // Who a Chara row showed since the label the game starts at, and as what. A branch may hide
    // him again, so only "never shown" is certain.
    std::map<std::string, std::pair<std::string, std::optional<bool>>> shown;
    for (const auto& row : sheet.rows) {
      const std::string& command = row.Cell(Column::Command);
      // The game can start at an entry label, so whoever was shown above it cannot be counted on.
      // Other labels leave the list as it is.
      if (!command.empty() && command[0] == '*' && entries.count(command.substr(1))) shown.clear();
      if (command == "Chara" && !row.Arg(1).empty() && !row.Arg(2).empty()) {
        // Stored under the key as written, not the asset ID. A later Chara row with the same key
        // replaces the picture remembered before.
        shown[row.Arg(1)] = {row.Arg(2), motions.Animated(row.Arg(2))};
      }
      if (command != "CharaMotion") continue;
      const std::string &key = row.Arg(1), &layer = row.Arg(2), &motion = row.Arg(3);
      if (key.empty() || layer.empty() || motion.empty()) continue;  // told when the set loads
      const std::string id = CharacterAssetId(key);
      auto fail = [&](Column c, std::string m) { out.errors.push_back(At(sheet, row, c, m)); };
      if (id.empty()) {
        if (told_missing.insert(key).second) {
          fail(Column::Arg1, "'" + key +
                                 "' is not a character the game knows, so it would play "
                                 "ren's motions (name him by his key: " +
                                 DrawnKeys() + ")");
        }
        continue;
      }
      if (layer == "Sweat") {
        if (motion != "1" && motion != "sweat" && motion != "0" && motion != "sweatOff") {
          fail(Column::Arg3, "'" + motion +
                                 "' is not a Sweat motion (write 1 to show the sweat, "
                                 "0 to hide it)");
          continue;
        }
      } else if (layer == "Skin") {
        if (motion != "default" && motion != "dark" && motion != "cheek") {
          fail(Column::Arg3, "'" + motion + "' is not a skin (Skin takes default, dark or cheek)");
          continue;
        }
      } else if (layer != "All" && layer != "Eye" && layer != "Mouth" && layer != "Pose") {
        continue;  // an unknown layer is told when the set loads
      }
      const MotionCatalogue::Skeleton* skeleton = motions.Find(id);
      if (!skeleton) {
        if (told_missing.insert(key).second) {
          fail(Column::Arg1, "'" + key + "' has no skeleton (" + MotionCatalogue::SkeletonPath(id) +
                                 "), so no motion plays on him (use a character the art tool "
                                 "draws: " +
                                 DrawnKeys() + ")");
        }
        continue;
      }
      auto on_screen = shown.find(key);
      if (on_screen == shown.end()) {
        fail(Column::Arg1, "'" + key +
                               "' is not on screen here, so the motion does not play "
                               "(show him first: Chara " +
                               key + " " + TemplateFor(key) + ")");
        continue;
      }
      // An empty optional does not equal false, so an image found in no folder passes this test
      // and the motion itself is still checked.
      if (on_screen->second.second == false) {
        fail(Column::Arg1, "'" + key + "' is shown as the picture " + on_screen->second.first +
                               ", which has no motions (show him as his animated character, " +
                               TemplateFor(key) + ")");
        continue;
      }
      if (layer == "Skin") {
        // "default" is the same skin name for everyone, while the others carry the ID: "dark" for
        // "chara01" becomes "chara01_dark".
        std::string skin = motion == "default" ? "default" : id + "_" + motion;
        if (!skeleton->skins.count(skin)) {
          fail(Column::Arg3, "the skeleton of '" + key + "' (" + id + ") has no skin '" + skin +
                                 "' (it has " + Listed(skeleton->skins) + ")");
        }
        continue;
      }
      std::string anim;
      if (layer == "Sweat") {
        // Both spellings lead to one animation: "1" and "sweat" to "_sweat", "0" and "sweatOff" to
        // "_sweatOff".
        anim = id + (motion == "1" || motion == "sweat" ? "_sweat" : "_sweatOff");
      } else {
        std::string lower = layer;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        anim = id + "_" + lower + "_" + motion;
      }
      if (skeleton->animations.count(anim)) continue;
      // The motions the layer has, as a writer writes them.
      std::set<std::string> offered;
      // Cutting the motion off the end leaves the layer's prefix: "chara01_eye_smile" becomes
      // "chara01_eye_". The names that start with it are offered with the prefix removed, ready to
      // type into the cell.
      std::string prefix = anim.substr(0, anim.size() - motion.size());
      for (const auto& a : skeleton->animations) {
        if (layer != "Sweat" && a.rfind(prefix, 0) == 0) offered.insert(a.substr(prefix.size()));
      }
      fail(Column::Arg3,
           "the skeleton of '" + key + "' (" + id + ") has no " + layer + " motion '" + motion +
               "'" +
               (layer == "Sweat" ? std::string()
                                 : " (its " + layer + " motions: " + Listed(offered) + ")"));
    }
  }
}

}  // namespace Lark::pack
