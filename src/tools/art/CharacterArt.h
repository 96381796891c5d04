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
  std::string name;  // as the story's speaker column has it: "レン丸"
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

// How a figure stands in a picture: the motions of his layers, at a moment of them.
struct Expression {
  Expression(int eye = 1, int mouth = 1, int pose = 1, std::string motion = "Breath",
             std::string skin = "", bool sweat = false)
      : eye(eye),
        mouth(mouth),
        pose(pose),
        motion(std::move(motion)),
        skin(std::move(skin)),
        sweat(sweat) {}
  int eye, mouth, pose;  // the motion numbers the stories use
  std::string motion;    // of the whole body
  std::string skin;      // "", "dark" or "cheek"
  bool sweat;
  float time = 0.4f;
};

// Draws the character as his skeleton shows him, feet at (x, ground), `scale` pixels per
// skeleton unit; `mirror` turns him to face the other way.
plat::Result<void> DrawFigure(const CharacterSpec& spec, Canvas& target, float x, float ground,
                              float scale, const Expression& e, bool mirror = false);

}  // namespace Lark::art
