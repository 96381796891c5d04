#include "platform/os/Device.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "support/DataFixture.h"
#include "support/TempDir.h"

namespace Lark::test {
namespace {

using Lark::test::TempDir;

TEST(DesktopDevice, RecordsOutwardCallsAsJsonLinesAndQuitsTheEngine) {
  TempDir dir;
  plat::Engine engine;
  auto& dev = engine.Install<plat::os::Device>(std::make_unique<plat::os::DesktopDevice>(
      plat::os::DesktopConfig{dir.Path(), "", "", "", "jp.test"}));
  EXPECT_EQ(plat::os::Current(), &dev);
  // The quote in the address has to be escaped in the record, or the line would not parse as JSON
  // below.
  dev.OpenUrl("https://example.invalid/a\"b");
  dev.OpenUrl("mailto:x@example.invalid?subject=hi");
  // A parameter named "event" must not replace the record's own "event" field, so parameters are
  // expected in an object of their own.
  dev.AnalyticsEvent("SelectedED", {{"event", "spoof"}, {"chara", "1"}});
  dev.SubscribeTopic("common");
  EXPECT_FALSE(engine.QuitRequested());
  dev.Quit();
  EXPECT_TRUE(engine.QuitRequested());

  std::ifstream in(dir.Path() + "/device_events.jsonl");
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0]["event"], "open_url");
  EXPECT_EQ(lines[0]["url"], "https://example.invalid/a\"b");
  EXPECT_EQ(lines[1]["event"], "open_mail");
  EXPECT_EQ(lines[2]["event"], "analytics");
  EXPECT_EQ(lines[2]["name"], "SelectedED");
  EXPECT_EQ(lines[2]["params"]["event"], "spoof");
  EXPECT_EQ(lines[3]["topic"], "common");
  EXPECT_EQ(lines[4]["event"], "quit");
}

TEST(DesktopDevice, InstalledApplicationsComeFromTheFileOrTheSetter) {
  TempDir dir;
  plat::os::DesktopDevice dev({dir.Path(), "", "", "", "jp.test"});
  // Written after the device exists, so the list cannot have been fixed at construction. The
  // comment, the carriage return and the blank line must all be dropped, leaving one name after
  // the device's own package.
  std::ofstream(dir.Path() + "/installed_apps.txt") << "# partner apps\njp.partner.app\r\n\n";
  auto list = dev.InstalledPackages();
  ASSERT_TRUE(list.ok());
  EXPECT_EQ(*list, (std::vector<std::string>{dev.PackageName(), "jp.partner.app"}));
  // Replaces the whole list, so the device's own package is no longer in it either.
  dev.SetInstalledPackages({"only.this"});
  EXPECT_EQ(*dev.InstalledPackages(), std::vector<std::string>{"only.this"});
}

}  // namespace
}  // namespace Lark::test
