// The UI world: the root views on screen, the behaviours' lifecycle, layout, the pointer and
// the back key. One per engine (Engine::Get<World>()); the front end feeds it input and draws it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Forward.h"
#include "platform/core/Subject.h"
#include "platform/ui/Node.h"

namespace plat::ui {

class Behaviour;
class SceneManager;
class Tweens;
class Text;
class ScreenCapture;

// Measures text as the renderer will draw it; installed by the front end.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Lines after breaking at '\n' and at `max_width` (0: no wrapping).
  virtual std::vector<std::string> BreakLines(const std::string& text, float font_size,
                                              float max_width) = 0;
  virtual float LineWidth(const std::string& line, float font_size) = 0;
};

class World {
 public:
  explicit World(Engine& engine);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Of(Engine* engine);
  Engine& GetEngine() const { return engine_; }

  // Root views. A new root is placed over the whole screen unless it says otherwise.
  Node& AddRoot(std::unique_ptr<Node> root);
  Node& CreateRoot(std::string name);
  // Roots in drawing order (by Canvas sort order, then by age).
  std::vector<Node*> RootsInOrder() const;
  const std::vector<std::unique_ptr<Node>>& Roots() const { return roots_; }
  // Finds by path from a root ("Launch/Top/start") or, for a bare name, the first active node
  // of that name anywhere (depth-first, topmost root first).
  Node* Find(std::string_view path) const;

  Vec2 ScreenSize() const { return screen_; }
  void SetScreenSize(Vec2 s) { screen_ = s; }
  // Scales the design space to an output of another shape, as a canvas scaler does: it stays
  // 750 wide and grows or shrinks in height (match 0), or stays 1334 high (match 1), or lies
  // between. A 9:16 output keeps 750 × 1334 whatever the match.
  void FitToOutput(Vec2 output_pixels);
  void SetMatchWidthOrHeight(float match);
  float MatchWidthOrHeight() const { return match_; }

  // Computes every node's rectangle; runs before drawing and before pointer routing.
  void Layout();

  // Pointer in design space.
  void PointerDown(Vec2 pos);
  void PointerMove(Vec2 pos);
  void PointerUp(Vec2 pos);
  // The topmost raycast target at a point (after Layout).
  Node* HitTest(Vec2 pos);
  bool PointerHeld() const { return pointer_down_; }

  // The device back key.
  void BackKey() { back_key_.OnNext(Unit{}); }
  Subject<Unit>& OnBackKey() { return back_key_; }

  // Visible nodes with names, texts and interactable state, one a line.
  std::string DumpTree() const;

  void SetTextMeasurer(std::unique_ptr<TextMeasurer> m) { measurer_ = std::move(m); }
  TextMeasurer* Measurer() const { return measurer_.get(); }
  // Installed by the front end that draws this world; nullptr when nothing can be captured.
  void SetScreenCapture(std::unique_ptr<ScreenCapture> c);
  ScreenCapture* Capturer() const { return capture_.get(); }
  // Told which pictures are about to be shown, by a front end that can get them ready ahead.
  using PicturePreparer = std::function<void(const std::vector<std::string>& paths)>;
  void SetPicturePreparer(PicturePreparer p) { preparer_ = std::move(p); }
  bool PreparesPictures() const { return static_cast<bool>(preparer_); }
  void PreparePictures(const std::vector<std::string>& paths) const {
    if (preparer_ && !paths.empty()) preparer_(paths);
  }

  SceneManager& Scenes() { return *scenes_; }
  Tweens& GetTweens() { return *tweens_; }

  // Called by nodes and behaviours.
  void Attached(Node& n);
  void Detaching(Node& n);
  void ActiveChanged(Node& n);
  void Register(Behaviour* b);
  void Unregister(Behaviour* b);
  void ScheduleDestroy(Node* n);
  void DestroyNow(Node* n);

 private:
  void RunUpdate();
  void RunAnimators();
  // Keeps `c` in the animator or scroll list while its node is active in the world.
  void Track(Component* c, bool on);
  void EndOfFrame();
  void Activate(Node& n);
  void Deactivate(Node& n);
  void NotifyDestroy(Node& n);
  void LayoutNode(Node& n, const WorldTransform& parent);
  Node* HitNode(Node& n, Vec2 pos);
  Component* HandlerFor(Node* from, int event) const;
  void OnPause(bool paused);

  Engine& engine_;
  Vec2 screen_{kDesignWidth, kDesignHeight};
  Vec2 output_;  // zero until a front end fits the world to its output
  float match_ = 0;
  std::vector<std::unique_ptr<Node>> roots_;
  std::vector<Behaviour*> behaviours_;
  std::vector<Animator*> animators_;
  std::vector<ScrollRect*> scrolls_;
  std::vector<NodeRef> to_destroy_;
  std::unique_ptr<TextMeasurer> measurer_;
  std::unique_ptr<ScreenCapture> capture_;
  PicturePreparer preparer_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<Tweens> tweens_;
  Subject<Unit> back_key_;
  std::vector<Subscription> hooks_;
  Subscription pause_sub_;

  bool pointer_down_ = false;
  bool dragging_ = false;
  Vec2 press_pos_, last_pos_;
  NodeRef press_node_;
  Component* press_down_ = nullptr;
  NodeRef press_down_node_;
  Component* press_click_ = nullptr;
  NodeRef press_click_node_;
  Component* drag_ = nullptr;
  NodeRef drag_node_;
};

}  // namespace plat::ui
