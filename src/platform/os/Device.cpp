#include "platform/os/Device.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/utsname.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace plat::os {

Device* Current() {
  Engine* e = Engine::Current();
  return e ? e->Get<Device>() : nullptr;
}

DesktopDevice::DesktopDevice(DesktopConfig config) : config_(std::move(config)) {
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
  if (installed_) return *installed_;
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
  line["event"] = kind;
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  log::Info("device: " + text);
  // A record that only grows: appended, not replaced, but like every file of the game private.
  text += '\n';
  int fd = ::open(EventsFile().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (fd >= 0) ::close(fd);
  if (!ok) log::Warn("device: cannot append to " + EventsFile());
}

void DesktopDevice::OpenUrl(const std::string& url) {
  bool mail = url.rfind("mailto:", 0) == 0;
  Record(mail ? "open_mail" : "open_url", {{"url", url}});
}
void DesktopDevice::Share(const std::string& text, const std::string& url,
                          const std::string& image_file) {
  Record("share", {{"text", text}, {"url", url}, {"image", image_file}});
}
void DesktopDevice::ScheduleNotification(int64_t delay_seconds, const std::string& title,
                                         const std::string& message) {
  Record("notification",
         {{"delay", std::to_string(delay_seconds)}, {"title", title}, {"message", message}});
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
  Record("analytics", {{"name", name}}, &params);
}
void DesktopDevice::CrashReport(const std::string& message) {
  Record("crash", {{"message", message}});
}
void DesktopDevice::Quit() {
  Record("quit", {});
  if (Engine* e = Engine::Current()) e->Quit();
}

}  // namespace plat::os
