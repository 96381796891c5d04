// The result of every data-transfer step.
#pragma once

namespace Lark {

// Gives each outcome of a data transfer a fixed number, with zero for success; the error popup
// prints it, so renumbering changes what the player sees.
enum class MigrationResult : int {
  Success = 0,
  ErrorAPI = 100,
  ErrorUsedId = 101,
  ErrorInvalidId = 102,
  ErrorRestrictionPeriod = 103,
  ErrorUnInitialized = 104,
  ErrorPrepareSql = 105,
  ErrorMigrateSameApp = 106,
  ErrorExpired = 107,
};

inline bool IsResultSucceeded(MigrationResult result) {
  return result == MigrationResult::Success;
}

inline int ResultNumber(MigrationResult result) {
  return static_cast<int>(result);
}

}  // namespace Lark
