// Named animation states of a view: each has a duration and keyframed tracks (alpha, position,
// scale) on the node itself or on a child by path. Play(state) starts it from the beginning;
// the completion event fires once each time a non-looping state reaches its end.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/Event.h"

namespace plat::ui {

struct AnimTrack {
  std::string path;  // child path; empty is the animator's node
  enum class Property { Alpha, PosX, PosY, Scale, ScaleX, ScaleY } property = Property::Alpha;
  std::vector<std::pair<float, float>> keys;  // (time, value), sorted by time
  float Sample(float t) const;
};

struct AnimState {
  float duration = 0;
  bool loop = false;
  std::vector<AnimTrack> tracks;
};

class Animator : public Component {
 public:
  static constexpr const char* kTypeName = "Animator";
  const char* TypeName() const override { return kTypeName; }

  std::map<std::string, AnimState> states;
  std::string default_state;  // played when the view is created
  float speed = 1;
  bool unscaled_time = false;  // runs on real time, also while the game is paused
  Event<const std::string&> on_state_complete;

  bool HasState(const std::string& name) const { return states.count(name) != 0; }
  // Starts a state; an unknown state is reported in the log and nothing changes.
  bool Play(const std::string& name, float normalized_time = 0);
  const std::string& CurrentState() const { return current_; }
  // Time through the current state, 1 at its end (keeps growing for a looping state).
  float NormalizedTime() const;
  bool IsPlaying() const { return playing_; }

  void Tick(double dt);
  // Writes the current pose to the nodes.
  void Apply();

 private:
  std::string current_;
  float time_ = 0;
  bool playing_ = false;
};

}  // namespace plat::ui
