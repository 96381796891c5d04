/*
 * Gives the fuzz targets the build's keys through plain functions, so they need not include the
 * settings headers, and ties the scratch folder's life to one function-local static.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <filesystem>

#include "lark/BuildSettings.h"
#include "lark/PackKeys.h"
#include "platform/core/Log.h"

namespace Lark::fuzz {

void Quiet() {
  plat::log::SetConsoleLevel(plat::log::Level::Off);
}

namespace {

// Made at the first use and removed with everything in it when the process ends.
struct Scratch {
  Scratch() {
    std::error_code ec;
    auto base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    dir = (base / ("lark-fuzz-" + std::to_string(::getpid()))).string();
    // The system can reuse a process id, so a folder left under this name is emptied first.
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
};

}  // namespace

const std::string& ScratchDir() {
  // The folder is made during the first call. A static whose constructor finishes after that call
  // is destroyed first, while the folder still exists.
  static const Scratch scratch;
  return scratch.dir;
}

int32_t BundleKey() {
  return static_cast<int32_t>(pack_keys::kAbCryptKey);
}
uint8_t MasterScramble() {
  return static_cast<uint8_t>(pack_keys::kMasterScramble);
}
std::string ServerTimeKey() {
  return pack_keys::kServerTimeKey;
}
std::string ServerTimeIv() {
  return pack_keys::kServerTimeIv;
}
std::string UserIdPassword() {
  return pack_keys::kUserIdPassword;
}
std::string DataFilePassword() {
  return build::kDataFilePassword;
}

}  // namespace Lark::fuzz
