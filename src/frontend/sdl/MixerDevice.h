// The window's audio device: SDL_mixer channels, one per playing sound. Clips are decoded once
// and kept while their clip lives.
#pragma once

#include <memory>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Result.h"

namespace Lark::frontend {

// Opens the default audio output (SDL_AUDIODRIVER chooses the driver).
plat::Result<std::unique_ptr<plat::audio::AudioDevice>> OpenMixerDevice();

}  // namespace Lark::frontend
