// Background music, sound effects and voices outside the story: one audio player per channel,
// one volume each. Made on first use from its view template and kept for the whole process, so
// the music goes on across scene loads. Reached as KAM::I().
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "common/SceneSingleton.h"
#include "outgame/audio/SoundSetting.h"
#include "platform/audio/AudioClip.h"

namespace plat::audio {
class AudioSource;
}

namespace Lark {

class KTAudioManager final : public SceneSingleton<KTAudioManager> {
 public:
  static constexpr const char* kTypeName = "KTAudioManager";
  static constexpr const char* kResourcePath = "Prefabs/Managers/KTAudioManager";
  static constexpr const char* SePath = "larkStory/Sound/SE/";
  static constexpr const char* VoicePath = "larkStory/Sound/Voice/";
  static constexpr const char* BgmPath = "larkStory/Sound/BGM/";
  // Served from the built-in resources, so they play before any download.
  static constexpr std::array<const char*, 4> BuiltinSounds = {"button", "change", "kachinko",
                                                               "home"};

  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void Awake() override;

  float SeVolume = SoundSetting::kDefaultVolume;
  float VoiceVolume = SoundSetting::kDefaultVolume;
  float BgmVolume = SoundSetting::kDefaultVolume;
  float TmpBgmVolume = SoundSetting::kDefaultVolume;

  plat::audio::AudioSource* SeSource = nullptr;
  plat::audio::AudioSource* VoiceSource = nullptr;
  plat::audio::AudioSource* BgmSource = nullptr;

  // Where the player's saved volumes come from (the player service); defaults until set.
  void SetSettingSource(std::function<SoundSetting()> source) { setting_ = std::move(source); }
  SoundSetting Setting() const { return setting_ ? setting_() : SoundSetting{}; }

  // Loops a BGM; false when it is already the current one or a fade-in runs.
  bool PlayBGM(const std::string& bgmName);
  void StopBGM();
  void PauseBGM();
  void UnPauseBGM();
  bool IsBGMPlaying() const;
  // Starts a BGM from silence up to the saved BGM volume.
  void FadeIn(const std::string& fileName, float time);
  bool IsFadingIn() const { return fade_in_ != 0; }

  void PlaySE(const std::string& seName, bool isLoop = false);
  // Once, then `cb` in the frame after it has ended.
  void PlaySE(const std::string& seName, std::function<void()> cb);
  // `multipleIndex` overlapping plays at `volume` (−1: SeVolume) × SeVolume.
  void PlayOneShotSE(const std::string& seName, float volume = -1, int multipleIndex = 1);
  void StopSE();
  void PlayVoice(const std::string& voiceName, bool isLoop = false);
  void PlayVoice(const std::string& voiceName, std::function<void()> cb);
  void StopVoice();

  // Cancels a fade-in, then SetBGMVolume.
  void SetBgmVolume(float Volume);
  // Takes effect on the main thread's next turn, for the value and for the playing BGM.
  void SetBGMVolume(float Volume);
  // From the next play on the channel.
  void SetSEVolume(float Volume);
  void SetVoiceVolume(float Volume);
  void ResetBGMVolumeFromSetting();

  // The clip at path + name, or nullptr when there is none.
  std::shared_ptr<const plat::audio::AudioClip> LoadSound(const std::string& path,
                                                          const std::string& name);
  static bool IsBuiltinSound(const std::string& name);

 private:
  void Play(plat::audio::AudioSource* source, const std::string& path, const std::string& name,
            float volume, bool loop);
  plat::Routine WhenStopped(plat::ui::NodeRef node, plat::audio::AudioSource* source,
                            std::function<void()> cb);
  plat::Routine FadeInSteps(float time);

  std::function<SoundSetting()> setting_;
  plat::RoutineRunner::Id fade_in_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The short accessor of the game's code.
struct KAM {
  static KTAudioManager* I() { return KTAudioManager::Instance(); }
};

}  // namespace Lark
