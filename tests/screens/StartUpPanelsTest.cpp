// The board's small panels of the first run: the tutorial, the no-internet alert and the
// settings switch, pressed as a player would.
#include "platform/AudioSource.h"
#include "platform/Image.h"
#include "scenes/StartUpArt.h"
#include "state/SoundManager.h"
#include "support/GamePlayFixture.h"

#include <gtest/gtest.h>

namespace {

class StartUpPanels : public GamePlayFixture {
protected:
    // The play count only grows, so tests compare it with a count taken just before the press.
    int Clicks() { return SoundManager::instance->Click_Audio->playCount(); }
    std::string SwitchPicture() { return Find("PressSelectSound")->GetComponent<vt::Image>()->sprite; }
};

TEST_F(StartUpPanels, TheFirstMeleePurchaseOpensTheTutorialAndClosingItWithSoundOffStoresItSilently) {
    EXPECT_TRUE(Shown("TutorialHand"));
    EXPECT_EQ(Find("TutorialHand")->parent()->name(), "PressCreatePlayerNear")
        << "Fight hides the hand with the button";
    ASSERT_TRUE(Click("PressCreatePlayerNear"));
    Frames(1);
    EXPECT_TRUE(Shown("TutorialPanel"));
    EXPECT_FALSE(Shown("MainPanel"));
    EXPECT_FALSE(Shown("TutorialHand"));

    // Changed while the panel is already open, so the close button has to read the setting at the
    // moment of the press.
    engine().prefs().SetInt("isOnSound", 0);
    const int clicks = Clicks();
    ASSERT_TRUE(Click("PressCloseTuTorial"));
    EXPECT_EQ(Clicks(), clicks) << "no click with sound off";
    EXPECT_EQ(PrefInt("Tutorial"), 1);
    EXPECT_FALSE(Shown("TutorialPanel"));
    EXPECT_TRUE(Shown("MainPanel"));

    // Done for good: the next battle shows neither the hand nor the panel.
    Reopen();
    EXPECT_FALSE(Shown("TutorialHand"));
    // Repeats the press that opened the tutorial the first time; the stored Tutorial value now has
    // to keep it shut.
    Click("PressCreatePlayerNear");
    Frames(1);
    EXPECT_FALSE(Shown("TutorialPanel"));
}

// The sound setting is left unstored here, which counts as on, so closing adds exactly one click.
TEST_F(StartUpPanels, ClosingTheTutorialWithSoundOnClicks) {
    Click("PressCreatePlayerNear");
    Frames(1);
    const int clicks = Clicks();
    ASSERT_TRUE(Click("PressCloseTuTorial"));
    EXPECT_EQ(Clicks(), clicks + 1);
}

TEST_F(StartUpPanels, OfflineThePvpButtonOpensTheAlertAndAfterClosingItAsksAgain) {
    offline = true;
    StartAt(9); // PVP opens at the tenth level
    ASSERT_TRUE(Click("PVP_Btn"));
    EXPECT_TRUE(Shown("CheckInternet_Panel"));
    EXPECT_FALSE(Shown("FindUserPVPPanel"));
    // Sound is on by default here, so an unchanged count shows that the alert itself is silent,
    // not that sound was switched off.
    const int clicks = Clicks();
    ASSERT_TRUE(Click("PressCloseAlert"));
    EXPECT_EQ(Clicks(), clicks) << "the alert closes silently";
    EXPECT_FALSE(Shown("CheckInternet_Panel"));
    EXPECT_TRUE(Shown("MainPanel"));
    ASSERT_TRUE(Click("PVP_Btn"));
    EXPECT_TRUE(Shown("CheckInternet_Panel")) << "the button checks again";
}

TEST_F(StartUpPanels, TheSoundSwitchDecidesItsClickByTheStateBeforeThePress) {
    // The default of -1 tells a missing value from a stored 0, which would mean off.
    ASSERT_EQ(PrefInt("isOnSound", -1), -1) << "no stored value";
    ASSERT_TRUE(Click("PressSetting"));
    Frames(1);
    EXPECT_EQ(SwitchPicture(), StartUpArt::kSoundOn) << "no stored value reads as on";

    // The press goes from on to off and still clicks, because the old state decides; the press
    // after it goes from off to on and is silent for the same reason.
    int clicks = Clicks();
    ASSERT_TRUE(Click("PressSelectSound"));
    EXPECT_EQ(PrefInt("isOnSound"), 0);
    EXPECT_EQ(Clicks(), clicks + 1) << "switching off clicks";
    EXPECT_EQ(SwitchPicture(), StartUpArt::kSoundOff);

    clicks = Clicks();
    ASSERT_TRUE(Click("PressSelectSound"));
    EXPECT_EQ(PrefInt("isOnSound"), 1);
    EXPECT_EQ(Clicks(), clicks) << "switching on is silent";
    EXPECT_EQ(SwitchPicture(), StartUpArt::kSoundOn);

    // Off, then close: no click; the panel keeps its state for the next opening.
    Click("PressSelectSound");
    // Taken after the switch was pressed, since that press, made with sound on, clicks itself;
    // only the close is measured.
    clicks = Clicks();
    ASSERT_TRUE(Click("SettingPanel/PressClose"));
    EXPECT_EQ(Clicks(), clicks);
    EXPECT_FALSE(Shown("SettingPanel"));
    Click("PressSetting");
    Frames(1);
    EXPECT_EQ(SwitchPicture(), StartUpArt::kSoundOff);
}

TEST_F(StartUpPanels, TheSwitchOpensOnTheStoredStateAndNeverStopsAPlayingCue) {
    // Stored before the scene is opened again, so the picture has to come from the preference and
    // not from an earlier press.
    engine().prefs().SetInt("isOnSound", 0);
    Reopen();
    Click("PressSetting");
    Frames(1);
    EXPECT_EQ(SwitchPicture(), StartUpArt::kSoundOff);
    Click("PressSelectSound"); // on
    // Started while sound is on. Switching off afterwards changes the setting but has to leave a
    // cue that is already running alone.
    SoundManager::instance->Runner_Audio->Play();
    Click("PressSelectSound"); // off
    EXPECT_TRUE(SoundManager::instance->Runner_Audio->isPlaying());
}

} // namespace
