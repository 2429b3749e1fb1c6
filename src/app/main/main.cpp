// vantorel: the game in a window, or headless for scripts and tests.
#include <fstream>
#include <iostream>

#include "app/Autoplay.h"
#include "app/GameApp.h"
#include "app/GameCommands.h"
#include "app/Options.h"
#include "app/ScriptRunner.h"
#include "platform/Log.h"

namespace {
int RunScript(GameApp& app, const std::string& script) {
    ScriptRunner runner(app.engine(), [&app] { app.HeadlessFrame(); }, std::cout);
    GameCommands::Register(runner, app.engine(), std::cout, std::cerr);
    if (script == "-") return runner.Run(std::cin, std::cerr, "<stdin>");
    std::ifstream file(script);
    if (!file) {
        std::cerr << "vantorel: cannot read script '" << script << "'" << std::endl;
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
    if (!run.headless && !run.dumpPrefs) {
        // No window in this build yet: show the game working headless instead.
        std::cerr << "vantorel: no window in this build; the bot plays three battles headless instead" << std::endl;
        run.headless = true;
        if (run.scene.empty()) run.scene = "GamePlay";
        if (run.autoplay == 0 && run.script.empty()) run.autoplay = 3;
        vt::Log::SetQuiet(!run.verbose);
    }
    options = run;
    auto app = GameApp::Create(*options, error);
    if (!app) {
        std::cerr << "vantorel: " << error << std::endl;
        return 2;
    }
    if (options->dumpPrefs) {
        std::cout << vt::FormatPrefDump(app->engine().prefs());
        return 0;
    }
    if (options->script.empty() && options->autoplay == 0) {
        std::cerr << "vantorel: --headless needs --script FILE or --autoplay N (see --help)" << std::endl;
        return 2;
    }
    if (!app->Start(options->scene, error)) {
        std::cerr << "vantorel: " << error << std::endl;
        return 2;
    }
    if (!options->script.empty()) {
        if (const int status = RunScript(*app, options->script); status != 0) return status;
    }
    if (options->autoplay > 0) {
        Autoplay bot(app->engine(), [&app] { app->HeadlessFrame(); }, std::cout, std::cerr);
        return bot.Run(options->autoplay);
    }
    return 0;
}
