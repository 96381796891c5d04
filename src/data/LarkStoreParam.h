// Typed properties over the player's key-value entries; every setter writes through at once.
#pragma once

#include <string>

#include "platform/core/Routine.h"

namespace Lark {

class LarkStoreParam {
 public:
  static constexpr const char* IsAgreedTermsStoreKey = "IsAgreedTerms";
  static constexpr const char* TutorialPhaseKey = "TutorialPhase";
  static constexpr const char* LastNameStoreKey = "LastName";
  static constexpr const char* FirstNameStoreKey = "FirstName";
  static constexpr const char* TextSpeedKey = "TextSpeed";
  static constexpr const char* BGMVolumeKey = "BGMVolume";
  static constexpr const char* SEVolumeKey = "SEVolume";
  static constexpr const char* VoiceVolumeKey = "VoiceVolume";
  // "mFUrM?encrypt=true&password=" + the build's user-ID password.
  static std::string UserIDKey();

  static std::string UserID();  // created empty on the first read
  // The stored ID, or "" without creating the entry.
  static std::string PeekUserID();
  // False when the entry exists but does not open (another build's password): it is kept.
  static bool UserIDReadable();
  static void SetUserID(const std::string& v);
  // SetUserID with the write (and its flushes) on a worker; the routine ends once it landed.
  static plat::Routine SetUserIDAsync(std::string v);
  static bool IsAgreedTerms();
  static void SetIsAgreedTerms(bool v);
  static int TutorialPhase();
  static void SetTutorialPhase(int v);
  static std::string LastName();
  static void SetLastName(const std::string& v);
  static std::string FirstName();
  static void SetFirstName(const std::string& v);
  static int TextSpeed();
  static void SetTextSpeed(int v);
  static float BGMVolume();
  static void SetBGMVolume(float v);
  static float SEVolume();
  static void SetSEVolume(float v);
  static float VoiceVolume();
  static void SetVoiceVolume(float v);
};

}  // namespace Lark
