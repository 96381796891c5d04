/*
 * Runs the whole game against a local server that the test controls. The constructor loads the
 * sample master tables, sets up the server's routes, starts it and publishes the tables as two
 * archives. Launch then builds a fresh engine, world and game over the same data directory, and
 * the helpers below drive the screens by finding, pressing and pumping. Table edits reach the
 * server only through Publish. Served files, faults and request counts are shared with the
 * server's handlers, so `mutex_` guards them.
 */
#include "support/StartupFixture.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/GameSetup.h"
#include "common/SingletonRegistry.h"
#include "data/LarkStoreParam.h"
#include "data/SecureStoreUtility.h"
#include "data/master/ServerTimeData.h"
#include "game/StoryDefs.h"
#include "lark/BuildSettings.h"
#include "outgame/popup/PopupBase.h"
#include "outgame/popup/PopupController.h"
#include "outgame/screen/OutgameScreenHolder.h"
#include "platform/ads/Networks.h"
#include "platform/core/Engine.h"
#include "platform/res/ResourceSource.h"
#include "platform/savefile/SaveFile.h"
#include "platform/ui/Components.h"
#include "platform/ui/Node.h"
#include "platform/ui/SceneManager.h"
#include "platform/ui/World.h"
#include "support/TitleSteps.h"

namespace Lark::test {

namespace fs = std::filesystem;

StartupFixture::StartupFixture() {
  const std::string src = std::string(LARK_TEST_SOURCE_DIR) + "/content/master";
  std::vector<std::string> files;
  for (auto& e : fs::directory_iterator(src))
    if (e.path().extension() == ".json") files.push_back(e.path().string());
  // Directory iteration has no fixed order; sorting keeps the order of the tables the same from
  // run to run.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) tables.push_back(*Lark::tools::ReadMasterSource(f));

  // The scrambling value the game will read from its packaged data file.
  {
    const std::string dir = Lark::build::kPackageDir + std::string("/Data");
    plat::savefile::Store store(dir);
    auto key = store.GetInt(fs::absolute(dir).string() +
                            "/Data.bytes?tag=" + Lark::SecureStoreUtility::kMasterScrambleTag +
                            "&encrypt=true&password=" + Lark::build::kDataFilePassword);
    // Stays at -1 when the value is not found in the data file.
    scramble_ = key ? static_cast<int>(*key) : -1;
  }
  for (const char* p : {"/master/prd/version.json.encrypted.zip",
                        "/master/prd/game.json.encrypted.zip", "/api/ast"}) {
    std::string path = p;
    // The lock covers only the count and the copies. The delay comes after it, so a slow path does
    // not hold up other requests or the test's own calls.
    server_.Http().Get(path, [this, path](const httplib::Request&, httplib::Response& res) {
      PathFault f;
      std::string body;
      {
        std::lock_guard lock(mutex_);
        requests_[path]++;
        // A path without a fault gets a default entry here, which changes nothing in the answer.
        f = faults_[path];
        body = files_[path];
      }
      if (f.delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(f.delay * 1000)));
      // An error status wins over a replacement body, and `empty` is applied last. With status 500
      // and delay 2, the answer is a bare 500 after two seconds.
      if (f.status) {
        res.status = f.status;
        return;
      }
      if (!f.body.empty()) body = f.body;
      if (f.empty) body.clear();
      res.set_content(body, "application/octet-stream");
    });
  }
  server_.Http().Get(
      R"(/resources/prd/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        // Counts and faults go by the full request path, while the file is looked up by the part
        // after "/resources/prd/".
        PathFault f;
        std::string dir;
        {
          std::lock_guard lock(mutex_);
          requests_[req.path]++;
          f = faults_[req.path];
          dir = resources_dir_;
        }
        if (f.delay > 0)
          std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(f.delay * 1000)));
        if (f.status) {
          res.status = f.status;
          return;
        }
        std::optional<plat::res::Bytes> bytes;
        // A name that fails the path check is treated like a missing file: 404, unless the fault
        // brings its own body.
        if (!dir.empty() && plat::res::IsSafeRelativePath(req.matches[1].str()))
          bytes = plat::res::ReadFile(dir + "/" + req.matches[1].str());
        if (!bytes && f.body.empty()) {
          res.status = 404;
          return;
        }
        // `bytes` is dereferenced only when the fault has no body, and in that case the check
        // above has made sure that it holds a file.
        std::string body = f.body.empty() ? std::string(bytes->begin(), bytes->end()) : f.body;
        if (f.empty) body.clear();
        res.set_content(body, "application/octet-stream");
      });
  server_.Start();
  Publish();
}

void StartupFixture::ServeResources(std::string dir) {
  std::lock_guard lock(mutex_);
  resources_dir_ = std::move(dir);
}

StartupFixture::~StartupFixture() {
  // The game goes down while the server still runs, so its requests are not left facing a closed
  // server.
  Shutdown();
  server_.Stop();
}

void StartupFixture::Shutdown() {
  // Managers first: their routines and requests belong to the engine.
  Lark::ShutdownGame();
  engine_.reset();
  plat::res::SetLoader(nullptr);
}

// Finds a table by name or appends an empty one. Appending can move the vector's elements, so do
// not hold an earlier reference across a call that may add a table.
Lark::tools::MasterSource& StartupFixture::Table(const std::string& name) {
  for (auto& t : tables)
    if (t.table == name) return t;
  tables.push_back({});
  tables.back().table = name;
  return tables.back();
}

