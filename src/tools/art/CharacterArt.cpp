/*
 * Turns a character spec into part pictures, a skeleton description with its animations, and small
 * template objects that refer to both. WriteCharacter saves these under a root folder, while
 * DrawFigure keeps the pictures and the parsed skeleton in memory, poses them and composites the
 * result onto a canvas. Both take their material from Parts and SkeletonJson, so files and drawn
 * figures come from the same data. Everything is tied together by strings: part names have to
 * match the skeleton's image names, and animation names are the character id plus a fixed suffix.
 * The figures made for drawing are shared between calls and guarded by a lock.
 */
#include "tools/art/CharacterArt.h"

#include "platform/skeleton/PoseRasterizer.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"
#include "tools/art/CharacterParts.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

namespace Lark::art {

namespace {

using nlohmann::ordered_json;

// Each entry needs its own branch in AllAnimation, and becomes the end of an animation name, such
// as chara01_all_Nod. Expression::motion has to be one of these texts, spelled the same.
const std::vector<std::string> kAllMotions = {"Breath", "Jump", "Nod",     "Shake",
                                              "Happy",  "Sad",  "Surprise"};
// The animations are numbered from 1, and the number less one indexes kEyeShapes or kMouthShapes,
// so raising a count needs a longer table too.
constexpr int kEyeCount = 6;
constexpr int kMouthCount = 6;
constexpr int kPoseCount = 3;

// The name serves as the PNG's file name, as the image name in the skeleton and as the key in
// Figure::pictures; renaming a part means changing its Att entries as well.
struct Part {
  std::string name;
  Canvas canvas;
};

// ---- skeleton -------------------------------------------------------------------------------

ordered_json Bone(const char* name, const char* parent, float x, float y, float rot = 0) {
  // Parent and rotation are written only when they matter: a null parent marks the root, and a
  // zero rotation is left out. Positions are relative to the parent, and negative y is up.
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

// Takes (time, angle) pairs in rising time; every key gets Key's default smooth curve.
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

// x is written as 1 in every key, so only the height changes.
ordered_json ScaleY(std::initializer_list<std::pair<float, float>> keys) {
  ordered_json out = ordered_json::array();
  for (auto [t, v] : keys) out.push_back({{"time", t}, {"x", 1}, {"y", v}, {"curve", "smooth"}});
  return out;
}

// A null name becomes a JSON null, which empties the slot. The null is converted separately
// because building a JSON string from a null char pointer is undefined.
ordered_json Show(std::initializer_list<std::pair<float, const char*>> keys) {
  ordered_json out = ordered_json::array();
  for (auto [t, n] : keys) {
    ordered_json k = {{"time", t}};
    k["name"] = n ? ordered_json(n) : ordered_json(nullptr);
    out.push_back(k);
  }
  return out;
}

// These motions key only root, hip, torso and head. The arms belong to PoseAnimation and the face
// to the slot animations, so one of each kind can play together on its own track without two of
// them driving the same bone.
ordered_json AllAnimation(const std::string& motion) {
  ordered_json a = ordered_json::object();
  auto& b = a["bones"];
  if (motion == "Breath") {
    // The first and last keys are equal, so the three-second loop joins without a jump.
    b["torso"]["scale"] = ScaleY({{0, 1}, {1.5f, 1.02f}, {3, 1}});
    b["head"]["translate"] = MoveY({{0, 0}, {1.5f, -5}, {3, 0}});
  } else if (motion == "Jump") {
    b["root"]["translate"] = MoveY({{0, 0}, {0.3f, -90}, {0.6f, 0}, {1, 0}});
    // The hip stays at 1 until 0.6, when the root is back on the ground, and only then squashes to
    // 0.94. Without the key at 0.6 the squash would begin in mid-air.
    b["hip"]["scale"] = ScaleY({{0, 1}, {0.6f, 1}, {0.7f, 0.94f}, {0.85f, 1}});
    // Timed to the landing; the name has to match the event declared in SkeletonJson.
    a["events"] = {{{"time", 0.6f}, {"name", "playSE"}}};
  } else if (motion == "Nod") {
    b["head"]["translate"] = MoveY({{0, 0}, {0.2f, 14}, {0.4f, 0}, {0.6f, 14}, {0.8f, 0}});
  } else if (motion == "Shake") {
    b["head"]["rotate"] = Rotate({{0, 0}, {0.15f, -9}, {0.35f, 9}, {0.55f, -9}, {0.8f, 0}});
  } else if (motion == "Happy") {
    b["root"]["translate"] = MoveY({{0, 0}, {0.2f, -35}, {0.4f, 0}, {0.6f, -35}, {0.8f, 0}});
    b["head"]["rotate"] = Rotate({{0, 0}, {0.4f, 5}, {0.8f, 0}});
    // The sound falls on the first landing, at 0.4; the second, at 0.8, has none.
    a["events"] = {{{"time", 0.4f}, {"name", "playSE"}}};
  } else if (motion == "Sad") {
    // Unlike the other motions, this one does not return to its start: its last keys hold the
    // bowed head and leaning torso.
    b["head"]["rotate"] = Rotate({{0, 0}, {0.6f, 7}});
    b["head"]["translate"] = MoveY({{0, 0}, {0.6f, 16}});
    b["torso"]["rotate"] = Rotate({{0, 0}, {0.6f, 3}});
  } else if (motion == "Surprise") {
    b["root"]["translate"] = MoveY({{0, 0}, {0.12f, -45}, {0.3f, 0}});
    b["head"]["scale"] = ScaleY({{0, 1}, {0.12f, 1.06f}, {0.3f, 1}});
  }
  return a;
}

// Any number other than 1 or 2 gives the cheering pose. Every pose keys both arms over two seconds
// and ends where it began, so it can loop.
ordered_json PoseAnimation(int n) {
  ordered_json a = ordered_json::object();
  auto& b = a["bones"];
  if (n == 1) {
    b["armL"]["rotate"] = Rotate({{0, 0}, {1, 3}, {2, 0}});
    b["armR"]["rotate"] = Rotate({{0, 0}, {1, -3}, {2, 0}});
  } else if (n == 2) {  // waving
    // Flat keys keep the left arm at zero for the whole length while the right one swings twice
    // between -140 and -115.
    b["armL"]["rotate"] = Rotate({{0, 0}, {2, 0}});
    b["armR"]["rotate"] = Rotate({{0, -140}, {0.5f, -115}, {1, -140}, {1.5f, -115}, {2, -140}});
  } else {  // both arms up, cheering
    b["armL"]["rotate"] = Rotate({{0, 150}, {1, 160}, {2, 150}});
    b["armR"]["rotate"] = Rotate({{0, -150}, {1, -160}, {2, -150}});
  }
  return a;
}

// Shows shape n with a single blink: closed at 0.06, open again at 0.16. The last shape has no
// blink. A still drawn at a time between those two keys therefore shows closed eyes.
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

// Number 5 swaps open and flat every 0.15 and comes to rest on the smile at 0.75; the others hold
// one shape from the start. Each name shown here must also be in kMouthPictures, since the skin
// gets its mouth attachments from that list.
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
  // Offsets add up along the parents: the hip is 270 above the root and the neck 300 above the
  // torso, so the head's origin rests at y = -570. Parents are listed before their children.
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
  // Both legs share one picture, as do both arms. The sweat slot starts with no attachment and
  // stays empty until the _sweat animation names one.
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
  for (const char* m : kMouthPictures) def["mouth"][m] = Att(m, 80, 50, 0, -72);
  def["sweat"]["sweat"] = Att("sweat", 36, 52, 0, 0);
  // The attachment names are the same as in the default skin and only the image differs, so a slot
  // showing "leg" gets leg_dark without being told. Eyes, mouths and sweat are not repeated here,
  // so they can only come from the default skin.
  auto& dark = j["skins"][s.id + "_dark"];
  for (const char* leg : {"legL", "legR"}) dark[leg]["leg"] = Att("leg_dark", 76, 280, 0, 135);
  dark["torso"]["torso"] = Att("torso_dark", 260, 330, 0, -150);
  for (const char* arm : {"armL", "armR"}) dark[arm]["arm"] = Att("arm_dark", 64, 250, 0, 110);
  dark["head"]["head"] = Att("head_dark", 300, 300, 0, -140);
  dark["hair"]["hair"] = Att("hair_dark", 320, 220, 0, -235);
  // The cheek slot names its attachment from the start, but only this skin has a picture for it,
  // so the blush appears only when the skin is chosen.
  j["skins"][s.id + "_cheek"]["cheek"]["cheek"] = Att("cheek", 220, 40, 0, -100);
  j["events"] = {{"playSE", {{"string", "kachinko"}}}};

  auto& anims = j["animations"];
  // The names built from here on must stay in step with AnimationNames, CharacterTemplate and
  // DrawFigure, which put the same texts together on their own.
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
  // Clears the slot again, undoing what _sweat showed.
  ordered_json off;
  off["slots"]["sweat"]["attachment"] = Show({{0, nullptr}});
  anims[s.id + "_sweatOff"] = off;
  return j;
}

std::vector<Part> Parts(const CharacterSpec& s) {
  std::vector<Part> parts;
  parts.push_back({"leg", Leg(s)});
  parts.push_back({"torso", Torso(s)});
  parts.push_back({"arm", Arm(s)});
  parts.push_back({"head", Head(s)});
  parts.push_back({"hair", Hair(s)});
  // The count is taken before the loop because the loop itself appends: five body parts become
  // ten. Eyes, mouths, cheek and sweat are added afterwards and so get no dark copy.
  for (size_t i = 0, n = parts.size(); i < n; ++i) {
    // A copy, since push_back may move the vector's storage and the light picture is still needed.
    // Shading by 0.55 takes a channel of 200 to 110 and leaves alpha alone.
    Canvas dark = parts[i].canvas;
    dark.Shade(0.55f);
    parts.push_back({parts[i].name + "_dark", std::move(dark)});
  }
  for (const char* e : kEyeShapes) parts.push_back({e, Eyes(s, e)});
  for (const char* m : kMouthPictures) parts.push_back({m, Mouth(m)});
  parts.push_back({"cheek", Cheek()});
  parts.push_back({"sweat", Sweat()});
  return parts;
}

// Replaces an existing file. The stream is closed before it is tested, so an error while flushing
// the last bytes is reported too, as is a failed open. The folder must already exist.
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
  // These names need the id in front, as in SkeletonJson; the default skin is the exception, being
  // called the same for every character.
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

// Built once, on the first call, and kept for the life of the program, so references to its
// entries stay valid. The index runs from 1 in list order, and WriteCharacter treats 1 to 6 as
// brothers, so a new entry belongs at the end.
const std::vector<CharacterSpec>& Characters() {
  static const std::vector<CharacterSpec> specs = [] {
    std::vector<CharacterSpec> v;
    // Parallel arrays: position i in each of them describes the same brother, so they must be
    // reordered together. For i = 0 this gives chara01 with key ren and index 1.
    const char* keys[] = {"ren", "sho", "tai", "yuu", "mei", "aki"};
    // Each brother's colour (his clothes, his eyes) and a natural hair colour.
    const char* colors[] = {"#f46f7f", "#7e97ee", "#58c25c", "#b48cf0", "#ffad33", "#f47cc4"};
    const char* hairs[] = {"#5a3a34", "#2d3350", "#7a4a2a", "#4d3f63", "#c9874a", "#3a2f3a"};
    const char* names[] = {"レン丸", "ショウ丸", "タイ丸", "ユウ丸", "メイ丸", "アキ丸"};
    for (int i = 0; i < 6; ++i) {
      v.push_back({"chara0" + std::to_string(i + 1), keys[i], i + 1, Rgba::Hex(colors[i]),
                   Rgba::Hex(hairs[i]), i, names[i]});
    }
    // The side characters the story names, numbered after the brothers as the speakers are.
    v.push_back(
        {"charaSub_01", "hana", 7, Rgba::Hex("#f4a6c0"), Rgba::Hex("#6d4c41"), 6, "ハナエ"});
    v.push_back(
        {"charaSub_02", "goro", 8, Rgba::Hex("#8d6e63"), Rgba::Hex("#424242"), 7, "ゴロンボ"});
    v.push_back(
        {"charaSub_03", "koro", 9, Rgba::Hex("#e0b07a"), Rgba::Hex("#8d5524"), 3, "コロ吉"});
    v.push_back(
        {"charaSub_04", "zemo", 10, Rgba::Hex("#6d6875"), Rgba::Hex("#e5e5e5"), 1, "ザミー"});
    v.push_back(
        {"charaSub_05", "takeo", 11, Rgba::Hex("#2a9d8f"), Rgba::Hex("#264653"), 7, "たけお"});
    v.push_back({"charaSub_06", "piyo", 12, Rgba::Hex("#ffd166"), Rgba::Hex("#f4a259"), 4, "ぴよ"});
    v.push_back(
        {"charaSub_07", "piko", 13, Rgba::Hex("#06d6a0"), Rgba::Hex("#3d405b"), 2, "ピコ助"});
    v.push_back(
        {"charaSub_08", "muro", 14, Rgba::Hex("#118ab2"), Rgba::Hex("#073b4c"), 5, "ムーロ"});
    return v;
  }();
  return specs;
}

// Relative to the output root and ending in a slash, so callers append a file name directly.
std::string CharacterFolder(const std::string& id) {
  return "larkStory/Texture/Character/" + id + "/";
}
// Has no extension: for chara01 it ends in chara01/chara01, and WriteCharacter saves the skeleton
// there with .json added.
std::string SkeletonPath(const std::string& id) {
  return CharacterFolder(id) + id;
}

const std::vector<std::string>& AllMotions() {
  return kAllMotions;
}

// Lists the 24 animations of one character (7 motions, 6 eyes, 6 mouths, 3 poses and 2 for sweat)
// in the order SkeletonJson adds them. Nothing checks the two against each other, so change both
// together.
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

// Stops at the first failure and returns it; files written before that stay on disk.
plat::Result<void> WriteCharacter(const CharacterSpec& s, const std::string& root) {
  namespace fs = std::filesystem;
  const std::string dir = root + "/" + CharacterFolder(s.id);
  std::error_code ec;
  // Also creates the parent folder that the templates go into, so it has to come before any write.
  // A folder that already exists is no error.
  fs::create_directories(dir, ec);
  if (ec) return plat::Fail(dir + ": " + ec.message());

  for (const auto& p : Parts(s)) {
    if (auto r = p.canvas.Save(dir + p.name + ".png"); !r) return r;
  }
  if (auto r = WriteText(dir + s.id + ".json", SkeletonJson(s).dump(1) + "\n"); !r) return r;

  // Character templates at the paths the game loads (index_key_1 and _2 for a brother).
  const std::string tdir = root + "/larkStory/Texture/Character/";
  std::vector<std::string> names;
  // Index 1 with key ren gives 1_ren_1 and 1_ren_2, two templates that differ only in their name;
  // index 7 with key hana gives the single 7_hana.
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

namespace {
// What drawing needs of one character: its pictures by part name, without folder or extension, and
// the parsed skeleton, which is read-only and so can serve several animations.
struct Figure {
  std::map<std::string, plat::skel::RgbaImage> pictures;
  std::shared_ptr<const plat::skel::SkeletonData> data;
};

plat::Result<const Figure*> FigureOf(const CharacterSpec& s) {
  // Pictures drawn side by side share the figures; each is made once, under the lock.
  static std::mutex lock;
  // Entries are never removed, and a std::map does not move its elements when it grows, so the
  // returned pointer stays good after the lock is released. The key is the id alone: a changed
  // spec with the same id would get the figure made first.
  static std::map<std::string, Figure> figures;
  std::lock_guard guard(lock);
  if (auto it = figures.find(s.id); it != figures.end()) return &it->second;
  Figure f;
  for (auto& p : Parts(s)) f.pictures[p.name] = std::move(p.canvas.Image());
  // Parses the same JSON that WriteCharacter saves, so nothing has to be on disk. A failure
  // returns before the figure is stored, and the next call tries again.
  auto data = plat::skel::ParseSkeleton(SkeletonJson(s).dump(), s.id);
  if (!data) return plat::Fail(data.error());
  f.data = *data;
  return &figures.emplace(s.id, std::move(f)).first->second;
}
}  // namespace

// Draws one still of the character, centred on x, as it looks e.time into its animations. Each
// call builds a fresh animation, so no pose carries over from an earlier one. All errors return
// before the composite, leaving the target untouched.
plat::Result<void> DrawFigure(const CharacterSpec& s, Canvas& target, float x, float ground,
                              float scale, const Expression& e, bool mirror) {
  auto figure = FigureOf(s);
  if (!figure) return plat::Fail(figure.error());
  plat::skel::SkeletonAnimation a((*figure)->data);
  auto& st = a.State();
  // Puts the id in front of the name and passes on a failure, so an expression naming an animation
  // the skeleton lacks ends the drawing.
  auto set = [&](int track, const std::string& name, plat::skel::Playback p) -> plat::Result<void> {
    auto r = st.SetAnimation(track, s.id + name, p, 0.0f);
    if (!r) return plat::Fail(r.error());
    return {};
  };
  using plat::skel::Playback;
  if (auto r = set(1, "_all_" + e.motion, Playback::Loop); !r) return r;
  if (auto r = set(2, "_eye_" + std::to_string(e.eye), Playback::Once); !r) return r;
  if (auto r = set(3, "_mouth_" + std::to_string(e.mouth), Playback::Once); !r) return r;
  if (auto r = set(4, "_pose_" + std::to_string(e.pose), Playback::Loop); !r) return r;
  if (e.sweat) {
    if (auto r = set(5, "_sweat", Playback::Once); !r) return r;
  }
  // "dark" becomes chara01_dark, for example; an empty text leaves the skeleton's initial skin.
  if (!e.skin.empty()) {
    if (auto r = a.GetSkeleton().SetSkin(s.id + "_" + e.skin); !r) return plat::Fail(r.error());
  }
  // Must follow the track and skin choices, as this one step carries all tracks to the wanted
  // moment before the pose is read.
  a.Update(e.time);
  // Drawn twice the size on a layer of its own and halved: small figures stay smooth.
  const float k = scale * 2;
  // Room for 760 by 1140 skeleton units plus a small margin: at scale 0.5, k is 1 and the layer is
  // 764 by 1144, halved later to 382 by 572.
  const int w = static_cast<int>(760 * k) + 4, h = static_cast<int>(1140 * k) + 4;
  Canvas layer(w, h);
  plat::skel::DrawOptions opt;
  // Puts the skeleton's root at the middle of the layer, 40 units above its bottom edge, which
  // leaves room below the feet. Mirroring negates x around that middle, so the figure turns
  // without shifting.
  opt.view = plat::skel::Affine::Translate(w / 2.0f, h - 40 * k) *
             plat::skel::Affine::Scale(mirror ? -k : k, k);
  plat::skel::DrawPose(
      a.CurrentPose(),
      [&](const std::string& path) -> const plat::skel::RgbaImage* {
        // Image paths carry the character's folder, while pictures are keyed by bare name, so
        // everything up to the last slash is dropped. A path without a slash is used whole,
        // because npos + 1 wraps to 0.
        auto it = (*figure)->pictures.find(path.substr(path.find_last_of('/') + 1));
        return it == (*figure)->pictures.end() ? nullptr : &it->second;
      },
      layer.Image(), opt);
  Canvas half = layer.Halved();
  // Rounded because Composite takes whole pixels. In the halved layer the root lies 40 * scale
  // above the bottom, and the layer is pushed down by 20 * scale, so the root lands 20 * scale
  // above `ground`: 10 pixels at scale 0.5.
  target.Composite(half, static_cast<int>(std::lround(x - half.Width() / 2.0f)),
                   static_cast<int>(std::lround(ground - half.Height() + 20 * scale)));
  return {};
}

}  // namespace Lark::art
