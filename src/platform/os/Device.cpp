/*
 * Plays the part of a phone's device layer on a desktop: links, shares, notifications, topics,
 * analytics and crash reports are not carried out but recorded. Each such call goes through
 * Record, which logs it and appends one JSON line to device_events.jsonl in the data folder, where
 * a reader can check what the game asked for. Device facts come from uname, a text file or values
 * set by the caller.
 */
#include "platform/os/Device.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/utsname.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"

namespace plat::os {

Device* Current() {
  Engine* e = Engine::Current();
  return e ? e->Get<Device>() : nullptr;
}

DesktopDevice::DesktopDevice(DesktopConfig config) : config_(std::move(config)) {
  // An empty cache folder falls back to one inside the data folder: "data" gives "data/cache".
  // Errors in creating either are ignored, so construction does not fail over them.
  if (config_.cache_dir.empty()) config_.cache_dir = config_.data_dir + "/cache";
  std::error_code ec;
  std::filesystem::create_directories(config_.data_dir, ec);
  std::filesystem::create_directories(config_.cache_dir, ec);
}

std::string DesktopDevice::OsDescription() const {
  utsname u{};
  if (uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.release;
}

std::string DesktopDevice::DeviceModel() const {
  utsname u{};
  if (uname(&u) != 0) return "desktop";
  return std::string("desktop ") + u.machine;
}

Result<std::vector<std::string>> DesktopDevice::InstalledPackages() const {
  // A list given to SetInstalledPackages wins over the file, even when it is empty.
  if (installed_) return *installed_;
  // The game's own package comes first, so a missing file still yields a list of one. The file is
  // read afresh on each call, one package a line; blank lines and those starting with '#' are
  // skipped.
  std::vector<std::string> out{PackageName()};
  std::ifstream in(config_.data_dir + "/installed_apps.txt");
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty() && line.front() != '#') out.push_back(line);
  }
  return out;
}

void DesktopDevice::SetInstalledPackages(std::vector<std::string> packages) {
  installed_ = std::make_unique<std::vector<std::string>>(std::move(packages));
}

void DesktopDevice::SetScreen(int width, int height) {
  // A size without area is ignored and the previous screen stays.
  if (width <= 0 || height <= 0) return;
  screen_ = {width, height, 0, 0, width, height};
}

std::string DesktopDevice::EventsFile() const {
  return config_.data_dir + "/device_events.jsonl";
}

void DesktopDevice::Record(const std::string& kind,
                           const std::map<std::string, std::string>& fields,
                           const std::map<std::string, std::string>* params) {
  nlohmann::json line = nlohmann::json::object();
  for (const auto& [k, v] : fields) line[k] = v;
  if (params) line["params"] = *params;
  // Set last, so a field that happens to be called "event" cannot hide the kind of the record.
  line["event"] = kind;
  // Invalid UTF-8 is replaced, as dump would otherwise throw on it. Line breaks inside values come
  // out escaped, which keeps a record on one line.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  log::Info("device: " + text);
  // A record that only grows: appended, not replaced, but like every file of the game private.
  text += '\n';
  // The file is opened for each record, and O_APPEND puts the write at the current end. Text and
  // newline go in one write; a short one counts as failed and gives a warning, not an error to the
  // caller.
  int fd = ::open(EventsFile().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (fd >= 0) ::close(fd);
  if (!ok) log::Warn("device: cannot append to " + EventsFile());
}

void DesktopDevice::OpenUrl(const std::string& url) {
  // Searching backwards from position 0 matches at the start alone, so this is a prefix test.
  bool mail = url.rfind("mailto:", 0) == 0;
  Record(mail ? "open_mail" : "open_url", {{"url", url}});
}
void DesktopDevice::Share(const std::string& text, const std::string& url,
                          const std::string& image_file, ShareCallback on_closed) {
  std::error_code ec;
  const auto size = image_file.empty() ? 0 : std::filesystem::file_size(image_file, ec);
  // file_size reports a missing file through `ec`; its size is then recorded as "none" and the
  // share counts as not completed. A share without an image completes.
  const bool readable = !image_file.empty() && !ec;
  Record("share", {{"text", text},
                   {"url", url},
                   {"image", image_file},
                   {"image_bytes", readable ? std::to_string(size) : "none"}});
  if (!on_closed) return;
  ShareResult r;
  r.completed = image_file.empty() || readable;
  r.activity_type = r.completed ? "desktop.record" : "";
  r.activity_name = r.completed ? "device_events.jsonl" : "";
  // Posted to the main thread with its own copies, since the arguments of this call may be gone
  // when it runs.
  MainThread::Post([on_closed = std::move(on_closed), r] { on_closed(r); });
}
void DesktopDevice::ScheduleNotification(int64_t delay_seconds, const std::string& title,
                                         const std::string& message) {
  std::map<std::string, std::string> fields = {
      {"delay", std::to_string(delay_seconds)}, {"title", title}, {"message", message}};
  // When a phone would show it, on the device's own clock, so a reader can check the time.
  if (Engine* e = Engine::Current()) {
    // The clock's seconds are already local, so gmtime_r formats them without applying a zone a
    // second time: 3600 with a delay of 60 gives "1970-01-01 01:01:00". Without an engine there is
    // no clock and the field is left out.
    const std::time_t at = static_cast<std::time_t>(e->Clock().NowLocalSeconds() + delay_seconds);
    std::tm t{};
    char text[32];
    if (gmtime_r(&at, &t) && std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &t))
      fields["fires_at"] = text;
  }
  // Android 13 asks the player before the first notification; a phone's device layer requests
  // that permission here, once, and schedules nothing when refused.
  Record("notification", fields);
}
void DesktopDevice::CancelAllNotifications() {
  Record("cancel_notifications", {});
}
void DesktopDevice::ClearBadge() {
  Record("clear_badge", {});
}
void DesktopDevice::SubscribeTopic(const std::string& topic) {
  Record("subscribe", {{"topic", topic}});
}
void DesktopDevice::UnsubscribeTopic(const std::string& topic) {
  Record("unsubscribe", {{"topic", topic}});
}
void DesktopDevice::AnalyticsEvent(const std::string& name,
                                   const std::map<std::string, std::string>& params) {
  // The parameters sit in an object of their own, so their names cannot clash with "name" or
  // "event".
  Record("analytics", {{"name", name}}, &params);
}
void DesktopDevice::CrashReport(const std::string& message) {
  Record("crash", {{"message", message}});
}
void DesktopDevice::Quit() {
  // Recorded before the engine is told to quit, and also when there is no engine.
  Record("quit", {});
  if (Engine* e = Engine::Current()) e->Quit();
}

}  // namespace plat::os
