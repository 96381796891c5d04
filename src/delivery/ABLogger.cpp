#include "delivery/ABLogger.h"

#include "platform/core/Log.h"

namespace Lark::ABLogger {

void Log(std::string_view message) {
  plat::log::Info(message);
}
void LogWarning(std::string_view message) {
  plat::log::Warn(message);
}
void LogError(std::string_view message) {
  plat::log::Error(message);
}

}  // namespace Lark::ABLogger
