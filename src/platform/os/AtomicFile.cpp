/*
 * Writes a file by filling a temporary beside it, flushing that to disk, then renaming it over the
 * target, so a reader of the target finds the old bytes or the new ones. An AtomicFile goes
 * through Create, Write, Flush and Commit, and its destructor removes what was neither committed
 * nor kept. Free functions split the same work in two, WriteTemporary then CommitTemporary, for
 * callers that check the bytes in between. A full disk met while writing sets a process-wide flag
 * that stays until TakeStorageFull reads it.
 */
#include "platform/os/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace plat::os {
namespace fs = std::filesystem;

namespace {

std::atomic<bool> g_storage_full{false};
std::atomic<int> g_simulated_write_error{0};

// A bare name has no parent, so "save.json" gives "." and "data/save.json" gives "data".
std::string FolderOf(const std::string& path) {
  fs::path p(path);
  return p.has_parent_path() ? p.parent_path().string() : ".";
}

// A rename is only durable once the folder's entry is on disk too.
int FlushFolder(const std::string& path) {
  int dfd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return errno;
  // errno is taken before close, which could overwrite it.
  int rc = ::fsync(dfd) == 0 ? 0 : errno;
  ::close(dfd);
  return rc;
}

// Decides by name alone. A file called just ".tmp" or ".part" does not count, because something
// must stand before the suffix.
bool IsStale(const std::string& name) {
  auto ends = [&](std::string_view s) {
    return name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
  };
  if (ends(".tmp") || ends(".part")) return true;
  // mkstemp's "<name>.tmpXXXXXX" of earlier builds.
  size_t at = name.rfind(".tmp");
  // 10 is the four characters of ".tmp" plus six random ones: in "a.tmpAb12Cd" the size is 11 and
  // `at` is 1, so it passes.
  if (at == std::string::npos || at == 0 || name.size() - at != 10) return false;
  for (size_t i = at + 4; i < name.size(); ++i) {
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

}  // namespace

bool IsStorageFullError(int error) {
  return error == ENOSPC || error == EDQUOT;
}

void SimulateWriteErrorForTesting(int error) {
  g_simulated_write_error = error;
}

void NoteStorageFull() {
  g_storage_full = true;
}

bool TakeStorageFull() {
  // Reads and clears in one step, so a note made by another thread in between is not lost.
  return g_storage_full.exchange(false);
}

std::string TemporaryOf(const std::string& path) {
  return path + ".tmp";
}

AtomicFile::AtomicFile(std::string path, std::string temporary, int fd, uint64_t dev, uint64_t ino)
    : path_(std::move(path)), temporary_(std::move(temporary)), fd_(fd), dev_(dev), ino_(ino) {}

AtomicFile::AtomicFile(AtomicFile&& o) noexcept
    : path_(std::move(o.path_)),
      temporary_(std::move(o.temporary_)),
      fd_(o.fd_),
      dev_(o.dev_),
      ino_(o.ino_),
      flushed_(o.flushed_),
      done_(o.done_),
      kept_(o.kept_) {
  // The moved-from object must neither close the descriptor nor remove the temporary, which now
  // belong to the new one.
  o.fd_ = -1;
  o.done_ = true;
}

AtomicFile::~AtomicFile() {
  // Discard runs before the close: while the descriptor is open its inode number cannot pass to
  // another file, so the identity check there holds.
  if (!done_ && !kept_) Discard();
  if (fd_ >= 0) ::close(fd_);
}

Result<AtomicFile> AtomicFile::Create(std::string path) {
  std::string tmp = TemporaryOf(path);
  std::error_code ec;
  // An error here is not reported on its own; the open below then fails and carries the message.
  if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);
  // A fresh file, never one that an abandoned writer still holds open.
  ::unlink(tmp.c_str());
  // O_EXCL makes the open fail if another writer created the name since the unlink, rather than
  // share its file.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    int e = errno;
    if (IsStorageFullError(e)) NoteStorageFull();
    return Fail((IsStorageFullError(e) ? "storage is full: cannot create " : "cannot create ") +
                tmp + ": " + std::strerror(e));
  }
  // Device and inode identify this very file, so Discard can later tell it from another one under
  // the same name.
  struct stat st {};
  ::fstat(fd, &st);
  return AtomicFile(std::move(path), std::move(tmp), fd, static_cast<uint64_t>(st.st_dev),
                    static_cast<uint64_t>(st.st_ino));
}

// The common end of a failed step: notes a full disk, removes the temporary and builds the
// message. `error` is passed by value, so the cleanup cannot change it through errno.
Result<void> AtomicFile::Failed(const std::string& what, int error) {
  if (IsStorageFullError(error)) NoteStorageFull();
  Discard();
  return Fail((IsStorageFullError(error) ? "storage is full: cannot " : "cannot ") + what + " " +
              path_ + ": " + std::strerror(error));
}

