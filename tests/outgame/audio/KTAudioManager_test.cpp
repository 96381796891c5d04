/*
 * Checks the audio manager through a recording device that keeps a log of events and a list of the
 * sounds playing now. Most tests start a sound by name and then look it up by its full path,
 * either in the log to see what happened or in the list for volume, loop and length. Some effects
 * are expected at once and others only after a frame, so the places where frames run are part of
 * what is tested. The last tests go through the interface: a component that plays from its list,
 * and the popup that reports volume changes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "delivery/KTResourceCommon.h"
#include "outgame/audio/KTAudioManager.h"
#include "outgame/audio/PlaySE.h"
#include "outgame/audio/PopupSound.h"
#include "outgame/audio/SoundNames.h"
#include "outgame/popup/PopupController.h"
#include "platform/audio/AudioSource.h"
#include "platform/res/ResourceSource.h"
#include "platform/ui/Components.h"
#include "support/OutgameFixture.h"
#include "support/TempDir.h"
#include "tools/sounds/PlaceholderSounds.h"

namespace Lark::test {
namespace {

using Kind = plat::audio::RecordingDevice::Kind;
using Lark::KAM;
using Lark::KTAudioManager;

// Adds short names for the sound folders and two views of the device: Count looks back over the
// log, Playing sees only what sounds at this moment.
class AudioTest : public Lark::test::OutgameFixture {
 protected:
  void SetUp() override {
    OutgameFixture::SetUp();
    // The manager comes into being on this first call; the tests use the pointer without asking
    // again.
    am_ = KAM::I();
    ASSERT_NE(am_, nullptr);
  }
  static std::string Se(const std::string& n) { return std::string(KTAudioManager::SePath) + n; }
  static std::string Bgm(const std::string& n) { return std::string(KTAudioManager::BgmPath) + n; }
  int Count(Kind kind, const std::string& path) {
    int n = 0;
    for (const auto& e : audio_->Log()) n += e.kind == kind && e.path == path;
    return n;
  }
  std::vector<plat::audio::RecordingDevice::VoiceState> Playing(const std::string& path) {
    return audio_->Playing(path);
  }
  KTAudioManager* am_ = nullptr;
};

// A mono 16-bit WAVE file of `seconds` of silence.
std::vector<uint8_t> Wav(double seconds) {
  // Two bytes for each sample: 0.25 seconds at 8000 a second gives 2000 samples and 4000 bytes of
  // data.
  const uint32_t rate = 8000, data = static_cast<uint32_t>(seconds * rate) * 2;
  std::vector<uint8_t> w;
  auto u32 = [&w](uint32_t v) {
    // WAVE numbers are little-endian, lowest byte first: 8000 is 0x1F40 and is written as 40 1F 00
    // 00.
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&w](uint16_t v) {
    w.push_back(static_cast<uint8_t>(v));
    w.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&w](const char* t) { w.insert(w.end(), t, t + 4); };
  tag("RIFF");
  // The RIFF size counts everything after this field: 4 for "WAVE", 24 for the format chunk with
  // its header and 8 for the data header make 36, plus the samples.
  u32(36 + data);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  // Format 1 is plain PCM; the next 1 is the channel count.
  u16(1);
  u16(1);
  u32(rate);
  // Bytes per second, then bytes per sample frame; with mono 16-bit samples both follow from 2
  // bytes a sample.
  u32(rate * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(data);
  // Zero is silence in signed 16-bit samples. The finished file is 44 bytes of header plus the
  // data, so 4044 for 0.25 seconds.
  w.resize(w.size() + data, 0);
  return w;
}

// The four built-in sounds play from the package's own resources even when the downloaded set
// (what the engine's loader serves first) has a sound of that name; the others from that set.
TEST_F(AudioTest, TheBuiltInSoundsComeFromThePackage) {
  Lark::test::TempDir package;
  const std::string se = KTAudioManager::SePath;
  // Both names go into the package. "other" must still come from the loader, which shows that the
  // package is passed over for it and not merely lacking the sound.
  for (const char* n : {"button", "other"}) {
    std::filesystem::create_directories(std::filesystem::path(package / (se + n)).parent_path());
    auto w = Wav(0.25);
    std::ofstream(package / (se + n + ".wav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(w.data()), static_cast<std::streamsize>(w.size()));
  }
  Lark::KTResourceCommon::SetBuiltinSource(
      std::make_shared<plat::res::FolderSource>(package.Path()));
  // Serves a 2-second sound for whatever name is asked, so the length alone tells the source: 0.25
  // is the package, 2 the downloaded set.
  plat::res::SetLoader(
      [](std::string_view, plat::res::AssetType) { return std::optional(Wav(2)); });
  am_->PlaySE("button");
  ASSERT_EQ(Playing(Se("button")).size(), 1u);
  EXPECT_DOUBLE_EQ(Playing(Se("button"))[0].seconds, 0.25) << "the package's";
  am_->PlaySE("other");
  ASSERT_EQ(Playing(Se("other")).size(), 1u);
  EXPECT_DOUBLE_EQ(Playing(Se("other"))[0].seconds, 2) << "the downloaded set's";
}

TEST_F(AudioTest, TheManagerIsMadeOnFirstUseAndKeptAcrossScenes) {
  EXPECT_EQ(KAM::I(), am_);
  world_->Scenes().Register("Other", [] { return std::make_unique<plat::ui::Node>("Other"); });
  am_->PlayBGM(Lark::BgmName::Home);
  // The old scene goes away in this load. Both the manager and its running music have to survive
  // it, so the music is checked a frame later.
  ASSERT_TRUE(world_->Scenes().LoadNow("Other"));
  EXPECT_EQ(KAM::I(), am_);
  Frames(1);
  EXPECT_TRUE(am_->IsBGMPlaying()) << "the music goes on across the load";
}

TEST_F(AudioTest, ABgmChangeStopsTheOldOneAndTheSameNameDoesNotRestart) {
  EXPECT_TRUE(am_->PlayBGM(Lark::BgmName::Home));
  Run(1);
  // The return value tells whether a change was made. The same name gives false, and the single
  // Start in the log proves that the clip was not begun again.
  EXPECT_FALSE(am_->PlayBGM(Lark::BgmName::Home));
  EXPECT_EQ(Count(Kind::Start, Bgm("home")), 1);
  ASSERT_EQ(Playing(Bgm("home")).size(), 1u);
  EXPECT_TRUE(Playing(Bgm("home"))[0].loop);

  EXPECT_TRUE(am_->PlayBGM("story_01"));
  // No frame has run since the change, so the old music stops within the call itself.
  EXPECT_TRUE(Playing(Bgm("home")).empty());
  EXPECT_EQ(Playing(Bgm("story_01")).size(), 1u);
  Run(6);  // longer than the clip: it loops
  EXPECT_TRUE(am_->IsBGMPlaying());

  am_->PauseBGM();
  EXPECT_FALSE(am_->IsBGMPlaying());
  am_->UnPauseBGM();
  EXPECT_TRUE(am_->IsBGMPlaying());
  am_->StopBGM();
  EXPECT_FALSE(am_->IsBGMPlaying());
  // While it played, this name would have given false; stopping clears the remembered name, so the
  // same music can start again.
  EXPECT_TRUE(am_->PlayBGM("story_01")) << "a stopped BGM is forgotten";
}

TEST_F(AudioTest, AStoppedVoiceIsSilentAndEndsItsWait) {
  int done = 0;
  am_->PlayVoice("sample_voice", [&] { ++done; });
  EXPECT_EQ(Playing(std::string(KTAudioManager::VoicePath) + "sample_voice").size(), 1u);
  Frames(3);
  // Silence is immediate, but the callback comes from a wait that looks at the player on later
  // frames. Whoever waits for a voice is therefore released after an early stop too, and only
  // once.
  am_->StopVoice();
  EXPECT_TRUE(Playing(std::string(KTAudioManager::VoicePath) + "sample_voice").empty());
  EXPECT_EQ(Count(Kind::Stop, std::string(KTAudioManager::VoicePath) + "sample_voice"), 1);
  Frames(2);
  EXPECT_EQ(done, 1) << "the wait ends when the player has stopped";
}

// SE and BGM differ: an SE takes its volume when it starts and keeps it, while running music
// follows each change, though only from the next frame on.
TEST_F(AudioTest, VolumesOfTheChannels) {
  am_->SetSEVolume(0);
  am_->PlaySE(Lark::SeName::Button);
  ASSERT_EQ(Playing(Se("button")).size(), 1u);
  EXPECT_EQ(Playing(Se("button"))[0].volume, 0) << "an SE under volume 0 plays silently";

  am_->SetSEVolume(0.8f);
  am_->PlaySE(Lark::SeName::Change, true);
  am_->SetSEVolume(0.3f);
  EXPECT_FLOAT_EQ(Playing(Se("change"))[0].volume, 0.8f) << "the playing SE keeps its volume";
  am_->PlaySE(Lark::SeName::Change, true);
  EXPECT_FLOAT_EQ(Playing(Se("change"))[0].volume, 0.3f) << "the next play takes the new one";

  am_->PlayBGM(Lark::BgmName::Home);
  am_->SetBgmVolume(0.2f);
  EXPECT_FLOAT_EQ(am_->BgmVolume, 0.5f) << "applied on the main thread's next turn";
  Frames(1);
  EXPECT_FLOAT_EQ(am_->BgmVolume, 0.2f);
  EXPECT_FLOAT_EQ(Playing(Bgm("home"))[0].volume, 0.2f) << "the playing BGM follows at once";
}

TEST_F(AudioTest, OneShotsOverlapAtTheProductOfTheVolumes) {
  am_->SetSEVolume(0.5f);
  am_->PlayOneShotSE("common_btn", -1, 2);
  auto plays = Playing(Se("common_btn"));
  ASSERT_EQ(plays.size(), 2u);
  // 0.25 is the SE volume of 0.5 times 0.5. Two entries under one path show that the shots overlap
  // instead of replacing each other.
  EXPECT_FLOAT_EQ(plays[0].volume, 0.25f);
  EXPECT_FLOAT_EQ(plays[1].volume, 0.25f);
  // Empties the log so that the check below speaks only of the unknown sound.
  audio_->ClearLog();
  am_->PlayOneShotSE("no_such_sound", -1, 1);
  EXPECT_TRUE(audio_->Log().empty()) << "a missing sound plays nothing";
}

TEST_F(AudioTest, PlaySeCallsBackOnceInTheFrameAfterTheSoundEnds) {
  int calls = 0;
  // -1 means not seen yet, and keeps the loop from overwriting the first frame in which the end
  // was logged.
  int64_t ended_frame = -1, called_frame = -1;
  am_->PlaySE(Lark::SeName::Change, [&] {
    ++calls;
    called_frame = engine_->FrameCount();
  });
  // Stops at the callback; the limit of 60 frames makes a callback that never comes fail the test
  // instead of hanging it.
  for (int i = 0; i < 60 && calls == 0; ++i) {
    Frames(1);
    if (ended_frame < 0 && Count(Kind::End, Se("change")) == 1) ended_frame = engine_->FrameCount();
  }
  // Runs on past the first callback so that a second one would be counted.
  Run(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(called_frame, ended_frame + 1);
}

TEST_F(AudioTest, AMissingSoundPlaysSilenceAndStillCallsBack) {
  int calls = 0;
  am_->PlaySE("no_such_sound", [&] { ++calls; });
  EXPECT_FALSE(am_->SeSource->IsPlaying());
  // The callback must come even with nothing to play, or a caller that waits for the sound would
  // wait for good.
  Frames(2);
  EXPECT_EQ(calls, 1);
  // True says that the change of music was accepted, not that something is heard.
  EXPECT_TRUE(am_->PlayBGM("no_such_bgm"));
  EXPECT_FALSE(am_->IsBGMPlaying());
}

TEST_F(AudioTest, FadeInReachesTheSavedVolumeAndHoldsTheBgm) {
  // The second value is the BGM volume, 0.7 here. The others differ from it, so a fade towards the
  // wrong field would show.
  am_->SetSettingSource([] { return Lark::SoundSetting{0.5f, 0.7f, 0.5f}; });
  am_->FadeIn(Lark::BgmName::Home, 1);
  EXPECT_EQ(am_->BgmVolume, 0);
  EXPECT_TRUE(am_->IsFadingIn());
  // Refused so that the fade keeps its own music; the 0.7 below is read from the home clip.
  EXPECT_FALSE(am_->PlayBGM("story_01")) << "no change while fading in";
  Frames(3);
  EXPECT_FALSE(am_->IsFadingIn());
  EXPECT_FLOAT_EQ(am_->BgmVolume, 0.7f);
  EXPECT_FLOAT_EQ(Playing(Bgm("home"))[0].volume, 0.7f);
  am_->ResetBGMVolumeFromSetting();
  EXPECT_FLOAT_EQ(am_->BgmVolume, 0.7f);
}

// Every sound the build generates loads and plays, the built-in ones included.
TEST_F(AudioTest, EveryPlaceholderPlays) {
  for (const auto& s : Lark::sounds::MakePlaceholders()) {
    // Cuts after the last slash, so the folder keeps its slash: "a/b/c" gives "a/b/" and "c". With
    // no slash, npos + 1 wraps to 0 and the whole string becomes the name.
    size_t slash = s.path.find_last_of('/');
    std::string dir = s.path.substr(0, slash + 1), name = s.path.substr(slash + 1);
    EXPECT_NE(am_->LoadSound(dir, name), nullptr) << s.path;
  }
  for (const char* name : KTAudioManager::BuiltinSounds) {
    // Home is the built-in sound that lies in the BGM folder; the others are looked up among the
    // SEs.
    std::string dir =
        std::string(name) == Lark::BgmName::Home ? KTAudioManager::BgmPath : KTAudioManager::SePath;
    EXPECT_NE(am_->LoadSound(dir, name), nullptr) << name;
  }
}

TEST_F(AudioTest, PlaySeComponentPlaysItsListedSounds) {
  auto& view = AddView(R"({"name": "v", "components": [
      {"type": "PlaySE", "fields": {"SeNameList": ["button", "kachinko"]}}]})");
  auto* c = view.Get<Lark::PlaySE>();
  // Indexes start at 0, so 1 is "kachinko" and 2 is one past the end.
  c->PlaySe(1);
  EXPECT_EQ(Playing(Se("kachinko")).size(), 1u);
  c->PlaySe(2);
  EXPECT_EQ(Problems().size(), 1u) << "an index outside the list is reported";
}

TEST_F(AudioTest, PopupSoundReportsEveryChangeAndTheApply) {
  auto* pc = Lark::PopupController::Instance();
  auto* p = pc->Create<Lark::PopupSound>();
  ASSERT_TRUE(p);
  std::vector<Lark::SoundSetting> applied;
  // Set before Init, because Init already reports through it.
  p->OnApply = [&](const Lark::SoundSetting& s) { applied.push_back(s); };
  p->Init(0.2f, 0.4f, 0.6f);
  EXPECT_EQ(p->GetNode().FindDeep("title")->Get<plat::ui::Text>()->text, "サウンド");
  // The sliders move one after another and each move reports the whole setting. The first report
  // therefore holds 0.2 beside two values still at 0.5, and only the third is complete.
  ASSERT_EQ(applied.size(), 3u) << "Init moves the sliders, which report";
  EXPECT_EQ(applied[0], (Lark::SoundSetting{0.2f, 0.5f, 0.5f}));
  EXPECT_EQ(applied[2], (Lark::SoundSetting{0.2f, 0.4f, 0.6f}));
  applied.clear();
  p->GetNode().FindDeep("bgmSlider")->Get<plat::ui::Slider>()->SetValue(0.9f);
  // A slider reports while it moves, before anything is applied, so the change can be heard at
  // once.
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0], (Lark::SoundSetting{0.2f, 0.9f, 0.6f}));
  applied.clear();
  while (p->IsOpening()) Frames(1);  // it takes taps once it has opened
  p->GetNode().FindDeep("applyButton")->Get<plat::ui::Button>()->Press();
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0], (Lark::SoundSetting{0.2f, 0.9f, 0.6f}));
  // The starting values stay as Init got them, whatever the sliders and the apply did since.
  EXPECT_EQ(p->InitialSetting(), (Lark::SoundSetting{0.2f, 0.4f, 0.6f}));
  EXPECT_TRUE(p->IsClosing());
  EXPECT_EQ(Playing(Se("button")).size(), 1u) << "hiding plays the button SE";
}

}  // namespace
}  // namespace Lark::test