void StartupFixture::SetVersionInfo(int game_version, const std::string& min_version,
                                    int every_time_update) {
  // Replaces all rows of the table with this single one; the server keeps the old version until
  // Publish().
  auto& v = Table("version_info");
  v.rows_json = {"[1," + std::to_string(game_version) + ",\"1.0.0\",\"" + min_version +
                 "\",\"https://x.example.invalid\",\"market://details?id=lark\"," +
                 std::to_string(every_time_update) + "]"};
}

void StartupFixture::Publish() {
  std::vector<Lark::tools::MasterSource> version, game;
  // Whatever is not marked "version" goes into the game archive.
  for (const auto& t : tables) (t.archive == "version" ? version : game).push_back(t);
  auto v = Lark::tools::PackMasterArchive("version.json", Lark::tools::MasterJson(version),
                                          static_cast<uint8_t>(scramble_));
  auto g = Lark::tools::PackMasterArchive("game.json", Lark::tools::MasterJson(game),
                                          static_cast<uint8_t>(scramble_));
  // Packing is done before the lock is taken, and both archives are swapped under one lock, so no
  // handler reads a half-replaced file.
  std::lock_guard lock(mutex_);
  files_["/master/prd/version.json.encrypted.zip"] = std::string(v->begin(), v->end());
  files_["/master/prd/game.json.encrypted.zip"] = std::string(g->begin(), g->end());
}

// Encrypts the seconds as decimal text, encodes the result as Base64 and sends it as "st", with
// the maintenance flag in "mn".
void StartupFixture::SetServerTime(long long unix_seconds, bool maintenance) {
  auto key = Lark::HexBytes(Lark::SecureStoreUtility::GetServerTimeKey());
  auto iv = Lark::HexBytes(Lark::SecureStoreUtility::GetServerTimeIV());
  auto sealed = Lark::AesCbcEncrypt(std::to_string(unix_seconds), *key, *iv);
  SetServerTimeBody(std::string("{\"st\":\"") + Lark::Base64Encode(*sealed) +
                    "\",\"mn\":" + (maintenance ? "true" : "false") + "}");
}

void StartupFixture::SetServerTimeBody(std::string body) {
  std::lock_guard lock(mutex_);
  files_["/api/ast"] = std::move(body);
}

void StartupFixture::SetFault(const std::string& path, PathFault f) {
  std::lock_guard lock(mutex_);
  // Replaces the path's earlier fault as a whole, with no merging, and holds for each request
  // until it is set again or cleared.
  faults_[path] = f;
}

void StartupFixture::ClearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

int StartupFixture::Requests(const std::string& path) {
  std::lock_guard lock(mutex_);
  // Counts requests that were answered with a fault too, and adds up over launches; a path never
  // asked for gives 0.
  return requests_[path];
}

void StartupFixture::Launch() {
  // The old game and engine must be gone before the new ones are made. Nodes and references
  // obtained before this call are no longer valid. The server keeps its files, faults and counts.
  Shutdown();
  engine_ = std::make_unique<plat::Engine>();
  auto& world = engine_->Install(std::make_unique<plat::ui::World>(*engine_));
  (void)world;
  // Done before the game is installed, so the networks are in place when it starts.
  if (ads) plat::ads::Networks::InstallInto(*engine_, ads());
  Lark::InstallGame(
      *engine_, {.data_dir = DataDir(), .backend = server_.Url("/"), .skip_download = !download});
  // The game's own loading: the package's built-in bundles before the shipped resources.
  Lark::InstallGameResources({std::string(LARK_TEST_SOURCE_DIR) + "/content/resources",
                              std::string(LARK_TEST_BINARY_DIR) + "/generated/resources"});
  Lark::LoadLaunchScene(*engine_);
}

plat::ui::World& StartupFixture::World() {
  return *engine_->Get<plat::ui::World>();
}

plat::ui::Node* StartupFixture::Find(const std::string& path) {
  return World().Find(path);
}

bool StartupFixture::Press(const std::string& name) {
  return PressWhenReady(World(), name);
}

bool StartupFixture::Pump(const std::function<bool()>& done, double seconds) {
  return PumpUntil(done, seconds);
}

bool StartupFixture::ReachTitle() {
  return Lark::test::ReachTitle(World(), 20);
}

bool StartupFixture::Initialized() {
  // The title hands over to the prologue (a first start) or to the outgame's screens.
  if (World().Scenes().Current() == "Story") return true;
  auto* holder = Lark::OutgameScreenHolder::Existing();
  // No holder yet, a hidden one or a scene change in progress all count as not finished.
  return holder && holder->Shown() && !holder->IsSceneChangeInProgress;
}

bool StartupFixture::StartHome() {
  if (!ReachTitle()) return false;
  // Set between reaching the title and the tap, so that the tap leads to the outgame instead of
  // the prologue.
  Lark::LarkStoreParam::SetTutorialPhase(Lark::ToInt(Lark::TutorialPhase::Finish));
  if (!Press("tapToStart")) return false;
  // Initialized() is also true in the "Story" scene, so the scene name is checked as well.
  return Pump([this] { return World().Scenes().Current() == "Outgame" && Initialized(); });
}

std::string StartupFixture::TopPopupText() {
  // The newest of the message popups, small or medium.
  plat::ui::Node* p = nullptr;
  if (auto* pc = PopupController::Instance()) {
    for (auto* popup : pc->Popups()) {
      const std::string& name = popup->GetNode().Name();
      // Each match overwrites the one before, so the last in the controller's list wins; popups
      // with other names are passed over.
      if (name == "PopupS" || name == "PopupM") p = &popup->GetNode();
    }
  }
  if (!p) return "";
  // The text comes from the popup's "content" node; a popup without that node or without a text on
  // it gives "".
  auto* c = p->FindDeep("content");
  auto* t = c ? c->Get<plat::ui::Text>() : nullptr;
  return t ? t->text : "";
}

}  // namespace Lark::test
