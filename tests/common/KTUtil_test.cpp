/*
 * Checks the general helpers: ID generation, version comparison, unlock periods, date text,
 * colours, URL encoding, number conversion, mail links and the opening of outside links. Most
 * tests are tables of input and expected output over functions that need no set-up. Those that
 * depend on the device install a test device, whose version and recorded calls the test can set or
 * read. MasterDate supplies the time for the unlock cases and has its own boundary test here.
 */
#include "common/KTUtil.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "common/MasterDate.h"
#include "data/MasterEntities.h"
#include "support/DataFixture.h"
#include "support/TempDir.h"

namespace Lark::test {
namespace {

using Lark::KTUtil;
using Lark::StringUtil;

TEST(KTUtil, GeneratedIDsUseOnlyUnmistakableCharactersAndAllOfThem) {
  std::set<char> seen;
  for (int i = 0; i < 200; ++i) {
    std::string id = KTUtil::GenerateUserID(12);
    ASSERT_EQ(id.size(), 12u);
    for (char c : id) {
      EXPECT_EQ(std::string("01ijloIO").find(c), std::string::npos) << id;
      EXPECT_NE(KTUtil::kUserIDAlphabet.find(c), std::string_view::npos) << id;
      seen.insert(c);
    }
  }
  EXPECT_EQ(KTUtil::kUserIDAlphabet.size(), 54u);
  // Every drawn character was checked against the alphabet of 54, so 54 different ones mean that
  // none is missing. With even draws, the chance that 2400 of them miss any character is far below
  // one in a billion.
  EXPECT_EQ(seen.size(), 54u);  // 2400 draws reach every character
  EXPECT_EQ(KTUtil::GenerateUserID(0), "");
}

// Each part is read up to its first non-digit. "v1" starts with none and gives 0, "0-rc" gives 0,
// the empty middle of "1..5" gives 0, and a part too large for an int gives 0 as well. Absent
// parts are 0 and a fourth part is ignored.
TEST(KTUtil, ParseVerReadsLeadingDigitsAndZeroesTheRest) {
  struct Case {
    const char* text;
    int major, minor, patch;
  } cases[] = {
      {"1.2.3", 1, 2, 3},  {"1.10", 1, 10, 0},    {"", 0, 0, 0},
      {"v1.2.0", 0, 2, 0}, {"1.2.0-rc", 1, 2, 0}, {"1.2.3.4", 1, 2, 3},
      {"3", 3, 0, 0},      {"1..5", 1, 0, 5},     {"99999999999.1.1", 0, 1, 1},
  };
  for (const auto& c : cases) {
    // Starting from -1 shows up any output that ParseVer fails to write.
    int a = -1, b = -1, p = -1;
    KTUtil::ParseVer(c.text, a, b, p);
    EXPECT_EQ(std::tie(a, b, p), std::tie(c.major, c.minor, c.patch)) << c.text;
  }
}

// The parts are compared as numbers from the left, so app 1.10.0 satisfies target 1.2.0 although
// it sorts lower as text. A target without a dot, such as "3" or "12", unlocks even for app 1.0.0.
// "v1.2.0" reads as 0.2.0 and so passes too.
TEST(KTUtil, VersionGateComparesNumbers) {
  struct Case {
    const char* target;
    const char* app;
    bool unlocked;
  } cases[] = {
      {"1.2.0", "1.10.0", true},   {"1.2.1", "1.2.0", false}, {"1.2.0", "1.2.0", true},
      {"2.0.0", "1.99.99", false}, {"", "0.0.1", true},       {"3", "1.0.0", true},
      {"12", "1.0.0", true},       {"v1.2.0", "1.0.0", true}, {"1.2.0-rc", "1.1.9", false},
      {"1.0", "1.0.0", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KTUtil::IsUnlockTargetAppVer(c.target, c.app), c.unlocked)
        << c.target << " vs " << c.app;
  }
}

TEST(KTUtil, IsUnlockNeedsThePeriodAndTheVersion) {
  Lark::test::TempDir dir;
  plat::Engine engine;
  auto dev = std::make_unique<Lark::test::TestDevice>(dir.Path());
  // The version is set before the move, as the engine owns the device from then on. IsUnlock is
  // given no app version, so it has to come from this device.
  dev->app_version = "1.5.0";
  engine.Install<plat::os::Device>(std::move(dev));
  int64_t now = *Lark::MasterDate::Parse("2024-4-1 12:00:00");
  // Period and version must both allow the entry: the row with 1.6.0 lies inside its period but
  // stays locked, because the app is 1.5.0. Empty texts and "null" set no limit, while an
  // unreadable start locks the entry.
  struct Case {
    const char* start;
    const char* end;
    const char* version;
    bool unlocked;
  } cases[] = {
      {"null", "", "", true},
      {"", "null", "1.5.0", true},
      {"2024-4-1 12:00:00", "", "", false},  // the start second is not yet inside
      {"2024-4-1 11:59:59", "", "", true},
      {"", "2024-4-1 12:00:00", "", true},  // the end second still is
      {"", "2024-4-1 11:59:59", "", false},
      {"2024-3-1 0:00:00", "2024-5-1 0:00:00", "1.6.0", false},
      {"garbage", "", "", false},
  };
  for (const auto& c : cases) {
    Lark::StoryEntity e;
    e.StartDate = c.start;
    e.EndDate = c.end;
    e.VersionAndroid = c.version;
    EXPECT_EQ(KTUtil::IsUnlock(e, now), c.unlocked) << c.start << " / " << c.end;
  }
}

TEST(MasterDate, NextBoundaryIsFourInTheMorning) {
  auto at = [](const char* t) { return *Lark::MasterDate::Parse(t); };
  EXPECT_EQ(Lark::MasterDate::NextBoundary(at("2024-4-1 3:59:59")), at("2024-4-1 4:00:00"));
  EXPECT_EQ(Lark::MasterDate::NextBoundary(at("2024-4-1 4:00:00")), at("2024-4-2 4:00:00"));
  EXPECT_EQ(Lark::MasterDate::NextBoundary(at("2024-12-31 23:00:00")), at("2025-1-1 4:00:00"));
  EXPECT_EQ(at("1970-1-1 0:00:00"), 0);
  // 2^31 is one more than a signed 32-bit integer can hold, so this value fails if seconds are
  // ever narrowed to int.
  EXPECT_EQ(at("2038-1-19 3:14:08"), int64_t{1} << 31);
}

// Month and day lose their leading zeros, "04" and "01" becoming 4 and 1, and a time after the day
// is dropped. Text that lacks three parts joined by hyphens, or whose month is not a number, gives
// an empty string and no partial date.
TEST(StringUtil, DateTextBecomesMonthAndDay) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"2024-04-01 12:00:00", "4月1日"},
      {"2024-12-31", "12月31日"},
      {"", ""},
      {"2024/04/01 12:00:00", ""},
      {"2024-04", ""},
      {"2024-ab-01", ""},
      {"-", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringUtil::ConvertDateStringToDateFormat(c.in), c.out) << c.in;
  }
}

