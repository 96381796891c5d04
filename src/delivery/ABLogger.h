/*
 * Passes bundle messages to the platform log at three levels.
 */
#pragma once

#include <string_view>

namespace Lark::ABLogger {

void Log(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);

}  // namespace Lark::ABLogger
