#pragma once
// One run of the game: the store in the data directory, the engine, the scenes, and the
// objects the first scene leaves behind. The window and the headless runner drive it.
#include "app/Options.h"
#include "platform/Engine.h"
#include "platform/services/PlatformServices.h"
#include "scenes/GameData.h"

#include <memory>
#include <optional>
#include <string>

class GameApp {
public:
    static constexpr double kHeadlessStep = 1.0 / 60.0;
    static constexpr const char* kStoreFile = "prefs.sqlite3";
    static constexpr const char* kFirstScene = "Splash";

    // Opens (or creates) the store under options.dataDir; nullptr and `error` when the
    // store cannot be used, leaving whatever file is there untouched. `audio` is where
    // sounds play (the window's device); null keeps the silent, timed backend.
    static std::unique_ptr<GameApp> Create(const Options& options, std::string& error,
                                           std::unique_ptr<vt::AudioBackend> audio = nullptr);
    // For tests: an in-memory store.
    static std::unique_ptr<GameApp> CreateInMemory(const Options& options);

    // Registers the scenes, creates the persistent objects, loads `scene` (or the first
    // scene) and runs its first frame. Returns false with `error` for an unknown scene.
    bool Start(const std::string& scene, std::string& error);
    // One fixed headless frame, then the services' due answers.
    void HeadlessFrame() { Frame(kHeadlessStep); }
    void Frame(double dt);
    ~GameApp();

    [[nodiscard]] vt::Engine& engine() { return *engine_; }
    [[nodiscard]] const Options& options() const { return options_; }
    [[nodiscard]] vt::PlatformServices& services() { return services_; }

private:
    GameApp(Options options, std::unique_ptr<vt::PrefStore> store, vt::PlatformServices services,
            std::unique_ptr<vt::AudioBackend> audio = nullptr);
    void ConnectGameToServices();

    Options options_;
    // The --data file, read before the store is opened and made active by Start().
    std::optional<GameData> data_;
    std::unique_ptr<vt::Engine> engine_;
    // Declared after the engine so it goes first: queued callbacks must not outlive it.
    vt::PlatformServices services_;
};
