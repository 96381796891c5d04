/*
 * Supplies the behaviours of the characters scene: a button that opens a popup, the popup that
 * plays its closing state before it is destroyed, and a row of animated brothers. Bind connects
 * each behaviour to its nodes and Start attaches the click listeners; the bound pointers may be
 * null and are tested before use. RegisterCharacterDemo makes the behaviours known to Templates by
 * name, together with the skeleton components that the row needs.
 */
#include "tools/demo/Demo.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Behaviour.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Templates.h"

namespace Lark::demo {

namespace {

using namespace plat::ui;

// Plays its open state on creation and its close state before it goes away.
class DemoPopup final : public Behaviour {
 public:
  const char* TypeName() const override { return "DemoPopup"; }
  void Bind(Fields& f) override {
    f.Ref("_closeButton", close_);
    f.Ref("_animator", animator_);
  }
  void Start() override {
    if (close_) close_->on_click.AddListener([this] { Close(); });
  }

 private:
  void Close() {
    // Further taps during the closing state stop here, so the listener is added and the state
    // played only once.
    if (closing_ || !animator_) return;
    closing_ = true;
    // Added before Play so that the completion cannot be missed. The name is compared because
    // other states may complete too, and those must not destroy the popup.
    animator_->on_state_complete.AddListener([this](const std::string& s) {
      if (s == "PopupClose") Node::Destroy(&GetNode());
    });
    animator_->Play("PopupClose");
  }
  Button* close_ = nullptr;
  Animator* animator_ = nullptr;
  bool closing_ = false;
};

class CharacterDemoController final : public Behaviour {
 public:
  const char* TypeName() const override { return "CharacterDemoController"; }
  void Bind(Fields& f) override {
    f.Ref("_openButton", open_);
    f.Ref("_popupLayer", layer_);
  }
  void Start() override {
    if (open_) {
      open_->on_click.AddListener([this] {
        // Allows one popup at a time: once the closed popup has destroyed its node, the layer is
        // empty and the button works again.
        if (layer_ && layer_->ChildCount() == 0) {
          auto made = Templates::Instantiate("Prefabs/UI/DemoPopup", *layer_);
          if (!made) plat::log::Error(made.error());
        }
      });
    }
  }

 private:
  Button* open_ = nullptr;
  Node* layer_ = nullptr;
};

// The six brothers in a row: breathing, each in his own pose, blinking in turn; a tap on the
// row switches every brother to the next skin (default, dark, cheek).
class DemoBrothers final : public Behaviour {
 public:
  const char* TypeName() const override { return "DemoBrothers"; }
  void Bind(Fields& f) override { f.Ref("_tapZone", tap_); }
  void Start() override {
    static const char* kKeys[] = {"ren", "sho", "tai", "yuu", "mei", "aki"};
    // The row is centred on x = 0: the steps of 125 run from -312.5 to 312.5. A brother that fails
    // to load leaves a gap and the others keep their places.
    for (int i = 0; i < 6; ++i) {
      std::string path =
          "larkStory/Texture/Character/" + std::to_string(i + 1) + "_" + kKeys[i] + "_2";
      auto made = Templates::Instantiate(path, GetNode());
      if (!made) {
        plat::log::Error(made.error());
        continue;
      }
      (*made)->Transform().position = {-312.5f + i * 125, 150};
      (*made)->Transform().scale = {0.33f, 0.33f};
      if (auto* g = (*made)->Get<plat::skel::SkeletonGraphic>()) {
        std::string id = "chara0" + std::to_string(i + 1);
        // i % 3 + 1 gives the six brothers the poses 1, 2, 3, 1, 2, 3. The pose loops on track 4,
        // apart from the blink on track 2.
        Report(g->Animation()->State().SetAnimation(4, id + "_pose_" + std::to_string(i % 3 + 1),
                                                    plat::skel::Playback::Loop));
        brothers_.push_back({g, id});
      }
    }
    if (tap_) tap_->on_click.AddListener([this] { NextSkin(); });
  }
  void Update() override {
    if (auto* e = GetEngine()) wait_ -= static_cast<float>(e->DeltaTime());
    if (wait_ > 0 || brothers_.empty()) return;
    // One brother blinks every 0.7 seconds, so with six of them each has his turn about every 4.2
    // seconds. The first blink comes after one second, the starting value of wait_.
    wait_ = 0.7f;
    auto& b = brothers_[next_++ % brothers_.size()];
    Report(b.graphic->Animation()->State().SetAnimation(2, b.id + "_eye_1",
                                                        plat::skel::Playback::Once, 0.0f));
  }

 private:
  struct Brother {
    plat::skel::SkeletonGraphic* graphic;
    std::string id;
  };
  static void Report(const plat::Result<void>& r) {
    if (!r) plat::log::Error(r.error());
  }
  void NextSkin() {
    static const char* kSkins[] = {"", "_dark", "_cheek"};
    skin_ = (skin_ + 1) % 3;
    for (auto& b : brothers_) {
      // Skin 0 has the same name for all; the others carry the brother's ID, as in "chara03_dark".
      std::string name = skin_ == 0 ? "default" : b.id + kSkins[skin_];
      Report(b.graphic->Animation()->GetSkeleton().SetSkin(name));
    }
  }
  Button* tap_ = nullptr;
  std::vector<Brother> brothers_;
  float wait_ = 1;
  size_t next_ = 0;
  int skin_ = 0;
};

}  // namespace

void RegisterCharacterDemo() {
  Templates::RegisterBehaviour<CharacterDemoController>("CharacterDemoController");
  Templates::RegisterBehaviour<DemoPopup>("DemoPopup");
  Templates::RegisterBehaviour<DemoBrothers>("DemoBrothers");
  plat::skel::RegisterSkeletonComponents();
}

}  // namespace Lark::demo
