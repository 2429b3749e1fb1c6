/*
 * Checks which sound cues start, restart or stop an audio source, and when they stay silent. Cues
 * go through the static PlayCue as pointers to SoundManager methods, and the result is read from
 * the play counts and playing state of the manager's own sources. The fixture builds the
 * persistent objects in an empty scene, so the manager exists before a cue is sent. The last cases
 * cover the manager's lifetime: across scene loads, beside a second manager, and with none at all.
 */
#include "state/SoundManager.h"

#include "platform/AudioSource.h"
#include "scenes/PersistentObjects.h"
#include "support/EngineFixture.h"

namespace {

class SoundCues : public EngineFixture {
protected:
    // The scene is loaded before the persistent objects are made, and one frame runs before a test
    // uses the manager through sm(), which dereferences the instance unchecked.
    SoundCues() {
        engine.RegisterScene("GamePlay", [](vt::Scene&) {});
        engine.LoadSceneNow("GamePlay");
        CreatePersistentObjects(engine);
        Frames(1);
    }
    static int Plays(const vt::Ref<vt::AudioSource>& s) { return s->playCount(); }
    SoundManager& sm() { return *SoundManager::instance; }
};

TEST_F(SoundCues, EveryCuePlaysWhenNoSwitchIsStored) {
    // Pairs a cue method with the source it must start, both as member pointers, so a cue wired to
    // the wrong source fails on the count.
    struct Cue {
        SoundManager::Cue cue;
        vt::Ref<vt::AudioSource> SoundManager::*source;
    };
    const Cue cues[] = {
        {&SoundManager::ClickAudioBtn, &SoundManager::Click_Audio},
        {&SoundManager::WinGameSound, &SoundManager::Win_Audio},
        {&SoundManager::LoseGameSound, &SoundManager::Lose_Audio},
        {&SoundManager::MergePlayerAudioBtn, &SoundManager::MergePlayer_Audio},
        {&SoundManager::RunnerAudioBtn, &SoundManager::Runner_Audio},
        {&SoundManager::DieAudioBtn, &SoundManager::Die_Audio},
        {&SoundManager::NearAttackAudioBtn, &SoundManager::NearAttack_Audio},
        {&SoundManager::FarAttackAudioBtn, &SoundManager::FarAttack_Audio},
        {&SoundManager::GunShootAudioBtn, &SoundManager::GunShoot_Audio},
    };
    for (const Cue& c : cues) {
        SoundManager::PlayCue(c.cue);
        EXPECT_EQ(Plays(sm().*c.source), 1);
        EXPECT_TRUE((sm().*c.source)->isPlaying());
    }
}

TEST_F(SoundCues, SwitchedOffMeansNothingPlaysAndIsReadEveryTime) {
    engine.prefs().SetInt("isOnSound", 0);
    SoundManager::PlayCue(&SoundManager::ClickAudioBtn);
    SoundManager::PlayCue(&SoundManager::DieAudioBtn);
    EXPECT_EQ(Plays(sm().Click_Audio), 0);
    EXPECT_EQ(Plays(sm().Die_Audio), 0);
    engine.prefs().SetInt("isOnSound", 7); // anything but 1 is off
    SoundManager::PlayCue(&SoundManager::ClickAudioBtn);
    EXPECT_EQ(Plays(sm().Click_Audio), 0);
    engine.prefs().SetInt("isOnSound", 1);
    SoundManager::PlayCue(&SoundManager::ClickAudioBtn);
    EXPECT_EQ(Plays(sm().Click_Audio), 1);

    // The switch gates stops too: switched off, the runner loop under way keeps going.
    SoundManager::PlayCue(&SoundManager::RunnerAudioBtn);
    engine.prefs().SetInt("isOnSound", 0);
    SoundManager::PlayCue(&SoundManager::StopRunnerAudioBtn);
    // Sent while the switch is off and the loop still runs, so the count must stay at 1; only the
    // stop at the end, with the switch on again, lets the next cue raise it to 2.
    SoundManager::PlayCue(&SoundManager::RunnerAudioBtn);
    EXPECT_TRUE(sm().Runner_Audio->isPlaying());
    EXPECT_EQ(Plays(sm().Runner_Audio), 1);
    engine.prefs().SetInt("isOnSound", 1);
    SoundManager::PlayCue(&SoundManager::StopRunnerAudioBtn);
    EXPECT_FALSE(sm().Runner_Audio->isPlaying());
    SoundManager::PlayCue(&SoundManager::RunnerAudioBtn);
    EXPECT_EQ(Plays(sm().Runner_Audio), 2);
}

TEST_F(SoundCues, RestartingAndNonRestartingCues) {
    SoundManager::PlayCue(&SoundManager::ClickAudioBtn);
    SoundManager::PlayCue(&SoundManager::ClickAudioBtn);
    EXPECT_EQ(Plays(sm().Click_Audio), 2) << "a click restarts the click in progress";
    SoundManager::PlayCue(&SoundManager::DieAudioBtn);
    SoundManager::PlayCue(&SoundManager::DieAudioBtn);
    EXPECT_EQ(Plays(sm().Die_Audio), 1) << "a death in progress is not restarted";

    SoundManager::PlayCue(&SoundManager::StopRunnerAudioBtn); // silent: nothing to stop
    // 120 frames of 1/60 s are two seconds with the cue sent on each frame, so a cue that
    // restarted the loop would push the count far above 1.
    for (int i = 0; i < 120; ++i) {
        SoundManager::PlayCue(&SoundManager::RunnerAudioBtn);
        Frames(1);
    }
    EXPECT_EQ(Plays(sm().Runner_Audio), 1) << "the runner loop plays uninterrupted";
    SoundManager::PlayCue(&SoundManager::StopRunnerAudioBtn);
    EXPECT_FALSE(sm().Runner_Audio->isPlaying());

    // Once a clip has ended, the same cue plays again.
    Frames(120);
    // The death clip began before the earlier 120-frame loop, so 240 frames, or four seconds, have
    // passed since, and it must have ended by then.
    SoundManager::PlayCue(&SoundManager::DieAudioBtn);
    EXPECT_EQ(Plays(sm().Die_Audio), 2);
}

TEST_F(SoundCues, FirstManagerSurvivesLoadsAndIsNeverReplaced) {
    SoundManager* first = SoundManager::instance.get();
    ASSERT_NE(first, nullptr);
    engine.RegisterScene("Other", [](vt::Scene& s) { s.CreateObject("Second").AddComponent<SoundManager>(); });
    engine.LoadScene("Other");
    Frames(2);
    EXPECT_EQ(SoundManager::instance.get(), first);
    // Comparing addresses shows that the first manager's own object outlived the load, not just
    // one of the same name.
    EXPECT_EQ(engine.FindAny("SoundManager"), &first->gameObject());
    engine.LoadScene("GamePlay");
    Frames(1);
    EXPECT_EQ(SoundManager::instance.get(), first);
    EXPECT_EQ(engine.FindAny("Second"), nullptr) << "the newcomer went with its scene";
}

// Uses no fixture, since that would create a manager. The check on instance needs the engines of
// earlier tests to be destroyed already.
TEST(SoundCuesWithoutManager, PlayNothingAndDoNotCrash) {
    vt::Engine engine(std::make_unique<vt::MemoryPrefStore>());
    ASSERT_FALSE(SoundManager::instance) << "the last engine's manager is gone with it";
    SoundManager::PlayCue(&SoundManager::ClickAudioBtn);
    SUCCEED();
}

} // namespace
