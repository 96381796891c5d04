/*
 * Keeps the scenario engine's output in plain fields and string lists that a test can compare.
 * Most view calls both update the current state and append to an event history; the backlog
 * updates state only.
 */
#include "support/VnRecorder.h"

#include <algorithm>

namespace Lark::test {

void RecordingPresentation::ShowMessage(const std::string& s, const std::string& t, int v) {
  speaker = s;
  text = t;
  visible = v;
  events.push_back("msg " + s + ": " + t);
}

void RecordingPresentation::ShowChoices(const std::vector<plat::vn::ChoiceOption>& options) {
  choices = options;
  events.push_back("choices " + std::to_string(options.size()));
}

void RecordingPresentation::ShowBacklog(bool shown,
                                        const std::vector<plat::vn::BacklogEntry>& entries) {
  backlog_shown = shown;
  backlog_size = entries.size();
}

void RecordingPresentation::SetBackground(const plat::vn::Asset& image, double) {
  background = image.path;
  events.push_back("bg " + image.path);
}

// A name is listed once however often it is shown, but each call adds an event: showing "ren"
// twice gives one entry and two "chara+ ren" lines.
void RecordingPresentation::ShowCharacter(const plat::vn::CharacterShow& show) {
  if (std::find(characters.begin(), characters.end(), show.name) == characters.end()) {
    characters.push_back(show.name);
  }
  events.push_back("chara+ " + show.name);
}

void RecordingPresentation::HideCharacter(const std::string& name, double) {
  // An empty name means everyone, and the event is then "chara- " with nothing after it.
  if (name.empty()) {
    characters.clear();
  } else {
    std::erase(characters, name);
  }
  events.push_back("chara- " + name);
}

// No playback runs here, so the voice counts as playing until StopVoice is called or the test
// clears the flag.
void RecordingSound::PlayVoice(const plat::vn::Asset& clip) {
  voice_playing = true;
  voices.push_back(clip.path);
}

bool MemoryReadStore::IsRead(const std::string& key) const {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace Lark::test
