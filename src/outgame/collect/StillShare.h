// Saving a still and sharing it: the picture is written as PNG into the cache folder, handed to
// the device's share sheet and deleted once the sheet reports back, shared or not.
#pragma once

#include <functional>
#include <string>

#include "app/KTTimeUtil.h"

namespace Lark {

struct StillShare {
  // "yyyyMMddHHmmss.png": two saves within one second write the same file.
  static std::string FileName(const DateTime& t);
  // Opens the share sheet on the still at `texturePath`; `done` gets whether the player shared,
  // on a later frame. False (logged, `done` not called) when the still cannot be read or
  // written or there is no device.
  static bool SaveAndShare(const std::string& texturePath, const DateTime& t,
                           std::function<void(bool completed)> done);
};

}  // namespace Lark
