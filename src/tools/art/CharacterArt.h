// The placeholder characters: the six brothers and the side characters, each a skeleton file
// with its part pictures and the view templates that show it.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "tools/art/Canvas.h"

namespace Lark::art {

struct CharacterSpec {
  std::string id;   // asset ID: "chara01", "charaSub_01"
  std::string key;  // character key of the templates: "ren", "hana"
  int index = 0;    // 1..6 for brothers, 7.. for side characters
  Rgba color;       // clothes
  Rgba hair;
  int hair_style = 0;
};

const std::vector<CharacterSpec>& Characters();

// Folder of a character's skeleton and pictures, as a resource path ("…/chara01/").
std::string CharacterFolder(const std::string& id);
// Resource path of a character's skeleton file ("…/chara01/chara01").
std::string SkeletonPath(const std::string& id);

// Every animation a character has: ID_all_*, ID_eye_*, ID_mouth_*, ID_pose_*, ID_sweat(Off).
std::vector<std::string> AnimationNames(const std::string& id);
const std::vector<std::string>& AllMotions();

// Writes the pictures, the skeleton and the character templates under the resource folder.
plat::Result<void> WriteCharacter(const CharacterSpec& spec, const std::string& root);

}  // namespace Lark::art
