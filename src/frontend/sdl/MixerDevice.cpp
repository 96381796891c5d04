#include "frontend/sdl/MixerDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace Lark::frontend {

namespace {

using plat::audio::AudioClip;
using plat::audio::VoiceId;

constexpr int kChannels = 32;

int MixVolume(float v) {
  return static_cast<int>(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f);
}

class MixerDevice final : public plat::audio::AudioDevice {
 public:
  MixerDevice() : owner_(kChannels, 0) {}
  ~MixerDevice() override {
    Mix_HaltChannel(-1);
    for (auto& [k, c] : chunks_) Mix_FreeChunk(c.chunk);
    for (Mix_Chunk* c : retired_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // The last user of SDL frees what the subsystems leave behind.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }

  VoiceId Start(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override {
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return 0;
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) {
      plat::log::Warn(std::string("no free sound channel: ") + Mix_GetError());
      return 0;
    }
    Mix_Volume(ch, MixVolume(volume));
    VoiceId id = next_++;
    owner_[static_cast<size_t>(ch)] = id;
    voices_[id] = ch;
    return id;
  }

  void Stop(VoiceId v) override {
    int ch = Channel(v);
    if (ch >= 0) Mix_HaltChannel(ch);
    voices_.erase(v);
    paused_.erase(v);
  }

  void SetVolume(VoiceId v, float volume) override {
    if (int ch = Channel(v); ch >= 0) Mix_Volume(ch, MixVolume(volume));
  }

  void SetPaused(VoiceId v, bool paused) override {
    int ch = Channel(v);
    if (ch < 0) return;
    if (paused) {
      Mix_Pause(ch);
      paused_.insert(v);
    } else {
      Mix_Resume(ch);
      paused_.erase(v);
    }
  }

  bool IsPlaying(VoiceId v) const override {
    int ch = Channel(v);
    return ch >= 0 && Mix_Playing(ch) && !paused_.count(v);
  }

  void Update(double) override {
    // Forget voices whose channel went to someone else or fell silent.
    for (auto it = voices_.begin(); it != voices_.end();) {
      if (owner_[static_cast<size_t>(it->second)] != it->first || !Mix_Playing(it->second)) {
        paused_.erase(it->first);
        it = voices_.erase(it);
      } else {
        ++it;
      }
    }
    // Decoded chunks of clips nobody holds any more, once nothing plays them.
    for (auto it = chunks_.begin(); it != chunks_.end();) {
      if (it->second.clip.expired() && !ChunkInUse(it->second.chunk)) {
        Mix_FreeChunk(it->second.chunk);
        it = chunks_.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  struct Entry {
    std::weak_ptr<const AudioClip> clip;
    Mix_Chunk* chunk;
  };

  int Channel(VoiceId v) const {
    auto it = voices_.find(v);
    if (it == voices_.end() || owner_[static_cast<size_t>(it->second)] != v) return -1;
    return it->second;
  }

  bool ChunkInUse(Mix_Chunk* c) const {
    for (int ch = 0; ch < kChannels; ++ch) {
      if (Mix_Playing(ch) && Mix_GetChunk(ch) == c) return true;
    }
    return false;
  }

  Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip || clip->bytes.empty()) return nullptr;
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) {
      if (it->second.clip.lock() == clip) return it->second.chunk;
      // Another clip now lives at this address; the old chunk may still sound.
      retired_.push_back(it->second.chunk);
      chunks_.erase(it);
    }
    SDL_RWops* rw = SDL_RWFromConstMem(clip->bytes.data(), static_cast<int>(clip->bytes.size()));
    // Closed here: SDL_mixer 2.6 does not free the source of a file it cannot read.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!chunk) {
      plat::log::Warn("sound '" + clip->path + "' cannot be decoded: " + Mix_GetError());
      return nullptr;
    }
    chunks_[clip.get()] = {clip, chunk};
    FreeRetired();
    return chunk;
  }

  void FreeRetired() {
    std::erase_if(retired_, [this](Mix_Chunk* c) {
      if (ChunkInUse(c)) return false;
      Mix_FreeChunk(c);
      return true;
    });
  }

  std::vector<VoiceId> owner_;  // per channel: the voice that last started on it
  std::map<VoiceId, int> voices_;
  std::set<VoiceId> paused_;
  std::map<const AudioClip*, Entry> chunks_;
  std::vector<Mix_Chunk*> retired_;
  VoiceId next_ = 1;
};

}  // namespace

namespace {
// ALSA without a sound card prints eight lines of its own to stderr before it fails, so where
// the kernel lists no card it is not tried.
bool NoSoundCard() {
  std::error_code ec;
  if (std::filesystem::exists("/dev/snd", ec)) return false;
  std::ifstream cards("/proc/asound/cards");
  std::string first;
  return !cards || !std::getline(cards, first) || first.find("no soundcards") != std::string::npos;
}

// Without a card only a sound server can play (sndio goes through ALSA too): SDL's
// comma-separated driver hint of those it has, empty when it has none.
std::string ServerDrivers() {
  std::string list;
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    std::string d = SDL_GetAudioDriver(i);
    if (d != "pulseaudio" && d != "pipewire" && d != "jack") continue;
    list += (list.empty() ? "" : ",") + d;
  }
  return list;
}
}  // namespace

plat::Result<std::unique_ptr<plat::audio::AudioDevice>> OpenMixerDevice() {
  const char* chosen = SDL_GetHint(SDL_HINT_AUDIODRIVER);
  std::string servers;
  if ((!chosen || !*chosen) && NoSoundCard()) {
    servers = ServerDrivers();
    if (servers.empty()) return plat::Fail("no sound card and no sound server to play through");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, servers.c_str());
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (!servers.empty()) return plat::Fail("no sound card, and no sound server (" + servers + ")");
    return plat::Fail(std::string("no audio: ") + SDL_GetError());
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    std::string err = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return plat::Fail("no audio output: " + err);
  }
  Mix_AllocateChannels(kChannels);
  return std::unique_ptr<plat::audio::AudioDevice>(std::make_unique<MixerDevice>());
}

}  // namespace Lark::frontend