Result<void> AtomicFile::Write(const void* data, size_t size) {
  if (fd_ < 0 || flushed_) return Fail("cannot write " + path_ + ": it is closed");
  if (int e = g_simulated_write_error.load()) return Failed("write", e);
  const auto* p = static_cast<const uint8_t*>(data);
  size_t done = 0;
  // write may take fewer bytes than asked: if 4 of 10 go out, the next round sends 6 from p + 4. A
  // signal just repeats the call, and a result of 0 becomes EIO so the loop cannot spin. Size 0
  // succeeds without a write.
  while (done < size) {
    ssize_t n = ::write(fd_, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Failed("write", n < 0 ? errno : EIO);
    done += static_cast<size_t>(n);
  }
  return {};
}

Result<void> AtomicFile::Flush() {
  if (flushed_) return {};
  if (fd_ < 0) return Fail("cannot flush " + path_ + ": it is closed");
  if (::fsync(fd_) != 0) return Failed("flush", errno);
  int fd = fd_;
  // Cleared before the close, so the destructor does not close the same number again, which might
  // by then be another file.
  fd_ = -1;
  // Space may only be found missing when the last blocks are written out.
  if (::close(fd) != 0) return Failed("flush", errno);
  flushed_ = true;
  return {};
}

Result<void> AtomicFile::Commit() {
  if (auto r = Flush(); !r) return r;
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) return Failed("replace", errno);
  // The temporary's name is gone after the rename, so the destructor has nothing to remove. An
  // error from here on means the new file is in place but its folder entry may not be on disk.
  done_ = true;
  if (int e = FlushFolder(path_); e != 0) {
    if (IsStorageFullError(e)) NoteStorageFull();
    return Fail("cannot flush the folder of " + path_ + ": " + std::strerror(e));
  }
  return {};
}

void AtomicFile::Discard() {
  // Makes a second call harmless and protects a committed file. Keep is not consulted: it holds
  // back the destructor, not an explicit Discard.
  if (done_) return;
  done_ = true;
  struct stat now {};
  // Only the temporary this object made: a later writer may have made its own under the name.
  if (::stat(temporary_.c_str(), &now) == 0 && static_cast<uint64_t>(now.st_dev) == dev_ &&
      static_cast<uint64_t>(now.st_ino) == ino_)
    ::unlink(temporary_.c_str());
}

Result<void> WriteFileAtomically(const std::string& path, std::string_view bytes) {
  auto f = AtomicFile::Create(path);
  if (!f) return Fail(f.error());
  if (auto r = f->Write(bytes.data(), bytes.size()); !r) return r;
  return f->Commit();
}

Result<void> WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  return WriteFileAtomically(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Result<void> WriteTemporary(const std::string& path, const std::vector<uint8_t>& bytes) {
  auto f = AtomicFile::Create(path);
  if (!f) return Fail(f.error());
  if (auto r = f->Write(bytes.data(), bytes.size()); !r) return r;
  if (auto r = f->Flush(); !r) return r;
  // Without this the destructor would remove the temporary as `f` goes out of scope. An earlier
  // return leaves it unset, so a failed write is cleaned up.
  f->Keep();
  return {};
}

Result<void> CommitTemporary(const std::string& path, FolderFlush flush) {
  const std::string tmp = TemporaryOf(path);
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    // Saved before the unlink, which may change errno. The temporary goes too, so a failed commit
    // has to start again from the bytes.
    int e = errno;
    ::unlink(tmp.c_str());
    return Fail("cannot rename into " + path + ": " + std::strerror(e));
  }
  return flush == FolderFlush::Now ? FlushFolderOf(path) : Result<void>{};
}

Result<bool> MoveInUnlessPresent(const std::string& from, const std::string& path) {
  // A link never replaces its target.
  int e = ::link(from.c_str(), path.c_str()) == 0 ? 0 : errno;
  ::unlink(from.c_str());
  // The name was taken: the existing file is untouched and `from` is already removed, which counts
  // as a normal outcome and not an error.
  if (e == EEXIST) return false;
  if (e != 0) return Fail("cannot move into " + path + ": " + std::strerror(e));
  if (auto r = FlushFolderOf(path); !r) return Fail(r.error());
  return true;
}

Result<void> FlushFolderOf(const std::string& path) {
  if (int e = FlushFolder(path); e != 0)
    return Fail("cannot flush the folder of " + path + ": " + std::strerror(e));
  return {};
}

void DiscardTemporary(const std::string& path) {
  ::unlink(TemporaryOf(path).c_str());
}

void KeepPrivate(const std::string& path) {
  struct stat st {};
  // Drops the group and other bits and adds none to the owner: 0644 becomes 0600, 0755 becomes
  // 0700. A file that is already private is not touched.
  if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0)
    ::chmod(path.c_str(), st.st_mode & 0700);
}

int RemoveStaleTemporaries(const std::string& dir, bool recursive,
                           const std::function<bool(const std::string&)>& keep) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return 0;
  // Paths are collected first and removed after the walk, so the folder does not change under its
  // iterator.
  std::vector<fs::path> stale;
  auto consider = [&](const fs::directory_entry& e) {
    std::error_code e2;
    // `keep` is asked just about regular files whose names already look stale.
    if (e.is_regular_file(e2) && IsStale(e.path().filename().string()) &&
        !(keep && keep(e.path().string())))
      stale.push_back(e.path());
  };
  if (recursive) {
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) consider(e);
  } else {
    for (const auto& e : fs::directory_iterator(dir, ec)) consider(e);
  }
  int removed = 0;
  for (const auto& p : stale) {
    if (fs::remove(p, ec)) ++removed;
  }
  return removed;
}

}  // namespace plat::os
