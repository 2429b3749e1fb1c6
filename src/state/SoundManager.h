#pragma once
// The game's short sound effects: one audio source per cue, one method per cue. It does
// not know the sound switch; callers go through PlayCue, which reads it for every cue
// that would change something.
#include "platform/AudioSource.h"
#include "platform/Component.h"
#include "platform/Ref.h"

class SoundManager : public vt::Component {
public:
    vt::Ref<vt::AudioSource> Click_Audio;
    vt::Ref<vt::AudioSource> Win_Audio;
    vt::Ref<vt::AudioSource> Lose_Audio;
    vt::Ref<vt::AudioSource> MergePlayer_Audio;
    vt::Ref<vt::AudioSource> Runner_Audio;
    vt::Ref<vt::AudioSource> Die_Audio;
    vt::Ref<vt::AudioSource> NearAttack_Audio;
    vt::Ref<vt::AudioSource> FarAttack_Audio;
    vt::Ref<vt::AudioSource> GunShoot_Audio;

    // The first SoundManager to run; kept across scene loads, never replaced.
    static vt::Ref<SoundManager> instance;

    void Awake() override;

    void ClickAudioBtn();
    void RunnerAudioBtn();
    void StopRunnerAudioBtn();
    void GunShootAudioBtn();
    void DieAudioBtn();
    void NearAttackAudioBtn();
    void FarAttackAudioBtn();
    void MergePlayerAudioBtn();
    void WinGameSound();
    void LoseGameSound();

    using Cue = void (SoundManager::*)();
    // The sound switch rule: asks `instance` for the cue only while "isOnSound" reads 1.
    static void PlayCue(Cue cue);
    [[nodiscard]] static bool SoundOn();

private:
    // Whether `cue` would change nothing now: a cue that plays only when silent while its
    // sound plays, the runner's stop while the runner is silent, any cue without a source.
    [[nodiscard]] bool Settled(Cue cue) const;
};
