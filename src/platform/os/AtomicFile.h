// Every file the game writes goes through here: the bytes go to a temporary beside the target,
// are flushed to disk, and the temporary is renamed over the target, the folder flushed after;
// each step is checked. A crash leaves the old file or the new one, never a mix, and at most a
// temporary, which RemoveStaleTemporaries clears when the store that owns the folder opens.
// Files are created readable and writable by their owner only (0600).
//
// A write that fails because the storage is full says so in its message and is remembered
// (TakeStorageFull), so the game can tell the player to free space instead of offering a retry
// of the network.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace plat::os {

// Where a writer of `path` keeps its bytes until they take their place: path + ".tmp".
std::string TemporaryOf(const std::string& path);

// One file written through its temporary. Not thread-safe; one object per writer.
class AtomicFile {
 public:
  // A fresh temporary of `path` (an older one left by a killed writer is replaced).
  static Result<AtomicFile> Create(std::string path);
  AtomicFile(AtomicFile&& o) noexcept;
  AtomicFile& operator=(AtomicFile&& o) = delete;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  // Removes the temporary unless it was committed or kept.
  ~AtomicFile();

  Result<void> Write(const void* data, size_t size);
  // The bytes on disk and the temporary closed; it stays where it is.
  Result<void> Flush();
  // Flush, then the temporary renamed over the target and the folder flushed.
  Result<void> Commit();
  // Leaves the flushed temporary for CommitTemporary, once its bytes are checked.
  void Keep() { kept_ = true; }
  // Removes the temporary now, when it is still the one this object made.
  void Discard();

  const std::string& Path() const { return path_; }
  const std::string& Temporary() const { return temporary_; }

 private:
  AtomicFile(std::string path, std::string temporary, int fd, uint64_t dev, uint64_t ino);
  Result<void> Failed(const std::string& what, int error);
  std::string path_, temporary_;
  int fd_ = -1;
  uint64_t dev_ = 0, ino_ = 0;
  bool flushed_ = false, done_ = false, kept_ = false;
};

Result<void> WriteFileAtomically(const std::string& path, std::string_view bytes);
Result<void> WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);
// The first half: the temporary written and flushed, the target untouched.
Result<void> WriteTemporary(const std::string& path, const std::vector<uint8_t>& bytes);
// The second half: the temporary renamed over the target, the folder flushed. A writer of many
// files in few folders may leave the folder to FlushFolderOf, once per folder before the file
// that vouches for them all is written: one flush of a folder costs as much as one of a file.
enum class FolderFlush { Now, Later };
Result<void> CommitTemporary(const std::string& path, FolderFlush flush = FolderFlush::Now);
// The flushed file `from` takes the name `path` unless a file has it already (false then; a
// rename would replace it); `from` goes either way, the folder is flushed after a move.
Result<bool> MoveInUnlessPresent(const std::string& from, const std::string& path);
// The folder holding `path` flushed, so the renames into it are on disk.
Result<void> FlushFolderOf(const std::string& path);
void DiscardTemporary(const std::string& path);

// Removes the temporaries that writers killed mid-write left in `dir` (and below it when
// `recursive`): our own ".tmp", the ".part" of downloads, and the older "<name>.tmpXXXXXX".
// Call it only while nothing writes there; returns how many went. A file for which `keep`
// (given its path) says so stays: a folder of downloads may hold a real file named "x.tmp".
int RemoveStaleTemporaries(const std::string& dir, bool recursive = false,
                           const std::function<bool(const std::string&)>& keep = {});

// Makes an existing file readable and writable by its owner only, as the writer creates them
// (files of earlier builds and other writers may be open to the group and others).
void KeepPrivate(const std::string& path);

// Whether a write failed because the storage was full since the last call.
void NoteStorageFull();
bool TakeStorageFull();
// ENOSPC or EDQUOT.
bool IsStorageFullError(int error);

// For tests: from now on every write of the atomic writer fails with `error`, as a full disk
// would make it; 0 ends that.
void SimulateWriteErrorForTesting(int error);

}  // namespace plat::os