TEST(KTUtil, ColourCodesAndUrlEncoding) {
  EXPECT_EQ(KTUtil::GetColorFromCode("#FF0000"), (Lark::Color{1, 0, 0, 1}));
  // The last two hex digits are the alpha: 0x80 is 128, hence 128 / 255. Without them alpha is 1.
  EXPECT_EQ(KTUtil::GetColorFromCode("#0000ff80").a, 128 / 255.f);
  EXPECT_EQ(KTUtil::GetColorFromCode("#fff"), (Lark::Color{1, 1, 1, 1}));
  EXPECT_EQ(KTUtil::GetColorFromCode("red"), (Lark::Color{1, 0, 0, 1}));
  // A wrong hex digit and a wrong length both give the default colour, not a partly read one.
  EXPECT_EQ(KTUtil::GetColorFromCode("#GG0000"), Lark::Color{});
  EXPECT_EQ(KTUtil::GetColorFromCode("#12345"), Lark::Color{});
  // Encoding works on UTF-8 bytes, so "é" becomes two escapes, C3 and A9. A space becomes %20 and
  // not a plus sign, and "~" stays as it is.
  EXPECT_EQ(KTUtil::GetUrlEncodedText("a b&c=d/é~"), "a%20b%26c%3Dd%2F%C3%A9~");
}

