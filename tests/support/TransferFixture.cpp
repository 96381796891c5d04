/*
 * Plays both ends of a data transfer in one process by starting the game over one data directory,
 * shutting it down and starting it over another. SetUp brings up a development server that is
 * pointed at the shared S3 peer, and Launch connects a new engine to both. Run and Play act on the
 * device that is running, while Read and MailsOpened look at a device's files on disk. Read
 * depends on the database key that a full Launch stored earlier, so that launch has to come first.
 */
#include "support/TransferFixture.h"

#include <sqlcipher/sqlite3.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/GameSetup.h"
#include "app/KTGameManager.h"
#include "app/KTTimeUtil.h"
#include "data/KTDataManager.h"
#include "data/SecureStoreUtility.h"
#include "data/SqlConnection.h"
#include "game/StoryDefs.h"
#include "migration/DataMigrationData.h"
#include "platform/core/Engine.h"
#include "platform/res/ResourceSource.h"
#include "platform/ui/Components.h"
#include "platform/ui/Node.h"
#include "platform/ui/World.h"
#include "support/TitleSteps.h"

namespace Lark::test {

namespace fs = std::filesystem;

S3Peer* TransferFixture::peer_ = nullptr;
std::string TransferFixture::peer_error_;

void TransferFixture::SetUpTestSuite() {
  // Runs once for each suite built on this fixture. A running peer is reused, and a failed start
  // is remembered in peer_error_ and not tried again, so every later SetUp reports the same cause.
  if (peer_ || !peer_error_.empty()) return;
  // One peer for the whole process; it ends with it (it watches this process).
  peer_ = new S3Peer();
  if (auto r = peer_->Start(); !r) {
    peer_error_ = r.error();
    delete peer_;
    peer_ = nullptr;
  }
}

void TransferFixture::SetUp() {
  ASSERT_NE(peer_, nullptr) << peer_error_;
  // The peer outlives the test, so faults are reset here and again in TearDown to keep one test's
  // faults out of the next.
  peer_->SetFaults("[]");
  Lark::devserver::DevServer::Options o;
  o.content_dir = std::string(LARK_TEST_BINARY_DIR) + "/content";
  o.state_dir = state_.Path();
  o.storage_info = peer_->InfoFile();
  server_ = std::make_unique<Lark::devserver::DevServer>(o);
  server_->AddStandardModules();
  ASSERT_TRUE(server_->Start());
}

void TransferFixture::TearDown() {
  // The game goes down before the server it talks to. The null checks below matter because gtest
  // runs TearDown even when an assertion in SetUp failed.
  Shutdown();
  if (server_) server_->Stop();
  if (peer_) peer_->SetFaults("[]");
}

// Drops what would otherwise outlive a real process: the game, its engine, the time state and the
// global resource loader. The data directories stay, which is what lets a device be launched again
// with its data.
void TransferFixture::Shutdown() {
  Lark::ShutdownGame();
  engine_.reset();
  Lark::KTTimeUtil::Reset();
  plat::res::SetLoader(nullptr);
}

bool TransferFixture::Pump(const std::function<bool()>& done, double seconds) {
  return PumpUntil(done, seconds);
}

bool TransferFixture::Launch(const std::string& device, bool tap_start) {
  // Only one device runs at a time, so launching "B" ends "A" first.
  Shutdown();
  fs::create_directories(DataDir(device));
  engine_ = std::make_unique<plat::Engine>();
  engine_->Install(std::make_unique<plat::ui::World>(*engine_));
  Lark::InstallGame(*engine_, {.data_dir = DataDir(device),
                               .backend = server_->BaseUrl(),
                               .storage = peer_->Endpoint(),
                               .skip_download = true});
  Lark::InstallGameResources({std::string(LARK_TEST_SOURCE_DIR) + "/content/resources",
                              std::string(LARK_TEST_BINARY_DIR) + "/generated/resources"});
  Lark::LoadLaunchScene(*engine_);
  auto* world = engine_->Get<plat::ui::World>();
  if (!ReachTitle(*world, 20)) return false;
  // A launch that stops here leaves db_key_ as it was.
  if (!tap_start) return true;
  if (!PressWhenReady(*world, "tapToStart")) return false;
  if (!Pump([] { return KM::I().Initialized; })) return false;
  // Read only after Initialized is set, and kept in the fixture so that Read can still open the
  // file after Shutdown.
  db_key_ = SecureStoreUtility::GetDBKey();
  // Let the title's own answer to the start-up run (the finished popup, the hand-over).
  engine_->StepFrames(3);
  return true;
}

// The flow answers through a callback, which fills `r` while the frames are pumped. On a timeout
// the expectation fails, and ErrorUnInitialized is returned so that the caller still gets a value.
MigrationResult TransferFixture::Run(
    const std::function<void(DataMigrationManager::ResultCallback)>& flow, double seconds) {
  std::optional<MigrationResult> r;
  flow([&r](MigrationResult result) { r = result; });
  EXPECT_TRUE(Pump([&] { return r.has_value(); }, seconds)) << "the flow never answered";
  return r.value_or(MigrationResult::ErrorUnInitialized);
}

// Needs a device launched to the end of its start-up, since it writes into the live data manager
// and then saves.
void TransferFixture::Play(int chips, const std::string& last, const std::string& first,
                           int stories) {
  auto& m = KD::M();
  auto& p = m.PlayerEntity.Value();
  p.ChipCount = chips;
  p.LastName = last;
  p.FirstName = first;
  p.TutorialPhase = ToInt(TutorialPhase::Finish);
  p.TextSpeed = 3;
  p.BgmVolume = 0.25f;
  for (int i = 0; i < stories; ++i) {
    // Ids continue from the list's highest, so repeated calls add rows instead of reusing ids, and
    // CurrentMaxIndex moves along with each one.
    const int id = m.PlayerStoryList.CurrentMaxIndex + 1;
    m.PlayerStoryList.CurrentMaxIndex = id;
    // The values vary with i so that a lost or swapped row shows. For i = 7 the arguments after
    // the id begin 2, 2, 3, 2, 21, 7. The second and third arguments together are different for
    // each i within a call.
    m.PlayerStoryList.Add(
        PlayerStoryEntity(id, 1 + i % 6, 1 + i / 6, 1 + i % 5, 2, 3 * i, i, 1, 1, 1700000000 + i));
  }
  EXPECT_EQ(m.SavePlayerData(), 0);
  engine_->StepFrames(2);  // the token renewals
}

// When the file is missing or can't be acquired, the defaults come back with `opened` false, so
// check that before trusting zeros and empty strings.
DeviceData TransferFixture::Read(const std::string& device) const {
  DeviceData d;
  const std::string path = DataDir(device) + "/tmp.png";
  if (!fs::exists(path)) return d;
  std::string key = db_key_;
  sql::Connection c(path, [key] { return key; });
  if (c.Acquire() != SQLITE_OK) return d;
  sqlite3* db = c.Handle();
  // Gives the first column of the first row. A failed query, no row and NULL all become an empty
  // string, which atoi and atoll then turn into 0.
  auto text = [db](const char* q) {
    sql::Statement s;
    std::string out;
    if (sql::Prepare(db, q, s) == SQLITE_OK && sqlite3_step(s.get()) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(s.get(), 0);
      out = t ? reinterpret_cast<const char*>(t) : "";
    }
    return out;
  };
  d.opened = text("PRAGMA integrity_check;") == "ok";
  d.user_id = text("SELECT user_id FROM player_info WHERE id = 1;");
  d.chips = std::atoi(text("SELECT chip_count FROM player_info WHERE id = 1;").c_str());
  d.last_name = text("SELECT last_name FROM player_info WHERE id = 1;");
  d.first_name = text("SELECT first_name FROM player_info WHERE id = 1;");
  d.tutorial_phase =
      std::atoi(text("SELECT tutorial_phase FROM player_info WHERE id = 1;").c_str());
  d.story_rows = std::atoi(text("SELECT count(*) FROM player_story;").c_str());
  // The sorted subquery feeds the rows by id, each as six values joined by ':' with ',' between
  // rows, so two devices can be compared as strings. No rows give an empty string.
  d.story_digest = text(
      "SELECT group_concat(id || ':' || chara_id || ':' || chapter_id || ':' || scene_id || ':' || "
      "neet_point || ':' || star_point, ',') FROM (SELECT * FROM player_story ORDER BY id);");
  d.migration_id = text("SELECT migration_id FROM player_data_migration WHERE id = 1;");
  d.is_finished =
      std::atoi(text("SELECT is_finished FROM player_data_migration WHERE id = 1;").c_str());
  d.last_backuped_at =
      std::atoll(text("SELECT last_backuped_at FROM player_data_migration WHERE id = 1;").c_str());
  return d;
}

std::vector<std::string> TransferFixture::MailsOpened(const std::string& device) const {
  std::vector<std::string> out;
  std::ifstream in(DataDir(device) + "/device_events.jsonl");
  std::string line;
  while (std::getline(in, line)) {
    // Exceptions are turned off here: a line that doesn't parse gives a discarded value, which is
    // not an object and is skipped.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.value("event", "") == "open_mail") out.push_back(j.value("url", ""));
  }
  return out;
}

std::string TransferFixture::ScreenText() const {
  std::string out;
  auto* world = engine_ ? engine_->Get<plat::ui::World>() : nullptr;
  if (!world) return out;
  // An inactive node ends the walk for its whole subtree, so text in closed popups is left out.
  // Each text found is followed by a newline.
  std::function<void(plat::ui::Node&)> walk = [&](plat::ui::Node& n) {
    if (!n.ActiveInHierarchy()) return;
    if (auto* t = n.Get<plat::ui::Text>()) out += t->text + "\n";
    for (auto& c : n.Children()) walk(*c);
  };
  for (const auto& root : world->Roots()) walk(*root);
  return out;
}

std::string TransferFixture::ObjectKey(const std::string& name) const {
  return std::string("vega/data_migration/") + DataMigrationData::AppId + "/prd/" + name;
}

// Checks the file the peer keeps for the key on disk, without a storage request.
bool TransferFixture::ObjectExists(const std::string& name) const {
  return fs::exists(peer_->ObjectPath(ObjectKey(name)));
}

}  // namespace Lark::test
