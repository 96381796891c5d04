/*
 * Collects helpers that turn outside text and numbers into values the game can use: user IDs,
 * versions, colours, dates, mail links and external links. Most are independent of each other and
 * keep no state. The version check parses both sides with ParseVer, and OpenMailer passes the link
 * built by InquiryMailUrl to the device. Unreadable text mostly yields a default or empty result,
 * whereas a failing random source throws.
 */
#include "common/KTUtil.h"

#include <openssl/rand.h>
#include <cmath>

#include <array>
#include <cctype>
#include <charconv>
#include <limits>
#include <stdexcept>

#include "common/KTAppVersion.h"
#include "common/MasterDate.h"
#include "lark/BuildSettings.h"
#include "platform/core/Encoding.h"
#include "platform/core/Log.h"
#include "platform/os/Device.h"

namespace Lark {
namespace {

// Reads the digits at the front and ignores the rest: "12b" gives 12. No leading digit, or a
// number too large for int, gives 0.
int LeadingNumber(std::string_view part) {
  size_t i = 0;
  while (i < part.size() && part[i] >= '0' && part[i] <= '9') ++i;
  int out = 0;
  auto [p, ec] = std::from_chars(part.data(), part.data() + i, out);
  (void)p;
  return ec == std::errc() ? out : 0;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// expanded again. `from` must not be empty, or the loop would not end.
void Replace(std::string& s, std::string_view from, std::string_view to) {
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) {
    s.replace(p, from.size(), to);
  }
}

}  // namespace

// Clamps before the cast, because converting an out-of-range value to int is undefined. The
// comparison uses double, which holds both int limits exactly, while float would round the upper
// one. So -1.7 gives -1 and 3e9 gives the largest int.
int KTUtil::TruncToInt(float v, int nan_value) {
  if (std::isnan(v)) return nan_value;
  double t = std::trunc(static_cast<double>(v));
  if (t >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (t <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(t);
}

std::string KTUtil::GenerateUserID(int Length) {
  std::string out;
  if (Length <= 0) return out;
  constexpr unsigned n = kUserIDAlphabet.size();
  // The largest multiple of n that fits in 256. With 36 letters it would be 252: bytes 0 to 251
  // hit each letter seven times, and 252 to 255 are skipped.
  constexpr unsigned limit = 256 / n * n;  // bytes at or above this would favour some letters
  std::array<unsigned char, 64> buf{};
  while (out.size() < static_cast<size_t>(Length)) {
    if (RAND_bytes(buf.data(), static_cast<int>(buf.size())) != 1) {
      // Without a secure source there is no acceptable ID; the caller must not get a weak one.
      throw std::runtime_error("no secure random source");
    }
    for (unsigned char b : buf) {
      if (b >= limit) continue;
      out += kUserIDAlphabet[b % n];
      // Leaves the rest of the buffer unused once the ID is full. If skipped bytes leave it short,
      // the outer loop draws a new buffer.
      if (out.size() == static_cast<size_t>(Length)) break;
    }
  }
  return out;
}

// Missing parts stay 0 and a fourth part is ignored: "1.12" gives 1, 12, 0.
void KTUtil::ParseVer(std::string_view BaseStr, int& Major, int& Minor, int& Patch) {
  int* outs[3] = {&Major, &Minor, &Patch};
  for (int* o : outs) *o = 0;
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    size_t dot = BaseStr.find('.', start);
    *outs[i] = LeadingNumber(BaseStr.substr(
        start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
}

// True when the app is at least at the target version. An empty AppVer stands for the running app,
// and a target that does not look like a version, such as "" or "10", sets no limit.
bool KTUtil::IsUnlockTargetAppVer(std::string_view Target, std::string_view AppVer) {
  std::string app = AppVer.empty() ? KTAppVersion::GetAppVersion() : std::string(AppVer);
  size_t first = Target.find_first_of("0123456789");
  size_t last = Target.find_last_of("0123456789");
  // "[0-9]..*[0-9]" somewhere in the text: two digits at least two places apart.
  if (Target.empty() || first == std::string_view::npos || last - first < 2) return true;
  int t[3], a[3];
  ParseVer(Target, t[0], t[1], t[2]);
  ParseVer(app, a[0], a[1], a[2]);
  for (int i = 0; i < 3; ++i) {
    // The first differing part decides, compared as numbers: 1.10.0 passes a target of 1.9.0
    // because 10 is greater than 9, though as text it would sort lower.
    if (a[i] != t[i]) return a[i] > t[i];
  }
  return true;
}

// Both conditions must hold: `now` lies inside the period and the running app is new enough.
bool KTUtil::IsUnlock(std::string_view start, std::string_view end,
                      std::string_view version_android, int64_t now) {
  return MasterDate::IsInsidePeriod(start, end, now) &&
         IsUnlockTargetAppVer(version_android, KTAppVersion::GetAppVersion());
}

// Accepts a colour name in any letter case, or "#" with 3, 4, 6 or 8 hex digits, where the fourth
// component is alpha and defaults to 1. Anything else gives a default Color.
Color KTUtil::GetColorFromCode(std::string_view code) {
  struct Named {
    const char* name;
    Color c;
  };
  static const Named kNames[] = {
      {"red", {1, 0, 0, 1}},
      {"cyan", {0, 1, 1, 1}},
      {"blue", {0, 0, 1, 1}},
      {"darkblue", {0, 0, 160 / 255.f, 1}},
      {"lightblue", {173 / 255.f, 216 / 255.f, 230 / 255.f, 1}},
      {"purple", {128 / 255.f, 0, 128 / 255.f, 1}},
      {"yellow", {1, 1, 0, 1}},
      {"lime", {0, 1, 0, 1}},
      {"fuchsia", {1, 0, 1, 1}},
      {"magenta", {1, 0, 1, 1}},
      {"white", {1, 1, 1, 1}},
      {"silver", {192 / 255.f, 192 / 255.f, 192 / 255.f, 1}},
      {"grey", {128 / 255.f, 128 / 255.f, 128 / 255.f, 1}},
      {"gray", {128 / 255.f, 128 / 255.f, 128 / 255.f, 1}},
      {"black", {0, 0, 0, 1}},
      {"orange", {1, 165 / 255.f, 0, 1}},
      {"brown", {165 / 255.f, 42 / 255.f, 42 / 255.f, 1}},
      {"maroon", {128 / 255.f, 0, 0, 1}},
      {"green", {0, 128 / 255.f, 0, 1}},
      {"olive", {128 / 255.f, 128 / 255.f, 0, 1}},
      {"navy", {0, 0, 128 / 255.f, 1}},
      {"teal", {0, 128 / 255.f, 128 / 255.f, 1}},
      {"aqua", {0, 1, 1, 1}},
  };
  if (code.empty()) return {};
  if (code[0] != '#') {
    std::string lower(code);
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const auto& n : kNames) {
      if (lower == n.name) return n.c;
    }
    return {};
  }
  std::string_view hex = code.substr(1);
  // Checks all digits first, so the lambdas below never calculate with Hex's -1.
  for (char c : hex) {
    if (Hex(c) < 0) return {};
  }
  auto pair = [&](size_t i) { return (Hex(hex[i]) * 16 + Hex(hex[i + 1])) / 255.f; };
  // A single digit stands for itself doubled: 8 means 88, which is 8 * 16 + 8 = 8 * 17 = 136.
  auto single = [&](size_t i) { return Hex(hex[i]) * 17 / 255.f; };
  switch (hex.size()) {
    case 3:
      return {single(0), single(1), single(2), 1};
    case 4:
      return {single(0), single(1), single(2), single(3)};
    case 6:
      return {pair(0), pair(2), pair(4), 1};
    case 8:
      return {pair(0), pair(2), pair(4), pair(6)};
    default:
      return {};
  }
}

std::string KTUtil::GetUrlEncodedText(std::string_view s) {
  return plat::encoding::PercentEncode(s);
}

// Placeholders are filled before the encoding, so that a space or "&" in a device name is encoded
// with the body and cannot cut it short. Without a device, the system and model stay empty.
std::string KTUtil::InquiryMailUrl(const InquiryMail& mail, std::string_view data_id) {
  std::string body = mail.body;
  auto* dev = plat::os::Current();
  Replace(body, "{os_name}", dev ? dev->OsDescription() : "");
  Replace(body, "{app_version}", KTAppVersion::GetAppVersion());
  Replace(body, "{model}", dev ? dev->DeviceModel() : "");
  Replace(body, "{data_id}", data_id);
  return "mailto:" + mail.recipient + "?subject=" + GetUrlEncodedText(mail.subject) +
         "&body=" + GetUrlEncodedText(body);
}

InquiryMail KTUtil::BuiltInInquiryMail() {
  InquiryMail m;
  m.recipient = Lark::build::kInquiryMailAddress;
  m.subject = "【Larkへのお問い合わせ】";
  m.body =
      "ご利用ありがとうございます。\n内容を下記に記載ください。\n\n※ドメイン指定などのメール受信設"
      "定を"
      "している場合、カスタマーセンターからの返信が受信できない場合がございます。\n「@" +
      std::string(Lark::build::kInquiryMailDomain) +
      "」からのメールを受信できるよう設定をお願いします。エラーメールで返ってくることが多数ございま"
      "すので、"
      "必ずご確認ください。\n\n\n\n・お問い合わせ内容\n\n\n\n\n\n---------------------\n"
      "ご利用機種のOSバージョン: {os_name}\nアプリバージョン: {app_version}\nご利用機種名: "
      "{model}\n"
      "お問い合わせデータID: {data_id}\n---------------------";
  return m;
}

void KTUtil::OpenMailer(const InquiryMail& mail, std::string_view contact_us_data_id) {
  auto* dev = plat::os::Current();
  if (!dev) {
    plat::log::Error("cannot open the mail composer: no device");
    return;
  }
  dev->OpenUrl(InquiryMailUrl(mail, contact_us_data_id));
}

// Returns true once the link is handed to the device, which does not tell whether anything opened.
// A refused scheme or a missing device gives false.
bool KTUtil::OpenExternalUrl(const std::string& url) {
  auto scheme_is = [&url](std::string_view s) {
    if (url.size() <= s.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != s[i]) return false;
    return true;
  };
  if (!(scheme_is("https://") || scheme_is("market://") || scheme_is("mailto:"))) {
    plat::log::Error("a link of master data was not opened: only https, market and mailto");
    return false;
  }
  auto* dev = plat::os::Current();
  if (!dev) return false;
  dev->OpenUrl(url);
  return true;
}

// Drops the time and the year: "2024-3-05 10:00:00" becomes "3月5日", the leading zero lost by going
// through int. Text without two dashes or with a part that is not a number gives an empty string.
std::string StringUtil::ConvertDateStringToDateFormat(std::string_view dateStr) {
  std::string_view date = dateStr.substr(0, dateStr.find(' '));
  size_t a = date.find('-');
  if (a == std::string_view::npos) return "";
  size_t b = date.find('-', a + 1);
  if (b == std::string_view::npos) return "";
  std::string_view month = date.substr(a + 1, b - a - 1);
  // A third dash, if present, ends the day; otherwise the day runs to the end of the date.
  size_t c = date.find('-', b + 1);
  std::string_view day = date.substr(b + 1, c == std::string_view::npos ? c : c - b - 1);
  auto number = [](std::string_view s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole part has to be consumed, so "5x" fails instead of passing as 5.
    return !s.empty() && ec == std::errc() && p == s.data() + s.size() && out >= 0;
  };
  int m = 0, d = 0;
  if (!number(month, m) || !number(day, d)) return "";
  return std::to_string(m) + "月" + std::to_string(d) + "日";
}

}  // namespace Lark
