// The singleton registry, the service table, the user ID, the version and the installed-app query.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/CommonNativePlugin.h"
#include "app/CommonService.h"
#include "app/KTAppVersion.h"
#include "app/KTSingleton.h"
#include "app/KTUserIDManager.h"
#include "app/KTUtil.h"
#include "app/Service.h"
#include "data/KTDataManager.h"
#include "data/LarkStoreParam.h"
#include "support/DataFixture.h"

namespace {

// A minimal singleton whose value tells which instance the registry returned. The default argument
// also makes it constructible without one.
class Manager : public Lark::KTSingleton<Manager> {
 public:
  explicit Manager(int v = 0) : value(v) {}
  int value;
};

using Identity = lark::test::DataFixture;

// Covers both ways an instance comes about: an object registering itself through Awake, and a
// factory run on demand by Instance.
TEST_F(Identity, TheFirstSingletonWinsAndResetForgetsIt) {
  // With neither an awakened object nor a factory, Instance gives null rather than making one.
  EXPECT_EQ(Manager::Instance(), nullptr);
  Manager scene_object(1);
  EXPECT_TRUE(scene_object.Awake());
  Manager duplicate(2);
  // A later object is refused and the registered one stays in place.
  EXPECT_FALSE(duplicate.Awake());
  EXPECT_EQ(Manager::Instance(), &scene_object);

  // scene_object is still alive on the stack here; only the registry's record of it goes, which
  // leaves room for the factory.
  Lark::SingletonRegistry::Reset();
  Manager::SetFactory([] { return std::make_unique<Manager>(7); });
  Manager* made = Manager::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->value, 7);
  // An instance made by the factory is marked to outlive scene changes.
  EXPECT_TRUE(made->IsDontDestroy());
  EXPECT_EQ(Manager::Instance(), made);
  Lark::SingletonRegistry::Reset();
  // The factory is static to the class, so it is cleared as well; otherwise Instance could make
  // another manager here and in later tests.
  Manager::SetFactory(nullptr);
  EXPECT_EQ(Manager::Instance(), nullptr);
}

TEST_F(Identity, ServicesAreAbsentUntilInstalled) {
  EXPECT_EQ(Lark::Service::Common(), nullptr);
  // The parameter callback may be empty because this test only compares pointers and asks the
  // service nothing.
  Lark::CommonService common(nullptr, [] { return int64_t{0}; });
  // Fields not named in the initializer stay null, hence the absent player service below.
  Lark::Service::Install({.common = &common});
  EXPECT_EQ(Lark::Service::Common(), &common);
  EXPECT_EQ(Lark::Service::Player(), nullptr);
  // Resetting the registry empties the service table too, so no pointer to the local service
  // remains after the test.
  Lark::SingletonRegistry::Reset();
  EXPECT_EQ(Lark::Service::Common(), nullptr);
}

TEST_F(Identity, UserIdIsMadeOnceAndStoredEncrypted) {
  EXPECT_EQ(Lark::KTUserIDManager::UserID(), "");  // first read creates the empty entry
  std::ifstream in(Path("SaveData.lark"));
  std::stringstream ss;
  ss << in.rdbuf();
  // The entry's name is readable in the save file; the last part of the test shows that its value
  // is not.
  EXPECT_NE(ss.str().find("mFUrM"), std::string::npos);

  Lark::KTUserIDManager::InitUserID();
  std::string id = Lark::KTUserIDManager::UserID();
  EXPECT_EQ(id.size(), 12u);
  // A second call must keep the ID, or the player would get a new identity on each start.
  Lark::KTUserIDManager::InitUserID();
  EXPECT_EQ(Lark::KTUserIDManager::UserID(), id);

  // The file is opened afresh because the first stream read it before the ID existed.
  std::ifstream again(Path("SaveData.lark"));
  std::stringstream all;
  all << again.rdbuf();
  EXPECT_EQ(all.str().find(id), std::string::npos);  // never in the clear
  // rfind with position 0 matches only at the start, so this is a prefix test that leaves the rest
  // of the key open.
  EXPECT_EQ(Lark::KTUserIDManager::UserIDKey().rfind("mFUrM?encrypt=true&password=", 0), 0u);
}

