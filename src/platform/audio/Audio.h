// The engine's sound system: one device, clips loaded by resource path through the installed
// resource loader, and the device's clock ticked once a frame in real time (sounds keep their
// pace when the game's time scale changes). Installed into the engine by the front end.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Forward.h"
#include "platform/core/Subject.h"

namespace plat::audio {

class Audio {
 public:
  Audio(Engine& engine, std::unique_ptr<AudioDevice> device);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // The current engine's audio, or nullptr when none is installed.
  static Audio* Current();

  AudioDevice& Device() { return *device_; }
  // The sound at a resource path, or nullptr when there is none or it is not a WAVE file
  // (logged once per path). Clips stay cached while anyone holds them.
  std::shared_ptr<const AudioClip> Clip(std::string_view path);
  // The same, with the bytes read by `read` instead of the installed loader (a caller that
  // chooses where a sound comes from).
  using Reader = std::function<std::optional<std::vector<uint8_t>>()>;
  std::shared_ptr<const AudioClip> Clip(std::string_view path, const Reader& read);

 private:
  std::unique_ptr<AudioDevice> device_;
  std::map<std::string, std::weak_ptr<const AudioClip>, std::less<>> clips_;
  std::map<std::string, bool, std::less<>> reported_;
  Subscription tick_;
};

}  // namespace plat::audio
