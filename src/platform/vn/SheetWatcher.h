// Notices when a writer saves a sheet: the files of a scenario folder (and its sub-folders) by
// size and modification time, compared at each look. Looking reads only the folder's entries,
// so the owner may look a few times a second.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace plat::vn {

class SheetWatcher {
 public:
  // Takes the folder's state now; changes from here on count.
  explicit SheetWatcher(std::string folder);

  // True when a sheet was written, added or removed since the last look.
  bool Changed();
  const std::string& Folder() const { return folder_; }

 private:
  struct Stamp {
    uintmax_t size = 0;
    int64_t mtime = 0;
    bool operator==(const Stamp&) const = default;
  };
  std::map<std::string, Stamp> Scan() const;

  std::string folder_;
  std::map<std::string, Stamp> stamps_;
};

}  // namespace plat::vn
