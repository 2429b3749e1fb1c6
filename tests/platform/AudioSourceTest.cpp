/*
 * Checks when an AudioSource asks its backend to play or stop a voice, and how long it reports
 * itself as playing. The backend used here turns each request into a line of text and hands it on
 * to a silent backend that keeps the time. Tests drive both by stepping engine frames and then
 * compare the whole list of calls, so a superfluous request fails them too.
 */
#include "platform/AudioSource.h"

#include "platform/Engine.h"
#include "platform/MemoryPrefStore.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Silent timing, with every call written down.
class RecordingBackend final : public vt::AudioBackend {
public:
    explicit RecordingBackend(std::vector<std::string>* calls) : calls_(calls) {}
    std::uint64_t Play(const std::shared_ptr<const vt::AudioClip>& clip, bool loop, float volume) override {
        // Forwarded first because the silent backend hands out the voice number that the line
        // records.
        const auto id = silent_.Play(clip, loop, volume);
        calls_->push_back("play " + std::to_string(id) + (loop ? " loop " : " once ") + std::to_string(volume));
        return id;
    }
    void Stop(std::uint64_t voice) override {
        calls_->push_back("stop " + std::to_string(voice));
        silent_.Stop(voice);
    }
    bool IsPlaying(std::uint64_t voice) const override { return silent_.IsPlaying(voice); }

private:
    std::vector<std::string>* calls_;
    vt::SilentAudioBackend silent_;
};

std::shared_ptr<const vt::AudioClip> Clip(double seconds) {
    auto c = std::make_shared<vt::AudioClip>();
    c->name = "tone";
    // The clip's length comes only from its number of samples; their values do not matter.
    c->samples.assign(static_cast<std::size_t>(seconds * c->sampleRate), 0.0f);
    return c;
}

class AudioSourceTest : public ::testing::Test {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(1.0 / 60.0);
    }
    vt::AudioSource& Source(std::shared_ptr<const vt::AudioClip> clip, bool loop = false, float volume = 1.0f) {
        return engine.CreateObject("Runner_Audio").AddComponent<vt::AudioSource>(std::move(clip), loop, volume);
    }

    // Declared before the engine, so it is destroyed after it: the backend inside the engine
    // writes to this vector and may still be asked to stop voices during teardown.
    std::vector<std::string> calls;
    vt::Engine engine{std::make_unique<vt::MemoryPrefStore>(), std::make_unique<RecordingBackend>(&calls)};
};

TEST_F(AudioSourceTest, PlaysForTheClipLength) {
    auto& src = Source(Clip(0.5), false, 0.5f);
    EXPECT_FALSE(src.isPlaying());
    src.Play();
    EXPECT_TRUE(src.isPlaying());
    // 29 frames are 0.483 s and 31 are 0.517 s. Checking on either side of 0.5 s avoids relying on
    // rounding at frame 30.
    Frames(29);
    EXPECT_TRUE(src.isPlaying());
    Frames(2);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(calls, (std::vector<std::string>{"play 1 once 0.500000"}));
}

TEST_F(AudioSourceTest, PlayAgainRestartsOnAFreshVoice) {
    auto& src = Source(Clip(0.5));
    src.Play();
    Frames(20);
    src.Play();
    EXPECT_EQ(src.playCount(), 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"play 1 once 1.000000", "stop 1", "play 2 once 1.000000"}));
    Frames(29); // 49 frames after the first play, 29 after the restart
    EXPECT_TRUE(src.isPlaying());
    Frames(2);
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioSourceTest, LoopPlaysUntilStoppedAndStopIsHarmlessWhenSilent) {
    auto& idle = Source(Clip(0.5));
    idle.Stop();
    EXPECT_TRUE(calls.empty()) << "stopping a source that never played asks nothing";

    auto& runner = Source(Clip(0.1), true);
    runner.Play();
    // Ten seconds, a hundred passes of a 0.1 s clip.
    Frames(600);
    EXPECT_TRUE(runner.isPlaying());
    runner.Stop();
    EXPECT_FALSE(runner.isPlaying());
    runner.Stop();
    EXPECT_EQ(calls, (std::vector<std::string>{"play 1 loop 1.000000", "stop 1"}));
}

TEST_F(AudioSourceTest, DestroyStopsTheVoiceAndNoClipPlaysNothing) {
    auto& src = Source(Clip(0.1), true);
    src.Play();
    vt::Destroy(src.gameObject());
    // The object goes at the end of this frame, and its looping voice has to be stopped with it.
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"play 1 loop 1.000000", "stop 1"}));

    calls.clear();
    auto& empty = Source(nullptr, false, 7.0f);
    // Without a clip the play is counted, but the backend is not asked.
    empty.Play();
    EXPECT_EQ(empty.playCount(), 1);
    EXPECT_FALSE(empty.isPlaying());
    EXPECT_TRUE(calls.empty());

    // A volume out of range is clamped before it reaches the backend.
    empty.clip = Clip(0.1);
    // The number is 2 because the play without a clip used up no voice, and the volume of 7
    // arrives as 1.
    empty.Play();
    EXPECT_EQ(calls, (std::vector<std::string>{"play 2 once 1.000000"}));
}

} // namespace
