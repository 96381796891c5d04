// The pictures a character's skeleton is made of: legs, torso, arms, head, hair, the six eyes,
// the mouths, the blush and the sweat drop. Drawn as anime-style line art: a fill with soft
// shading from the upper left, a darker line of the same hue around it.
#pragma once

#include <string>
#include <vector>

#include "tools/art/Canvas.h"

namespace Lark::art {

struct CharacterSpec;

// The shared colours of every character.
namespace tone {
inline const Rgba kSkin = Rgba::Hex("#ffe4d2");
inline const Rgba kSkinShade = Rgba::Hex("#f4bfa6");
inline const Rgba kInk = Rgba::Hex("#4a3b34");
inline const Rgba kWhite = {255, 255, 255, 255};
inline const Rgba kPants = Rgba::Hex("#4d5877");
inline const Rgba kMouth = Rgba::Hex("#a8444a");
inline const Rgba kBlush = Rgba::Hex("#ff8f9e");
inline const Rgba kTear = Rgba::Hex("#8fd0ff");
}  // namespace tone

// The eye shapes of the skeleton, in the order of the motions Eye 1..6, and the mouths of
// Mouth 1..6 (5, talking, moves between "mouth_open" and "mouth_flat").
extern const char* const kEyeShapes[6];
extern const char* const kMouthShapes[6];
extern const char* const kMouthPictures[5];

Canvas Leg(const CharacterSpec& s);
Canvas Torso(const CharacterSpec& s);
Canvas Arm(const CharacterSpec& s);
Canvas Head(const CharacterSpec& s);
Canvas Hair(const CharacterSpec& s);
Canvas Eyes(const CharacterSpec& s, const std::string& shape);
Canvas Mouth(const std::string& shape);
Canvas Cheek();
Canvas Sweat();

}  // namespace Lark::art
