/*
 * Plays the game's short sounds through one shared object that is kept across scene loads. A
 * request enters at PlayCue as a member-function pointer, is dropped if Settled finds it would
 * change nothing or if the saved switch is off, and otherwise runs on the shared object. Until
 * Awake has registered that object, requests through PlayCue do nothing.
 */
#include "state/SoundManager.h"

#include "platform/Engine.h"
#include "state/PrefKeys.h"

vt::Ref<SoundManager> SoundManager::instance;

namespace {
void Play(const vt::Ref<vt::AudioSource>& s) {
    if (auto* src = s.get()) src->Play();
}
// Repeated requests during one playback reach the source only once.
void PlayIfSilent(const vt::Ref<vt::AudioSource>& s) {
    if (auto* src = s.get(); src && !src->isPlaying()) src->Play();
}
} // namespace

void SoundManager::Awake() {
    // Registered before anything can ask for a cue, even in the scene that made it.
    if (instance) return;
    instance = refAs<SoundManager>();
    vt::GetEngine().DontDestroyOnLoad(gameObject());
}

void SoundManager::ClickAudioBtn() { Play(Click_Audio); }
void SoundManager::RunnerAudioBtn() { PlayIfSilent(Runner_Audio); }
void SoundManager::StopRunnerAudioBtn() {
    if (auto* src = Runner_Audio.get(); src && src->isPlaying()) src->Stop();
}
void SoundManager::GunShootAudioBtn() { Play(GunShoot_Audio); }
void SoundManager::DieAudioBtn() { PlayIfSilent(Die_Audio); }
void SoundManager::NearAttackAudioBtn() { PlayIfSilent(NearAttack_Audio); }
void SoundManager::FarAttackAudioBtn() { PlayIfSilent(FarAttack_Audio); }
void SoundManager::MergePlayerAudioBtn() { PlayIfSilent(MergePlayer_Audio); }
void SoundManager::WinGameSound() { PlayIfSilent(Win_Audio); }
void SoundManager::LoseGameSound() { PlayIfSilent(Lose_Audio); }

// Exactly 1 means on; a missing key reads as its default 1, so a new install has sound.
bool SoundManager::SoundOn() { return vt::Prefs().GetInt(PrefKeys::isOnSound, PrefKeys::isOnSoundDefault) == 1; }

bool SoundManager::Settled(Cue cue) const {
    if (cue == &SoundManager::StopRunnerAudioBtn) {
        const vt::AudioSource* src = Runner_Audio.get();
        return !src || !src->isPlaying();
    }
    // Must list the same cues that go through PlayIfSilent: one switched to Play but left here
    // would be dropped while its source is playing.
    const vt::Ref<vt::AudioSource>* silentOnly = cue == &SoundManager::RunnerAudioBtn        ? &Runner_Audio
                                                 : cue == &SoundManager::NearAttackAudioBtn  ? &NearAttack_Audio
                                                 : cue == &SoundManager::FarAttackAudioBtn   ? &FarAttack_Audio
                                                 : cue == &SoundManager::DieAudioBtn         ? &Die_Audio
                                                 : cue == &SoundManager::MergePlayerAudioBtn ? &MergePlayer_Audio
                                                 : cue == &SoundManager::WinGameSound        ? &Win_Audio
                                                 : cue == &SoundManager::LoseGameSound       ? &Lose_Audio
                                                                                             : nullptr;
    // Click and gunshot call Play even over a running sound, so they are never settled and each
    // request reads the switch.
    if (!silentOnly) return false;
    const vt::AudioSource* src = silentOnly->get();
    // A missing source counts as settled because PlayIfSilent would skip it anyway.
    return !src || src->isPlaying();
}

void SoundManager::PlayCue(Cue cue) {
    SoundManager* sm = instance.get();
    // A running unit asks for its loop every frame: a cue that would change nothing needs
    // no read of the switch, which would change nothing either.
    if (!sm || sm->Settled(cue)) return;
    if (!SoundOn()) return;
    (sm->*cue)();
}
