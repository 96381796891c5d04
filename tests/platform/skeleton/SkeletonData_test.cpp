/*
 * Checks that skeleton JSON becomes linked bones, slots, skins, animations and mixes, and that
 * faulty input comes back as an error value instead of an exception. A shared fixture supplies a
 * valid document, which is read as it stands, broken in one place per case, or served through a
 * resource loader. Errors must contain the given file name or resource path, and for broken
 * references also the offending name.
 */
#include "platform/skeleton/SkeletonData.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/res/ResourceSource.h"
#include "support/SkeletonFixture.h"

namespace Lark::test {
namespace {

using nlohmann::json;
using plat::skel::ParseSkeleton;

TEST(SkeletonData, LoadsTheFixture) {
  auto d = Lark::test::TestSkeleton();
  EXPECT_EQ(d->name, "tester");
  ASSERT_EQ(d->bones.size(), 4u);
  EXPECT_EQ(d->bones[2].parent, 1);
  EXPECT_EQ(d->slots[1].name, "eye");
  ASSERT_NE(d->FindSkin("tester_dark"), nullptr);
  EXPECT_EQ(d->skins[0].name, "default");
  // Skins are searched by slot index and attachment name, so 0 is the body slot. The same key in
  // "tester_dark" yields another picture, which is how skins swap.
  const auto* body = d->skins[0].Find(0, "body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->image, "img/body");
  EXPECT_EQ(d->FindSkin("tester_dark")->Find(0, "body")->image, "img/body_dark");
  EXPECT_FLOAT_EQ(d->FindAnimation("move")->duration, 1.0f);
  EXPECT_FLOAT_EQ(d->FindAnimation("beat")->duration, 1.0f);
  EXPECT_FLOAT_EQ(d->MixDuration("move", "still"), 0.5f);
  // Mixes have a direction: declaring "move" to "still" says nothing about the way back, and an
  // undeclared pair gives 0.
  EXPECT_FLOAT_EQ(d->MixDuration("still", "move"), 0.0f);
  const auto& ev = d->FindAnimation("beat")->events;
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[1].event.name, "playSE");
  EXPECT_EQ(ev[1].event.string_value, "kachinko");
}

// Each case breaks the fixture in one place; the error must name the file and the culprit.
struct BrokenCase {
  const char* what;
  // Edits the parsed fixture in place before it is turned back into text.
  std::function<void(json&)> edit;
  // Text that the error must contain.
  const char* named;
};

TEST(SkeletonData, BrokenReferencesFailNamingFileAndName) {
  // Swapping bones 1 and 2 puts the arm ahead of its parent, so the error names "body", which is
  // not yet declared at that point. The expected 'x' includes its quotes, since a bare letter
  // could match by chance.
  const BrokenCase cases[] = {
      {"parent bone", [](json& j) { j["bones"][2]["parent"] = "elbow"; }, "elbow"},
      {"slot bone", [](json& j) { j["slots"][1]["bone"] = "head"; }, "head"},
      {"setup attachment", [](json& j) { j["slots"][0]["attachment"] = "torso"; }, "torso"},
      {"keyed attachment",
       [](json& j) { j["animations"]["blink"]["slots"]["eye"]["attachment"][1]["name"] = "wink"; },
       "wink"},
      {"keyed bone",
       [](json& j) {
         // Copies a valid timeline under a bone that does not exist, leaving the name as the only
         // fault.
         j["animations"]["move"]["bones"]["tail"] = j["animations"]["move"]["bones"]["body"];
       },
       "tail"},
      {"keyed slot",
       [](json& j) {
         j["animations"]["fade"]["slots"]["hat"] = j["animations"]["fade"]["slots"]["body"];
       },
       "hat"},
      {"skin slot", [](json& j) { j["skins"]["tester_dark"]["scarf"] = json::object(); }, "scarf"},
      {"event", [](json& j) { j["animations"]["beat"]["events"][0]["name"] = "boom"; }, "boom"},
      {"mix animation", [](json& j) { j["mixes"][0]["to"] = "dance"; }, "dance"},
      {"bone declared after its child", [](json& j) { std::swap(j["bones"][1], j["bones"][2]); },
       "body"},
      {"zero-size attachment", [](json& j) { j["skins"]["default"]["body"]["body"]["width"] = 0; },
       "body"},
      {"keys out of order",
       [](json& j) { j["animations"]["move"]["bones"]["body"]["translate"][1]["time"] = -1; },
       "move"},
      {"number as text", [](json& j) { j["bones"][1]["x"] = "ten"; }, "'x'"},
      {"unknown curve",
       [](json& j) {
         j["animations"]["move"]["bones"]["body"]["translate"][0]["curve"] = "bouncy";
       },
       "bouncy"},
  };
  for (const auto& c : cases) {
    // Parsing afresh for each case keeps one case's damage out of the next.
    json j = json::parse(Lark::test::TestSkeletonJson());
    c.edit(j);
    // The file name is only a label for messages; the parser receives the text itself.
    auto r = ParseSkeleton(j.dump(), "chara09.json");
    ASSERT_FALSE(r.ok()) << c.what;
    EXPECT_NE(r.error().find("chara09.json"), std::string::npos) << c.what << ": " << r.error();
    EXPECT_NE(r.error().find(c.named), std::string::npos) << c.what << ": " << r.error();
  }
}

TEST(SkeletonData, MalformedFilesFailWithoutThrowing) {
  // These range from no JSON at all, through wrong types, to missing fields; the last has a slot
  // without a bone.
  const char* inputs[] = {"",
                          "not json",
                          "[1,2]",
                          "{\"bones\": []}",
                          "{\"bones\": 3}",
                          "{\"bones\": [{\"name\": 7}]}",
                          "{\"bones\": [{}]}",
                          "{\"bones\": [{\"name\": \"a\"}], \"slots\": [{\"name\": \"s\"}]}"};
  for (const char* in : inputs) {
    auto r = ParseSkeleton(in, "bad.json");
    ASSERT_FALSE(r.ok()) << in;
    EXPECT_NE(r.error().find("bad.json"), std::string::npos) << r.error();
  }
}

TEST(SkeletonData, LoadsByResourcePathAndReportsAMissingFile) {
  plat::res::SetLoader([](std::string_view path, plat::res::AssetType) {
    // Stays empty for every path but one, which is how the loader reports a missing resource.
    std::optional<plat::res::Bytes> out;
    if (path == "Chars/tester") {
      std::string s = Lark::test::TestSkeletonJson();
      out = plat::res::Bytes(s.begin(), s.end());
    }
    return out;
  });
  auto ok = plat::skel::LoadSkeleton("Chars/tester");
  ASSERT_TRUE(ok.ok()) << ok.error();
  auto missing = plat::skel::LoadSkeleton("Chars/nobody");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("Chars/nobody"), std::string::npos);
  // Removes the loader so that later tests do not find this fixture under its path.
  plat::res::SetLoader(nullptr);
}

}  // namespace
}  // namespace Lark::test
