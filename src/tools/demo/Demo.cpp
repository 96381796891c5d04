#include "tools/demo/Demo.h"

#include "platform/core/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Behaviour.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Templates.h"

namespace lark::demo {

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
    if (closing_ || !animator_) return;
    closing_ = true;
    animator_->on_state_complete.AddListener([this](const std::string& s) {
      if (s == "PopupClose") Node::Destroy(&GetNode());
    });
    animator_->Play("PopupClose");
  }
  Button* close_ = nullptr;
  Animator* animator_ = nullptr;
  bool closing_ = false;
};

class DemoController final : public Behaviour {
 public:
  const char* TypeName() const override { return "DemoController"; }
  void Bind(Fields& f) override {
    f.Ref("_openButton", open_);
    f.Ref("_popupLayer", layer_);
  }
  void Start() override {
    if (open_) {
      open_->on_click.AddListener([this] {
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

}  // namespace

void Register() {
  Templates::RegisterBehaviour<DemoController>("DemoController");
  Templates::RegisterBehaviour<DemoPopup>("DemoPopup");
}

}  // namespace lark::demo
