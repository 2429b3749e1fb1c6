#include "app/GameApp.h"

#include <filesystem>

#include "platform/MemoryPrefStore.h"
#include "platform/SqlitePrefStore.h"
#include "scenes/PersistentObjects.h"
#include "scenes/Scenes.h"

GameApp::GameApp(Options options, std::unique_ptr<vt::PrefStore> store)
    : options_(std::move(options)), engine_(std::make_unique<vt::Engine>(std::move(store))) {
    if (options_.seed) engine_->random().Seed(*options_.seed);
}

std::unique_ptr<GameApp> GameApp::Create(const Options& options, std::string& error) {
    Options o = options;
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
    return std::unique_ptr<GameApp>(new GameApp(std::move(o), std::move(store)));
}

std::unique_ptr<GameApp> GameApp::CreateInMemory(const Options& options) {
    return std::unique_ptr<GameApp>(new GameApp(options, std::make_unique<vt::MemoryPrefStore>()));
}

bool GameApp::Start(const std::string& scene, std::string& error) {
    RegisterScenes(*engine_);
    const std::string name = scene.empty() ? kFirstScene : scene;
    if (!engine_->HasScene(name)) {
        error = "no scene named '" + name + "' (scenes: " + SceneNames() + ")";
        return false;
    }
    CreatePersistentObjects(*engine_);
    engine_->LoadSceneNow(name);
    HeadlessFrame();
    return true;
}
