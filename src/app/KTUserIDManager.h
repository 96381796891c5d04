// The player's user ID, kept encrypted in the key-value store.
#pragma once

#include <string>

#include "platform/core/Routine.h"

namespace Lark {

class KTUserIDManager {
 public:
  static constexpr int UserIDLength = 12;
  static std::string UserIDKey();
  static std::string UserID();
  static void SetUserID(const std::string& id);
  // Stores a new ID when none is stored yet.
  static void InitUserID();
  // The same, the write on a worker while frames go on.
  static plat::Routine InitUserIDAsync();
};

}  // namespace Lark
