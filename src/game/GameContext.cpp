#include "game/GameContext.h"

#include <cmath>
#include <limits>

namespace Lark {

float GameContext::Param(std::string_view key, float default_value) const {
  return param ? param(key, default_value) : default_value;
}

int GameContext::IntParam(std::string_view key, int default_value) const {
  float v = Param(key, static_cast<float>(default_value));
  if (std::isnan(v)) return default_value;
  double t = std::trunc(static_cast<double>(v));
  if (t >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (t <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(t);
}

}  // namespace Lark
