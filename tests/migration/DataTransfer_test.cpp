// The data transfer between two devices against the local backend and the S3 peer: device A
// backs up, device B imports and becomes A's player, A learns that its data has moved; and every
// way it can go wrong leaves B's database as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/KTGameManager.h"
#include "app/KTTimeUtil.h"
#include "app/KTUserIDManager.h"
#include "common/KTUtil.h"
#include "data/KTDataManager.h"
#include "data/LarkStoreParam.h"
#include "data/SqlConnection.h"
#include "lark/BuildSettings.h"
#include "migration/DataMigrationData.h"
#include "migration/MigrationApi.h"
#include "platform/cloud/S3Client.h"
#include "platform/ui/Components.h"
#include "platform/ui/Node.h"
#include "platform/ui/World.h"
#include "support/TitleSteps.h"
#include "support/TransferFixture.h"
#include "tools/devserver/Faults.h"

namespace Lark::test {
namespace {

namespace fs = std::filesystem;
using R = MigrationResult;

// Tests launch devices by name, one after another, and a later launch under the same name finds
// the data left there. The helpers use the singletons, so they act on the device launched last.
class DataTransfer : public TransferFixture {
 protected:
  // Device A with a played game and a backup; returns {user ID, migration ID}.
  std::pair<std::string, std::string> BackUpDeviceA() {
    // EXPECT and not ASSERT, because a fatal assertion can stand only in a function that returns
    // void. After a failed launch the helper still runs on to its return.
    EXPECT_TRUE(Launch("A"));
    Play(77, "山田", "花子", 9);
    auto& dmm = DataMigrationManager::I();
    EXPECT_EQ(Run([&](auto cb) { dmm.GenerateMigrationID(cb); }), R::Success);
    return {KTUserIDManager::UserID(), dmm.GetMigrationId()};
  }
  // Validation comes first, and only a validated pair goes on to Migrate. The caller gets the
  // result of the step that stopped the import, so a case can expect a refusal from either one.
  R Import(const std::string& user, const std::string& id) {
    auto& dmm = DataMigrationManager::I();
    R checked = Run([&](auto cb) { dmm.ValidateForMigrate(user, id, cb); });
    if (!IsResultSucceeded(checked)) return checked;
    return Run([&](auto cb) { dmm.Migrate(user, id, cb); });
  }
  // Changes what the API knows by rewriting its state file while the server runs; the tests count
  // on the next request seeing the new content. This is how an ID can be made to look old or
  // foreign.
  void EditApiState(const std::function<void(nlohmann::json&)>& edit) {
    const std::string file = state_ / "migration.json";
    nlohmann::json s = nlohmann::json::parse(std::ifstream(file));
    edit(s);
    // The unnamed stream closes at the end of this statement, so the complete file is written
    // before the caller sends its next request.
    std::ofstream(file) << s.dump();
  }
};

TEST_F(DataTransfer, DeviceBBecomesAsPlayerAndATakesNoteThatItsDataMoved) {
  auto [user_a, id] = BackUpDeviceA();
  EXPECT_TRUE(DataMigrationData::IsValidMigrationId(id)) << id;
  EXPECT_TRUE(DataMigrationManager::I().HasValidStorageData);
  EXPECT_TRUE(ObjectExists(id + ".db"));
  const DeviceData a = Read("A");
  EXPECT_EQ(a.migration_id, id);
  EXPECT_EQ(a.story_rows, 9);

  ASSERT_TRUE(Launch("B"));
  const std::string user_b = KTUserIDManager::UserID();
  ASSERT_NE(user_b, user_a);
  EXPECT_EQ(Import(user_a, id), R::Success);
  EXPECT_FALSE(KM::I().HasMasterCashe) << "the next start-up runs in full";
  // The live device B is A's player at once: cache, store and file.
  EXPECT_EQ(KTUserIDManager::UserID(), user_a);
  EXPECT_EQ(KD::M().PlayerEntity.Peek().ChipCount, 77);
  EXPECT_EQ(LarkStoreParam::LastName(), "山田");
  EXPECT_EQ(LarkStoreParam::FirstName(), "花子");
  EXPECT_EQ(LarkStoreParam::TutorialPhase(), 5);
  EXPECT_EQ(LarkStoreParam::TextSpeed(), 3);
  EXPECT_FLOAT_EQ(LarkStoreParam::BGMVolume(), 0.25f);
  EXPECT_TRUE(LarkStoreParam::IsAgreedTerms());
  EXPECT_TRUE(ObjectExists(id + "_Finished"));
  Shutdown();

  const DeviceData b = Read("B");
  EXPECT_TRUE(b.opened);
  EXPECT_EQ(b.user_id, a.user_id);
  EXPECT_EQ(b.chips, a.chips);
  EXPECT_EQ(b.last_name, a.last_name);
  EXPECT_EQ(b.first_name, a.first_name);
  EXPECT_EQ(b.story_digest, a.story_digest);
  EXPECT_EQ(b.migration_id, "") << "the new device has no migration ID of its own";
  EXPECT_EQ(b.is_finished, 0);

  // B starts again as A's player: the consistency check passes with the imported token.
  ASSERT_TRUE(Launch("B"));
  EXPECT_EQ(KTUserIDManager::UserID(), user_a);
  EXPECT_EQ(KD::M().PlayerEntity.Peek().ChipCount, 77);

  // A second import of the same backup is refused by the API.
  ASSERT_TRUE(Launch("C"));
  // C is a third device with no part in the transfer so far, so the refusal comes from the used
  // ID. ParseDataAnswer gives the same result for a "validate" that is false.
  EXPECT_EQ(Import(user_a, id), R::ErrorUsedId);

  // A is told its data has moved, and makes no automatic backup over it any more.
  const auto backup_before = fs::last_write_time(Peer().ObjectPath(ObjectKey(id + ".db")));
  ASSERT_TRUE(Launch("A"));
  EXPECT_TRUE(DataMigrationData::IsFinished());
  EXPECT_NE(ScreenText().find("別の端末へ引き継がれています"), std::string::npos) << ScreenText();
  // An upload would replace the object and move its write time, so an unchanged time means that
  // A's launch wrote nothing there.
  EXPECT_EQ(fs::last_write_time(Peer().ObjectPath(ObjectKey(id + ".db"))), backup_before);
  Shutdown();
  EXPECT_EQ(Read("A").is_finished, 1);
}

// Every way an import can fail ends in its result, and B's database stays as it was.
TEST_F(DataTransfer, AFailedImportLeavesTheDatabaseAsItWas) {
  auto [user_a, id] = BackUpDeviceA();
  const std::string owner = user_a;  // clang 14 lets no lambda capture a structured binding
  // A second ID of A's, issued for another application, and one that has expired.
  auto issue = [&](auto edit) {
    // With an ID in place GenerateMigrationID would write the same object again, so A's ID is
    // dropped first and each call gets a new one. The record is edited after the upload has
    // succeeded, so nothing but the edit sets it apart from a good one.
    DataMigrationData::Reset(true);
    EXPECT_EQ(Run([&](auto cb) { DataMigrationManager::I().GenerateMigrationID(cb); }), R::Success);
    std::string issued = DataMigrationManager::I().GetMigrationId();
    EditApiState([&](nlohmann::json& s) { edit(s, issued); });
    return issued;
  };
  const std::string foreign =
      issue([](nlohmann::json& s, const std::string& i) { s["records"][i]["appId"] = "11"; });
  // Issued at 1000 with a lifetime of 30 days, the ID ended at 1000 + 30 * 86400 = 2593000
  // seconds, in January 1970. The lifetime is set for the whole state and stays in force for the
  // cases below.
  const std::string expired = issue([](nlohmann::json& s, const std::string& i) {
    s["idLifetimeDays"] = 30;
    s["records"][i]["issuedAt"] = 1000;
  });
  // A database under another key, and bytes that are no database at all, each with a pair the
  // API accepts.
  auto put = [&](const std::string& name, const std::string& local) {
    plat::cloud::StaticCredentials creds(Peer().Credentials());
    plat::cloud::S3Client client(*plat::net::HttpClient::Current(),
                                 {Peer().Endpoint(), Peer().Region(), 10}, creds);
    bool done = false;
    // done takes over r.ok, so a refused upload leaves it false and the wait below fails, instead
    // of a case failing later over an absent object.
    client.PutObjectFromFile(Peer().Bucket(), ObjectKey(name + ".db"), local,
                             [&](const plat::cloud::PutResult& r) { done = r.ok; });
    ASSERT_TRUE(Pump([&] { return done; }));
    // The record names A's user, is unused and has an issue time of 2000000000, in May 2033, so
    // the 30-day lifetime set above does not refuse it. The import gets past the checks and has to
    // fail on the file itself.
    EditApiState([&](nlohmann::json& s) {
      s["records"][name] = {{"userId", owner},
                            {"appId", "10"},
                            {"platformId", "2"},
                            {"issuedAt", 2000000000},
                            {"used", false}};
    });
  };
  {
    const std::string other = dir_ / "other.db";
    sql::Connection c(other, [] { return std::string("another game's key"); });
    ASSERT_EQ(c.Acquire(), 0);
    // The zeroblob row makes the file larger than 16000 bytes. Without it the import might stop at
    // the size threshold with ErrorAPI and never try the key.
    ASSERT_EQ(sql::Exec(c.Handle(),
                        "CREATE TABLE player_info(id INTEGER PRIMARY KEY, user_id "
                        "TEXT); INSERT INTO player_info VALUES(1, 'someone'); CREATE TABLE "
                        "pad(x); INSERT INTO pad VALUES(zeroblob(16000));"),
              0);
    c.Close();
    put("OTHERKEY22", other);
    const std::string junk = dir_ / "junk.db";
    // 8192 bytes pass the size threshold, so the refusal comes from opening the file; the 100
    // bytes of tiny.db stay below it and end in ErrorAPI.
    std::ofstream(junk, std::ios::binary) << std::string(8192, 'x');
    put("JUNKJUNK22", junk);
    const std::string tiny = dir_ / "tiny.db";
    std::ofstream(tiny, std::ios::binary) << std::string(100, 'x');
    put("TINYTINY22", tiny);
  }

  ASSERT_TRUE(Launch("B"));
  Play(5, "佐藤", "一郎", 2);
  const std::string own_user = KTUserIDManager::UserID();
  // B's own backup, so "its own ID" has something to hit.
  ASSERT_EQ(Run([&](auto cb) { DataMigrationManager::I().GenerateMigrationID(cb); }), R::Success);
  const std::string own_id = DataMigrationManager::I().GetMigrationId();
  const DeviceData before = Read("B");

  struct Case {
    const char* name;
    std::string user, id;
    std::function<void()> arrange;
    R expected;
  };
  // Returns a closure, so that the fault is set when its case runs and not while the table is
  // built. The arguments are captured by value because they are gone by then.
  auto fault = [this](std::string path, Lark::devserver::FaultKind kind, int arg) {
    return [this, path, kind, arg] { Server().faults().Set(path, {kind, arg, 1}); };
  };
  // The result tells where an import failed: ErrorInvalidId for a refused pair, ErrorPrepareSql
  // for a file that arrived but cannot be opened, ErrorAPI for a failed request, a broken answer
  // or a download of the wrong size. Several cases share A's good ID, so a failure must not use it
  // up; the next case would get ErrorUsedId.
  const Case cases[] = {
      {"wrong user for the ID", own_user, id, {}, R::ErrorInvalidId},
      {"an ID of another application", user_a, foreign, {}, R::ErrorInvalidId},
      {"an expired ID", user_a, expired, {}, R::ErrorInvalidId},
      {"this device's own ID", own_user, own_id, {}, R::ErrorMigrateSameApp},
      {"an ID no server issues", user_a, "../../x", {}, R::ErrorInvalidId},
      {"an ID without a backup", user_a, "NOBACKUP22", {}, R::ErrorAPI},
      {"a backup under another key", user_a, "OTHERKEY22", {}, R::ErrorPrepareSql},
      {"a backup that is no database", user_a, "JUNKJUNK22", {}, R::ErrorPrepareSql},
      {"a backup below the size threshold", user_a, "TINYTINY22", {}, R::ErrorAPI},
      {"the pair check answers 500", user_a, id,
       fault("/api/v2/appData/id/", Lark::devserver::FaultKind::Status, 500), R::ErrorAPI},
      {"the pair check answers nonsense", user_a, id,
       fault("/api/v2/appData/id/", Lark::devserver::FaultKind::Corrupt, 0), R::ErrorAPI},
      {"the data check is cut short", user_a, id,
       fault("/api/v2/appData/validate/", Lark::devserver::FaultKind::Truncate, 3), R::ErrorAPI},
      {"the backup arrives cut short", user_a, id,
       [this] { Peer().SetFaults(R"([{"method":"GET","kind":"truncate","times":1}])"); },
       R::ErrorAPI},
      {"a 500 in the middle of the transfer", user_a, id,
       [this] { Peer().SetFaults(R"([{"method":"GET","kind":"status","times":1}])"); },
       R::ErrorAPI},
  };
  for (const Case& c : cases) {
    if (c.arrange) c.arrange();
    EXPECT_EQ(Import(c.user, c.id), c.expected) << c.name;
    // A fault that its case did not reach would otherwise hit the next import.
    Server().faults().ClearAll();
    Peer().SetFaults("[]");
    EXPECT_EQ(KTUserIDManager::UserID(), own_user) << c.name;
    EXPECT_EQ(KD::M().PlayerEntity.Peek().ChipCount, 5) << c.name;
    // The download has its own file beside the live database, and it must be gone after each
    // failure, even when it arrived whole and was refused.
    EXPECT_FALSE(fs::exists(DataDir("B") + "/migration_import.db")) << c.name;
  }
  // The storage gone altogether, then the API.
  Peer().SetFaults(R"([{"kind":"reset"}])");
  EXPECT_EQ(Import(user_a, id), R::ErrorAPI) << "storage down";
  Peer().SetFaults("[]");
  Server().Stop();
  EXPECT_EQ(Import(user_a, id), R::ErrorAPI) << "API down";
  Shutdown();
  const DeviceData after = Read("B");
  EXPECT_TRUE(after.opened);
  EXPECT_EQ(after.user_id, before.user_id);
  EXPECT_EQ(after.chips, before.chips);
  EXPECT_EQ(after.story_digest, before.story_digest);
  EXPECT_EQ(after.migration_id, own_id);
}

TEST_F(DataTransfer, AFailedBackupForgetsOnlyAnIdIssuedInTheSameFlow) {
  ASSERT_TRUE(Launch("A"));
  auto& dmm = DataMigrationManager::I();
  // Only PUT fails, so the API still issues an ID and the failure falls on the upload that
  // follows.
  Peer().SetFaults(R"([{"method":"PUT","kind":"status"}])");
  EXPECT_EQ(Run([&](auto cb) { dmm.GenerateMigrationID(cb); }), R::ErrorAPI);
  EXPECT_FALSE(dmm.HasMigrationId()) << "a fresh ID that holds nothing is forgotten";
  Peer().SetFaults("[]");
  ASSERT_EQ(Run([&](auto cb) { dmm.GenerateMigrationID(cb); }), R::Success);
  // From here on the ID has a backup behind it. Forgetting it after a later failed upload would
  // cut the player off from a backup that still exists.
  const std::string written_down = dmm.GetMigrationId();
  Peer().SetFaults(R"([{"method":"PUT","kind":"status"}])");
  EXPECT_EQ(Run([&](auto cb) { dmm.GenerateMigrationID(cb); }), R::ErrorAPI);
  EXPECT_EQ(dmm.GetMigrationId(), written_down) << "the player's ID stays";
  Peer().SetFaults("[]");
  // With an ID the same object is written again, without asking for another ID.
  EXPECT_EQ(Run([&](auto cb) { dmm.GenerateMigrationID(cb); }), R::Success);
  EXPECT_EQ(dmm.GetMigrationId(), written_down);
}

// The play script starts the game before the storage peer listens and names the peer's info
// file instead: a backup before the peer is up fails plainly, one after it finds the endpoint.
TEST_F(DataTransfer, AStoragePeerNamedByItsInfoFileIsFoundWhenABackupNeedsIt) {
  ASSERT_TRUE(Launch("A"));
  const fs::path info = state_ / "late-peer.json";
  DataMigrationData::SetStorageUrl("@" + info.string());
  auto& dmm = DataMigrationManager::I();
  EXPECT_NE(Run([&](auto cb) { dmm.GenerateMigrationID(cb); }), R::Success);
  std::ofstream(info) << "{\"endpoint\":";  // written half-way
  EXPECT_NE(Run([&](auto cb) { dmm.GenerateMigrationID(cb); }), R::Success);
  // Opening the stream empties the half-written file first. The same running game must now
  // succeed, so the earlier failures may not stick and the file has to be read again.
  std::ofstream(info) << nlohmann::json{{"endpoint", Peer().Endpoint()}}.dump();
  EXPECT_EQ(Run([&](auto cb) { dmm.GenerateMigrationID(cb); }), R::Success);
}

TEST_F(DataTransfer, AnUnusableIdAnswerStoresNothing) {
  ASSERT_TRUE(Launch("A"));
  auto& dmm = DataMigrationManager::I();
  struct Case {
    const char* name;
    Lark::devserver::Fault fault;
  };
  const Case cases[] = {
      {"status 500", {Lark::devserver::FaultKind::Status, 500, 1}},
      {"an empty answer", {Lark::devserver::FaultKind::Empty, 0, 1}},
      {"an answer cut short", {Lark::devserver::FaultKind::Truncate, 3, 1}},
      {"no answer in time", {Lark::devserver::FaultKind::Delay, 3000, 1}},
  };
  // The limit has to be shorter than the delay of the last case, which would otherwise end with a
  // good answer that is merely late.
  dmm.SetTimeoutSeconds(1);
  for (const Case& c : cases) {
    Server().faults().Set("/api/v2/appData", c.fault);
    EXPECT_EQ(Run([&](auto cb) { dmm.GenerateMigrationID(cb); }, 10), R::ErrorAPI) << c.name;
    EXPECT_FALSE(dmm.HasMigrationId()) << c.name;
    Server().faults().ClearAll();
  }
  for (const auto& e : fs::directory_iterator(DataDir("A")))
    EXPECT_EQ(e.path().filename().string().find("migration_upload"), std::string::npos);
}

TEST_F(DataTransfer, AutomaticBackupFollowsItsInterval) {
  ASSERT_TRUE(Launch("A"));
  auto& dmm = DataMigrationManager::I();
  ASSERT_EQ(Run([&](auto cb) { dmm.GenerateMigrationID(cb); }), R::Success);
  const std::string id = dmm.GetMigrationId();
  const int64_t interval = dmm.AutoBackupAtStartupIntervalSec();
  ASSERT_GT(interval, 0) << "the sample master sets an interval";
  // One day short of the interval nothing is uploaded; exactly at it, and one day past it, the
  // backup is due. With an interval of seven days the ages would be 518400, 604800 and 691200
  // seconds.
  struct Case {
    int64_t age;
    bool uploads;
  } cases[] = {{interval - 86400, false}, {interval, true}, {interval + 86400, true}};
  for (const auto& c : cases) {
    const int64_t last = KTTimeUtil::GetNow() - c.age;
    DataMigrationData::SetLastBackupedAt(last);
    DataMigrationData::Save();
    // Removed so that its presence afterwards can only come from this round. After a round without
    // an upload it is already absent, which fs::remove accepts.
    fs::remove(Peer().ObjectPath(ObjectKey(id + ".db")));
    bool done = false;
    dmm.AutoBackupIfPossible([&] { done = true; });
    ASSERT_TRUE(Pump([&] { return done; }));
    EXPECT_EQ(ObjectExists(id + ".db"), c.uploads) << c.age;
    // The stored time must move exactly when an upload took place; renewing it without one would
    // put off the next backup.
    EXPECT_EQ(DataMigrationData::LastBackupedAt() != last, c.uploads) << c.age;
  }
  // A failed automatic backup reports back all the same and leaves the time.
  DataMigrationData::SetLastBackupedAt(0);
  // With the time at 0 a backup is due, so the PUT fault is reached. Keeping the 0 after the
  // failure leaves the next attempt due as well.
  Peer().SetFaults(R"([{"method":"PUT","kind":"status"}])");
  bool done = false;
  dmm.AutoBackupIfPossible([&] { done = true; });
  ASSERT_TRUE(Pump([&] { return done; }));
  EXPECT_EQ(DataMigrationData::LastBackupedAt(), 0);
}

TEST_F(DataTransfer, TheSupportUploadCarriesNoMigrationId) {
  ASSERT_TRUE(Launch("A"));
  auto& dmm = DataMigrationManager::I();
  ASSERT_EQ(Run([&](auto cb) { dmm.GenerateMigrationID(cb); }), R::Success);
  const std::string id = dmm.GetMigrationId();
  // Optional, because the empty string is a real answer: it reports a failed upload and must be
  // told apart from a callback that has not come yet.
  std::optional<std::string> data_id;
  dmm.UploadContactUsData([&](const std::string& s) { data_id = s; });
  ASSERT_TRUE(Pump([&] { return data_id.has_value(); }));
  ASSERT_EQ(data_id->size(), 8u);
  const std::string uploaded = Peer().ObjectPath(std::string("vega/cs/10/prd/") + *data_id + ".db");
  ASSERT_TRUE(fs::exists(uploaded));
  // Look into the uploaded copy as support would.
  fs::create_directories(DataDir("support"));
  // Read takes a device name, so the upload is placed under the database's file name in the
  // directory of an invented device.
  fs::copy_file(uploaded, DataDir("support") + "/tmp.png");
  const DeviceData copy = Read("support");
  EXPECT_TRUE(copy.opened);
  EXPECT_EQ(copy.migration_id, "");
  EXPECT_EQ(copy.user_id, KTUserIDManager::UserID());
  EXPECT_EQ(dmm.GetMigrationId(), id) << "the device keeps its own";
  EXPECT_EQ(Read("A").migration_id, id);

  Peer().SetFaults(R"([{"method":"PUT","kind":"status"}])");
  // Without the reset the wait below would end at once on the ID of the first upload.
  data_id.reset();
  dmm.UploadContactUsData([&](const std::string& s) { data_id = s; });
  ASSERT_TRUE(Pump([&] { return data_id.has_value(); }));
  EXPECT_EQ(*data_id, "");
}

// Before the start-up there are no words: the mail still goes somewhere, with the build's
// recipient, subject and body.
TEST_F(DataTransfer, TheInquiryBeforeTheStartUpUsesTheBuiltInMail) {
  ASSERT_TRUE(Launch("A", /*tap_start=*/false));
  ASSERT_FALSE(KM::I().Initialized);
  KM::I().ShowContactUs();
  auto mails = MailsOpened("A");
  ASSERT_EQ(mails.size(), 1u);
  const InquiryMail built_in = KTUtil::BuiltInInquiryMail();
  EXPECT_EQ(mails[0], KTUtil::InquiryMailUrl(built_in, ""));
  // rfind with position 0 can match only at the start, so a result of 0 means that the link begins
  // with this text.
  EXPECT_EQ(mails[0].rfind(std::string("mailto:") + Lark::build::kInquiryMailAddress + "?subject=" +
                               KTUtil::GetUrlEncodedText("【Larkへのお問い合わせ】") + "&body=",
                           0),
            0u)
      << mails[0];
  EXPECT_NE(mails[0].find(KTUtil::GetUrlEncodedText(std::string("「@") +
                                                    Lark::build::kInquiryMailDomain + "」")),
            std::string::npos);
}

TEST_F(DataTransfer, TheInquiryAfterTheStartUpNamesTheSupportUpload) {
  ASSERT_TRUE(Launch("A"));
  KM::I().ShowContactUs();
  // After the start-up a dialog comes first, and the mail opens only once it is confirmed.
  ASSERT_TRUE(PressWhenReady(*engine_->Get<plat::ui::World>(), "yesButton"));
  ASSERT_TRUE(Pump([&] { return !MailsOpened("A").empty(); }));
  const std::string mail = MailsOpened("A").front();
  std::string id;
  for (const auto& e :
       fs::directory_iterator(fs::path(Peer().ObjectPath("vega/cs/10/prd/x")).parent_path())) {
    const std::string name = e.path().filename().string();
    // The peer stores objects with a suffix. A match at position 8 means that eight characters
    // stand before ".db", so "ABCD2345.db._S3rver_object" yields "ABCD2345".
    if (name.size() > 3 && name.find(".db._S3rver_object") == 8) id = name.substr(0, 8);
  }
  ASSERT_EQ(id.size(), 8u) << "the upload is in the support folder";
  EXPECT_NE(mail.find(KTUtil::GetUrlEncodedText("お問い合わせデータID: " + id)), std::string::npos)
      << mail;
}

TEST(MigrationAnswers, PairAndDataChecksReadOnlyWhatTheyMean) {
  // The status may come as text or as a number: 0 accepts the pair, another whole number refuses
  // it. Anything else is a broken answer, so "0x" must not be read as its leading 0, nor true as a
  // number.
  struct Case {
    const char* body;
    R pair;
  } pairs[] = {{R"({"status":"0"})", R::Success},
               {R"({"status":0})", R::Success},
               {R"({"status":"1"})", R::ErrorInvalidId},
               {R"({"status":"-3"})", R::ErrorInvalidId},
               {R"({"status":"0x"})", R::ErrorAPI},
               {R"({"status":true})", R::ErrorAPI},
               {R"({})", R::ErrorAPI},
               {"0", R::ErrorAPI},
               {"", R::ErrorAPI}};
  for (const auto& c : pairs) EXPECT_EQ(MigrationApi::ParsePairAnswer(c.body), c.pair) << c.body;
  EXPECT_EQ(MigrationApi::ParseDataAnswer(R"({"validate":true})"), R::Success);
  EXPECT_EQ(MigrationApi::ParseDataAnswer(R"({"validate":false})"), R::ErrorUsedId);
  EXPECT_EQ(MigrationApi::ParseDataAnswer(R"({"validate":"true"})"), R::ErrorAPI);
  EXPECT_EQ(MigrationApi::ParseDataAnswer("[]"), R::ErrorAPI);
  // The ID becomes part of object names such as id + ".db", so only a plain one is taken. The line
  // break at its end is cut off, while slashes, spaces, markup, two characters or 35 characters
  // give the empty string.
  EXPECT_EQ(MigrationApi::ParseIssuedId("ABCD2345EF\n"), "ABCD2345EF");
  for (const char* bad : {"", "ab", "../../etc/passwd", "ID WITH SPACE", "<html>error</html>",
                          "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567890"})
    EXPECT_EQ(MigrationApi::ParseIssuedId(bad), "") << bad;
}

}  // namespace
}  // namespace Lark::test
