// The factories of the engine's own components (Image, Text, Button…), by type name.
#pragma once

#include <map>
#include <string>

#include "platform/ui/Templates.h"

namespace plat::ui {

void RegisterBuiltinComponents(std::map<std::string, ComponentFactory>& registry);

}  // namespace plat::ui
