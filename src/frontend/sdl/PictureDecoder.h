// Decodes pictures on a worker thread ahead of the frame that first draws them, so that frame
// only turns the decoded pixels into a texture.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct SDL_Surface;
struct SDL_Thread;

namespace Lark::frontend {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

class PictureDecoder {
 public:
  // Decoded pictures nobody took are kept up to `keep` of them and `keep_pixels` pixels in all;
  // beyond that the oldest are dropped (taken later, such a picture is decoded on the spot).
  explicit PictureDecoder(size_t keep = kKeep, int64_t keep_pixels = kKeepPixels)
      : keep_(keep), keep_pixels_(keep_pixels) {}
  ~PictureDecoder();
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;

  // Decodes `bytes` (a PNG or JPEG file) on the worker; a path already queued is ignored.
  void Queue(const std::string& path, std::vector<uint8_t> bytes);
  bool Has(const std::string& path);
  // The decoded picture once the worker is done with it, else nullptr: the caller never waits
  // (it decodes the picture itself, as without a decoder). A path taken is forgotten.
  SurfacePtr Take(const std::string& path);

  // A label's backgrounds and its animated characters' parts (a few dozen small pictures each),
  // with room to spare; 64 MB of pixels at most.
  static constexpr size_t kKeep = 160;
  static constexpr int64_t kKeepPixels = 16'000'000;

 private:
  static int Run(void* self);
  void Work();

  struct Job {
    std::string path;
    std::vector<uint8_t> bytes;
  };
  std::mutex mu_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::map<std::string, SurfacePtr> done_;  // null: it could not be decoded
  std::deque<std::string> order_;           // done_, oldest first
  std::string busy_;                        // the path being decoded
  const size_t keep_;
  const int64_t keep_pixels_;
  int64_t pixels_ = 0;  // in done_
  bool stop_ = false;
  // An SDL thread: SDL frees the error text a failed decode leaves behind when it ends.
  SDL_Thread* worker_ = nullptr;
};

}  // namespace Lark::frontend
