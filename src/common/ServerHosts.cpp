/*
 * Keeps the server base in a registry slot that starts from the build's default, and joins paths
 * to it. Slashes at the seam are trimmed on both sides, so "a/" and "/b" give "a/b".
 */
#include "common/ServerHosts.h"

#include "common/SingletonRegistry.h"
#include "lark/BuildSettings.h"

namespace Lark {

namespace {
struct HostSlot {
  std::string base = Lark::build::kBackendUrl;
};
}  // namespace

std::string ServerHosts::Base() {
  return SingletonRegistry::Get().Slot<HostSlot>().base;
}

void ServerHosts::SetBase(std::string base) {
  SingletonRegistry::Get().Slot<HostSlot>().base = std::move(base);
}

std::string ServerHosts::Url(std::string_view path) {
  std::string b = Base();
  while (!b.empty() && b.back() == '/') b.pop_back();
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  return b + "/" + std::string(path);
}

}  // namespace Lark
