/*
 * Supplies one small skeleton as JSON text and as parsed data. TestSkeleton feeds the text of
 * TestSkeletonJson through the real parser, so a test can use the parsed result or start from the
 * same source text. The animations are kept to one or two simple tracks each, so that expected
 * poses can be worked out by hand.
 */
#include "support/SkeletonFixture.h"

#include <stdexcept>

namespace Lark::test {

std::string TestSkeletonJson() {
  // The bone "drop" hangs from root, not from body, so moving the body leaves the sweat where it
  // is. The default skin has nothing for the cheek slot; only "tester_cheek" does. The single mix
  // entry gives move to still 0.5 s, against a default of 0 for other pairs. Halfway through
  // "move" the body's x offset is 5, while "turn" is still at angle 0 because its first key is
  // stepped.
  return R"({
  "name": "tester", "images": "img/", "defaultMix": 0,
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "y": -100},
    {"name": "arm", "parent": "body", "x": 50},
    {"name": "drop", "parent": "root", "x": 30, "y": -150}
  ],
  "slots": [
    {"name": "body", "bone": "body", "attachment": "body"},
    {"name": "eye", "bone": "body", "attachment": "eye_open"},
    {"name": "cheek", "bone": "body", "attachment": "cheek"},
    {"name": "sweat", "bone": "drop", "attachment": "sweat"}
  ],
  "skins": {
    "default": {
      "body": {"body": {"width": 40, "height": 80}},
      "eye": {"eye_open": {"width": 10, "height": 10, "y": -20},
              "eye_closed": {"width": 10, "height": 2, "y": -20}},
      "sweat": {"sweat": {"width": 8, "height": 12}}
    },
    "tester_dark": {"body": {"body": {"image": "body_dark", "width": 40, "height": 80}}},
    "tester_cheek": {"cheek": {"cheek": {"width": 30, "height": 6, "y": -10}}}
  },
  "events": {"tick": {}, "playSE": {"string": "kachinko"}},
  "animations": {
    "move": {"bones": {"body": {"translate": [{"time": 0, "x": 0}, {"time": 1, "x": 10}]}}},
    "turn": {"bones": {"body": {"rotate": [{"time": 0, "angle": 0, "curve": "stepped"},
                                           {"time": 1, "angle": 90}]}}},
    "smooth": {"bones": {"body": {"translate": [{"time": 0, "x": 0, "curve": "smooth"},
                                                {"time": 1, "x": 10}]}}},
    "still": {"bones": {"body": {"translate": [{"time": 0, "x": 0}]}}},
    "over": {"bones": {"body": {"translate": [{"time": 0, "x": 100}]}}},
    "blink": {"slots": {"eye": {"attachment": [{"time": 0, "name": "eye_open"},
                                               {"time": 0.1, "name": "eye_closed"},
                                               {"time": 0.2, "name": "eye_open"}]}}},
    "sweat": {"slots": {"sweat": {"attachment": [{"time": 0, "name": "sweat"}]}},
              "bones": {"drop": {"translate": [{"time": 0, "y": 0}, {"time": 1, "y": 20}]}}},
    "sweatOff": {"slots": {"sweat": {"attachment": [{"time": 0, "name": null}]}}},
    "beat": {"duration": 1, "events": [{"time": 0, "name": "tick"},
                                       {"time": 0.5, "name": "playSE"}]},
    "tail": {"duration": 1, "events": [{"time": 1, "name": "tick"}]},
    "fade": {"slots": {"body": {"color": [{"time": 0, "color": "ffffffff"},
                                          {"time": 1, "color": "ffffff00"}]}}}
  },
  "mixes": [{"from": "move", "to": "still", "duration": 0.5}]
})";
}

// Parses anew on each call, so callers do not share one object.
std::shared_ptr<const plat::skel::SkeletonData> TestSkeleton() {
  auto r = plat::skel::ParseSkeleton(TestSkeletonJson(), "tester.json");
  // A parse error becomes an exception carrying the parser's message, so callers never receive a
  // failed result to check.
  if (!r) throw std::runtime_error(r.error());
  return *r;
}

}  // namespace Lark::test
