// The built-in components' template entries.
#include <nlohmann/json.hpp>

#include <map>
#include <string>

#include "platform/ui/Animator.h"
#include "platform/ui/BuiltinComponents.h"
#include "platform/ui/Components.h"
#include "platform/ui/LinkText.h"

namespace plat::ui {

using json = nlohmann::json;

namespace {

// Matches the whole name, case included. An unknown name yields UpperLeft with ok set to false,
// and the caller does the reporting.
TextAlign ParseAlign(const std::string& s, bool& ok) {
  static const std::map<std::string, TextAlign> m = {
      {"UpperLeft", TextAlign::UpperLeft},       {"UpperCenter", TextAlign::UpperCenter},
      {"UpperRight", TextAlign::UpperRight},     {"MiddleLeft", TextAlign::MiddleLeft},
      {"MiddleCenter", TextAlign::MiddleCenter}, {"MiddleRight", TextAlign::MiddleRight},
      {"LowerLeft", TextAlign::LowerLeft},       {"LowerCenter", TextAlign::LowerCenter},
      {"LowerRight", TextAlign::LowerRight}};
  auto it = m.find(s);
  ok = it != m.end();
  return ok ? it->second : TextAlign::UpperLeft;
}

}  // namespace

// Assigning by index replaces an entry already registered under the same name. The factories add
// their component before they read any property, so a reported failure leaves it on the node with
// the values set up to then.
void RegisterBuiltinComponents(std::map<std::string, ComponentFactory>& r) {
  r["Image"] = [](Node& n, Props& p) {
    auto& c = n.Add<Image>();
    c.sprite = p.String("sprite");
    c.color = p.ColorValue("color", {});
    c.raycast_target = p.Bool("raycastTarget", true);
    c.preserve_aspect = p.Bool("preserveAspect", false);
    std::string fill = p.String("fill", "none");
    // The value none assigns nothing and so keeps the component's own default; an unknown word
    // does the same but is reported.
    if (fill == "horizontal")
      c.fill = Image::Fill::Horizontal;
    else if (fill == "vertical")
      c.fill = Image::Fill::Vertical;
    else if (fill != "none")
      p.Fail("'fill' must be none, horizontal or vertical");
    c.fill_amount = p.Float("fillAmount", 1);
    std::string wrap = p.String("wrap", "clamp");
    c.repeat = wrap == "repeat";
    if (wrap != "clamp" && wrap != "repeat") p.Fail("'wrap' must be clamp or repeat");
    c.uv_offset = p.Vector("uvOffset", {});
    // The properties are parsed again as JSON because slice may be a number or a list. A missing
    // or null slice leaves the borders as the component set them.
    json slice = p.Has("slice") ? json::parse(p.Json()).value("slice", json()) : json();
    if (slice.is_number()) {
      // One number applies to all borders, so 12 means 12 on the left, top, right and bottom.
      for (float& b : c.slice) b = slice.get<float>();
    } else if (slice.is_array() && slice.size() == 4) {
      for (size_t i = 0; i < 4; ++i) {
        // Stops at the first entry that is not a number. Borders before it are already written,
        // and nativeSize is no longer looked at.
        if (!slice[i].is_number()) return p.Fail("'slice' must be a number or four numbers");
        c.slice[i] = slice[i].get<float>();
      }
    } else if (!slice.is_null()) {
      p.Fail("'slice' must be a number or four numbers (left, top, right, bottom)");
    }
    // Has to follow the reading of sprite, since SetNativeSize measures that picture and
    // overwrites the node's size with it.
    if (p.Bool("nativeSize", false) && !c.SetNativeSize())
      p.Fail("'nativeSize': the sprite '" + c.sprite + "' has no readable size");
  };
  r["Text"] = [](Node& n, Props& p) {
    auto& c = n.Add<Text>();
    c.text = p.String("text");
    c.font_size = p.Float("fontSize", 28);
    c.color = p.ColorValue("color", {0, 0, 0, 1});
    c.wrap = p.Bool("wrap", true);
    c.line_spacing = p.Float("lineSpacing", 1.2f);
    c.raycast_target = p.Bool("raycastTarget", false);
    c.min_font_size = p.Float("minFontSize", 0);
    bool ok = true;
    c.align = ParseAlign(p.String("align", "UpperLeft"), ok);
    if (!ok) p.Fail("unknown 'align' (use UpperLeft … LowerRight)");
  };
  r["Button"] = [](Node& n, Props& p) {
    auto& c = n.Add<Button>();
    c.interactable = p.Bool("interactable", true);
    std::string look = p.String("look", "auto");
    if (look == "on")
      c.look = Button::Look::On;
    else if (look == "off")
      c.look = Button::Look::Off;
    else if (look != "auto")
      p.Fail("'look' must be auto, on or off");
    // The component's current values serve as defaults here, so a template that omits these keys
    // changes nothing.
    c.pressed_scale = p.Float("pressedScale", c.pressed_scale);
    c.pressed_shade = p.Float("pressedShade", c.pressed_shade);
  };
  r["Toggle"] = [](Node& n, Props& p) {
    auto& c = n.Add<Toggle>();
    c.interactable = p.Bool("interactable", true);
    c.graphic = p.String("graphic", "Checkmark");
    // The graphic's name must be set first, because SetIsOn shows or hides the node with that
    // name. Passing false keeps the initial state from being announced as a change.
    c.SetIsOn(p.Bool("isOn", false), false);
  };
  r["Slider"] = [](Node& n, Props& p) {
    auto& c = n.Add<Slider>();
    c.interactable = p.Bool("interactable", true);
    c.min = p.Float("min", 0);
    c.max = p.Float("max", 1);
    c.whole_numbers = p.Bool("wholeNumbers", false);
    c.fill = p.String("fill", "Fill");
    c.handle = p.String("handle", "Handle");
    // Comes last because SetValue clamps to min and max, rounds for wholeNumbers and moves the
    // fill and handle nodes by name. Without a value the slider starts at its minimum, so min 2
    // and max 10 give 2.
    c.SetValue(p.Float("value", c.min), false);
  };
  r["InputField"] = [](Node& n, Props& p) {
    auto& c = n.Add<InputField>();
    c.interactable = p.Bool("interactable", true);
    c.placeholder = p.String("placeholder");
    c.character_limit = p.Int("characterLimit", 0);
    // The limit and placeholder must be in place before this, as SetText shortens the text to the
    // limit and then refreshes the placeholder. A limit of 0 means no limit.
    c.SetText(p.String("text"), false);
  };
  r["ScrollRect"] = [](Node& n, Props& p) {
    auto& c = n.Add<ScrollRect>();
    c.content = p.String("content", "Content");
    c.horizontal = p.Bool("horizontal", false);
    c.vertical = p.Bool("vertical", true);
    const std::string movement = p.String("movement", "elastic");
    if (movement == "clamped")
      c.movement = ScrollRect::Movement::Clamped;
    else if (movement == "unrestricted")
      c.movement = ScrollRect::Movement::Unrestricted;
    else if (movement != "elastic")
      p.Fail("'movement' must be elastic, clamped or unrestricted");
    c.inertia = p.Bool("inertia", true);
    // Elasticity is the smoothing time, in seconds, of the spring that pulls the content back to
    // its edge.
    c.elasticity = p.Float("elasticity", 0.1f);
    // The share of the gliding speed that is left after one second: at 0.135, a speed of 1000
    // drops to 135.
    c.deceleration_rate = p.Float("decelerationRate", 0.135f);
  };
  r["CanvasGroup"] = [](Node& n, Props& p) {
    auto& c = n.Add<CanvasGroup>();
    c.alpha = p.Float("alpha", 1);
    c.interactable = p.Bool("interactable", true);
    c.blocks_raycasts = p.Bool("blocksRaycasts", true);
  };
  r["Canvas"] = [](Node& n, Props& p) { n.Add<Canvas>().sort_order = p.Int("sortOrder", 0); };
  r["Mask"] = [](Node& n, Props&) { n.Add<Mask>(); };
  r["LinkText"] = [](Node& n, Props&) { n.Add<LinkText>(); };
  r["LayoutGroup"] = [](Node& n, Props& p) {
    auto& c = n.Add<LayoutGroup>();
    std::string dir = p.String("direction", "vertical");
    if (dir == "horizontal")
      c.direction = LayoutGroup::Direction::Horizontal;
    else if (dir != "vertical")
      p.Fail("'direction' must be vertical or horizontal");
    c.spacing = p.Float("spacing", 0);
    c.padding_left = p.Float("paddingLeft", 0);
    c.padding_right = p.Float("paddingRight", 0);
    c.padding_top = p.Float("paddingTop", 0);
    c.padding_bottom = p.Float("paddingBottom", 0);
    c.fit_content = p.Bool("fitContent", false);
    c.control_cross_size = p.Bool("controlCrossSize", false);
    std::string al = p.String("crossAlign", "start");
    if (al == "center")
      c.cross_align = LayoutGroup::Align::Center;
    else if (al == "end")
      c.cross_align = LayoutGroup::Align::End;
    else if (al != "start")
      p.Fail("'crossAlign' must be start, center or end");
  };
  r["Animator"] = [](Node& n, Props& p) {
    auto& c = n.Add<Animator>();
    c.default_state = p.String("default");
    c.speed = p.Float("speed", 1);
    // Parsing with exceptions turned off gives a discarded value for bad text. That is not an
    // object, so it ends at the next check just like an animator that declares no states.
    json j = json::parse(p.Json(), nullptr, false);
    if (!j.is_object() || !j.contains("states")) return;
    if (!j["states"].is_object()) return p.Fail("'states' must be an object");
    static const std::map<std::string, AnimTrack::Property> props = {
        {"alpha", AnimTrack::Property::Alpha},   {"posX", AnimTrack::Property::PosX},
        {"posY", AnimTrack::Property::PosY},     {"scale", AnimTrack::Property::Scale},
        {"scaleX", AnimTrack::Property::ScaleX}, {"scaleY", AnimTrack::Property::ScaleY}};
    // A member of the wrong type is reported, never read as another type.
    auto member = [](const json& o, const char* key, bool (json::*is)() const noexcept,
                     const json& def) -> const json* {
      // An absent key gives the default, a member of the right type gives itself, and a wrong type
      // gives null. The pointer refers into the parsed document or to def, so both must outlive
      // its use.
      auto it = o.find(key);
      if (it == o.end()) return &def;
      return ((*it).*is)() ? &*it : nullptr;
    };
    // These are named objects because member returns the address of its default; a temporary
    // passed there would be gone before the value is read.
    static const json kZero = 0, kFalse = false, kEmpty = json::array(), kNoText = "";
    for (auto& [name, sj] : j["states"].items()) {
      // Each state is built in a local and moved into the component once it is complete. An error
      // therefore drops the state being read, while the ones before it stay.
      AnimState st;
      const std::string in = "state '" + name + "': ";
      if (!sj.is_object()) return p.Fail("state '" + name + "' must be an object");
      const json* duration = member(sj, "duration", &json::is_number, kZero);
      if (!duration) return p.Fail(in + "'duration' must be a number");
      const json* loop = member(sj, "loop", &json::is_boolean, kFalse);
      if (!loop) return p.Fail(in + "'loop' must be true or false");
      const json* tracks = member(sj, "tracks", &json::is_array, kEmpty);
      if (!tracks) return p.Fail(in + "'tracks' must be a list");
      st.duration = duration->get<float>();
      st.loop = loop->get<bool>();
      for (auto& tj : *tracks) {
        if (!tj.is_object()) return p.Fail(in + "a track must be an object");
        const json* path = member(tj, "path", &json::is_string, kNoText);
        if (!path) return p.Fail(in + "a track's 'path' must be text");
        const json* prop = member(tj, "prop", &json::is_string, kNoText);
        if (!prop) return p.Fail(in + "a track's 'prop' must be text");
        const json* keys = member(tj, "keys", &json::is_array, kEmpty);
        if (!keys) return p.Fail(in + "a track's 'keys' must be a list");
        AnimTrack tr;
        tr.path = path->get<std::string>();
        auto it = props.find(prop->get<std::string>());
        // A track without prop also ends here, since its empty default text is not among the
        // property names.
        if (it == props.end()) return p.Fail(in + "unknown track property");
        tr.property = it->second;
        for (auto& k : *keys) {
          // The key [0.5, 1] means value 1 at half a second. Keys are stored in the order given,
          // and Sample relies on ascending times, so templates must list them that way.
          if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number()) {
            return p.Fail(in + "a key must be [time, value]");
          }
          tr.keys.emplace_back(k[0].get<float>(), k[1].get<float>());
        }
        st.tracks.push_back(std::move(tr));
      }
      c.states[name] = std::move(st);
    }
    // Can only be checked once all states are read. An empty name means that no default was asked
    // for.
    if (!c.default_state.empty() && !c.HasState(c.default_state)) {
      p.Fail("default state '" + c.default_state + "' does not exist");
    }
  };
}

}  // namespace plat::ui
