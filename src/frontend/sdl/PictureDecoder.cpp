/*
 * Decodes queued picture files on one worker thread and keeps the results until they are taken or
 * pushed out. A path moves from jobs_ through busy_ to done_, with order_ and pixels_ kept in step
 * with done_, all under mu_. A failed decode leaves no entry, so Take returns null for it.
 */
#include "frontend/sdl/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

namespace Lark::frontend {

void SurfaceDeleter::operator()(SDL_Surface* s) const {
  SDL_FreeSurface(s);
}

namespace {
int64_t Pixels(const SDL_Surface* s) {
  return s ? static_cast<int64_t>(s->w) * s->h : 0;
}
}  // namespace

PictureDecoder::~PictureDecoder() {
  {
    // The flag is set under the lock so the worker cannot miss it between its check and its wait.
    // A decode in progress is finished before the join returns.
    std::lock_guard lock(mu_);
    stop_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  if (worker_) SDL_WaitThread(worker_, nullptr);
}

bool PictureDecoder::Has(const std::string& path) {
  std::lock_guard lock(mu_);
  return busy_ == path || done_.count(path) ||
         std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.path == path; });
}

void PictureDecoder::Queue(const std::string& path, std::vector<uint8_t> bytes) {
  // Has locks mu_ itself and the mutex is not recursive, so this call must stay outside the locked
  // block.
  if (Has(path)) return;
  {
    std::lock_guard lock(mu_);
    jobs_.push_back({path, std::move(bytes)});
    // Started on first use: a renderer that is never asked ahead keeps no thread.
    if (!worker_) worker_ = SDL_CreateThread(&PictureDecoder::Run, "pictures", this);
  }
  wake_.notify_one();
}

SurfacePtr PictureDecoder::Take(const std::string& path) {
  std::lock_guard lock(mu_);
  auto it = done_.find(path);
  if (it == done_.end()) return nullptr;
  SurfacePtr s = std::move(it->second);
  pixels_ -= Pixels(s.get());
  done_.erase(it);
  order_.erase(std::find(order_.begin(), order_.end(), path));
  return s;
}

int PictureDecoder::Run(void* self) {
  static_cast<PictureDecoder*>(self)->Work();
  return 0;
}

void PictureDecoder::Work() {
  std::unique_lock lock(mu_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    if (stop_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = job.path;
    // Decoding runs unlocked so that Queue and Take need not wait for it; busy_ lets Has still
    // find the path.
    lock.unlock();
    SurfacePtr s;
    if (SDL_RWops* rw = SDL_RWFromConstMem(job.bytes.data(), static_cast<int>(job.bytes.size())))
      s.reset(IMG_Load_RW(rw, 1));
    lock.lock();
    busy_.clear();
    if (!s) continue;  // the frame that needs it tries again and says why it failed
    pixels_ += Pixels(s.get());
    done_[job.path] = std::move(s);
    order_.push_back(job.path);
    // The pixel limit spares the last picture: with the default of 16,000,000, a lone 5000x4000
    // one stays.
    while (order_.size() > keep_ || (pixels_ > keep_pixels_ && order_.size() > 1)) {
      auto old = done_.find(order_.front());
      pixels_ -= Pixels(old->second.get());
      done_.erase(old);
      order_.pop_front();
    }
  }
}

}  // namespace Lark::frontend
