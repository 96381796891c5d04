// The shared, read-only description of one animated character: bones, slots, skins and
// animations, as loaded from a skeleton file (JSON). Many instances share one SkeletonData.
//
// File layout (every name is text; numbers are floats unless said otherwise):
//   { "name": "chara01", "images": "folder/of/the/images/",
//     "bones": [ { "name", "parent"?, "x", "y", "rotation", "scaleX", "scaleY" } ],
//     "slots": [ { "name", "bone", "attachment"?, "color"? "rrggbbaa" } ],   // draw order
//     "skins": { "default": { SLOT: { ATTACHMENT: { "image"?, "x", "y", "rotation",
//                                                   "scaleX", "scaleY", "width", "height" } } },
//                OTHER: { ... } },
//     "events": { NAME: { "int"?, "float"?, "string"? } },
//     "mixes": [ { "from", "to", "duration" } ],
//     "animations": { NAME: {
//         "bones": { BONE: { "translate"|"rotate"|"scale": [ KEY ] } },
//         "slots": { SLOT: { "attachment": [ { "time", "name" (null hides) } ],
//                            "color": [ { "time", "color", "curve"? } ] } },
//         "events": [ { "time", "name", "int"?, "float"?, "string"? } ] } } }
//   Bone KEY: { "time", "x"/"y" (translate, scale) or "angle" (rotate), "curve"? }, where curve
//   is "linear" (the default), "stepped" or "smooth". A parent bone comes before its children.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/skeleton/Affine.h"

namespace plat::skel {

struct BoneData {
  std::string name;
  int parent = -1;  // index of an earlier bone, or -1 for a root
  float x = 0, y = 0, rotation = 0, scale_x = 1, scale_y = 1;
};

struct SlotData {
  std::string name;
  int bone = 0;
  std::optional<std::string> attachment;  // shown in the setup pose
  Color color;
};

struct Attachment {
  std::string name;
  std::string image;  // resource path of the picture, without extension
  float width = 0, height = 0;
  Affine local;  // places the picture's centre relative to the bone
};

struct Skin {
  std::string name;
  // slot index -> attachment name -> attachment
  std::vector<std::map<std::string, Attachment, std::less<>>> attachments;

  const Attachment* Find(int slot, std::string_view name) const;
};

enum class Curve { Linear, Stepped, Smooth };

struct Key2 {
  float time = 0, x = 0, y = 0;
  Curve curve = Curve::Linear;
};
struct Key1 {
  float time = 0, value = 0;
  Curve curve = Curve::Linear;
};
struct ColorKey {
  float time = 0;
  Color color;
  Curve curve = Curve::Linear;
};
struct AttachmentKey {
  float time = 0;
  std::optional<std::string> name;  // none hides the slot
  Curve curve = Curve::Stepped;
};

struct BoneTimeline {
  int bone = 0;
  std::vector<Key2> translate;  // offsets added to the setup position
  std::vector<Key1> rotate;     // degrees added to the setup rotation
  std::vector<Key2> scale;      // factors on the setup scale
};

struct SlotTimeline {
  int slot = 0;
  std::vector<AttachmentKey> attachment;
  std::vector<ColorKey> color;
};

struct EventData {
  std::string name;
  int int_value = 0;
  float float_value = 0;
  std::string string_value;
};

struct EventKey {
  float time = 0;
  EventData event;  // the declared defaults, overridden by the key's own values
};

struct Animation {
  std::string name;
  float duration = 0;
  std::vector<BoneTimeline> bones;
  std::vector<SlotTimeline> slots;
  std::vector<EventKey> events;  // sorted by time
};

class SkeletonData {
 public:
  std::string name;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<Skin> skins;  // skins[0] is "default"
  std::vector<Animation> animations;
  std::vector<EventData> events;
  float default_mix = 0.2f;

  int FindBone(std::string_view name) const;
  int FindSlot(std::string_view name) const;
  const Skin* FindSkin(std::string_view name) const;
  const Animation* FindAnimation(std::string_view name) const;
  // Mix duration when `to` replaces `from` on a track: a declared pair, else default_mix.
  float MixDuration(std::string_view from, std::string_view to) const;

  std::map<std::pair<std::string, std::string>, float, std::less<>> mixes;
};

// Parses a skeleton file. `file` names it in error messages. Every reference (parent bone, slot
// bone, setup and keyed attachments, keyed bones and slots, events, mixes) is checked, so a
// loaded skeleton never points at nothing.
Result<std::shared_ptr<const SkeletonData>> ParseSkeleton(std::string_view json,
                                                          std::string_view file);

// Loads a skeleton by resource path through the installed resource loader.
Result<std::shared_ptr<const SkeletonData>> LoadSkeleton(std::string_view path);

}  // namespace plat::skel
