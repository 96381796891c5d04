// Device services: folders, the application version, installed applications, and the outward
// calls of a phone (open a URL or the mail composer, share, notifications, push topics,
// analytics, crash reports, quit).
//
// The game reaches the device through Current(), the Device installed in the current engine, so a
// test installs its own double. The desktop device records every outward call as one JSON line in
// "<data dir>/device_events.jsonl" and in the log; it never starts another program.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace plat::os {

// The screen in device pixels and the part of it nothing covers (a notch, rounded corners, the
// system bars), y downwards.
struct ScreenArea {
  int width = 750, height = 1334;
  int safe_x = 0, safe_y = 0, safe_w = 750, safe_h = 1334;
};

// What the share sheet reports when it closes: whether the player shared, and through what.
struct ShareResult {
  bool completed = false;
  std::string activity_type;
  std::string activity_name;
};
using ShareCallback = std::function<void(const ShareResult&)>;

class Device {
 public:
  virtual ~Device() = default;

  virtual std::string DataDir() const = 0;     // persistent, survives updates
  virtual std::string CacheDir() const = 0;    // may be cleared by the system
  virtual std::string PackageDir() const = 0;  // the installed package's files, read-only
  virtual std::string AppVersion() const = 0;  // the running package's version name
  virtual std::string PackageName() const = 0;
  virtual std::string OsDescription() const = 0;
  virtual std::string DeviceModel() const = 0;
  // Package names of the installed applications; fails when the system will not say.
  virtual Result<std::vector<std::string>> InstalledPackages() const = 0;
  // A device that cannot say has a full 9:16 screen of the design size.
  virtual ScreenArea Screen() const { return {}; }

  // "mailto:" URLs open the mail composer.
  virtual void OpenUrl(const std::string& url) = 0;
  // Opens the share sheet; `on_closed` runs on the main thread once it closes, never from
  // within the call, whether the player shared, cancelled or the sheet could not open.
  virtual void Share(const std::string& text, const std::string& url, const std::string& image_file,
                     ShareCallback on_closed) = 0;
  virtual void ScheduleNotification(int64_t delay_seconds, const std::string& title,
                                    const std::string& message) = 0;
  virtual void CancelAllNotifications() = 0;
  virtual void ClearBadge() = 0;
  virtual void SubscribeTopic(const std::string& topic) = 0;
  virtual void UnsubscribeTopic(const std::string& topic) = 0;
  virtual void AnalyticsEvent(const std::string& name,
                              const std::map<std::string, std::string>& params) = 0;
  virtual void CrashReport(const std::string& message) = 0;
  // Ends the application after the current frame.
  virtual void Quit() = 0;
};

// The device of the current engine, or null when there is no engine or none is installed.
Device* Current();

struct DesktopConfig {
  std::string data_dir;
  std::string cache_dir;    // default: data_dir + "/cache"
  std::string package_dir;  // where the packaged files are
  std::string app_version;
  std::string package_name;
};

class DesktopDevice final : public Device {
 public:
  explicit DesktopDevice(DesktopConfig config);

  std::string DataDir() const override { return config_.data_dir; }
  std::string CacheDir() const override { return config_.cache_dir; }
  std::string PackageDir() const override { return config_.package_dir; }
  std::string AppVersion() const override { return config_.app_version; }
  std::string PackageName() const override { return config_.package_name; }
  std::string OsDescription() const override;
  std::string DeviceModel() const override;
  // The lines of "<data dir>/installed_apps.txt" unless set by SetInstalledPackages, so a
  // developer can pretend a partner application is installed.
  Result<std::vector<std::string>> InstalledPackages() const override;
  void SetInstalledPackages(std::vector<std::string> packages);
  // The window (or the headless surface): a desktop has no cut-outs, so all of it is safe.
  ScreenArea Screen() const override { return screen_; }
  void SetScreen(int width, int height);

  void OpenUrl(const std::string& url) override;
  // Records the share (with the image's size, as the file may be gone once it completes) and
  // completes on the next frame as if shared.
  void Share(const std::string& text, const std::string& url, const std::string& image_file,
             ShareCallback on_closed) override;
  void ScheduleNotification(int64_t delay_seconds, const std::string& title,
                            const std::string& message) override;
  void CancelAllNotifications() override;
  void ClearBadge() override;
  void SubscribeTopic(const std::string& topic) override;
  void UnsubscribeTopic(const std::string& topic) override;
  void AnalyticsEvent(const std::string& name,
                      const std::map<std::string, std::string>& params) override;
  void CrashReport(const std::string& message) override;
  void Quit() override;

  std::string EventsFile() const;

 private:
  void Record(const std::string& kind, const std::map<std::string, std::string>& fields,
              const std::map<std::string, std::string>* params = nullptr);

  DesktopConfig config_;
  std::unique_ptr<std::vector<std::string>> installed_;
  ScreenArea screen_;
};

}  // namespace plat::os
