/*
 * Turns a stored still into a PNG in the cache folder and passes it to the device's share sheet. A
 * step that fails before the sheet opens is logged and returns false without calling done; after
 * that the outcome arrives only through the callback, which also deletes the file.
 */
#include "outgame/collect/StillShare.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "delivery/KTResourceCommon.h"
#include "platform/core/Log.h"
#include "platform/os/Device.h"
#include "platform/skeleton/RgbaImage.h"

namespace Lark {

std::string StillShare::FileName(const DateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d.png", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return buf;
}

bool StillShare::SaveAndShare(const std::string& texturePath, const DateTime& t,
                              std::function<void(bool completed)> done) {
  auto* device = plat::os::Current();
  if (!device) {
    plat::log::Error("still share: no device");
    return false;
  }
  auto bytes = KTResourceCommon::LoadTexture(texturePath, AssetLoadType::DL);
  if (!bytes) {
    plat::log::Error("still share: no still at '" + texturePath + "'");
    return false;
  }
  auto image = plat::skel::DecodeImage(*bytes, texturePath);
  if (!image) {
    plat::log::Error("still share: " + image.error());
    return false;
  }
  const std::filesystem::path dir = device->CacheDir();
  std::error_code ec;
  // The error is not checked here: without the folder SavePng fails below and reports it.
  std::filesystem::create_directories(dir, ec);
  const std::string file = (dir / FileName(t)).string();
  if (auto saved = plat::skel::SavePng(*image, file); !saved) {
    plat::log::Error("still share: " + saved.error());
    // A write that stopped halfway may have left a partial file.
    std::filesystem::remove(file, ec);
    return false;
  }
  // The file name and done are held by the callback itself, since it runs after this function has
  // returned.
  device->Share("", "", file, [file, done = std::move(done)](const plat::os::ShareResult& r) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    if (ec) plat::log::Warn("still share: could not delete " + file + ": " + ec.message());
    if (done) done(r.completed);
  });
  return true;
}

}  // namespace Lark
