// A whole game start-up in one test: an engine with the UI world, the game installed over a
// fresh data directory, and a loopback master CDN and time server whose archives are packed
// from the sample master (changed as the test needs) and whose answers can be broken per path.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Forward.h"
#include "platform/ui/Forward.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "tools/master/MasterPacker.h"

namespace plat::ads {
class Backend;
}

namespace Lark::test {

struct PathFault {
  int status = 0;         // an error status instead of the file
  bool empty = false;     // 200 without content
  double delay = 0;       // seconds before answering
  std::string body = {};  // sent instead of the file when set
};

class StartupFixture {
 public:
  StartupFixture();
  ~StartupFixture();

  // The master tables served; change them, then Publish().
  std::vector<Lark::tools::MasterSource> tables;
  Lark::tools::MasterSource& Table(const std::string& name);
  void SetVersionInfo(int game_version, const std::string& min_version, int every_time_update);
  // Packs the tables into the two archives the server answers with.
  void Publish();
  // The time server's next answers: a sealed time (with the game's packaged key) or raw text.
  void SetServerTime(long long unix_seconds, bool maintenance);
  void SetServerTimeBody(std::string body);
  // The content server: "/resources/prd/<file>" from <dir>/<file>, faults by the whole path.
  void ServeResources(std::string dir);
  void SetFault(const std::string& path, PathFault f);
  void ClearFaults();
  int Requests(const std::string& path);

  // A new process over the same data directory: fresh singletons, engine and scene. With
  // `ads` set, its adverts come from the network it makes (none otherwise).
  void Launch();
  // Whether the title downloads the released content (lark --no-download when false): only
  // the tests about the download serve it.
  bool download = false;
  std::function<std::unique_ptr<plat::ads::Backend>()> ads;
  plat::Engine& GetEngine() { return *engine_; }
  plat::ui::World& World();
  plat::ui::Node* Find(const std::string& path);
  // Presses a button node by name, waiting up to a second for it to take taps; false when it
  // is not there or not interactable by then.
  bool Press(const std::string& name);
  bool Pump(const std::function<bool()>& done, double seconds = 60);
  // The terms accepted and the title shown.
  bool ReachTitle();
  // The start-up has finished and handed over: the outgame scene shows its first screen.
  bool Initialized();
  // A player past the tutorial: the title, its tap, and the outgame's home shown.
  bool StartHome();
  std::string DataDir() const { return dir_.Path() + "/data"; }
  std::string MasterKeyText() const;
  // The topmost popup's title text, or "".
  std::string TopPopupText();

 private:
  void Shutdown();
  TempDir dir_;
  LoopbackServer server_;
  std::mutex mutex_;
  std::map<std::string, std::string> files_;
  std::map<std::string, PathFault> faults_;
  std::map<std::string, int> requests_;
  std::string resources_dir_;
  std::unique_ptr<plat::Engine> engine_;
  int scramble_ = -1;
};

}  // namespace Lark::test
