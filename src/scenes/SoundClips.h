#pragma once
// The nine cues, synthesised in code so the game ships no sound files.
#include "platform/AudioBackend.h"

#include <memory>

struct SoundClips {
    std::shared_ptr<const vt::AudioClip> click, win, lose, merge, runner, die, nearAttack, farAttack, gunShoot;

    // Built once per process; every scene shares the same sample buffers.
    static const SoundClips& Get();
};
