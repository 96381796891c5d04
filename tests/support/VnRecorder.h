// Stand-ins for the scenario engine's views and sound that remember what they were told.
#pragma once

#include <string>
#include <vector>

#include "platform/vn/Presentation.h"

namespace Lark::test {

// Fields hold what is on screen now, and `events` holds how it got there. Hiding, page waiting,
// visible-character counts and button changes add no event, so a test reads those from the fields.
class RecordingPresentation final : public plat::vn::Presentation {
 public:
  void ShowMessage(const std::string& speaker, const std::string& text, int visible) override;
  void SetVisibleChars(int count) override { visible = count; }
  void SetPageWaiting(bool w) override { page_waiting = w; }
  // Clears the text only; `speaker` and `visible` keep their last values.
  void HideMessage() override { text.clear(); }
  void ShowChoices(const std::vector<plat::vn::ChoiceOption>& options) override;
  void HideChoices() override { choices.clear(); }
  void ShowBacklog(bool shown, const std::vector<plat::vn::BacklogEntry>& entries) override;
  void SetBackground(const plat::vn::Asset& image, double fade) override;
  void ShowCharacter(const plat::vn::CharacterShow& show) override;
  void HideCharacter(const std::string& name, double fade) override;
  void SetButtonsEnabled(bool e) override { buttons_enabled = e; }
  // Each call is kept as its own list, so a test can tell which pictures were announced together.
  void PreparePictures(const std::vector<std::string>& paths) override {
    prepared.push_back(paths);
  }

  std::string speaker, text;
  int visible = 0;
  bool page_waiting = false;
  bool buttons_enabled = false;
  bool backlog_shown = false;
  size_t backlog_size = 0;
  std::vector<plat::vn::ChoiceOption> choices;
  std::string background;
  std::vector<std::string> characters;             // names on screen
  std::vector<std::string> events;                 // "bg room", "chara+ ren", "msg ren: text"…
  std::vector<std::vector<std::string>> prepared;  // each label's pictures, as announced
};

// Music and effects go into `events` and voice clips into `voices`, so the order between a voice
// and an effect is not kept. Fade times are dropped.
class RecordingSound final : public plat::vn::Sound {
 public:
  void PlayBgm(const plat::vn::Asset& clip, double) override {
    events.push_back("bgm " + clip.path);
  }
  void StopBgm(double) override { events.push_back("bgm-stop"); }
  void PlaySe(const plat::vn::Asset& clip) override { events.push_back("se " + clip.path); }
  // Leaves no trace, so a test can't see that effects were stopped.
  void StopSe() override {}
  void PlayVoice(const plat::vn::Asset& clip) override;
  void StopVoice() override { voice_playing = false; }
  bool VoicePlaying() const override { return voice_playing; }
  // The channel's number is the index into `volume`, so it must lie between 0 and 2.
  void SetVolume(plat::vn::Channel c, float v) override { volume[static_cast<int>(c)] = v; }

  bool voice_playing = false;
  float volume[3] = {1, 1, 1};
  std::vector<std::string> events;
  std::vector<std::string> voices;
};

// Read marks live only as long as the object. Marking a key twice stores it twice, which doesn't
// change IsRead but does show in the size of `keys`.
class MemoryReadStore final : public plat::vn::ReadStore {
 public:
  bool IsRead(const std::string& key) const override;
  void MarkRead(const std::string& key) override { keys.push_back(key); }
  std::vector<std::string> keys;
};

}  // namespace Lark::test
