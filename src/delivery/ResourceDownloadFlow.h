// The two drivers of the content download: the title's start (the size confirmation, the
// launch loading screen while the files download, then the boot goes on) and the prologue of a
// first start (the list the title prepared downloads while the story plays).
//
// Unlike a download that only hides its screen on a failure, the title's run shows the network
// error popup and tries again from where it stopped: the files already saved are not fetched
// again and a file cut off continues from its received bytes.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Lark {

// What the flow shows while files download (the launch loading screen). Calls may come after
// the screen's scene has gone: an implementation checks that its view still exists.
class ResourceDownloadView {
 public:
  virtual ~ResourceDownloadView() = default;
  // Hidden, texts empty, bar at 0.
  virtual void Init() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void UpdateProgress(long long current, long long max) = 0;
};

struct ResourceDownloadFlow {
  using Callback = std::function<void()>;

  // The content server's address followed by "resources/prd/".
  static std::string ResourceBaseUrl();

  // The title's download. `on_finished` continues the boot: after a complete run, or at once
  // when a player still before the home screen confirms (the prologue downloads the list).
  // `reload_title` runs when the player declines.
  static void StartAtTitle(std::shared_ptr<ResourceDownloadView> view, Callback on_finished,
                           Callback reload_title);

  // The prologue's download: the list the title prepared (or, when it prepared none and one
  // is due, a new one, without asking). `on_finished` runs once the download no longer holds
  // the prologue: complete, nothing to do, or given up after a few silent retries (the next
  // title start then downloads the rest). `view` gets the progress while hidden; the story
  // shows it when it ends before the download, and the flow hides it at the end.
  static void StartForPrologue(std::shared_ptr<ResourceDownloadView> view, Callback on_finished);
  // Retries of a failed prologue download before it gives up, and the pause before each.
  static constexpr int PrologueRetries = 3;
  static constexpr double PrologueRetryWait = 3;
};

}  // namespace Lark
