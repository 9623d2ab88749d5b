/*
 * Plays key combinations frame by frame and checks the files that keep their lists. A combination
 * goes straight into comboGlobalList or comboGameList, a press of Q starts it, and
 * playKeyCombinations is called once a frame until the player's own Select shows that it is over.
 * The file tests save and load those same lists in a temporary folder and compare the bytes whole.
 */
#include "core/keyboard.h"
#include "core/scheduler/scheduler.h"
#include "core/session.h"
#include "platform/services.h"
#include "settings/directories.h"
#include "settings/gui_settings.h"
#include "shell/input/combination_files.h"
#include "shell/input/combination_player.h"
#include "shell/saves/save_names.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace tavro {
namespace {

using namespace Joypad;
using Frames = std::vector<JoypadWord>;

// A step is a code in one byte. Releasing is pressing plus 12, a wait of n frames is 36 + n, and
// waitSecond lasts 60 frames, or 50 with PAL timing.
constexpr u8 tapRight = 4, tapA = 5, tapB = 6, pressRight = 16, releaseRight = 28, wait1 = 37, wait5 = 41,
             waitSecond = 44;

// Filling the whole entry clears whatever an earlier list left there. Player stays 0, the first
// player, and the steps not given stay 0.
KeyCombination& add(const Bytes& steps, KeyCombinationList& list = comboGlobalList) {
    KeyCombination& combination = list.entries[list.count++] = {.triggerKey = Key::q};
    std::ranges::copy(steps, combination.steps.begin());
    return combination;
}

// What player 1 presses from the trigger on, until their own Select comes through again.
Frames trigger(JoypadWord alsoHeld = 0) {
    setKeyState(Key::q, KeyState::down);
    Frames frames;
    // A playing combination replaces the player's buttons, so the Select passed in is missing
    // until it ends. No frames at all means that none started. The limit of 400 ends the loop if
    // Select stays away.
    for (JoypadWord word;
         !((word = playKeyCombinations(0, Joypad::select | alsoHeld)) & Joypad::select) && frames.size() < 400;)
        frames.push_back(word);
    return frames;
}

TEST(Combinations, PlayTheirStepsFrameByFrame) {
    // With the wait below this makes 42 steps, as many as a combination holds. A wait in the last
    // place adds no frames, hence the single frame expected.
    Bytes longest(41, tapA);
    longest.push_back(waitSecond);
    // Steps run until a wait, and a tap lasts through the waits that follow it. After tapB and
    // wait5 come five frames of B, then one last frame for tapA, six in all. A press outlives
    // later taps until its release, and the unknown code 49 ends the combination.
    const std::pair<Bytes, Frames> cases[] = {
        {{tapB, wait5, tapA}, {b, b, b, b, b, a}},
        {{pressRight, tapA, tapB, wait1, releaseRight}, {right | a | b, 0}},
        {{pressRight, tapA, wait1, wait1, tapB}, {right | a, right | a, right | b}},
        {{tapA, waitSecond}, Frames(61, a)},
        {{tapA, 49, tapB}, {a}},
        {longest, {a}},
    };
    for (const auto& [steps, frames] : cases) {
        comboGlobalList = {};
        add(steps);
        EXPECT_EQ(trigger(), frames);
    }
}

TEST(Combinations, CountSecondsInPalFrames) {
    scheduler.palTiming = true;
    add({tapA, waitSecond});
    // 50 frames for the wait and the last one after it.
    EXPECT_EQ(trigger().size(), 51u);
}

TEST(Combinations, FollowTheLastDirectionOfAnyPlayerWhenAskedTo) {
    KeyCombination& combination = add({tapRight});
    EXPECT_EQ(trigger(left), Frames{right});
    combination.followsLastDirection = true;
    EXPECT_EQ(trigger(right), Frames{right});
    // Player 2's word comes back unchanged but still sets the direction that the players share.
    // With both held, left counts, so the next trigger plays tapRight as left.
    EXPECT_EQ(playKeyCombinations(1, left | right), left | right);
    EXPECT_EQ(trigger(), Frames{left});
}

TEST(Combinations, StartAtThePlayersFirstEntryOfTheChosenListExceptInALinkGame) {
    // Belongs to the second player, so the first player's search passes over it and stops at tapA.
    // The tapB after that has the same key and is not reached.
    add({tapRight}).player = 1;
    add({tapA});
    add({tapB});
    add({tapB}, comboGameList);
    EXPECT_EQ(trigger(), Frames{a});
    guiSettings.comboListGameSpecific = true;
    EXPECT_EQ(trigger(), Frames{b});
    session.linkState = LinkState::linked;
    EXPECT_EQ(trigger(), Frames{});
}

struct CombinationFile : testing::Test, test::TemporaryFolder {
    // 22 bytes, followed in the file by one byte for the number of records and then 66 bytes for
    // each.
    const std::string header = "Key Combination File\x1A\x01";
};

TEST_F(CombinationFile, OfAGameHasItsLayoutAndStaysEmptyOnceEmptied) {
    saveDirectory = path();
    makeSaveFileNames("my.game.smc");
    // With no combinations and no file yet, saving succeeds without creating one. Once a file
    // exists, an emptied list is written to it, as the end of this test shows.
    EXPECT_TRUE(saveRomComboFile());
    EXPECT_TRUE(list().empty());

    const KeyCombination kick = add({}, comboGameList) = {{"KICK"}, {tapA, wait1}, 0x182, 3, true};
    EXPECT_TRUE(saveRomComboFile());
    // One record: 20 bytes of description, 42 of steps, the key 0x182 with its low byte first, the
    // player and the direction flag.
    EXPECT_EQ(readText("my.game.CMB"),
              header + "\x01KICK" + std::string(16, 0) + "\x05\x25" + std::string(40, 0) + "\x82\x01\x03\x01");
    comboGameList = {};
    loadRomComboFile();
    ASSERT_EQ(comboGameList.count, 1u);
    EXPECT_EQ(comboGameList.entries[0], kick);

    comboGameList.count = 0;
    EXPECT_TRUE(saveRomComboFile());
    EXPECT_EQ(readText("my.game.CMB"), header + '\0');
}

// A disk that fails as the list is read must not cost the player the file: the empty list is never written over it.
TEST_F(CombinationFile, ThatCouldNotBeReadIsKeptWholeUntilTheNextLoad) {
    const std::string saved = header + '\0';
    // The count says 0, so the 66 bytes behind it belong to no record. They are gone as soon as
    // the file is rewritten, which tells a kept file from a saved one.
    write("DATA.CMB", saved + std::string(66, 'x'));
    platform::refuse(platform::Service::fileRead);
    loadGlobalComboFile(path("DATA.CMB"));
    platform::refuse(platform::Service::fileRead, false);
    EXPECT_EQ(comboGlobalList.count, 0u);
    EXPECT_TRUE(saveGlobalComboFile(path("DATA.CMB")));
    EXPECT_EQ(readText("DATA.CMB"), saved + std::string(66, 'x'));

    loadGlobalComboFile(path("DATA.CMB"));
    EXPECT_TRUE(saveGlobalComboFile(path("DATA.CMB")));
    EXPECT_EQ(readText("DATA.CMB"), saved) << "read this time, so the empty list is written";
}

TEST_F(CombinationFile, YieldsOnlyWholeAndSaneRecords) {
    // The first 0xFF is the count, 255, and the rest are records. 65 bytes are one short of a
    // record, 255 records are cut to the 50 that a list holds, and 66 * 2 + 65 bytes give two.
    for (const auto& [bytes, records] : {std::pair{0, 0u}, {65, 0u}, {66 * 255, 50u}, {66 * 2 + 65, 2u}}) {
        write("DATA.CMB", header + std::string(1 + bytes, '\xFF'));
        loadGlobalComboFile(path("DATA.CMB"));
        EXPECT_EQ(comboGlobalList.count, records);
    }
    // What a record full of 0xFF becomes: values out of range fall back to their defaults, a flag
    // that is not 0 is true, and the description keeps 19 characters so that its last byte stays
    // 0.
    KeyCombination sane{.followsLastDirection = true};
    std::fill_n(sane.description.begin(), 19, '\xFF');
    EXPECT_EQ(comboGlobalList.entries[1], sane);

    // Too short for the header, so the two records loaded before must go as well.
    write("DATA.CMB", "Key");
    loadGlobalComboFile(path("DATA.CMB"));
    EXPECT_EQ(comboGlobalList.count, 0u);
}

} // namespace
} // namespace tavro
