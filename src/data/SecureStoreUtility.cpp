/*
 * Builds the keys under which the packaged data file's entries are read, and reads or creates the
 * player's own entries. The named getters go through DataFileKey and a Store made afresh for the
 * call, so no state is held here.
 */
#include "data/SecureStoreUtility.h"

#include <filesystem>

#include "lark/BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/os/Device.h"

namespace Lark {

std::string SecureStoreUtility::DataDir() {
  if (auto* dev = plat::os::Current()) return dev->DataDir();
  plat::log::Error("key-value store: no device installed; using the working directory");
  return ".";
}

plat::savefile::Store SecureStoreUtility::Store() {
  return plat::savefile::Store(DataDir());
}

std::string SecureStoreUtility::DataFileKey(const std::string& tag) {
  // The path is made absolute because DataDir may return "."; the tag then selects one entry
  // within the file.
  std::string file = (std::filesystem::absolute(DataDir()) / kDataFileName).string();
  return file + "?tag=" + tag + "&encrypt=true&password=" + Lark::build::kDataFilePassword;
}

namespace {
// A missing entry is logged and comes back as an empty string, so callers must test for that.
std::string DataFileString(const char* tag) {
  auto v = SecureStoreUtility::Store().GetString(SecureStoreUtility::DataFileKey(tag));
  if (!v) plat::log::Error(std::string("the packaged data file lacks the entry ") + tag);
  return v.value_or("");
}
}  // namespace

std::string SecureStoreUtility::GetDBKey() {
  return DataFileString(kDBKeyTag);
}
std::string SecureStoreUtility::GetServerTimeIV() {
  return DataFileString(kServerTimeIVTag);
}
std::string SecureStoreUtility::GetServerTimeKey() {
  return DataFileString(kServerTimeKeyTag);
}
std::string SecureStoreUtility::GetDBHashKey() {
  return DataFileString(kDBHashKeyTag);
}
std::string SecureStoreUtility::GetUserIDPassword() {
  return DataFileString(kUserIDPasswordTag);
}

// Absence gives 0 without a log line, the same result as a stored 0.
int64_t SecureStoreUtility::GetABCryptKey() {
  return Store().GetInt(DataFileKey(kABCryptKeyTag)).value_or(0);
}

int SecureStoreUtility::GetMasterScramble() {
  auto v = Store().GetInt(DataFileKey(kMasterScrambleTag));
  return v ? static_cast<int>(*v) : -1;
}

// Reading can write: the first default sticks. Get(k, true) on a missing key stores true, so a
// later Get(k, false) returns true. A failed write is only logged.
bool SecureStoreUtility::Get(const std::string& Key, bool Default) {
  auto store = Store();
  if (auto v = store.GetBool(Key)) return *v;
  if (auto w = store.SetBool(Key, Default); !w) plat::log::Error(w.error());
  return Default;
}

std::string SecureStoreUtility::GetStr(const std::string& Key, const std::string& Default) {
  auto store = Store();
  if (auto v = store.GetString(Key)) return *v;
  if (auto w = store.SetString(Key, Default); !w) plat::log::Error(w.error());
  return Default;
}

}  // namespace Lark