TEST(KTUtil, SafeCallSkipsAnEmptyCallback) {
  int got = 0;
  std::function<void(int, int)> add = [&](int a, int b) { got = a + b; };
  KTUtil::SafeCall(add, 2, 3);
  EXPECT_EQ(got, 5);
  std::function<void()> none;
  KTUtil::SafeCall(none);  // nothing happens
}

// Casting a float outside the range of int, or NaN, is undefined in C++, so such values must be
// caught before the cast. Large values and infinity stop at the limits of int, NaN gives the
// fallback (7 here), and the rest are cut towards zero: -2.9 becomes -2.
TEST(KTUtil, TuningNumbersBecomeIntegersWithoutUndefinedCasts) {
  struct Case {
    float in;
    int out;
  };
  const float inf = std::numeric_limits<float>::infinity();
  for (const Case c :
       {Case{2.9f, 2}, Case{-2.9f, -2}, Case{1e20f, std::numeric_limits<int>::max()},
        Case{-1e20f, std::numeric_limits<int>::min()}, Case{inf, std::numeric_limits<int>::max()},
        Case{std::numeric_limits<float>::quiet_NaN(), 7}}) {
    EXPECT_EQ(KTUtil::TruncToInt(c.in, 7), c.out) << c.in;
  }
}

using KTUtilMailTest = DataFixture;

TEST_F(KTUtilMailTest, InquiryMailFillsThePlaceholdersAndEncodes) {
  device_->app_version = "1.2.3";
  // The placeholders are filled from the device and the given ID before encoding, so the inserted
  // values are escaped too: the brackets around the OS name appear as %28 and %29.
  std::string url = Lark::KTUtil::InquiryMailUrl(
      {"help@example.invalid", "件名", "v {app_version} on {model} ({os_name}) id {data_id}"},
      "ABC");
  // A result of 0 from rfind with position 0 means that the text starts with the given prefix.
  EXPECT_EQ(url.rfind("mailto:help@example.invalid?subject=%E4%BB%B6%E5%90%8D&body=", 0), 0u);
  EXPECT_NE(url.find("v%201.2.3%20on%20TestPhone%20%28TestOS%201%29%20id%20ABC"),
            std::string::npos);
  Lark::KTUtil::OpenMailer({"a@b", "s", "b"}, "");
  ASSERT_EQ(device_->calls.size(), 1u);
  EXPECT_EQ(device_->calls[0].rfind("url mailto:a@b", 0), 0u);
}

struct LinkCase {
  const char* url;
  bool opened;
};
class ExternalUrlTest : public DataFixture, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(ExternalUrlTest, OnlySafeSchemesOpen) {
  EXPECT_EQ(KTUtil::OpenExternalUrl(GetParam().url), GetParam().opened) << GetParam().url;
}

// The scheme is matched without regard to case and must be on a short list; plain http is not on
// it. The scheme alone is not enough either: https with nothing after it is refused.
INSTANTIATE_TEST_SUITE_P(Table, ExternalUrlTest,
                         ::testing::Values(LinkCase{"https://lark.example.invalid/store", true},
                                           LinkCase{"HTTPS://lark.example.invalid/", true},
                                           LinkCase{"market://details?id=lark", true},
                                           LinkCase{"mailto:support@lark.example.invalid", true},
                                           LinkCase{"http://lark.example.invalid/", false},
                                           LinkCase{"file:///etc/passwd", false},
                                           LinkCase{"javascript:alert(1)", false},
                                           LinkCase{"intent://x#Intent;end", false},
                                           LinkCase{"", false}, LinkCase{"https://", false}));

}  // namespace
}  // namespace Lark::test
