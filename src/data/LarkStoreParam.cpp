/*
 * Reads and writes the player's settings, name, progress and user ID as single entries of the
 * key-value store. Plain getters replace a missing or failed read with a default, and setters pass
 * their result to Check, which only logs, so callers never learn of a failed write. The user ID
 * goes through a key built at run time, and its methods tell an absent entry from one that exists
 * but cannot be read.
 */
#include "data/LarkStoreParam.h"

#include "common/GlobalParam.h"
#include "data/SecureStoreUtility.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/OffFrame.h"
#include "platform/core/WorkerPool.h"

namespace Lark {
namespace {

void Check(const plat::Result<void>& r) {
  if (!r) plat::log::Error("key-value store: " + r.error());
}

// A stored 0 is returned as 0; the default applies only when the read yields no value.
int IntOr(const char* key, int def) {
  auto v = SecureStoreUtility::Store().GetInt(key);
  return v ? static_cast<int>(*v) : def;
}

float FloatOr(const char* key, float def) {
  return SecureStoreUtility::Store().GetFloat(key).value_or(def);
}

// An absent entry and a stored empty string look the same to the caller.
std::string StringOr(const char* key) {
  return SecureStoreUtility::Store().GetString(key).value_or("");
}

}  // namespace

// Reads, writes and existence checks of the ID all build their key here, so they address the same
// entry; changing the string would leave an ID saved under the old one behind.
std::string LarkStoreParam::UserIDKey() {
  return "mFUrM?encrypt=true&password=" + SecureStoreUtility::GetUserIDPassword();
}

// An empty result has three causes: the entry holds "", it was absent and has just been created,
// or it exists but does not open. UserIDReadable returns false only for the last.
std::string LarkStoreParam::UserID() {
  std::string key = UserIDKey();
  auto store = SecureStoreUtility::Store();
  if (auto v = store.GetString(key)) return *v;
  // An entry that exists but does not open stays as it is: the player's ID is never replaced on
  // a read.
  if (store.Exists(key)) return "";
  // Reached only when the entry does not exist, so this write cannot replace a stored ID.
  Check(store.SetString(key, ""));
  return "";
}

std::string LarkStoreParam::PeekUserID() {
  return SecureStoreUtility::Store().GetString(UserIDKey()).value_or("");
}

// An absent entry counts as readable, since there is no ID to lose.
bool LarkStoreParam::UserIDReadable() {
  std::string key = UserIDKey();
  auto store = SecureStoreUtility::Store();
  return store.GetString(key).has_value() || !store.Exists(key);
}

void LarkStoreParam::SetUserID(const std::string& v) {
  Check(SecureStoreUtility::Store().SetString(UserIDKey(), v));
}

// The parameter is taken by value because a reference could dangle once the routine suspends. The
// lambda holds its own store, key and text, so the worker needs nothing from this frame to write.
plat::Routine LarkStoreParam::SetUserIDAsync(std::string v) {
  auto write = [store = SecureStoreUtility::Store(), key = UserIDKey(), v]() mutable {
    return store.SetString(key, v);
  };
  auto pending = plat::RunOffFrame(std::move(write));
  plat::Result<void> wrote = co_await pending;
  Check(wrote);
}

bool LarkStoreParam::IsAgreedTerms() {
  return SecureStoreUtility::Store().GetBool(IsAgreedTermsStoreKey).value_or(false);
}
void LarkStoreParam::SetIsAgreedTerms(bool v) {
  Check(SecureStoreUtility::Store().SetBool(IsAgreedTermsStoreKey, v));
}
int LarkStoreParam::TutorialPhase() {
  return IntOr(TutorialPhaseKey, 0);
}
void LarkStoreParam::SetTutorialPhase(int v) {
  Check(SecureStoreUtility::Store().SetInt(TutorialPhaseKey, v));
}
std::string LarkStoreParam::LastName() {
  return StringOr(LastNameStoreKey);
}
void LarkStoreParam::SetLastName(const std::string& v) {
  Check(SecureStoreUtility::Store().SetString(LastNameStoreKey, v));
}
std::string LarkStoreParam::FirstName() {
  return StringOr(FirstNameStoreKey);
}
void LarkStoreParam::SetFirstName(const std::string& v) {
  Check(SecureStoreUtility::Store().SetString(FirstNameStoreKey, v));
}
// The default is not written back, so a player who never set a speed follows any change to
// GlobalParam.
int LarkStoreParam::TextSpeed() {
  return IntOr(TextSpeedKey, GlobalParam::Default::TextSpeed);
}
void LarkStoreParam::SetTextSpeed(int v) {
  Check(SecureStoreUtility::Store().SetInt(TextSpeedKey, v));
}
float LarkStoreParam::BGMVolume() {
  return FloatOr(BGMVolumeKey, GlobalParam::Default::BGMVolume);
}
// The volume is stored as given, with no clamping here; the same goes for the other two volumes.
void LarkStoreParam::SetBGMVolume(float v) {
  Check(SecureStoreUtility::Store().SetFloat(BGMVolumeKey, v));
}
float LarkStoreParam::SEVolume() {
  return FloatOr(SEVolumeKey, GlobalParam::Default::SEVolume);
}
void LarkStoreParam::SetSEVolume(float v) {
  Check(SecureStoreUtility::Store().SetFloat(SEVolumeKey, v));
}
float LarkStoreParam::VoiceVolume() {
  return FloatOr(VoiceVolumeKey, GlobalParam::Default::VoiceVolume);
}
void LarkStoreParam::SetVoiceVolume(float v) {
  Check(SecureStoreUtility::Store().SetFloat(VoiceVolumeKey, v));
}

}  // namespace Lark
