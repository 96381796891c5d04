// Sounds, as bundles carry them: RIFF/WAVE headers of 16-bit PCM.
#include "FuzzSupport.h"
#include "platform/audio/Wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    Lark::fuzz::Quiet();
    return true;
  }();
  (void)once;
  auto info = plat::audio::ParseWav(Lark::fuzz::Bytes(data, size));
  // A header must not claim more samples than the file holds.
  if (info && info->data_bytes > size) __builtin_trap();
  if (info) (void)info->Seconds();
  return 0;
}
