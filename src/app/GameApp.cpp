/*
 * Builds a game from its options and starts a scene in it. Create uses a store on disk and local
 * services, CreateInMemory a store in memory and default services, and both hand these to the
 * constructor, which sets the seed and the clock. Start comes next: it puts the game data in
 * force, registers the scenes and loads one. Data read by Create waits in data_ until then.
 */
#include "app/GameApp.h"

#include "board/CreateGridPlayer.h"
#include "platform/MemoryPrefStore.h"
#include "platform/SqlitePrefStore.h"
#include "scenes/GameData.h"
#include "scenes/GameState.h"
#include "scenes/PersistentObjects.h"
#include "scenes/Scenes.h"
#include "screens/WinLoseControl.h"

#include <filesystem>

GameApp::GameApp(Options options, std::unique_ptr<vt::PrefStore> store, vt::PlatformServices services,
                 std::unique_ptr<vt::AudioBackend> audio)
    : options_(std::move(options)), engine_(std::make_unique<vt::Engine>(std::move(store), std::move(audio))),
      services_(std::move(services)) {
    // Reads options_, because the parameter has been moved from.
    if (options_.seed) engine_->random().Seed(*options_.seed);
    // Headless runs read a clock that moves with their frames, so seeded runs repeat.
    if (options_.headless || !options_.clock.empty()) {
        const auto start = vt::WallClock::ParseLocal(options_.clock);
        engine_->SetClock(vt::WallClock::Simulated(start.value_or(std::chrono::system_clock::now())));
    }
    ConnectGameToServices();
}

// Runs while the engine and services still exist, as members are destroyed after this body.
GameApp::~GameApp() { ResetGameState(); }

// Hands out the address of a member, so the services are reachable only while this object lives.
void GameApp::ConnectGameToServices() { vt::InstallServices(&services_); }

void GameApp::Frame(double dt) {
    engine_->Frame(dt);
    services_.Tick();
}

std::unique_ptr<GameApp> GameApp::Create(const Options& options, std::string& error,
                                         std::unique_ptr<vt::AudioBackend> audio) {
    Options o = options;
    // A bad data file stops the start before the data directory or the store is touched.
    std::optional<GameData> data;
    if (!o.dataFile.empty()) {
        data = GameData::Load(o.dataFile, error);
        if (!data) return nullptr;
    }
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    if (ec) {
        error = "cannot create the data directory '" + o.dataDir + "': " + ec.message();
        return nullptr;
    }
    const std::string path = (std::filesystem::path(o.dataDir) / kStoreFile).string();
    auto store = vt::SqlitePrefStore::Open(path, error);
    if (!store) return nullptr;
    // An ads mode that cannot be parsed counts as Fill.
    const auto fill = vt::ParseAdFill(o.adsMode).value_or(vt::AdFill::Fill);
    auto services = vt::MakeLocalServices(o.dataDir, fill, o.offline, /*adsCloseByThemselves=*/o.headless);
    services.waitForCallbacks = o.headless;
    auto app =
        std::unique_ptr<GameApp>(new GameApp(std::move(o), std::move(store), std::move(services), std::move(audio)));
    app->data_ = std::move(data);
    return app;
}

std::unique_ptr<GameApp> GameApp::CreateInMemory(const Options& options) {
    return std::unique_ptr<GameApp>(
        new GameApp(options, std::make_unique<vt::MemoryPrefStore>(), vt::PlatformServices{}));
}

bool GameApp::Start(const std::string& scene, std::string& error) {
    // Create has already loaded the file, so this serves an app from CreateInMemory, or a second
    // Start after data_ was handed over.
    if (!data_ && !options_.dataFile.empty()) {
        data_ = GameData::Load(options_.dataFile, error);
        if (!data_) return false;
    }
    if (data_) {
        GameData::SetActive(std::move(*data_));
        data_.reset();
    }
    RegisterScenes(*engine_);
    const std::string name = scene.empty() ? kFirstScene : scene;
    if (!engine_->HasScene(name)) {
        error = "no scene named '" + name + "' (scenes: " + SceneNames() + ")";
        return false;
    }
    // Made before the scene loads, so that its objects can find them from their first frame.
    CreatePersistentObjects(*engine_, services_.ads.get());
    engine_->LoadSceneNow(name);
    // A run that skips the splash still schedules the splash's one reminder of the launch.
    if (name != kFirstScene) AddLaunchReminder(engine_->activeScene());
    HeadlessFrame();
    return true;
}
