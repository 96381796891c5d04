// The story backgrounds (bg_story_01 … 16, one place each) and the home screen's panorama.
#pragma once

#include "tools/art/Canvas.h"

namespace Lark::art {

inline constexpr int kStoryBackgrounds = 16;

// 750 × 1334. 01 the house by day, 02 the living room, 03 a town street, 04 the park,
// 05 the house at dusk, 06 the kitchen, 07 the town at night, 08 the brothers' room,
// 09 a station platform, 10 a café, 11 a classroom or office, 12 the riverbank at sunset,
// 13 a stage in a hall, 14 the shopping street, 15 a rooftop under the stars, 16 the seaside.
Canvas StoryBackground(int n);

// 2048 × 894, repeating across: morning (0), evening (1), night (2); a sixth of it per brother.
Canvas Panorama(int period);

}  // namespace Lark::art
