/*
 * Turns skeleton JSON into linked data and answers look-ups by name on it. Sections are read in
 * dependency order (bones, slots, skins, events, animations, mixes), because later ones resolve
 * names into indexes or check them against what is already stored. The section parsers stop at the
 * first problem by throwing through Bad, and ParseSkeleton turns that into a failed Result. The
 * data is handed out, as const, only after every section has passed, so a caller never receives a
 * half-filled skeleton.
 */
#include "platform/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/res/ResourceSource.h"

namespace plat::skel {

using nlohmann::json;

// Slots beyond the end of the list count as having no attachments, so a skin with an empty list is
// valid, and so is the -1 that FindSlot gives for an unknown name. The result points into the
// skin's map and lives as long as it does.
const Attachment* Skin::Find(int slot, std::string_view name) const {
  if (slot < 0 || slot >= static_cast<int>(attachments.size())) return nullptr;
  const auto& m = attachments[slot];
  auto it = m.find(name);
  return it == m.end() ? nullptr : &it->second;
}

// A linear search over what has been stored so far. ParseBones relies on this to see only earlier
// bones.
int SkeletonData::FindBone(std::string_view n) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == n) return static_cast<int>(i);
  return -1;
}

int SkeletonData::FindSlot(std::string_view n) const {
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == n) return static_cast<int>(i);
  return -1;
}

const Skin* SkeletonData::FindSkin(std::string_view n) const {
  for (const auto& s : skins)
    if (s.name == n) return &s;
  return nullptr;
}

const Animation* SkeletonData::FindAnimation(std::string_view n) const {
  for (const auto& a : animations)
    if (a.name == n) return &a;
  return nullptr;
}

// The pair is ordered: a mix declared from "walk" to "run" does not apply from "run" to "walk",
// which gets the default unless it is declared too.
float SkeletonData::MixDuration(std::string_view from, std::string_view to) const {
  auto it = mixes.find(std::pair<std::string, std::string>(from, to));
  return it == mixes.end() ? default_mix : it->second;
}

namespace {

// Thrown only inside this file and caught by ParseSkeleton.
struct ParseFail {
  // Does not include the file name; ParseSkeleton puts that in front.
  std::string message;
};

// Being noreturn lets callers such as ParseCurve end with a call to it instead of a return value.
[[noreturn]] void Bad(std::string message) {
  throw ParseFail{std::move(message)};
}

// A missing or null key gives the fallback, but a value of the wrong type is an error, so a
// mistyped field is not silently replaced by its default.
float Num(const json& j, const char* key, float fallback) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  if (!it->is_number()) Bad(std::string("'") + key + "' is not a number");
  float v = it->get<float>();
  // Checked after narrowing to float: 1e39 is a valid JSON number but becomes infinity as a float,
  // and would spread through the transforms.
  if (!std::isfinite(v)) Bad(std::string("'") + key + "' is not finite");
  return v;
}

// An empty string in the file is returned as it is, not replaced by the fallback; callers with
// optional names test for empty themselves.
std::string Text(const json& j, const char* key, std::string fallback = {}) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  if (!it->is_string()) Bad(std::string("'") + key + "' is not text");
  return it->get<std::string>();
}

// An absent key, a value that is not text and an empty string all give the same "missing" error.
std::string RequiredText(const json& j, const char* key, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string() || it->get<std::string>().empty())
    Bad(where + ": '" + key + "' missing");
  return it->get<std::string>();
}

const json& Object(const json& j, const std::string& where) {
  if (!j.is_object()) Bad(where + ": not an object");
  return j;
}

Color ParseColor(const std::string& hex, const std::string& where) {
  if (hex.size() != 6 && hex.size() != 8) Bad(where + ": colour '" + hex + "' is not rrggbb[aa]");
  // Alpha starts at full, so a six-digit colour is opaque.
  unsigned v[4] = {255, 255, 255, 255};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    unsigned byte = 0;
    for (int k = 0; k < 2; ++k) {
      char c = hex[i * 2 + k];
      unsigned n;
      if (c >= '0' && c <= '9')
        n = c - '0';
      else if (c >= 'a' && c <= 'f')
        n = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        n = c - 'A' + 10;
      else
        Bad(where + ": colour '" + hex + "' is not hexadecimal");
      // The first digit is the high one: "80" gives 8 * 16 + 0 = 128, which becomes about 0.502
      // after the division by 255.
      byte = byte * 16 + n;
    }
    v[i] = byte;
  }
  return {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
}

Curve ParseCurve(const json& key, const std::string& where) {
  std::string c = Text(key, "curve", "linear");
  if (c == "linear") return Curve::Linear;
  if (c == "stepped") return Curve::Stepped;
  if (c == "smooth") return Curve::Smooth;
  Bad(where + ": unknown curve '" + c + "'");
}

