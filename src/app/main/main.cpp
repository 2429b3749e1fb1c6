// vantorel: the game in a window, or headless for scripts and tests.
#include "app/Autoplay.h"
#include "app/GameApp.h"
#include "app/GameCommands.h"
#include "app/Options.h"
#include "app/ScriptRunner.h"
#include "platform/Log.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>

#if VANTOREL_HAS_WINDOW
#include "platform/WindowModule.h"
#endif

namespace {

// A screenshot writes the current frame to a file; an empty result is success.
using ScreenshotFn = std::function<std::string(const std::string& path)>;

int RunScript(GameApp& app, const std::string& script, std::function<void(ScriptRunner&)> frame,
              const ScreenshotFn& screenshot) {
    ScriptRunner* self = nullptr; // the frame may stop the runner that drives it
    ScriptRunner runner(
        app.engine(), [&self, &frame] { frame(*self); }, std::cout);
    self = &runner;
    GameCommands::Register(runner, app.engine(), std::cout, std::cerr);
    runner.AddCommand("screenshot", [&screenshot](std::string_view rest) -> std::string {
        std::string path(rest);
        while (!path.empty() && (path.back() == ' ' || path.back() == '\t'))
            path.pop_back();
        while (!path.empty() && (path.front() == ' ' || path.front() == '\t'))
            path.erase(path.begin());
        if (path.empty()) return "screenshot takes a file name";
        return screenshot(path);
    });
    if (script == "-") return runner.Run(std::cin, std::cerr, "<stdin>");
    // A directory opens as a stream that reads nothing: it would run no line and succeed.
    std::error_code ec;
    const bool isDirectory = std::filesystem::is_directory(script, ec);
    std::ifstream file;
    if (!isDirectory) file.open(script);
    if (isDirectory || !file) {
        std::cerr << "vantorel: cannot read script '" << script << "'" << (isDirectory ? ": it is a directory" : "")
                  << std::endl;
        return 2;
    }
    return runner.Run(file, std::cerr, script);
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "vantorel: " << error << std::endl;
        return 2;
    }
    if (options->help) {
        std::cout << UsageText();
        return 0;
    }
    if (options->headless) vt::Log::SetQuiet(!options->verbose);

    Options run = *options;
    std::unique_ptr<vt::AudioBackend> audio;
    std::string noWindow = "this build has no window";
#if VANTOREL_HAS_WINDOW
    // The window's libraries are loaded only here and for a screenshot, never headless.
    std::unique_ptr<vt::WindowFrontEnd> window;
    vt::WindowAudio* sound = nullptr;
    const vt::WindowModule* module = nullptr;
    if (!run.headless && !run.dumpPrefs) module = vt::LoadWindowModule(noWindow);
    if (module) {
        window = module->openWindow("Vantorel", noWindow);
        if (window) {
            std::string audioError;
            auto device = module->openAudio(audioError);
            if (device) {
                sound = device.get();
                audio = std::move(device);
            } else {
                std::cerr << "vantorel: " << audioError << "; playing without sound" << std::endl;
            }
        }
    }
    const bool windowed = window != nullptr;
#else
    const bool windowed = false;
#endif
    if (!run.headless && !run.dumpPrefs && !windowed) {
        // No window: show the game working headless instead. One line in the player's words;
        // the video system's own wording in brackets only with --verbose.
        const std::string plain = noWindow.substr(0, noWindow.find(" ("));
        std::cerr << "vantorel: cannot open the game's window here (" << plain
                  << "); the bot plays three battles without it instead" << std::endl;
        if (run.verbose && plain != noWindow) std::cerr << "vantorel: the window: " << noWindow << std::endl;
        run.headless = true;
        if (run.autoplay == 0 && run.script.empty()) run.autoplay = 3;
        vt::Log::SetQuiet(!run.verbose);
    }
    options = run;
    auto app = GameApp::Create(*options, error, std::move(audio));
    if (!app) {
        std::cerr << "vantorel: " << error << std::endl;
        return 2;
    }
    if (options->dumpPrefs) {
        std::cout << vt::FormatPrefDump(app->engine().prefs());
        return 0;
    }
    if (options->headless && options->script.empty() && options->autoplay == 0) {
        std::cerr << "vantorel: --headless needs --script FILE or --autoplay N (see --help)" << std::endl;
        return 2;
    }
    if (!app->Start(options->scene, error)) {
        std::cerr << "vantorel: " << error << std::endl;
        return 2;
    }
    vt::Engine& engine = app->engine();
    [[maybe_unused]] vt::LocalAdNetwork* ads = app->services().simulatedAds; // unused without the window

#if VANTOREL_HAS_WINDOW
    if (windowed) {
        // One real frame: events, the game at the time that passed, the picture.
        bool open = true;
        auto frame = [&] {
            open = window->PumpEvents(engine, ads) && open;
            if (sound) sound->SetPaused(window->minimized());
            app->Frame(window->FrameDelta());
            window->Present(engine, ads);
        };
        window->FrameDelta();
        int status = 0;
        if (!options->script.empty()) {
            status = RunScript(
                *app, options->script,
                [&](ScriptRunner& runner) {
                    frame();
                    if (!open || engine.quitRequested()) runner.RequestStop();
                },
                [&](const std::string& path) { return window->Screenshot(engine, ads, path); });
        } else {
            while (open && !engine.quitRequested())
                frame();
        }
        app.reset(); // the engine owns the audio device; close it before the window
        return status;
    }
    // Headless: a picture only when a script asks, drawn by a software renderer in memory.
    std::unique_ptr<vt::WindowFrontEnd> offscreen;
    const ScreenshotFn screenshot = [&](const std::string& path) -> std::string {
        if (!offscreen) {
            std::string why;
            const vt::WindowModule* pictures = vt::LoadWindowModule(why);
            if (!pictures) return "screenshot needs the window module: " + why;
            offscreen = pictures->openOffscreen(why);
            if (!offscreen) return why;
        }
        return offscreen->Screenshot(engine, ads, path);
    };
#else
    const ScreenshotFn screenshot = [](const std::string&) -> std::string {
        return "screenshot needs the window build (SDL2, SDL2_ttf and libpng were not found)";
    };
#endif
    if (!options->script.empty()) {
        const int status = RunScript(
            *app, options->script,
            [&app](ScriptRunner& runner) {
                app->HeadlessFrame();
                if (app->engine().quitRequested()) runner.RequestStop();
            },
            screenshot);
        if (status != 0 || engine.quitRequested()) return status;
    }
    if (options->autoplay > 0) {
        std::ostream quiet(nullptr); // the bot's progress only with --verbose
        Autoplay bot(
            engine, [&app] { app->HeadlessFrame(); }, std::cout, std::cerr, options->verbose ? std::cerr : quiet);
        bot.useSkills = options->autoplaySkills;
        return bot.Run(options->autoplay);
    }
    return 0;
}
