// The whole program, cheating at tests/cartridges/tools/lives.s.
#include "support/gui_script.h"

namespace tavro::test {
namespace {

using Colour = std::array<u32, 3>;

// What the game shows without cheats: 20 lives, and 4 and 8 from the ROM.
constexpr Colour honest{20, 4, 8};

class Cheating : public testing::Test {
protected:
    Cheating() {
        writeGuiSettings(tavro);
        tavro.addCartridge("tools/lives");
    }

    // Every run of a test shares one folder and its settings, so a later run finds what an earlier
    // one saved.
    void play(const GuiScript& script) { tavro.play(script, {"-v", "3", "game.smc"}); }

    // The lives, and the two bytes of the ROM.
    [[nodiscard]] Colour game(std::string_view file) const {
        const u32 pixel = tavro.picture(file).at(160, 100);
        // The game paints its three numbers as one colour. Each has five bits, kept in the top of
        // an 8-bit channel, so the low three bits are dropped. The first needs no mask as long as
        // nothing stands above bit 23.
        return {pixel >> 19, pixel >> 11 & 31, pixel >> 3 & 31};
    }

    [[nodiscard]] testing::AssertionResult shows(std::string_view file, std::string_view text) const {
        return showsText(tavro.picture(file), text);
    }

    Headless tavro;
};

TEST_F(Cheating, ACodeOfEachFormChangesTheGameUntilItIsSwitchedOff) {
    GuiScript script;
    script.wait(20).screen("before.png").enterGui().open(WindowId::cheatList);
    // The first Enter goes on from the code to its description, and the second adds the entry. The
    // codes below leave the description empty.
    script.type("7e01231f").tap("enter").type("many lives").tap("enter");
    // FE6D-DD0D unscrambles to 008001 with 1F, which is ROM offset 1. The long code puts 10 at ROM
    // offset 2, so the colour becomes 31, 31, 16.
    script.type("FE6D-DD0D").tap("enter", 2).type("0000210XXXX000").tap("enter", 2).screen("list.png");
    script.leaveGui().tap("enter", 3).screen("cheated.png");
    // From the last row upwards, each of the three entries is switched off in turn. The lives
    // return to the saved 14, which is 20.
    script.enterGui().open(WindowId::cheatList, 1).type("t").tap("up").type("t").tap("up").type("t");
    play(script.leaveGui().screen("after.png"));

    EXPECT_EQ(game("before.png"), honest);
    EXPECT_TRUE(shows("list.png", "7E0123 1F 14 ON  MANY LIVES"));
    EXPECT_TRUE(shows("list.png", "008001 1F 04 ON"));
    EXPECT_TRUE(shows("list.png", "000002 10 08 ON"));
    EXPECT_EQ(game("cheated.png"), (Colour{31, 31, 16}));
    EXPECT_EQ(game("after.png"), honest);
}

TEST_F(Cheating, ACounterFoundOverTwoVisitsIsFrozen) {
    GuiScript script;
    script.enterGui().open(WindowId::cheatSearch).click({110, 145});
    script.type("20").tap("enter");
    // The three presses cost three lives, so the second visit searches for 17.
    script.leaveGui().tap("enter", 3).screen("lost.png").enterGui();
    script.type("17").click({140, 145}).click({90, 145}).screen("results.png").click({160, 145});
    // 30 is 1E, and the byte saved under it is 11, the 17 lives of that moment. Three more presses
    // then no longer lower the count.
    script.type("30").tap("tab").type("lives").screen("new-cheat.png").click({145, 160}).screen("added.png");
    play(script.leaveGui().tap("enter", 3).screen("frozen.png"));

    EXPECT_EQ(game("lost.png")[0], 17);
    EXPECT_TRUE(shows("results.png", "7E0123 17        20"));
    EXPECT_TRUE(shows("new-cheat.png", "7E01231E"));
    EXPECT_TRUE(shows("added.png", "7E0123 1E 11 ON  LIVES"));
    EXPECT_EQ(game("frozen.png")[0], 30);
}

TEST_F(Cheating, SavedCheatsComeBackWithTheGame) {
    GuiScript script;
    script.enterGui().open(WindowId::cheatList).type("FE6D-DD0D").tap("enter", 2).click({14, 191});
    // The first save is refused to bring up the notice, and the second is let through, so the file
    // that the next run reads comes from the retry.
    script.add("refuse fileWrite").click({120, 118}).screen("refused.png").add("allow fileWrite");
    play(script.tap("space").click({120, 118}));
    EXPECT_TRUE(shows("refused.png", "SAUVEGARDE IMPOSSIBLE."));

    // No code is typed in this run and no game is named on the command line, so the 31 can only
    // come from the saved file.
    tavro.play(GuiScript().tap("enter", 2).wait(20).screen("again.png"), {"-v", "3"});
    EXPECT_EQ(game("again.png"), (Colour{20, 31, 8}));
}

TEST_F(Cheating, AMalformedCodeBringsANoticeAndStaysToBeMended) {
    GuiScript script;
    // Seven digits and an R are one digit short. Few keys are typed after the notice, so the
    // finished entry shows that the field kept its text.
    script.enterGui().open(WindowId::cheatList).type("7e01231r").tap("enter", 2).screen("notice.png");
    play(script.type("9").type("f").tap("enter", 2).screen("mended.png"));
    EXPECT_TRUE(shows("notice.png", "INVALID CODE!"));
    EXPECT_TRUE(shows("mended.png", "7E0123 1F 14 ON"));
}

} // namespace
} // namespace tavro::test
