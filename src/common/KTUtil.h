// Small helpers shared by the whole game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace Lark {

struct Color {
  float r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color&) const = default;
};

struct InquiryMail {
  std::string recipient;
  std::string subject;
  std::string body;  // may hold {os_name}, {app_version}, {model}, {data_id}
};

class KTUtil {
 public:
  template <typename F, typename... Args>
  static void SafeCall(F&& action, Args&&... args) {
    if (action) action(std::forward<Args>(args)...);
  }

  // `Length` characters drawn uniformly from a cryptographically secure source out of the 54
  // that cannot be mistaken for each other (no 0, 1, i, j, l, o, I, O).
  static std::string GenerateUserID(int Length);
  // The integer part of a tuning number from master data, saturated to the int range; NaN gives
  // `nan_value`. A plain cast of an out-of-range float is undefined.
  static int TruncToInt(float v, int nan_value = 0);
  static constexpr std::string_view kUserIDAlphabet =
      "abcdefghkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";

  // The leading digits of the first three "."-separated parts; a missing or bad part is 0.
  static void ParseVer(std::string_view BaseStr, int& Major, int& Minor, int& Patch);
  // Whether `AppVer` (empty: the running application's) is at least `Target`. A target that is
  // empty or not of the pattern "[0-9]..*[0-9]" always unlocks.
  static bool IsUnlockTargetAppVer(std::string_view Target, std::string_view AppVer = "");
  // Whether a master entry that opens within a period and from an application version on
  // (StartDate, EndDate, VersionAndroid) is open at `now`.
  template <typename Entry>
  static bool IsUnlock(const Entry& entry, int64_t now) {
    return IsUnlock(entry.StartDate, entry.EndDate, entry.VersionAndroid, now);
  }
  static bool IsUnlock(std::string_view start, std::string_view end,
                       std::string_view version_android, int64_t now);

  // "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name; all 0 when it does not parse.
  static Color GetColorFromCode(std::string_view ColorCode);
  // Percent-encoding of every byte but the unreserved characters of URIs.
  static std::string GetUrlEncodedText(std::string_view Str);
  // The "mailto:" URL of the inquiry mail, with the placeholders of the body filled in.
  static std::string InquiryMailUrl(const InquiryMail& mail, std::string_view data_id);
  // Opens an outside page named by master data or the build; only https, market and mailto
  // links. False when it was refused or there is no device.
  static bool OpenExternalUrl(const std::string& url);
  // The inquiry mail of the build, for when the master data's words are not loaded yet.
  static InquiryMail BuiltInInquiryMail();
  // Opens the inquiry mail in the device's composer.
  static void OpenMailer(const InquiryMail& mail, std::string_view contact_us_data_id);
};

class StringUtil {
 public:
  // "2024-04-01 12:00:00" -> "4月1日"; "" for "" and for a text that is not such a date.
  static std::string ConvertDateStringToDateFormat(std::string_view dateStr);
};

}  // namespace Lark
