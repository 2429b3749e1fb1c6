// The reminder notification: its channel, one per launch four hours ahead of the wall
// clock, none cancelled, recorded with its local fire time.
#include "app/GameApp.h"
#include "platform/Engine.h"
#include "platform/services/LocalNotificationScheduler.h"
#include "support/RunOptions.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// One test can hold several launches. Each gets a new GameApp over the same data folder, so what
// an earlier launch scheduled comes back from the file.
class Reminder : public ::testing::Test {
protected:
    // Ends the app while its data folder still exists.
    ~Reminder() override { app.reset(); }

    // One launch at local time `clock`, through the splash or straight into `scene`.
    void Launch(const std::string& clock, const std::string& scene = "") {
        // The previous run has to end before the next one opens the same folder.
        app.reset();
        Options options = TestRunOptions(dir.Path().string());
        options.clock = clock;
        std::string error;
        app = GameApp::Create(options, error);
        // A failed assertion here leaves Launch but not the calling test, which would go on with a
        // null app.
        ASSERT_TRUE(app) << error;
        ASSERT_TRUE(app->Start(scene, error)) << error;
    }
    void Seconds(double s) {
        // Sixty frames a second, rounded to the nearest frame: 7.0 gives 420.5, cut to 420.
        // Without the half, a product just below a whole number would lose a frame.
        for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i)
            app->HeadlessFrame();
    }
    std::vector<vt::ScheduledNotification> Pending() { return app->services().notifications->Scheduled(); }
    nlohmann::json File() {
        // Reads the file anew on each call, so it checks what is on disk and not the scheduler's
        // memory. A missing or broken file makes parse throw, which fails the test.
        std::ifstream in(dir.Path() / vt::LocalNotificationScheduler::kFileName);
        return nlohmann::json::parse(in);
    }

    ScopedTempDir dir{"reminder"};
    std::unique_ptr<GameApp> app;
};

TEST_F(Reminder, ALaunchAtHalfPastNineSchedulesOneForHalfPastOneTheNextDay) {
    Launch("2026-01-05 21:30:00");
    const auto pending = Pending();
    ASSERT_EQ(pending.size(), 1u);
    const vt::ScheduledNotification& n = pending[0];
    EXPECT_EQ(n.channelId, "channel_id");
    EXPECT_EQ(n.notification.title, "Vantorel!");
    EXPECT_EQ(n.notification.text, "New York in under threat from city-wide and Super Heroes can stop it!");
    EXPECT_EQ(n.notification.smallIcon, "icon_small");
    EXPECT_EQ(n.notification.largeIcon, "icon_large");
    // Measured on the engine's clock, which starts at the launch time given. The tolerance below
    // allows for time passing since the launch.
    const auto due = n.notification.fireTime - app->engine().clock().Now();
    EXPECT_NEAR(std::chrono::duration<double>(due).count(), 4 * 3600.0, 0.1) << "nothing shows at once";

    const auto channels = app->services().notifications->Channels();
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].id, "channel_id");
    EXPECT_EQ(channels[0].name, "Default Channel");
    EXPECT_EQ(channels[0].description, "Generic notifications");
    EXPECT_EQ(channels[0].importance, vt::NotificationImportance::High);
    // True if even one flag is set, so the check demands that all four are off.
    EXPECT_FALSE(channels[0].canBypassDnd || channels[0].canShowBadge || channels[0].enableLights ||
                 channels[0].enableVibration);
    EXPECT_EQ(channels[0].lockScreenVisibility, vt::LockScreenVisibility::Private);

    // 21:30 plus four hours crosses midnight, so the date moves on as well.
    EXPECT_EQ(File()["notifications"][0]["fireTimeLocal"], "2026-01-06 01:30:00");
}

TEST_F(Reminder, TwoLaunchesTenMinutesApartLeaveTwoTenMinutesApart) {
    Launch("2026-01-05 21:30:00");
    Seconds(7.0); // the splash, then the board and a few battles' worth of reloads
    // A second battle within the same launch, which must not schedule again.
    app->engine().LoadScene("GamePlay");
    Seconds(1.0);
    EXPECT_EQ(Pending().size(), 1u) << "one per launch, not one per battle";
    Launch("2026-01-05 21:40:00");
    const auto pending = Pending();
    // The first reminder, due at 01:30, is still pending when the second launch reads it back ten
    // minutes later.
    ASSERT_EQ(pending.size(), 2u);
    const auto apart = pending[1].notification.fireTime - pending[0].notification.fireTime;
    EXPECT_NEAR(std::chrono::duration<double>(apart).count(), 600.0, 1.0);
    EXPECT_EQ(File()["notifications"][1]["fireTimeLocal"], "2026-01-06 01:40:00");
}

// Skips the splash, so the reminder cannot depend on it. 08:00 plus four hours stays on the same
// day.
TEST_F(Reminder, ARunStraightIntoTheBoardSchedulesItsOneReminderToo) {
    Launch("2026-01-05 08:00:00", "GamePlay");
    Seconds(1.0);
    app->engine().LoadScene("GamePlay");
    Seconds(1.0);
    const auto pending = Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(File()["notifications"][0]["fireTimeLocal"], "2026-01-05 12:00:00");
}

} // namespace
