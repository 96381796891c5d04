// What each character's skeleton can play: its animations and skins, read from the skeleton
// files in the resource folders, or, without resource folders, from what the art tool draws.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Lark::pack {

// The asset ID a character key names, as the game turns a CharaMotion's key into one:
// "ren" (and "ren_2", "Renmaru", "chara01") -> "chara01", "hana" -> "charaSub_01". The game
// takes "chara01" for any other key; here that is an empty ID.
std::string CharacterAssetId(const std::string& key);

class MotionCatalogue {
 public:
  struct Skeleton {
    std::string path;  // resource path of the skeleton file
    std::set<std::string> animations;
    std::set<std::string> skins;
  };

  // The skeletons the art tool draws, by the names it gives them.
  static MotionCatalogue FromArtTool();
  // The skeletons found in the folders (the first folder that has one wins).
  static MotionCatalogue FromFolders(const std::vector<std::string>& folders);

  // Null when the character has no skeleton.
  const Skeleton* Find(const std::string& asset_id) const;
  // Whether a Chara row's image is a character template (an animated character) rather than a
  // picture; nothing when that cannot be told.
  std::optional<bool> Animated(const std::string& image) const;
  // Where the skeleton of an asset ID is looked for.
  static std::string SkeletonPath(const std::string& asset_id);

 private:
  std::vector<std::string> folders_;
  std::set<std::string> art_templates_;  // what the art tool writes, without folders
  mutable std::map<std::string, std::optional<Skeleton>> skeletons_;
};

}  // namespace Lark::pack
