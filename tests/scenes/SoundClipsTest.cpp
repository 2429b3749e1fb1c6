// The cues know their lengths at once (a headless run times its sounds by them) and make
// their samples only when a device asks: as many as promised, within the device's range.
#include "scenes/SoundClips.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

TEST(SoundClips, EachCueMakesTheSamplesItsLengthPromisedOnlyWhenAsked) {
    const SoundClips& c = SoundClips::Get();
    for (const auto* clip :
         {&c.click, &c.win, &c.lose, &c.merge, &c.runner, &c.die, &c.nearAttack, &c.farAttack, &c.gunShoot}) {
        const vt::AudioClip& cue = **clip;
        ASSERT_TRUE(cue.synth) << cue.name << " is computed before anyone plays it";
        EXPECT_GT(cue.length(), 0.02) << cue.name;
        const std::vector<float> made = cue.synth();
        EXPECT_EQ(made.size(), cue.frames) << cue.name << ": measured and made lengths differ";
        EXPECT_TRUE(std::all_of(made.begin(), made.end(), [](float v) { return v >= -1.0f && v <= 1.0f; })) << cue.name;
        EXPECT_TRUE(std::any_of(made.begin(), made.end(), [](float v) { return v != 0.0f; })) << cue.name;
        EXPECT_EQ(&cue.Samples(), &cue.Samples()) << cue.name << " is made once";
        EXPECT_EQ(cue.Samples(), made) << cue.name;
    }
    EXPECT_DOUBLE_EQ(c.runner->length(), 0.5) << "the footsteps loop on half a second";
}

} // namespace