// Equal times are accepted, so two keys may share a moment and keep their file order; only a step
// backwards is an error.
float KeyTime(const json& key, float previous, const std::string& where) {
  Object(key, where);
  float t = Num(key, "time", 0);
  if (t < 0) Bad(where + ": negative time");
  if (t < previous) Bad(where + ": keys out of time order");
  return t;
}

const json& Array(const json& j, const std::string& where) {
  if (!j.is_array()) Bad(where + ": not a list");
  return j;
}

// Walks one timeline, checking key order, and passes each key with its time to `fn`. Order is
// checked within this list alone, while `duration` is shared by the caller's timelines: if it
// stands at 1.0 and this list has keys at 0, 0.5 and 1.2, it leaves as 1.2.
template <typename Fn>
void EachKey(const json& list, const std::string& where, float& duration, Fn fn) {
  float prev = 0;
  for (const auto& k : Array(list, where)) {
    float t = KeyTime(k, prev, where);
    prev = t;
    duration = std::max(duration, t);
    fn(k, t);
  }
}

void ParseBones(const json& root, SkeletonData& d) {
  auto it = root.find("bones");
  if (it == root.end()) Bad("no bones");
  for (const auto& b : Array(*it, "bones")) {
    Object(b, "bone");
    BoneData bone;
    bone.name = RequiredText(b, "name", "bone");
    if (d.FindBone(bone.name) >= 0) Bad("bone '" + bone.name + "' declared twice");
    std::string parent = Text(b, "parent");
    if (!parent.empty()) {
      // The bone being read is not in the list yet, so naming itself or a later bone as parent
      // fails here. That rules out cycles and gives each parent a lower index than its children,
      // which Skeleton::UpdateWorldTransforms needs for its single pass.
      bone.parent = d.FindBone(parent);
      if (bone.parent < 0)
        Bad("bone '" + parent + "' not found (parent of bone '" + bone.name + "')");
    }
    bone.x = Num(b, "x", 0);
    bone.y = Num(b, "y", 0);
    bone.rotation = Num(b, "rotation", 0);
    bone.scale_x = Num(b, "scaleX", 1);
    bone.scale_y = Num(b, "scaleY", 1);
    d.bones.push_back(std::move(bone));
  }
  // An empty list is refused like a missing one, since each slot needs a bone to hang on.
  if (d.bones.empty()) Bad("no bones");
}

void ParseSlots(const json& root, SkeletonData& d) {
  auto it = root.find("slots");
  if (it == root.end()) return;
  for (const auto& s : Array(*it, "slots")) {
    Object(s, "slot");
    SlotData slot;
    slot.name = RequiredText(s, "name", "slot");
    if (d.FindSlot(slot.name) >= 0) Bad("slot '" + slot.name + "' declared twice");
    std::string bone = RequiredText(s, "bone", "slot '" + slot.name + "'");
    slot.bone = d.FindBone(bone);
    if (slot.bone < 0) Bad("bone '" + bone + "' not found (slot '" + slot.name + "')");
    std::string att = Text(s, "attachment");
    // Only the name is stored. Skins are not read yet, so ParseSkeleton checks it once they are.
    if (!att.empty()) slot.attachment = att;
    std::string color = Text(s, "color");
    if (!color.empty()) slot.color = ParseColor(color, "slot '" + slot.name + "'");
    d.slots.push_back(std::move(slot));
  }
}

void ParseSkins(const json& root, const std::string& images, SkeletonData& d) {
  Skin def;
  def.name = "default";
  // The default skin is added even when the file has no skins, because Skeleton reads skins[0]
  // without checking. Its place at the front holds wherever "default" stands in the file.
  d.skins.push_back(std::move(def));
  auto it = root.find("skins");
  if (it == root.end()) return;
  for (const auto& [skin_name, slots] : Object(*it, "skins").items()) {
    Skin* skin = nullptr;
    if (skin_name == "default") {
      skin = &d.skins[0];
    } else {
      d.skins.push_back(Skin{skin_name, {}});
      // Taken afresh for each skin, as push_back may move the skins in memory and leave older
      // pointers dangling.
      skin = &d.skins.back();
    }
    // One entry per slot, so slot indexes can be used directly below. Slots must therefore be
    // complete before skins are read.
    skin->attachments.resize(d.slots.size());
    std::string where = "skin '" + skin_name + "'";
    for (const auto& [slot_name, atts] : Object(slots, where).items()) {
      int slot = d.FindSlot(slot_name);
      if (slot < 0) Bad("slot '" + slot_name + "' not found (" + where + ")");
      for (const auto& [att_name, a] : Object(atts, where).items()) {
        std::string at = where + " attachment '" + att_name + "'";
        Object(a, at);
        Attachment att;
        att.name = att_name;
        // The folder prefix is joined as it stands, with no separator added: "img/" and attachment
        // "head" give "img/head". An explicit "image" gets the same prefix.
        att.image = images + Text(a, "image", att_name);
        att.width = Num(a, "width", 0);
        att.height = Num(a, "height", 0);
        // Both sizes fall back to 0, so leaving one out is reported here too. BuildPose halves
        // them to find the picture's centre.
        if (att.width <= 0 || att.height <= 0) Bad(at + ": width and height must be positive");
        att.local = Affine::Compose(Num(a, "x", 0), Num(a, "y", 0), Num(a, "rotation", 0),
                                    Num(a, "scaleX", 1), Num(a, "scaleY", 1));
        skin->attachments[slot][att_name] = std::move(att);
      }
    }
  }
  // Covers a file that lists skins but no "default" among them.
  d.skins[0].attachments.resize(d.slots.size());
}

