/*
 * Loads sounds by path, shares them while someone holds them, and passes the frame time to the
 * device. The path-only Clip wraps the resource loader in a Reader and hands over to the other
 * overload, which does the caching and parsing.
 */
#include "platform/audio/Audio.h"

#include "platform/audio/Wav.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/res/ResourceSource.h"

namespace plat::audio {

Audio::Audio(Engine& engine, std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {
  tick_ =
      engine.OnPhase(Phase::Late, [this, &engine] { device_->Update(engine.UnscaledDeltaTime()); });
}

Audio::~Audio() = default;

Audio* Audio::Current() {
  Engine* e = Engine::Current();
  return e ? e->Get<Audio>() : nullptr;
}

std::shared_ptr<const AudioClip> Audio::Clip(std::string_view path) {
  return Clip(path, [path] { return res::Load(path, res::AssetType::Audio); });
}

std::shared_ptr<const AudioClip> Audio::Clip(std::string_view path, const Reader& read) {
  // The path alone is the key, so a live clip is returned without calling the reader, even if this
  // reader would give other bytes. An expired entry falls through and is loaded again.
  if (auto it = clips_.find(path); it != clips_.end()) {
    if (auto c = it->second.lock()) return c;
  }
  auto bytes = read ? read() : std::nullopt;
  if (!bytes) return nullptr;
  auto info = ParseWav(*bytes);
  if (!info) {
    // Only the warning is remembered: a bad file is read and parsed again on each request.
    if (!reported_[std::string(path)]) {
      reported_[std::string(path)] = true;
      log::Warn("sound '" + std::string(path) + "' cannot be played: " + info.error());
    }
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->path = std::string(path);
  size_t slash = clip->path.find_last_of('/');
  clip->name = slash == std::string::npos ? clip->path : clip->path.substr(slash + 1);
  clip->bytes = std::move(*bytes);
  clip->seconds = info->Seconds();
  clips_[clip->path] = clip;
  return clip;
}

}  // namespace plat::audio
