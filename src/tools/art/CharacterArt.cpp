#include "tools/art/CharacterArt.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace Lark::art {

namespace {

using nlohmann::ordered_json;

const Rgba kSkin = Rgba::Hex("#ffe0c8");
const Rgba kInk = Rgba::Hex("#3a2e2a");
const Rgba kWhite = {255, 255, 255, 255};
const Rgba kPants = Rgba::Hex("#4a4e69");
const Rgba kMouth = Rgba::Hex("#b23a48");

const std::vector<std::string> kAllMotions = {"Breath", "Jump", "Nod",     "Shake",
                                              "Happy",  "Sad",  "Surprise"};
constexpr int kEyeCount = 6;
constexpr int kMouthCount = 6;
constexpr int kPoseCount = 3;
const char* kEyeShapes[kEyeCount] = {"eye_open", "eye_smile", "eye_wide",
                                     "eye_sad",  "eye_angry", "eye_closed"};
const char* kMouthShapes[kMouthCount] = {"mouth_smile", "mouth_open", "mouth_flat",
                                         "mouth_frown", "mouth_open", "mouth_o"};

struct Part {
  std::string name;
  Canvas canvas;
};

// ---- pictures -------------------------------------------------------------------------------

Canvas Leg() {
  Canvas c(76, 280);
  c.RoundRect(6, 0, 64, 262, 24, kPants);
  c.Ellipse(38, 262, 36, 16, kInk);
  return c;
}

Canvas Torso(const CharacterSpec& s) {
  Canvas c(260, 330);
  c.RoundRect(0, 0, 260, 330, 70, s.color);
  c.Polygon({{80, 0}, {180, 0}, {130, 70}}, s.color.Scaled(1.45f));
  c.Polygon({{96, 0}, {164, 0}, {130, 46}}, kSkin);
  for (int i = 0; i < 3; ++i) c.Circle(130, 120 + i * 60, 9, s.color.Scaled(0.7f));
  c.Rect(0, 300, 260, 30, s.color.Scaled(0.8f));
  return c;
}

Canvas Arm(const CharacterSpec& s) {
  Canvas c(64, 250);
  c.RoundRect(0, 0, 64, 200, 30, s.color.Scaled(0.9f));
  c.Rect(0, 178, 64, 18, s.color.Scaled(1.3f));
  c.Circle(32, 214, 32, kSkin);
  return c;
}

Canvas Head() {
  Canvas c(300, 300);
  c.Ellipse(26, 170, 26, 34, kSkin.Scaled(0.95f));
  c.Ellipse(274, 170, 26, 34, kSkin.Scaled(0.95f));
  c.Circle(150, 160, 130, kSkin);
  return c;
}

Canvas Hair(const CharacterSpec& s) {
  Canvas c(320, 220);
  Rgba h = s.hair;
  c.Ellipse(160, 120, 148, 100, h);
  // Fringe: a row of rounded tufts over the forehead.
  for (int i = 0; i < 5; ++i) c.Ellipse(48 + i * 56, 175, 34, 40, h);
  switch (s.hair_style) {
    case 0:  // spikes
      for (int i = 0; i < 5; ++i)
        c.Polygon({{40.f + i * 60, 60}, {70.f + i * 60, 0}, {100.f + i * 60, 60}}, h);
      break;
    case 1:  // side part with a long sweep
      c.Polygon({{20, 140}, {170, 40}, {300, 110}, {250, 190}}, h.Scaled(0.9f));
      break;
    case 2:  // a single strand standing up
      c.Line({160, 30}, {190, 0}, 12, h);
      c.Line({190, 0}, {215, 12}, 10, h);
      break;
    case 3:  // fluffy curls
      for (int i = 0; i < 6; ++i) c.Circle(30 + i * 52, 60 + (i % 2) * 14, 34, h);
      break;
    case 4:  // sides down to the cheeks
      c.RoundRect(6, 100, 60, 120, 28, h);
      c.RoundRect(254, 100, 60, 120, 28, h);
      break;
    case 5:  // a cap
      c.Ellipse(160, 90, 156, 80, s.color.Scaled(0.75f));
      c.RoundRect(150, 100, 170, 26, 13, s.color.Scaled(0.6f));
      break;
    case 6:  // a bun on top
      c.Circle(160, 30, 36, h);
      c.RoundRect(6, 100, 50, 100, 24, h);
      c.RoundRect(264, 100, 50, 100, 24, h);
      break;
    default:  // short crop
      break;
  }
  return c;
}

void Brows(Canvas& c, float tilt) {
  c.Line({30, 22 - tilt}, {72, 22 + tilt}, 8, kInk);
  c.Line({128, 22 + tilt}, {170, 22 - tilt}, 8, kInk);
}

Canvas Eyes(const std::string& shape) {
  Canvas c(200, 100);
  const float lx = 50, rx = 150, y = 62;
  if (shape == "eye_closed") {
    Brows(c, 0);
    c.Arc(lx, y - 6, 20, 20, 160, 7, kInk);
    c.Arc(rx, y - 6, 20, 20, 160, 7, kInk);
  } else if (shape == "eye_smile") {
    Brows(c, -2);
    c.Arc(lx, y + 8, 20, 200, 340, 7, kInk);
    c.Arc(rx, y + 8, 20, 200, 340, 7, kInk);
  } else if (shape == "eye_wide") {
    c.Line({30, 12}, {72, 8}, 7, kInk);
    c.Line({128, 8}, {170, 12}, 7, kInk);
    for (float x : {lx, rx}) {
      c.Circle(x, y, 28, kWhite);
      c.Ring(x, y, 28, 5, kInk);
      c.Circle(x, y, 11, kInk);
    }
  } else {
    float tilt = shape == "eye_sad" ? -6 : shape == "eye_angry" ? 7 : 0;
    Brows(c, tilt);
    float ry = shape == "eye_angry" ? 15 : 22;
    for (float x : {lx, rx}) {
      c.Ellipse(x, y, 16, ry, kInk);
      c.Circle(x + 5, y - ry * 0.45f, 5, kWhite);
    }
    if (shape == "eye_sad") {
      c.Circle(lx - 14, y + 26, 5, Rgba::Hex("#7fc8f8"));
    }
  }
  return c;
}

Canvas Mouth(const std::string& shape) {
  Canvas c(80, 50);
  if (shape == "mouth_smile") {
    c.Arc(40, 8, 24, 30, 150, 6, kInk);
  } else if (shape == "mouth_open") {
    c.Polygon({{12, 12}, {68, 12}, {60, 34}, {40, 44}, {20, 34}}, kMouth);
    c.Ellipse(40, 36, 14, 7, Rgba::Hex("#f08a9a"));
  } else if (shape == "mouth_flat") {
    c.Line({22, 25}, {58, 25}, 6, kInk);
  } else if (shape == "mouth_frown") {
    c.Arc(40, 44, 22, 210, 330, 6, kInk);
  } else {  // mouth_o
    c.Ellipse(40, 25, 12, 15, kMouth);
  }
  return c;
}

Canvas Cheek() {
  Canvas c(220, 40);
  Rgba pink = Rgba::Hex("#ff8fa3", 150);
  c.Ellipse(30, 20, 28, 14, pink);
  c.Ellipse(190, 20, 28, 14, pink);
  for (int i = 0; i < 3; ++i) {
    c.Line({14.f + i * 12, 26}, {22.f + i * 12, 14}, 3, Rgba::Hex("#e05a75", 200));
    c.Line({174.f + i * 12, 26}, {182.f + i * 12, 14}, 3, Rgba::Hex("#e05a75", 200));
  }
  return c;
}

Canvas Sweat() {
  Canvas c(36, 52);
  Rgba blue = Rgba::Hex("#7fc8f8");
  c.Polygon({{18, 0}, {34, 32}, {2, 32}}, blue);
  c.Circle(18, 34, 16, blue);
  c.Ellipse(12, 34, 4, 7, kWhite.WithAlpha(200));
  return c;
}

// ---- skeleton -------------------------------------------------------------------------------

ordered_json Bone(const char* name, const char* parent, float x, float y, float rot = 0) {
  ordered_json b = {{"name", name}};
  if (parent) b["parent"] = parent;
  b["x"] = x;
  b["y"] = y;
  if (rot != 0) b["rotation"] = rot;
  return b;
}

ordered_json Att(const std::string& image, float w, float h, float x, float y) {
  return {{"image", image}, {"x", x}, {"y", y}, {"width", w}, {"height", h}};
}

ordered_json Key(float t, const char* field, float v, const char* curve = "smooth") {
  return {{"time", t}, {field, v}, {"curve", curve}};
}

ordered_json Rotate(std::initializer_list<std::pair<float, float>> keys) {
  ordered_json out = ordered_json::array();
  for (auto [t, v] : keys) out.push_back(Key(t, "angle", v));
  return out;
}

ordered_json MoveY(std::initializer_list<std::pair<float, float>> keys) {
  ordered_json out = ordered_json::array();
  for (auto [t, v] : keys) out.push_back(Key(t, "y", v));
  return out;
}

ordered_json ScaleY(std::initializer_list<std::pair<float, float>> keys) {
  ordered_json out = ordered_json::array();
  for (auto [t, v] : keys) out.push_back({{"time", t}, {"x", 1}, {"y", v}, {"curve", "smooth"}});
  return out;
}

ordered_json Show(std::initializer_list<std::pair<float, const char*>> keys) {
  ordered_json out = ordered_json::array();
  for (auto [t, n] : keys) {
    ordered_json k = {{"time", t}};
    k["name"] = n ? ordered_json(n) : ordered_json(nullptr);
    out.push_back(k);
  }
  return out;
}

ordered_json AllAnimation(const std::string& motion) {
  ordered_json a = ordered_json::object();
  auto& b = a["bones"];
  if (motion == "Breath") {
    b["torso"]["scale"] = ScaleY({{0, 1}, {1.5f, 1.02f}, {3, 1}});
    b["head"]["translate"] = MoveY({{0, 0}, {1.5f, -5}, {3, 0}});
  } else if (motion == "Jump") {
    b["root"]["translate"] = MoveY({{0, 0}, {0.3f, -90}, {0.6f, 0}, {1, 0}});
    b["hip"]["scale"] = ScaleY({{0, 1}, {0.6f, 1}, {0.7f, 0.94f}, {0.85f, 1}});
    a["events"] = {{{"time", 0.6f}, {"name", "playSE"}}};
  } else if (motion == "Nod") {
    b["head"]["translate"] = MoveY({{0, 0}, {0.2f, 14}, {0.4f, 0}, {0.6f, 14}, {0.8f, 0}});
  } else if (motion == "Shake") {
    b["head"]["rotate"] = Rotate({{0, 0}, {0.15f, -9}, {0.35f, 9}, {0.55f, -9}, {0.8f, 0}});
  } else if (motion == "Happy") {
    b["root"]["translate"] = MoveY({{0, 0}, {0.2f, -35}, {0.4f, 0}, {0.6f, -35}, {0.8f, 0}});
    b["head"]["rotate"] = Rotate({{0, 0}, {0.4f, 5}, {0.8f, 0}});
    a["events"] = {{{"time", 0.4f}, {"name", "playSE"}}};
  } else if (motion == "Sad") {
    b["head"]["rotate"] = Rotate({{0, 0}, {0.6f, 7}});
    b["head"]["translate"] = MoveY({{0, 0}, {0.6f, 16}});
    b["torso"]["rotate"] = Rotate({{0, 0}, {0.6f, 3}});
  } else if (motion == "Surprise") {
    b["root"]["translate"] = MoveY({{0, 0}, {0.12f, -45}, {0.3f, 0}});
    b["head"]["scale"] = ScaleY({{0, 1}, {0.12f, 1.06f}, {0.3f, 1}});
  }
  return a;
}

ordered_json PoseAnimation(int n) {
  ordered_json a = ordered_json::object();
  auto& b = a["bones"];
  if (n == 1) {
    b["armL"]["rotate"] = Rotate({{0, 0}, {1, 3}, {2, 0}});
    b["armR"]["rotate"] = Rotate({{0, 0}, {1, -3}, {2, 0}});
  } else if (n == 2) {  // waving
    b["armL"]["rotate"] = Rotate({{0, 0}, {2, 0}});
    b["armR"]["rotate"] = Rotate({{0, -140}, {0.5f, -115}, {1, -140}, {1.5f, -115}, {2, -140}});
  } else {  // both arms up, cheering
    b["armL"]["rotate"] = Rotate({{0, 150}, {1, 160}, {2, 150}});
    b["armR"]["rotate"] = Rotate({{0, -150}, {1, -160}, {2, -150}});
  }
  return a;
}

ordered_json EyeAnimation(int n) {
  const char* shape = kEyeShapes[n - 1];
  ordered_json a;
  if (n == kEyeCount) {
    a["slots"]["eyes"]["attachment"] = Show({{0, shape}});
  } else {
    a["slots"]["eyes"]["attachment"] = Show({{0, shape}, {0.06f, "eye_closed"}, {0.16f, shape}});
  }
  return a;
}

ordered_json MouthAnimation(int n) {
  ordered_json a;
  if (n == 5) {  // talking
    a["slots"]["mouth"]["attachment"] = Show({{0, "mouth_open"},
                                              {0.15f, "mouth_flat"},
                                              {0.3f, "mouth_open"},
                                              {0.45f, "mouth_flat"},
                                              {0.6f, "mouth_open"},
                                              {0.75f, "mouth_smile"}});
  } else {
    a["slots"]["mouth"]["attachment"] = Show({{0, kMouthShapes[n - 1]}});
  }
  return a;
}

ordered_json SkeletonJson(const CharacterSpec& s) {
  ordered_json j;
  j["name"] = s.id;
  j["images"] = CharacterFolder(s.id);
  j["defaultMix"] = 0.2;
  j["bones"] = {Bone("root", nullptr, 0, 0),          Bone("hip", "root", 0, -270),
                Bone("legL", "hip", -48, 0),          Bone("legR", "hip", 48, 0),
                Bone("torso", "hip", 0, 0),           Bone("armL", "torso", -128, -270, 8),
                Bone("armR", "torso", 128, -270, -8), Bone("neck", "torso", 0, -300),
                Bone("head", "neck", 0, 0),           Bone("sweat", "head", 128, -235)};
  auto slot = [](const char* name, const char* bone, const char* att) {
    ordered_json o = {{"name", name}, {"bone", bone}};
    if (att) o["attachment"] = att;
    return o;
  };
  j["slots"] = {slot("legL", "legL", "leg"),      slot("legR", "legR", "leg"),
                slot("torso", "torso", "torso"),  slot("armL", "armL", "arm"),
                slot("armR", "armR", "arm"),      slot("head", "head", "head"),
                slot("hair", "head", "hair"),     slot("cheek", "head", "cheek"),
                slot("eyes", "head", "eye_open"), slot("mouth", "head", "mouth_smile"),
                slot("sweat", "sweat", nullptr)};
  auto& def = j["skins"]["default"];
  for (const char* leg : {"legL", "legR"}) def[leg]["leg"] = Att("leg", 76, 280, 0, 135);
  def["torso"]["torso"] = Att("torso", 260, 330, 0, -150);
  for (const char* arm : {"armL", "armR"}) def[arm]["arm"] = Att("arm", 64, 250, 0, 110);
  def["head"]["head"] = Att("head", 300, 300, 0, -140);
  def["hair"]["hair"] = Att("hair", 320, 220, 0, -235);
  for (const char* e : kEyeShapes) def["eyes"][e] = Att(e, 200, 100, 0, -140);
  for (const char* m : {"mouth_smile", "mouth_open", "mouth_flat", "mouth_frown", "mouth_o"})
    def["mouth"][m] = Att(m, 80, 50, 0, -72);
  def["sweat"]["sweat"] = Att("sweat", 36, 52, 0, 0);
  auto& dark = j["skins"][s.id + "_dark"];
  for (const char* leg : {"legL", "legR"}) dark[leg]["leg"] = Att("leg_dark", 76, 280, 0, 135);
  dark["torso"]["torso"] = Att("torso_dark", 260, 330, 0, -150);
  for (const char* arm : {"armL", "armR"}) dark[arm]["arm"] = Att("arm_dark", 64, 250, 0, 110);
  dark["head"]["head"] = Att("head_dark", 300, 300, 0, -140);
  dark["hair"]["hair"] = Att("hair_dark", 320, 220, 0, -235);
  j["skins"][s.id + "_cheek"]["cheek"]["cheek"] = Att("cheek", 220, 40, 0, -100);
  j["events"] = {{"playSE", {{"string", "kachinko"}}}};

  auto& anims = j["animations"];
  for (const auto& m : kAllMotions) anims[s.id + "_all_" + m] = AllAnimation(m);
  for (int i = 1; i <= kEyeCount; ++i) anims[s.id + "_eye_" + std::to_string(i)] = EyeAnimation(i);
  for (int i = 1; i <= kMouthCount; ++i)
    anims[s.id + "_mouth_" + std::to_string(i)] = MouthAnimation(i);
  for (int i = 1; i <= kPoseCount; ++i)
    anims[s.id + "_pose_" + std::to_string(i)] = PoseAnimation(i);
  ordered_json sweat;
  sweat["slots"]["sweat"]["attachment"] = Show({{0, "sweat"}});
  sweat["bones"]["sweat"]["translate"] = MoveY({{0, 0}, {1, 14}});
  anims[s.id + "_sweat"] = sweat;
  ordered_json off;
  off["slots"]["sweat"]["attachment"] = Show({{0, nullptr}});
  anims[s.id + "_sweatOff"] = off;
  return j;
}

plat::Result<void> WriteText(const std::string& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) return plat::Fail(file + ": cannot write");
  return {};
}

