// A device for tests: folders under a temporary directory, a settable installed-application list,
// and every outward call recorded in memory.
#pragma once

#include <string>
#include <vector>

#include "platform/os/Device.h"

namespace Lark::test {

// Outward calls land in `calls` as one line each, starting with a short tag such as "url" or
// "notify", in the order they were made. A test can thus check order across different kinds of
// call. Quit is counted in `quits` instead.
class TestDevice final : public plat::os::Device {
 public:
  explicit TestDevice(std::string dir) : dir_(std::move(dir)) {}

  std::string DataDir() const override { return dir_; }
  std::string CacheDir() const override { return dir_ + "/cache"; }
  std::string PackageDir() const override { return dir_ + "/package"; }
  std::string AppVersion() const override { return app_version; }
  std::string PackageName() const override { return "jp.lark.test"; }
  std::string OsDescription() const override { return "TestOS 1"; }
  std::string DeviceModel() const override { return "TestPhone"; }
  // With `installed_fails` set the query itself fails, which is a different case from succeeding
  // with an empty list.
  plat::Result<std::vector<std::string>> InstalledPackages() const override {
    if (installed_fails) return plat::Fail("no answer");
    return installed;
  }
  void OpenUrl(const std::string& url) override { calls.push_back("url " + url); }
  // The sheet stays open until the test closes it through `share_closed`.
  void Share(const std::string& text, const std::string&, const std::string& image,
             plat::os::ShareCallback on_closed) override {
    // The image is appended only when there is one: "share hi" without, "share hi a.png" with it.
    // The second argument is not recorded.
    calls.push_back("share " + text + (image.empty() ? "" : " " + image));
    // Only the latest callback is held, so a second Share replaces the first one's.
    share_closed = std::move(on_closed);
  }
  // Delay and title are recorded; the last argument is dropped.
  void ScheduleNotification(int64_t delay, const std::string& title, const std::string&) override {
    calls.push_back("notify " + std::to_string(delay) + " " + title);
  }
  void CancelAllNotifications() override { calls.push_back("cancel"); }
  void ClearBadge() override { calls.push_back("badge"); }
  void SubscribeTopic(const std::string& t) override { calls.push_back("sub " + t); }
  void UnsubscribeTopic(const std::string& t) override { calls.push_back("unsub " + t); }
  void AnalyticsEvent(const std::string& name,
                      const std::map<std::string, std::string>& params) override {
    // The map yields its keys in sorted order, so the line doesn't depend on how the parameters
    // were added: event "buy" with b=2 and a=1 becomes "event buy a=1 b=2".
    std::string call = "event " + name;
    for (const auto& [k, v] : params) call += " " + k + "=" + v;
    calls.push_back(call);
  }
  void CrashReport(const std::string& m) override { calls.push_back("crash " + m); }
  // Returns to the caller, so the test process goes on and code after the call still runs.
  void Quit() override { ++quits; }
  plat::os::ScreenArea Screen() const override { return screen; }

  std::string app_version = "1.0.0";
  std::vector<std::string> installed;
  bool installed_fails = false;
  std::vector<std::string> calls;
  plat::os::ShareCallback share_closed;
  int quits = 0;
  plat::os::ScreenArea screen;

 private:
  std::string dir_;
};

}  // namespace Lark::test
