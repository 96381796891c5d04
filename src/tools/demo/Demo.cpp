/*
 * Drives the demo scene in which popups, sounds and the back key can be tried by hand. On Awake
 * the controller looks up buttons by node name and attaches a listener to those it finds; the
 * listeners go to PopupController for popups and to KAM for sound. Answers come back through
 * callbacks into three text fields: one for choices and events, one for popups that were hidden,
 * one for the volumes. Register makes this scene and the two other demo scenes available to
 * Templates.
 */
#include "tools/demo/Demo.h"

#include <cstdio>
#include <memory>
#include <string>

#include "outgame/OutgameViews.h"
#include "outgame/audio/KTAudioManager.h"
#include "outgame/audio/PopupSound.h"
#include "outgame/audio/SoundNames.h"
#include "outgame/popup/CommonPopup.h"
#include "outgame/popup/ImageLPopup.h"
#include "outgame/popup/PopupController.h"
#include "platform/core/Subject.h"
#include "platform/ui/Behaviour.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Templates.h"
#include "platform/ui/World.h"

namespace Lark::demo {

namespace {

using namespace plat::ui;
using Lark::KAM;
using Lark::PopButtonType;
using Lark::PopupController;

// A picture made at run time for the image popup: a warm gradient with a sun.
std::shared_ptr<ImageData> DemoPicture() {
  auto img = std::make_shared<ImageData>();
  img->width = img->height = 256;
  img->rgba.resize(256 * 256 * 4);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      // Rows follow each other with four bytes a pixel: the pixel x = 2, y = 1 starts at byte (256
      // + 2) * 4 = 1032.
      uint8_t* p = img->rgba.data() + (y * 256 + x) * 4;
      const int dx = x - 170, dy = y - 90;
      // Squared distances avoid a root: the sun is the disc of radius 40 around (170, 90).
      const bool sun = dx * dx + dy * dy < 40 * 40;
      // The gradient stays within a byte for y up to 255: red runs from 120 to 205, green from 150
      // to 213 and blue from 220 down to 135.
      p[0] = sun ? 255 : static_cast<uint8_t>(120 + y / 3);
      p[1] = sun ? 220 : static_cast<uint8_t>(150 + y / 4);
      p[2] = sun ? 120 : static_cast<uint8_t>(220 - y / 3);
      p[3] = 255;
    }
  }
  img->version = 1;
  return img;
}

// Opens every popup and plays every sound name; the status line shows each answer.
class DemoController final : public Behaviour {
 public:
  const char* TypeName() const override { return "DemoController"; }
  void Bind(Fields& f) override {
    f.Ref("_status", status_);
    f.Ref("_volumes", volumes_);
    f.Ref("_hidden", hidden_);
  }