// The character object the game instantiates: the animated skeleton with its controller, which
// starts him breathing and blinking in his neutral face (outside the story, where the scenario
// moves him).
std::string CharacterTemplate(const CharacterSpec& s, const std::string& name) {
  ordered_json t;
  t["name"] = name;
  t["rect"] = {{"pivot", {0.5, 1}}, {"size", {600, 900}}};
  ordered_json autoplay = {{"_allAnim", s.id + "_all_Breath"},
                           {"_eyeAnim", s.id + "_eye_1"},
                           {"_mouthAnim", s.id + "_mouth_1"},
                           {"_poseAnim", s.id + "_pose_1"},
                           {"_skinName", "default"}};
  t["components"] = {{{"type", "SkeletonGraphic"},
                      {"skeleton", SkeletonPath(s.id)},
                      {"animation", s.id + "_all_Breath"}},
                     {{"type", "SkeletonAnimController"}},
                     {{"type", "SkeletonAutoPlay"}, {"fields", autoplay}}};
  return t.dump(2) + "\n";
}

}  // namespace

const std::vector<CharacterSpec>& Characters() {
  static const std::vector<CharacterSpec> specs = [] {
    std::vector<CharacterSpec> v;
    const char* keys[] = {"ren", "sho", "tai", "yuu", "mei", "aki"};
    const char* colors[] = {"#ff6f81", "#8e9ff7", "#52d231", "#ce86fb", "#ffa800", "#ff73d3"};
    for (int i = 0; i < 6; ++i) {
      Rgba c = Rgba::Hex(colors[i]);
      v.push_back({"chara0" + std::to_string(i + 1), keys[i], i + 1, c, c.Scaled(0.55f), i});
    }
    // The side characters the story names, numbered after the brothers as the speakers are.
    v.push_back({"charaSub_01", "hana", 7, Rgba::Hex("#f4a6c0"), Rgba::Hex("#6d4c41"), 6});
    v.push_back({"charaSub_02", "goro", 8, Rgba::Hex("#8d6e63"), Rgba::Hex("#424242"), 7});
    v.push_back({"charaSub_03", "koro", 9, Rgba::Hex("#e0b07a"), Rgba::Hex("#8d5524"), 3});
    v.push_back({"charaSub_04", "zemo", 10, Rgba::Hex("#6d6875"), Rgba::Hex("#e5e5e5"), 1});
    v.push_back({"charaSub_05", "takeo", 11, Rgba::Hex("#2a9d8f"), Rgba::Hex("#264653"), 7});
    v.push_back({"charaSub_06", "piyo", 12, Rgba::Hex("#ffd166"), Rgba::Hex("#f4a259"), 4});
    v.push_back({"charaSub_07", "piko", 13, Rgba::Hex("#06d6a0"), Rgba::Hex("#3d405b"), 2});
    v.push_back({"charaSub_08", "muro", 14, Rgba::Hex("#118ab2"), Rgba::Hex("#073b4c"), 5});
    return v;
  }();
  return specs;
}

