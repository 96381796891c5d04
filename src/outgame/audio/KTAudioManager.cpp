/*
 * Plays music, effects and voices on three audio sources, one per channel. Every looping or single
 * play goes through Play, which loads the clip, applies the channel's volume and restarts the
 * source; one-shot effects are layered on the effect source instead. Routines handle what takes
 * several frames: the music fade-in and the callbacks at the end of a sound. fade_in_ links the
 * music methods, since a running fade blocks new music and SetBgmVolume has to cancel it. Music
 * volume changes are posted to the main thread, so BgmVolume changes only when the posted task
 * runs.
 */
#include "outgame/audio/KTAudioManager.h"

#include <algorithm>

#include "delivery/KTResourceCommon.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/MainThread.h"
#include "platform/res/ResourceSource.h"

namespace Lark {

using plat::audio::AudioSource;

void KTAudioManager::Bind(plat::ui::Fields& f) {
  SceneSingleton::Bind(f);
  f.Ref("SeSource", SeSource);
  f.Ref("VoiceSource", VoiceSource);
  f.Ref("BgmSource", BgmSource);
}

void KTAudioManager::Awake() {
  SceneSingleton::Awake();
  // A duplicate instance stops here, so only the kept one reports missing players.
  if (IsDuplicate()) return;
  if (!SeSource || !VoiceSource || !BgmSource) {
    plat::log::Error(
        "KTAudioManager: its view lacks an audio player (SeSource, VoiceSource, "
        "BgmSource); the missing channels stay silent");
  }
}

bool KTAudioManager::IsBuiltinSound(const std::string& name) {
  return std::any_of(BuiltinSounds.begin(), BuiltinSounds.end(),
                     [&](const char* s) { return name == s; });
}

std::shared_ptr<const plat::audio::AudioClip> KTAudioManager::LoadSound(const std::string& path,
                                                                        const std::string& name) {
  // The built-in sounds come from the package's own resources, so they play before anything is
  // downloaded and are never replaced by a downloaded file; the rest from the downloaded set.
  auto* audio = plat::audio::Audio::Current();
  // An empty name gives no clip, so playing one clears the channel's clip.
  if (!audio || name.empty()) return nullptr;
  const std::string full = path + name;
  if (!IsBuiltinSound(name)) return audio->Clip(full);
  // The loader borrows `full` by reference, which is valid only until this function returns.
  return audio->Clip(full, [&full] {
    auto bytes = KTResourceCommon::Load(full, plat::res::AssetType::Audio, AssetLoadType::Builtin);
    // A package without it: the engine's loader still finds one.
    return bytes ? bytes : plat::res::Load(full, plat::res::AssetType::Audio);
  });
}

void KTAudioManager::Play(AudioSource* source, const std::string& path, const std::string& name,
                          float volume, bool loop) {
  if (!source) return;
  // The clip is replaced even when nothing was found, so a missing sound does not replay the
  // previous one.
  source->clip = LoadSound(path, name);
  source->SetVolume(volume);
  source->loop = loop;
  source->Play();
}

bool KTAudioManager::PlayBGM(const std::string& bgmName) {
  if (!BgmSource) return false;
  // The current track is not restarted, even when it is paused; UnPauseBGM resumes it.
  if ((BgmSource->clip && BgmSource->clip->name == bgmName) || fade_in_ != 0) return false;
  Play(BgmSource, BgmPath, bgmName, BgmVolume, true);
  return true;
}

void KTAudioManager::StopBGM() {
  if (!BgmSource) return;
  BgmSource->Stop();
  // Dropping the clip lets PlayBGM start the same track again, which it would otherwise take for
  // the current one.
  BgmSource->clip = nullptr;
}

void KTAudioManager::PauseBGM() {
  if (BgmSource) BgmSource->Pause();
}

void KTAudioManager::UnPauseBGM() {
  if (BgmSource) BgmSource->UnPause();
}

bool KTAudioManager::IsBGMPlaying() const {
  return BgmSource && BgmSource->IsPlaying();
}

void KTAudioManager::FadeIn(const std::string& fileName, float time) {
  // A refused track returns before the volume is zeroed, so music already playing stays audible.
  if (!PlayBGM(fileName)) return;
  if (fade_in_) StopRoutine(fade_in_);
  fade_in_ = 0;
  BgmVolume = 0;
  if (BgmSource) BgmSource->SetVolume(0);
  fade_in_ = StartRoutine(FadeInSteps(time));
}

plat::Routine KTAudioManager::FadeInSteps([[maybe_unused]] float time) {
  while (BgmVolume < Setting().BgmVolume) {
    // The saved volume is reached at the first step.
    SetBGMVolume(Setting().BgmVolume);
    co_await plat::NextFrame();
  }
  fade_in_ = 0;
}

void KTAudioManager::PlaySE(const std::string& seName, bool isLoop) {
  Play(SeSource, SePath, seName, SeVolume, isLoop);
}

void KTAudioManager::PlaySE(const std::string& seName, std::function<void()> cb) {
  Play(SeSource, SePath, seName, SeVolume, false);
  if (SeSource && cb) StartRoutine(WhenStopped(SeSource->GetNode().Ref(), SeSource, std::move(cb)));
}

void KTAudioManager::PlayVoice(const std::string& voiceName, bool isLoop) {
  Play(VoiceSource, VoicePath, voiceName, VoiceVolume, isLoop);
}

void KTAudioManager::PlayVoice(const std::string& voiceName, std::function<void()> cb) {
  Play(VoiceSource, VoicePath, voiceName, VoiceVolume, false);
  if (VoiceSource && cb) {
    StartRoutine(WhenStopped(VoiceSource->GetNode().Ref(), VoiceSource, std::move(cb)));
  }
}

// Watches the channel, not one sound: stopping it early also leads to the callback, and another
// sound started on it meanwhile delays the callback until that one ends.
plat::Routine KTAudioManager::WhenStopped(plat::ui::NodeRef node, AudioSource* source,
                                          std::function<void()> cb) {
  while (true) {
    co_await plat::NextFrame();
    // Must come before the source is touched, since the source goes away with its node.
    if (!node) co_return;  // the player has gone: nothing
    if (!source->IsPlaying()) break;
  }
  cb();
}

void KTAudioManager::PlayOneShotSE(const std::string& seName, float volume, int multipleIndex) {
  if (!SeSource) return;
  // Exactly -1 selects the channel volume; no other negative value is treated that way.
  if (volume == -1) volume = SeVolume;
  auto clip = LoadSound(SePath, seName);
  if (!clip) return;
  SeSource->SetVolume(volume);
  // The source volume and the play's own scale multiply: volume 0.5 with SeVolume 0.8 gives 0.4
  // per play. A count of 0 or less plays nothing, though the source volume has already changed.
  for (int i = 0; i < multipleIndex; ++i) SeSource->PlayOneShot(clip, SeVolume);
}

void KTAudioManager::StopSE() {
  if (SeSource) SeSource->Stop();
}

void KTAudioManager::StopVoice() {
  if (VoiceSource) VoiceSource->Stop();
}

void KTAudioManager::SetBgmVolume(float Volume) {
  if (fade_in_) {
    // A fade left running could put the saved volume back over the one requested here.
    StopRoutine(fade_in_);
    fade_in_ = 0;
  }
  SetBGMVolume(Volume);
}

void KTAudioManager::SetBGMVolume(float Volume) {
  std::weak_ptr<bool> alive = alive_;
  plat::MainThread::Post([this, alive, Volume] {
    // The task may run after the manager is destroyed; the weak pointer reveals that before `this`
    // is used.
    if (alive.expired()) return;
    BgmVolume = Volume;
    if (BgmSource) BgmSource->SetVolume(Volume);
  });
}

void KTAudioManager::SetSEVolume(float Volume) {
  // Only the stored value changes; a sound already playing keeps its volume until the next play
  // sets it on the source.
  SeVolume = Volume;
}

void KTAudioManager::SetVoiceVolume(float Volume) {
  VoiceVolume = Volume;
}

void KTAudioManager::ResetBGMVolumeFromSetting() {
  // Changes the stored value alone; the playing source is not touched.
  BgmVolume = Setting().BgmVolume;
}

}  // namespace Lark
