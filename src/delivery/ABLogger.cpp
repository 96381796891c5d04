#include "delivery/ABLogger.h"

#include "platform/core/Log.h"

namespace Lark::ABLogger {

// Every bundle loaded and unloaded, hundreds at a start: for a developer, not a player's log.
void Log(std::string_view message) {
  plat::log::Debug(message);
}
void LogWarning(std::string_view message) {
  plat::log::Warn(message);
}
void LogError(std::string_view message) {
  plat::log::Error(message);
}

}  // namespace Lark::ABLogger