std::string CharacterFolder(const std::string& id) {
  return "larkStory/Texture/Character/" + id + "/";
}
std::string SkeletonPath(const std::string& id) {
  return CharacterFolder(id) + id;
}

const std::vector<std::string>& AllMotions() {
  return kAllMotions;
}

std::vector<std::string> AnimationNames(const std::string& id) {
  std::vector<std::string> out;
  for (const auto& m : kAllMotions) out.push_back(id + "_all_" + m);
  for (int i = 1; i <= kEyeCount; ++i) out.push_back(id + "_eye_" + std::to_string(i));
  for (int i = 1; i <= kMouthCount; ++i) out.push_back(id + "_mouth_" + std::to_string(i));
  for (int i = 1; i <= kPoseCount; ++i) out.push_back(id + "_pose_" + std::to_string(i));
  out.push_back(id + "_sweat");
  out.push_back(id + "_sweatOff");
  return out;
}

plat::Result<void> WriteCharacter(const CharacterSpec& s, const std::string& root) {
  namespace fs = std::filesystem;
  const std::string dir = root + "/" + CharacterFolder(s.id);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return plat::Fail(dir + ": " + ec.message());

  std::vector<Part> parts;
  parts.push_back({"leg", Leg()});
  parts.push_back({"torso", Torso(s)});
  parts.push_back({"arm", Arm(s)});
  parts.push_back({"head", Head()});
  parts.push_back({"hair", Hair(s)});
  for (size_t i = 0, n = parts.size(); i < n; ++i) {
    Canvas dark = parts[i].canvas;
    dark.Shade(0.55f);
    parts.push_back({parts[i].name + "_dark", std::move(dark)});
  }
  for (const char* e : kEyeShapes) parts.push_back({e, Eyes(e)});
  for (const char* m : {"mouth_smile", "mouth_open", "mouth_flat", "mouth_frown", "mouth_o"})
    parts.push_back({m, Mouth(m)});
  parts.push_back({"cheek", Cheek()});
  parts.push_back({"sweat", Sweat()});
  for (const auto& p : parts) {
    if (auto r = p.canvas.Save(dir + p.name + ".png"); !r) return r;
  }
  if (auto r = WriteText(dir + s.id + ".json", SkeletonJson(s).dump(1) + "\n"); !r) return r;

  // Character templates at the paths the game loads (index_key_1 and _2 for a brother).
  const std::string tdir = root + "/larkStory/Texture/Character/";
  std::vector<std::string> names;
  std::string base = std::to_string(s.index) + "_" + s.key;
  if (s.index <= 6) {
    names = {base + "_1", base + "_2"};
  } else {
    names = {base};
  }
  for (const auto& n : names) {
    if (auto r = WriteText(tdir + n + ".json", CharacterTemplate(s, n)); !r) return r;
  }
  return {};
}

}  // namespace Lark::art