// True when any skin has the name for this slot. A name found only in another skin passes, and the
// slot then shows nothing while the default skin alone is in use.
bool AttachmentExists(const SkeletonData& d, int slot, std::string_view name) {
  for (const auto& s : d.skins)
    if (s.Find(slot, name)) return true;
  return false;
}

void ParseEvents(const json& root, SkeletonData& d) {
  auto it = root.find("events");
  if (it == root.end()) return;
  for (const auto& [name, e] : Object(*it, "events").items()) {
    std::string where = "event '" + name + "'";
    Object(e, where);
    EventData ev;
    ev.name = name;
    // The number is read as a float and cut towards zero, so 2.9 becomes 2.
    ev.int_value = static_cast<int>(Num(e, "int", 0));
    ev.float_value = Num(e, "float", 0);
    ev.string_value = Text(e, "string");
    d.events.push_back(std::move(ev));
  }
}

void ParseAnimation(const std::string& name, const json& a, SkeletonData& d) {
  Animation anim;
  anim.name = name;
  std::string where = "animation '" + name + "'";
  Object(a, where);
  // Collects the latest key time over the bone, slot and event timelines of this animation.
  float dur = 0;
  if (auto bones = a.find("bones"); bones != a.end()) {
    for (const auto& [bone_name, tl] : Object(*bones, where).items()) {
      BoneTimeline bt;
      bt.bone = d.FindBone(bone_name);
      if (bt.bone < 0) Bad("bone '" + bone_name + "' not found (" + where + ")");
      std::string w = where + " bone '" + bone_name + "'";
      for (const auto& [kind, keys] : Object(tl, w).items()) {
        if (kind == "translate" || kind == "scale") {
          auto& out = kind == "translate" ? bt.translate : bt.scale;
          // An axis left out of a key takes the neutral value: 1 for a scale factor, 0 for an
          // offset. A scale key with only "x" thus leaves the height as set up.
          float def = kind == "scale" ? 1.0f : 0.0f;
          EachKey(keys, w, dur, [&](const json& k, float t) {
            out.push_back({t, Num(k, "x", def), Num(k, "y", def), ParseCurve(k, w)});
          });
        } else if (kind == "rotate") {
          EachKey(keys, w, dur, [&](const json& k, float t) {
            bt.rotate.push_back({t, Num(k, "angle", 0), ParseCurve(k, w)});
          });
        } else {
          Bad(w + ": unknown timeline '" + kind + "'");
        }
      }
      anim.bones.push_back(std::move(bt));
    }
  }
  if (auto slots = a.find("slots"); slots != a.end()) {
    for (const auto& [slot_name, tl] : Object(*slots, where).items()) {
      SlotTimeline st;
      st.slot = d.FindSlot(slot_name);
      if (st.slot < 0) Bad("slot '" + slot_name + "' not found (" + where + ")");
      std::string w = where + " slot '" + slot_name + "'";
      for (const auto& [kind, keys] : Object(tl, w).items()) {
        if (kind == "attachment") {
          EachKey(keys, w, dur, [&](const json& k, float t) {
            // Starts as a key that hides the slot, and stays so when "name" is absent or null.
            AttachmentKey ak{t, std::nullopt};
            auto n = k.find("name");
            if (n != k.end() && !n->is_null()) {
              if (!n->is_string()) Bad(w + ": attachment name is not text");
              std::string att = n->get<std::string>();
              // Keyed names are checked while loading, against all skins, so a misspelt one fails
              // here instead of making the slot vanish during play.
              if (!AttachmentExists(d, st.slot, att))
                Bad("attachment '" + att + "' not found (" + w + ")");
              ak.name = att;
            }
            st.attachment.push_back(std::move(ak));
          });
        } else if (kind == "color") {
          EachKey(keys, w, dur, [&](const json& k, float t) {
            // A key without a colour means opaque white.
            st.color.push_back({t, ParseColor(Text(k, "color", "ffffffff"), w), ParseCurve(k, w)});
          });
        } else {
          Bad(w + ": unknown timeline '" + kind + "'");
        }
      }
      anim.slots.push_back(std::move(st));
    }
  }
  if (auto events = a.find("events"); events != a.end()) {
    EachKey(*events, where + " events", dur, [&](const json& k, float t) {
      std::string ev_name = RequiredText(k, "name", where + " event");
      auto decl = std::find_if(d.events.begin(), d.events.end(),
                               [&](const EventData& e) { return e.name == ev_name; });
      if (decl == d.events.end()) Bad("event '" + ev_name + "' not found (" + where + ")");
      // Starts from a copy of the declared event, and the key then replaces only the values it
      // gives. With a declared int of 3, a key that sets just "float" still carries 3. Events must
      // be parsed before animations for this look-up to succeed.
      EventKey key{t, *decl};
      key.event.int_value = static_cast<int>(Num(k, "int", static_cast<float>(decl->int_value)));
      key.event.float_value = Num(k, "float", decl->float_value);
      key.event.string_value = Text(k, "string", decl->string_value);
      anim.events.push_back(std::move(key));
    });
  }
  // An explicit duration can lengthen the animation, for a hold after the last key, but not cut
  // it: with the last key at 1.2, a duration of 2 gives 2 and a duration of 1 gives 1.2.
  anim.duration = std::max(dur, Num(a, "duration", 0));
  d.animations.push_back(std::move(anim));
}