TEST_F(Identity, SettingsReadTheirDefaultsUntilWritten) {
  EXPECT_FALSE(Lark::LarkStoreParam::IsAgreedTerms());
  EXPECT_EQ(Lark::LarkStoreParam::TextSpeed(), 2);
  // 0.5 has an exact binary form, so plain equality works on these floats.
  EXPECT_EQ(Lark::LarkStoreParam::BGMVolume(), 0.5f);
  EXPECT_EQ(Lark::LarkStoreParam::SEVolume(), 0.5f);
  EXPECT_EQ(Lark::LarkStoreParam::VoiceVolume(), 0.5f);
  EXPECT_EQ(Lark::LarkStoreParam::LastName(), "");
  Lark::LarkStoreParam::SetIsAgreedTerms(true);
  Lark::LarkStoreParam::SetTextSpeed(4);
  // The apostrophe checks that a quote character in a name comes back unchanged.
  Lark::LarkStoreParam::SetLastName("O'Hara");
  EXPECT_TRUE(Lark::LarkStoreParam::IsAgreedTerms());
  EXPECT_EQ(Lark::LarkStoreParam::TextSpeed(), 4);
  EXPECT_EQ(Lark::LarkStoreParam::LastName(), "O'Hara");
}

// The fixture's fake device supplies each answer, so changing its fields changes the result at
// once.
TEST_F(Identity, VersionAndInstalledApplicationsComeFromTheDevice) {
  device_->app_version = "2.3.4";
  EXPECT_EQ(Lark::KTAppVersion::GetAppVersion(), "2.3.4");
  EXPECT_EQ(Lark::KTAppVersion::GetPackageInfo().package_name, "jp.lark.test");
  device_->installed = {"jp.other", "jp.partner.app"};
  EXPECT_TRUE(Lark::CommonNativePlugin::CheckInstalledPackage("jp.partner.app"));
  // The whole package name must match, not just its beginning.
  EXPECT_FALSE(Lark::CommonNativePlugin::CheckInstalledPackage("jp.partner"));
  // A failed query reads as not installed, even though the list still holds the package.
  device_->installed_fails = true;
  EXPECT_FALSE(Lark::CommonNativePlugin::CheckInstalledPackage("jp.partner.app"));
  EXPECT_EQ(Lark::CommonNativePlugin::GetPackageName({"a"}, 3), "");
}

// Time moves only when the test changes now, so the interval limits can be hit exactly.
TEST_F(Identity, IntroductionAndReviewPromptsFollowTheirIntervals) {
  Start();
  int64_t now = 1000;
  std::map<std::string, float, std::less<>> params = {{"introduce_other_app_interval", 100},
                                                      {"can_review_Android", 1},
                                                      {"interval_of_review", 50},
                                                      {"scene_count_for_review", 3},
                                                      {"scene_count_for_update_review", 5}};
  Lark::CommonService common(
      [&](std::string_view k, float d) {
        auto it = params.find(k);
        return it == params.end() ? d : it->second;
      },
      [&] { return now; });
  EXPECT_TRUE(common.ShouldShowIntroduceApp());
  // No time has passed since the first prompt, and 0 is less than the interval of 100.
  EXPECT_FALSE(common.ShouldShowIntroduceApp());
  // At 1100 the full 100 have passed; the limit itself already counts as due.
  now += 100;
  EXPECT_TRUE(common.ShouldShowIntroduceApp());

  auto& player = Lark::KD::M().PlayerEntity.Value();
  // 2 scenes are below the required 3, so the refusal leaves the player's flags for the next try.
  player.SceneCountForReview = 2;
  EXPECT_FALSE(common.ShouldShowReview());
  player.SceneCountForReview = 3;
  EXPECT_TRUE(common.ShouldShowReview());
  // The call that returns true also changes the player: it clears both flags and stamps the
  // current time.
  EXPECT_FALSE(player.CanReview);
  EXPECT_FALSE(player.CanShowFirstReview);
  EXPECT_EQ(player.LastReviewAppealedAt, now);
  EXPECT_FALSE(common.ShouldShowReview());  // one prompt per version
}

// Placeholders take the device's data and the given ID, and the text is then percent-encoded as
// UTF-8.
TEST_F(Identity, InquiryMailFillsThePlaceholdersAndEncodes) {
  device_->app_version = "1.2.3";
  std::string url = Lark::KTUtil::InquiryMailUrl(
      {"help@example.invalid", "件名", "v {app_version} on {model} ({os_name}) id {data_id}"},
      "ABC");
  // Each of the two subject characters is three UTF-8 bytes, so it becomes three escapes; the
  // address itself keeps its @.
  EXPECT_EQ(url.rfind("mailto:help@example.invalid?subject=%E4%BB%B6%E5%90%8D&body=", 0), 0u);
  // Spaces become %20 and brackets %28 and %29, while dots stay as they are.
  EXPECT_NE(url.find("v%201.2.3%20on%20TestPhone%20%28TestOS%201%29%20id%20ABC"),
            std::string::npos);
  Lark::KTUtil::OpenMailer({"a@b", "s", "b"}, "");
  // One call in all: building the URL above opened nothing, and only OpenMailer reaches the
  // device.
  ASSERT_EQ(device_->calls.size(), 1u);
  EXPECT_EQ(device_->calls[0].rfind("url mailto:a@b", 0), 0u);
}

}  // namespace
