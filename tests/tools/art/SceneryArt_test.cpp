// The pictures the build draws: every one the game and the stories name, at its size; and faces
// that a motion visibly changes.
#include "tools/art/SceneryArt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/res/ResourceSource.h"
#include "platform/skeleton/RgbaImage.h"
#include "tools/art/CharacterArt.h"
#include "tools/art/CharacterParts.h"

namespace Lark::test {
namespace {

// Pads to two digits: 7 becomes "07" and 12 stays "12".
std::string Two(int i) {
  return (i < 10 ? "0" : "") + std::to_string(i);
}

TEST(GeneratedArt, EveryNamedPictureIsDrawnAtItsSize) {
  // A width of 0 means that the picture only has to exist and decode; its size is not checked.
  struct Want {
    std::string path;
    int w, h;
  };
  std::vector<Want> want;
  for (int n = 1; n <= 16; ++n)
    want.push_back({"larkStory/Texture/BG/bg_story_" + Two(n), 750, 1334});
  for (int b = 1; b <= 6; ++b) {
    for (int e = 1; e <= 2; ++e)
      want.push_back(
          {"larkStory/Texture/Event/still_chara0" + std::to_string(b) + "_" + std::to_string(e),
           750, 1334});
    want.push_back({"larkStory/Texture/Cutin/cutin_" + Two(b), 750, 420});
  }
  for (int p = 1; p <= 3; ++p) want.push_back({"Texture/BG_Home_" + Two(p), 2048, 894});
  want.push_back({"Images/Launch/title_bg", 750, 1334});
  want.push_back({"Images/Launch/logo", 600, 300});
  for (const char* ui : {"panel", "box", "button", "dot", "knob", "ornament"})
    want.push_back({std::string("Images/UI/") + ui, 0, 0});
  // The files are read straight from the build's output folder, without a loader, so the pictures
  // must have been generated before this test runs.
  const std::string root = std::string(LARK_TEST_BINARY_DIR) + "/generated/resources/";
  for (const auto& w : want) {
    auto bytes = plat::res::ReadFile(root + w.path + ".png");
    // A missing or unreadable picture ends the test at once, while a wrong size is noted and the
    // rest are still looked at.
    ASSERT_TRUE(bytes) << w.path;
    auto img = plat::skel::DecodeImage(*bytes, w.path);
    ASSERT_TRUE(img.ok()) << w.path;
    if (w.w) {
      EXPECT_EQ(img->width, w.w) << w.path;
      EXPECT_EQ(img->height, w.h) << w.path;
    }
  }
}

// The share of pixels two pictures of the same size disagree on.
double Differs(const Lark::art::Canvas& a, const Lark::art::Canvas& b) {
  // Both pictures must have the same size: the loop runs over the first one's bytes and uses the
  // same index in the second.
  const auto& pa = a.Image().pixels;
  const auto& pb = b.Image().pixels;
  size_t n = 0;
  // A pixel counts once, by its most different channel. A change of 60 in red alone counts, one of
  // 40 in all four channels does not, so slight blending differences are ignored.
  for (size_t i = 0; i + 3 < pa.size(); i += 4) {
    int d = 0;
    for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(pa[i + k] - pb[i + k]));
    n += d > 48;
  }
  return static_cast<double>(n) / (pa.size() / 4);
}

TEST(GeneratedArt, EveryEyeAndMouthMotionChangesTheFace) {
  for (const auto& s : Lark::art::Characters()) {
    // Compares each pair once, 15 for six shapes; at least 2 percent of the pixels must differ
    // clearly.
    for (int i = 0; i < 6; ++i)
      for (int j = i + 1; j < 6; ++j) {
        EXPECT_GT(Differs(Lark::art::Eyes(s, Lark::art::kEyeShapes[i]),
                          Lark::art::Eyes(s, Lark::art::kEyeShapes[j])),
                  0.02)
            << s.id << " " << Lark::art::kEyeShapes[i] << " looks like "
            << Lark::art::kEyeShapes[j];
      }
  }
  // Mouths are drawn without a character, so their 10 pairs are compared once and not per brother.
  for (int i = 0; i < 5; ++i)
    for (int j = i + 1; j < 5; ++j) {
      EXPECT_GT(Differs(Lark::art::Mouth(Lark::art::kMouthPictures[i]),
                        Lark::art::Mouth(Lark::art::kMouthPictures[j])),
                0.03)
          << Lark::art::kMouthPictures[i] << " looks like " << Lark::art::kMouthPictures[j];
    }
}

}  // namespace
}  // namespace Lark::test
