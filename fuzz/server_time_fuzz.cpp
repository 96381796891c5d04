// The time server's answer: JSON, Base64, AES-256-CBC with the build's key and IV, a decimal time.
#include "FuzzSupport.h"
#include "data/master/ServerTimeData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    Lark::fuzz::Quiet();
    return true;
  }();
  (void)once;
  static const std::string key = Lark::fuzz::ServerTimeKey(), iv = Lark::fuzz::ServerTimeIv();
  const std::string_view text = Lark::fuzz::Text(data, size);
  auto t = Lark::ParseServerTimeData(text, key, iv);
  if (t && t->seconds <= 0) __builtin_trap();  // only a positive time is an answer
  (void)Lark::Base64Decode(text);
  (void)Lark::HexBytes(text);
  return 0;
}
