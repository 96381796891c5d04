/*
 * Builds node trees from JSON templates and checks both the wiring of a behaviour's fields and the
 * messages for malformed input. The fixture registers a sample behaviour and serves templates from
 * a map of path to text, which each test fills before it builds. A good template must yield a tree
 * with its references resolved and nested templates loaded. Each bad one must fail with a message
 * that names the template and the place or reason.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/core/Engine.h"
#include "platform/res/ResourceSource.h"
#include "platform/ui/Behaviour.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Templates.h"
#include "platform/ui/World.h"

namespace Lark::test {
namespace {

using namespace plat;
using namespace plat::ui;

// Sample behaviour with two component references and two plain values. Bind ties each JSON field
// name to a member; a name that is not listed here is reported as an unknown field.
class Starter final : public Behaviour {
 public:
  void Bind(Fields& f) override {
    f.Ref("_startButton", start);
    f.Ref("_label", label);
    f.Value("_wait", wait);
    f.Value("_title", title);
  }
  // Borrowed pointers into the built tree, valid only while the tree lives.
  Button* start = nullptr;
  Text* label = nullptr;
  float wait = 0;
  std::string title;
};

struct TemplateFixture : ::testing::Test {
  std::map<std::string, std::string> files;
  void SetUp() override {
    Templates::RegisterBehaviour<Starter>("Starter");
    // Looks the path up at load time, so templates added to files after SetUp are found. A missing
    // entry gives nullopt, which the builder reports as a template not found.
    res::SetLoader([this](std::string_view path, res::AssetType) -> std::optional<res::Bytes> {
      auto it = files.find(std::string(path));
      if (it == files.end()) return std::nullopt;
      return res::Bytes(it->second.begin(), it->second.end());
    });
  }
  void TearDown() override { res::SetLoader(nullptr); }
};

TEST_F(TemplateFixture, FieldsBindByNameOrPathAndNestedTemplatesLoad) {
  files["Prefabs/Label"] =
      R"({"name": "label", "components": [{"type": "Text", "text": "はじめる"}]})";
  files["Scenes/Title"] = R"({
    "name": "Title",
    "components": [{"type": "Starter", "fields": {"_wait": 1.5, "_title": "ラーク", "_label": "startButton/label"}}],
    "children": [{"name": "startButton", "components": [{"type": "Image"}, {"type": "Button"}],
                  "children": [{"template": "Prefabs/Label"}]}]})";
  auto built = Templates::Build("Scenes/Title");
  ASSERT_TRUE(built) << built.error();
  Node& root = *built.value();
  auto* s = root.Get<Starter>();
  ASSERT_NE(s, nullptr);
  // The template gives no value for _startButton, so it is bound by its own name: without the
  // underscore it matches the node startButton. _label is bound by the path startButton/label
  // instead, and that node comes from the nested template.
  EXPECT_EQ(s->start, root.Find("startButton")->Get<Button>());
  ASSERT_NE(s->label, nullptr);
  EXPECT_EQ(s->label->text, "はじめる");
  EXPECT_FLOAT_EQ(s->wait, 1.5f);
  EXPECT_EQ(s->title, "ラーク");
}

struct BadCase {
  const char* name;
  const char* json;
  const char* expect;  // part of the one message
};
// Adds the parameter to the existing fixture, so that every case runs with the same loader and
// registered behaviour.
class BadTemplates : public TemplateFixture, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadTemplates, FailWithTheTemplateAndThePlace) {
  // The path is fixed because the self_include case names Prefabs/Bad as its own child and thus
  // has to be stored under it.
  files["Prefabs/Bad"] = GetParam().json;
  auto built = Templates::Build("Prefabs/Bad");
  ASSERT_FALSE(built);
  // Both parts are looked for as substrings, so the wording around them may change without
  // breaking the cases.
  EXPECT_NE(built.error().find("template 'Prefabs/Bad'"), std::string::npos) << built.error();
  EXPECT_NE(built.error().find(GetParam().expect), std::string::npos) << built.error();
}

// Each case breaks one thing. For example, ref_without_component has a node that matches
// _startButton by name but carries no Button, while path_to_nowhere names a node that isn't there.
// 1e999 is well-formed JSON text but beyond the largest double, about 1.8e308, so it fails while
// parsing. The name of a case becomes part of the test's name and must therefore be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTemplates,
    ::testing::Values(
        BadCase{"invalid_json", "{\"name\": \"x\",\n  \"rect\": }",
                "not valid JSON (line 2, column"},
        BadCase{"unknown_component",
                R"({"children": [{"name": "a", "components": [{"type": "Buton"}]}]})",
                "root/a.components[0] (Buton): unknown component or behaviour 'Buton'"},
        BadCase{"wrong_field_type",
                R"({"components": [{"type": "Starter", "fields": {"_wait": "soon"}}]})",
                "field '_wait' must be a number"},
        BadCase{"unknown_field",
                R"({"components": [{"type": "Starter", "fields": {"_speed": 2}}]})",
                "unknown field '_speed'"},
        BadCase{"path_to_nowhere",
                R"({"components": [{"type": "Starter", "fields": {"_label": "no/such"}}]})",
                "names 'no/such', which does not exist"},
        BadCase{"ref_without_component",
                R"({"components": [{"type": "Starter"}], "children": [{"name": "startButton"}]})",
                "field '_startButton' node 'startButton' lacks the component"},
        BadCase{"bad_colour", R"({"components": [{"type": "Image", "color": "red"}]})",
                "'color' must be colour"},
        BadCase{"missing_nested", R"({"children": [{"template": "Prefabs/None"}]})",
                "template 'Prefabs/None' not found"},
        BadCase{"self_include", R"({"children": [{"template": "Prefabs/Bad"}]})",
                "nest too deeply"},
        // Valid JSON of the wrong shape, as a downloaded bundle may hold.
        BadCase{"number_beyond_double", "[1e999]", "not valid JSON (number overflow"},
        BadCase{"child_name_not_text", R"({"children": [{"name": 5}]})",
                "root/children[0]: 'name' must be text"},
        BadCase{"animator_duration_not_number",
                R"({"components": [{"type": "Animator", "states": {"Open": {"duration": "1s"}}}]})",
                "state 'Open': 'duration' must be a number"},
        BadCase{"animator_prop_not_text",
                R"({"components": [{"type": "Animator", "states": {"Open": {"tracks": [
                    {"path": "", "prop": 1, "keys": [[0, 1]]}]}}}]})",
                "a track's 'prop' must be text"},
        BadCase{"animator_track_not_object",
                R"({"components": [{"type": "Animator", "states": {"Open": {"tracks": [7]}}}]})",
                "a track must be an object"},
        BadCase{"animator_tracks_not_list",
                R"({"components": [{"type": "Animator", "states": {"Open": {"tracks": {}}}}]})",
                "'tracks' must be a list"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Lark::test