  void Awake() override {
    On("openCommon", [this] {
      auto* p = Popups()->Create<Lark::CommonPopup>({}, Hidden("お知らせを閉じました"));
      if (p)
        p->SetText("お知らせ", "今日も兄弟たちが待っています。\n物語の続きを読みに行きましょう。");
    });
    On("openSmall", [this] {
      auto* p = Popups()->Create<Lark::CommonSPopup>();
      if (!p) return;
      p->Init(PopButtonType::SingleButton, "確認", "スターチップを受け取りました。", "OK");
      p->SetCallback([this] { Say("OK を押しました"); });
    });
    On("openYesNo", [this] { OpenYesNo(); });
    On("openLarge", [this] {
      auto* p = Popups()->Create<Lark::CommonLPopup>("Prefabs/UI/Popup/PopupL", {},
                                                     Hidden("大きなお知らせを閉じました"));
      if (p) {
        p->SetText("遊び方",
                   "兄弟たちのお世話をしながら、九つの章を読み進めましょう。\n\n"
                   "初めて読むシーンにはスターチップを使います。チップは毎日4時に届きます。\n\n"
                   "七章を読み終えると、エンディングを選べるようになります。");
      }
    });
    On("openImage", [this] {
      auto* p = Popups()->Create<Lark::ImageLPopup>();
      if (!p) return;
      p->SetTitle("今日の一枚");
      p->SetCloseBtnText("とじる");
      p->SetContent(DemoPicture());
      p->AddTouchEvent([this] { Say("画像をタップしました"); });
    });
    On("openSound", [this] {
      auto* am = KAM::I();
      auto* p = Popups()->Create<Lark::PopupSound>({}, Hidden("サウンド設定を閉じました"));
      if (!p || !am) return;
      // Asks for the audio manager again when the settings are applied instead of relying on the
      // `am` found when the popup was opened. The volume line is updated even if there is no
      // manager by then.
      p->OnApply = [this](const Lark::SoundSetting& s) {
        if (auto* a = KAM::I()) {
          a->SetSEVolume(s.SeVolume);
          a->SetBgmVolume(s.BgmVolume);
          a->SetVoiceVolume(s.VoiceVolume);
        }
        ShowVolumes(s);
      };
      p->Init(am->SeVolume, am->BgmVolume, am->VoiceVolume);
    });
    On("openStacked", [this] {
      // The yes/no popup is opened first so that it lies below the second one; closing the upper
      // popup must leave it in place.
      OpenYesNo();
      auto* p = Popups()->Create<Lark::CommonPopup>({}, Hidden("重ねたお知らせを閉じました"));
      if (p) p->SetText("二枚目", "上のポップアップを閉じると、\n下のポップアップが残ります。");
    });
    On("bgmHome", [] { Audio([](auto& a) { a.PlayBGM(Lark::BgmName::Home); }); });
    On("bgmStory", [] { Audio([](auto& a) { a.PlayBGM("story_01"); }); });
    On("bgmStop", [] { Audio([](auto& a) { a.StopBGM(); }); });
    On("seButton", [] { Audio([](auto& a) { a.PlaySE(Lark::SeName::Button, false); }); });
    On("seChange", [] { Audio([](auto& a) { a.PlaySE(Lark::SeName::Change, false); }); });
    On("seKachinko", [] { Audio([](auto& a) { a.PlaySE("kachinko", false); }); });
    On("seCommonBtn", [] { Audio([](auto& a) { a.PlayOneShotSE("common_btn", -1, 2); }); });
    On("voiceSample", [this] {
      Audio([this](auto& a) {
        a.PlayVoice("sample_voice", [this] { Say("ボイスが終わりました"); });
      });
    });
    if (World* w = GetNode().GetWorld()) {
      back_ = w->OnBackKey().Subscribe([this](const plat::Unit&) {
        auto* pc = PopupController::Existing();
        // The back key closes one popup per press, the last one first, and only reports on the
        // status line when none is open.
        if (pc && pc->HasPopup()) {
          pc->CloseLastPopup();
        } else {
          Say("戻るキー（ポップアップなし）");
        }
      });
    }
    // Fills the volume line at the start; later changes arrive through OnApply of the sound popup.
    if (auto* am = KAM::I()) ShowVolumes({am->SeVolume, am->BgmVolume, am->VoiceVolume});
  }

 private:
  static PopupController* Popups() {
    static PopupController* none = nullptr;
    PopupController* pc = PopupController::Instance();
    return pc ? pc : none;
  }
  // Runs `f` with the audio manager and does nothing when there is none. Being a template, it lets
  // callers write `auto& a` without naming the manager's type.
  template <typename F>
  static void Audio(F&& f) {
    if (auto* am = KAM::I()) f(*am);
  }

  void OpenYesNo() {
    auto* p = Popups()->Create<Lark::CommonSPopup>({}, Hidden("確認を閉じました"));
    if (!p) return;
    p->Init(PopButtonType::YesNoButton, "確認", "スターチップを1枚使って\nシーンを開きますか？",
            "");
    // The first function answers yes, the second no. The popup's Hidden callback writes to another
    // text field, so the choice stays readable after the popup has closed.
    p->SetCallback(
        PopButtonType::YesNoButton, [this] { Say("「はい」を選びました"); },
        [this] { Say("「いいえ」を選びました"); });
  }

  // Searches below this node by name. A missing node, or one without a Button, is skipped
  // silently, so renaming a node in the scene turns its button off without an error.
  void On(const char* name, std::function<void()> fn) {
    if (Node* n = GetNode().FindDeep(name)) {
      if (auto* b = n->Get<Button>()) b->on_click.AddListener(std::move(fn));
    }
  }
  void Say(const std::string& s) {
    if (status_) status_->text = s;
  }
  // The popups' onHidden callbacks report here, after the blur has gone.
  std::function<void()> Hidden(std::string what) {
    // `what` is copied because the function runs long after Hidden has returned. `this` is
    // captured as a plain pointer, so the controller must still exist when the popup reports.
    return [this, what] {
      if (hidden_) hidden_->text = what;
    };
  }
  void ShowVolumes(const Lark::SoundSetting& s) {
    if (!volumes_) return;
    char buf[96];
    // Volumes such as 1.00 give 42 bytes in UTF-8, where each Japanese letter takes three; a
    // longer text would be cut at the buffer's size, not written past it.
    std::snprintf(buf, sizeof buf, "効果音 %.2f / BGM %.2f / ボイス %.2f", s.SeVolume, s.BgmVolume,
                  s.VoiceVolume);
    volumes_->text = buf;
  }

  Text* status_ = nullptr;
  Text* volumes_ = nullptr;
  Text* hidden_ = nullptr;
  plat::Subscription back_;
};

}  // namespace

void Register() {
  Lark::RegisterOutgameViews();
  RegisterCharacterDemo();
  RegisterHomeDemo();
  Templates::RegisterBehaviour<DemoController>("DemoController");
}

}  // namespace Lark::demo
