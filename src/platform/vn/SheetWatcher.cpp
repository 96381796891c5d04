/*
 * Takes a listing of the folder tree's .tsv files and compares it with the one kept from the look
 * before.
 */
#include "platform/vn/SheetWatcher.h"

#include <filesystem>

namespace plat::vn {

namespace fs = std::filesystem;

// Scan reads folder_, which is declared before stamps_ and therefore already set.
SheetWatcher::SheetWatcher(std::string folder) : folder_(std::move(folder)), stamps_(Scan()) {}

std::map<std::string, SheetWatcher::Stamp> SheetWatcher::Scan() const {
  std::map<std::string, Stamp> out;
  std::error_code ec;
  fs::recursive_directory_iterator it(folder_, ec), end;
  // An error ends the walk without throwing; a missing folder gives an empty map.
  for (; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.extension() != ".tsv") continue;
    std::error_code e1, e2;
    auto size = fs::file_size(p, e1);
    auto time = fs::last_write_time(p, e2);
    if (e1 || e2) continue;  // gone between listing and looking: the next look tells
    out[p.string()] = {size, static_cast<int64_t>(time.time_since_epoch().count())};
  }
  return out;
}

bool SheetWatcher::Changed() {
  auto now = Scan();
  if (now == stamps_) return false;
  // The new state becomes the baseline, so one save is reported once.
  stamps_ = std::move(now);
  return true;
}

}  // namespace plat::vn
