/*
 * Reads tuning parameters through the supplied function, giving the caller's default when no
 * function has been set.
 */
#include "game/GameContext.h"

#include "common/KTUtil.h"

namespace Lark {

float GameContext::Param(std::string_view key, float default_value) const {
  return param ? param(key, default_value) : default_value;
}

int GameContext::IntParam(std::string_view key, int default_value) const {
  return KTUtil::TruncToInt(Param(key, static_cast<float>(default_value)), default_value);
}

}  // namespace Lark
