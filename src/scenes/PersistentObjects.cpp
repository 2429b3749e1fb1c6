/*
 * Creates the objects that serve the whole run, each behind its own check, so a repeated call
 * finds them and leaves them alone. Sound and ads are recognised by their static instance, the
 * remote-config control by a search through the engine. The launch reminder is separate: it goes
 * into one scene and has no such check.
 */
#include "scenes/PersistentObjects.h"

#include "platform/Engine.h"
#include "scenes/GameData.h"
#include "scenes/SoundClips.h"
#include "services/AdsController.h"
#include "services/NotificationManager.h"
#include "services/RemoteConfigControl.h"
#include "state/SoundManager.h"

namespace {
vt::Ref<vt::AudioSource> AddSource(vt::GameObject& obj, const std::shared_ptr<const vt::AudioClip>& clip, float volume,
                                   bool loop = false) {
    auto& src = obj.AddComponent<vt::AudioSource>();
    src.clip = clip;
    src.volume = volume;
    src.loop = loop;
    return src.refAs<vt::AudioSource>();
}

void CreateSoundManager(vt::Engine& engine) {
    auto& obj = engine.CreateObject("SoundManager");
    const SoundClips& clips = SoundClips::Get();
    // Sources first: the manager registers in Awake and must find them filled in.
    auto click = AddSource(obj, clips.click, 0.8f);
    auto win = AddSource(obj, clips.win, 0.9f);
    auto lose = AddSource(obj, clips.lose, 0.9f);
    auto merge = AddSource(obj, clips.merge, 0.8f);
    // The running sound is the one source that loops, and it is also the quietest.
    auto runner = AddSource(obj, clips.runner, 0.35f, true);
    auto die = AddSource(obj, clips.die, 0.7f);
    auto nearAttack = AddSource(obj, clips.nearAttack, 0.5f);
    auto farAttack = AddSource(obj, clips.farAttack, 0.5f);
    auto gun = AddSource(obj, clips.gunShoot, 0.6f);
    auto& sm = obj.AddComponent<SoundManager>();
    sm.Click_Audio = click;
    sm.Win_Audio = win;
    sm.Lose_Audio = lose;
    sm.MergePlayer_Audio = merge;
    sm.Runner_Audio = runner;
    sm.Die_Audio = die;
    sm.NearAttack_Audio = nearAttack;
    sm.FarAttack_Audio = farAttack;
    sm.GunShoot_Audio = gun;
}

void CreateAdsController(vt::Engine& engine, vt::AdNetwork* ads) {
    const GameData::AdUnits& ids = GameData::Active().adUnits;
    // The ids are passed by position, so their order must match the fields of UnitIds. They are
    // read from the game data active at this moment.
    engine.CreateObject("AdsController")
        .AddComponent<AdsController>(ads,
                                     AdsController::UnitIds{ids.banner, ids.interstitial, ids.rewarded, ids.appOpen});
}
} // namespace

void CreatePersistentObjects(vt::Engine& engine, vt::AdNetwork* ads) {
    if (!SoundManager::instance) CreateSoundManager(engine);
    if (!AdsController::instance) CreateAdsController(engine, ads);
    // Inactive objects count as well, otherwise a switched-off control would be joined by a second
    // one.
    if (!engine.FindComponent<RemoteConfigControl>(/*includeInactive=*/true)) {
        vt::GameObject& services = engine.CreateObject("RemoteConfigControl");
        services.AddComponent<RemoteConfigControl>();
        engine.DontDestroyOnLoad(services);
    }
}

// Each call adds another manager, so call it once per launch.
void AddLaunchReminder(vt::Scene& scene) {
    scene.CreateObject("NotificationManager").AddComponent<NotificationManager>();
}
