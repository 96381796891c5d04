// What the scenario engine drives: the views (message window, choices, backlog, layers) and the
// sound. The engine keeps the state (which text, how much of it shows, which options); these
// interfaces only show it, so the engine runs headless with a recorder in their place.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/res/ResourceSource.h"

namespace plat::vn {

// A scenario asset as the engine loaded it; bytes is null when it could not be loaded.
struct Asset {
  std::string path;  // resource path without extension
  std::shared_ptr<const res::Bytes> bytes;
  bool Empty() const { return path.empty(); }
};

struct ChoiceOption {
  std::string text;
  std::string label;  // where the option jumps
  bool chosen_before = false;
};

struct BacklogEntry {
  std::string speaker;
  std::string text;
  std::string voice;          // resource path, empty when the line has none
  std::string speaker_color;  // "#RRGGBB", set by the game's hook; empty for the default
};

struct CharacterShow {
  std::string name;  // how later rows (and the game) refer to it
  Asset image;
  float x = 0.5f;  // centre of the character across the screen, 0..1
  double fade = 0;
};

enum class Channel { Bgm, Se, Voice };

class Presentation {
 public:
  virtual ~Presentation() = default;
  // A new page, or the page grown by a line; the first `visible` code points already show.
  virtual void ShowMessage(const std::string& speaker, const std::string& text, int visible) = 0;
  virtual void SetVisibleChars(int count) = 0;
  // The mark that says a tap goes on.
  virtual void SetPageWaiting(bool waiting) = 0;
  virtual void HideMessage() = 0;
  virtual void ShowChoices(const std::vector<ChoiceOption>& options) = 0;
  virtual void HideChoices() = 0;
  virtual void ShowBacklog(bool shown, const std::vector<BacklogEntry>& entries) = 0;
  // An empty image clears the background.
  virtual void SetBackground(const Asset& image, double fade) = 0;
  virtual void ShowCharacter(const CharacterShow& show) = 0;
  // An empty name hides every character.
  virtual void HideCharacter(const std::string& name, double fade) = 0;
  virtual void SetButtonsEnabled(bool /*enabled*/) {}
  // The pictures the label just entered will show, in order, for a view that loads them ahead.
  virtual void PreparePictures(const std::vector<std::string>& /*paths*/) {}
  virtual void SetAutoPageAdvance(bool /*on*/) {}
};

class Sound {
 public:
  virtual ~Sound() = default;
  virtual void PlayBgm(const Asset& clip, double fade_in) = 0;
  virtual void StopBgm(double fade_out) = 0;
  virtual void PlaySe(const Asset& clip) = 0;
  virtual void StopSe() = 0;
  virtual void PlayVoice(const Asset& clip) = 0;
  virtual void StopVoice() = 0;
  virtual bool VoicePlaying() const = 0;
  virtual void SetVolume(Channel channel, float volume) = 0;
};

// Sound for a build without an audio device: plays nothing, so voices end at once.
class SilentSound final : public Sound {
 public:
  void PlayBgm(const Asset&, double) override {}
  void StopBgm(double) override {}
  void PlaySe(const Asset&) override {}
  void StopSe() override {}
  void PlayVoice(const Asset&) override {}
  void StopVoice() override {}
  bool VoicePlaying() const override { return false; }
  void SetVolume(Channel, float) override {}
};

// Which lines the player has read, kept in the player's storage by the game. Keys name a line
// by its label and its place among the label's lines ("1_c1_s1/3"), so editing one scene does
// not unread the others.
class ReadStore {
 public:
  virtual ~ReadStore() = default;
  virtual bool IsRead(const std::string& key) const = 0;
  virtual void MarkRead(const std::string& key) = 0;
};

class ScenarioEngine;

// The game's own interface inside the story, attached by the game.
class CustomInterface {
 public:
  virtual ~CustomInterface() = default;
  virtual void Init(ScenarioEngine& engine) = 0;
  // Asked first on the back key; true when it closed something of its own.
  virtual bool OnCancelPopup() { return false; }
};

}  // namespace plat::vn
