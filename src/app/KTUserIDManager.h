// The player's user ID, kept encrypted in the key-value store.
#pragma once

#include <string>

namespace Lark {

class KTUserIDManager {
 public:
  static constexpr int UserIDLength = 12;
  static std::string UserIDKey();
  static std::string UserID();
  static void SetUserID(const std::string& id);
  // Stores a new ID when none is stored yet.
  static void InitUserID();
};

}  // namespace Lark