void ParseMixes(const json& root, SkeletonData& d) {
  // Read before the pairs, because a pair without a duration takes this value. If the file gives
  // none, the default in SkeletonData stays.
  d.default_mix = Num(root, "defaultMix", d.default_mix);
  if (d.default_mix < 0) Bad("negative default mix");
  auto it = root.find("mixes");
  if (it == root.end()) return;
  for (const auto& m : Array(*it, "mixes")) {
    Object(m, "mix");
    std::string from = RequiredText(m, "from", "mix"), to = RequiredText(m, "to", "mix");
    for (const auto& n : {from, to})
      if (!d.FindAnimation(n)) Bad("animation '" + n + "' not found (mix)");
    float dur = Num(m, "duration", d.default_mix);
    if (dur < 0) Bad("mix '" + from + "' -> '" + to + "': negative duration");
    // A pair listed twice keeps the later duration.
    d.mixes[{from, to}] = dur;
  }
}

}  // namespace

Result<std::shared_ptr<const SkeletonData>> ParseSkeleton(std::string_view text,
                                                          std::string_view file) {
  // The last argument turns parse exceptions off; bad JSON yields a discarded value, tested next.
  json root = json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object())
    return plat::Fail(std::string(file) + ": not a JSON object");
  auto d = std::make_shared<SkeletonData>();
  try {
    d->name = Text(root, "name");
    std::string images = Text(root, "images");
    ParseBones(root, *d);
    ParseSlots(root, *d);
    ParseSkins(root, images, *d);
    // Setup attachments can be checked only now, as slots are read before the skins that define
    // their attachments.
    for (size_t i = 0; i < d->slots.size(); ++i) {
      const auto& s = d->slots[i];
      if (s.attachment && !AttachmentExists(*d, static_cast<int>(i), *s.attachment))
        Bad("attachment '" + *s.attachment + "' not found (slot '" + s.name + "')");
    }
    ParseEvents(root, *d);
    if (auto anims = root.find("animations"); anims != root.end()) {
      for (const auto& [name, a] : Object(*anims, "animations").items()) {
        if (d->FindAnimation(name)) Bad("animation '" + name + "' declared twice");
        ParseAnimation(name, a, *d);
      }
    }
    ParseMixes(root, *d);
  } catch (const ParseFail& e) {
    return plat::Fail(std::string(file) + ": " + e.message);
  } catch (const json::exception& e) {
    // Catches errors raised by the JSON library itself, so they too reach the caller as a Result.
    return plat::Fail(std::string(file) + ": " + e.what());
  }
  return std::shared_ptr<const SkeletonData>(std::move(d));
}

Result<std::shared_ptr<const SkeletonData>> LoadSkeleton(std::string_view path) {
  auto bytes = res::Load(path, res::AssetType::Text);
  if (!bytes) return plat::Fail(std::string(path) + ": skeleton not found");
  // The view borrows the loaded bytes without copying. They outlive the parse, and the skeleton
  // keeps its own strings, so nothing refers to them afterwards.
  std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  return ParseSkeleton(text, path);
}

}  // namespace plat::skel
