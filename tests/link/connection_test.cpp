/*
 * Checks how two machines find each other, from single functions up to the whole program. The
 * terminal, the handshake and the sharing out of player slots are called directly with made-up
 * bytes and states. The Connection tests instead run the program by a GUI script and judge it by
 * the text on its pictures, its saved settings or the bytes it sends. Where a modem has to answer,
 * a pseudo terminal is named as COM2 before the start, and the conductor's callback plays the
 * modem until the script ends.
 */
#include "link/handshake.h"
#include "link/lines.h"
#include "link/terminal.h"
#include "support/conductor.h"
#include "support/gui_script.h"

namespace tavro::test {
namespace {

using namespace link;
using enum LinkState;

TEST(Terminal, WrapsOverwritesAndScrolls) {
    LinkTerminal terminal;
    // A line holds 29 characters, so 31 leave two for the next. After the lone \r, "CUT" replaces
    // "LONG LINE" as a whole: nothing of the longer text may remain behind it.
    terminal.print(std::string(31, 'A') + "\r\nLONG LINE\rCUT\n");
    EXPECT_EQ(terminal.lines()[0], std::string(29, 'A'));
    EXPECT_EQ(terminal.lines()[1], "AA");
    EXPECT_EQ(terminal.lines()[2], "CUT");

    terminal.print(std::string(9, '\n') + "LAST\r\n");
    EXPECT_EQ(terminal.lines()[12], "LAST");
    terminal.put('X');
    EXPECT_EQ(terminal.lines()[0], "AA");
    EXPECT_EQ(terminal.lines()[11], "LAST");
    EXPECT_EQ(terminal.lines()[12], "X");
}

TEST(Handshake, IsFoundAmongNoiseAndChecked) {
    const Bytes start{'I', 'D', 0xDE};
    const Bytes good = start + bytes("0991") + Bytes{1, 0x0B};
    EXPECT_EQ(makeLinkHandshake(true, dialTerminal), good);

    // The noise holds "IDEA", which begins like the start mark but breaks off, and the second case
    // starts a new handshake inside an unfinished one. The other two differ from the good one in a
    // single byte, the version or the sound setting.
    const struct {
        Bytes heard;
        std::optional<LinkState> result;
        std::string_view complaint = "";
    } cases[] = {
        {bytes("CONNECT 9600\r\nIDEA") + good, dialTerminal},
        {start + bytes("09") + good, dialTerminal},
        {start + bytes("0992") + Bytes{1, 0x0B}, std::nullopt, "INCOMPATIBLE VERSION!"},
        {start + bytes("0991") + Bytes{0, 0x0B}, std::nullopt, "INVALID SOUND SETTING!"},
    };
    for (const auto& [heard, result, complaint] : cases) {
        linkTerminal = LinkTerminal();
        HandshakeReader reader(true);
        // An answer is due only with the last byte; a complete but refused handshake gives none
        // either, just the complaint.
        for (const u8 byte : ByteView(heard).first(heard.size() - 1))
            EXPECT_EQ(reader.take(byte), std::nullopt);
        EXPECT_EQ(reader.take(heard.back()), result);
        EXPECT_EQ(linkTerminal.lines()[0], complaint);
    }
}

TEST(Handshake, GivesEachSideTheOthersViewOfThePlayers) {
    const PlayerSlotOwners first{Side::local, Side::peer}, second{Side::peer, Side::local};
    // Answering comes before manual, and manual before dialling. Two IPX machines are alike, so
    // their numbers decide: 0x1236 is first as the smaller unsigned number, though its low byte is
    // the larger.
    for (const auto& [player1, player2] : {std::pair{answerTerminal, dialTerminal},
                                           {answerTerminal, manualTerminal},
                                           {manualTerminal, dialTerminal},
                                           {ipxTerminal, ipxTerminal}}) {
        EXPECT_EQ(firstSlotOwners(player1, player2, 0x1236, 0x9234), first);
        EXPECT_EQ(firstSlotOwners(player2, player1, 0x9234, 0x1236), second);
    }
    // Two manual sides with equal numbers leave nothing to decide by, so the slots keep their
    // defaults.
    EXPECT_EQ(firstSlotOwners(manualTerminal, manualTerminal, 0, 0), PlayerSlotOwners{});
}

TEST(Connection, SaysWhyItCannotBeginAndLetsTheUserOut) {
    Headless tavro;
    writeGuiSettings(tavro);
    GuiScript script;
    script.add("refuse ipx")
        .open(WindowId::link, 1)
        .click({60, 53})
        .point({0, 0})
        .screen("ipx.png")
        .tap("esc")
        .screen("closed.png");
    script.open(WindowId::link).tap("w").wait(420).screen("silent.png").click({130, 140});
    // The click on {15, 152} in the modem's settings chooses the old driver, so the second attempt
    // fails at the driver and not at the silent modem.
    script.tap("c").click({15, 152}).tap("esc").tap("m").screen("driver.png").tap("esc").screen("menu.png");
    tavro.play(script, {});
    EXPECT_TRUE(showsText(tavro.picture("ipx.png"), "UNABLE TO INIT IPX!"));
    EXPECT_FALSE(showsText(tavro.picture("closed.png"), "IPX EN BETA"));
    EXPECT_TRUE(showsText(tavro.picture("silent.png"), "USING 16550A UART"));
    EXPECT_TRUE(showsText(tavro.picture("silent.png"), "MODEM RESPONSE TIMEOUT"));
    EXPECT_TRUE(showsText(tavro.picture("driver.png"), "USING FOSSIL DRIVER"));
    EXPECT_TRUE(showsText(tavro.picture("driver.png"), "CANNOT INIT DRIVER!"));
    EXPECT_TRUE(showsText(tavro.picture("menu.png"), "CONFIG MODEM"));

    tavro.play(GuiScript().open(WindowId::link).screen("speed.png"), {"-p", "90"});
    EXPECT_TRUE(showsText(tavro.picture("speed.png"), "AMENEZ LE %"));
}

// A port's choice brings the IRQ that such a port usually has; the buttons then move it within 2-15, one step a
// press however long it is held.
TEST(Connection, TakesTheModemSettingsFromTheirScreen) {
    constexpr auto com = [](int port) { return Point{13, 19 + 10 * port}; };
    constexpr auto speed = [](int index) { return Point{98, 29 + 10 * index}; };
    constexpr Point irqUp{59, 74}, irqDown{70, 74}, pulse{13, 99}, tone{13, 89}, oldDriver{15, 152};
    // The defaults are what a case expects where it clicks nothing. The port must be clicked
    // before the IRQ buttons, since it sets the IRQ: port 3 brings 4, and two steps up make 6.
    // Port 2 brings 3, and thirteen steps up would make 16 but stop at 15.
    const struct {
        std::vector<Point> clicks;
        bool held = false; // the last click, for a second
        u8 port, irq;
        u32 speedIndex = 3;
        char dial = 'T';
        bool fossil = false;
    } cases[] = {
        {{com(3), irqUp, irqUp}, false, 3, 6},
        {{com(4), pulse, irqDown, irqDown, irqDown}, false, 4, 2, 3, 'P'},
        {{com(1), speed(6), oldDriver, irqUp}, true, 1, 6, 6, 'T', true},
        {{com(2), pulse, tone, speed(0), irqUp, irqUp, irqUp, irqUp, irqUp, irqUp, irqUp, irqUp, irqUp, irqUp, irqUp,
          irqUp, irqUp},
         false,
         2,
         15,
         0},
    };
    for (const auto& [clicks, held, port, irq, speedIndex, dial, fossil] : cases) {
        SCOPED_TRACE(port);
        Headless tavro;
        writeGuiSettings(tavro);
        GuiScript script;
        script.open(WindowId::link).tap("c");
        for (const Point at : clicks)
            script.click(at);
        // The pointer still rests on the last point clicked. For port 1 the click takes IRQ 4 to
        // 5, and the long press adds one step, to 6.
        if (held)
            script.add("press left").wait(60).add("release left").wait(4);
        tavro.play(script.tap("esc"), {});

        const GuiSettings settings = readGuiSettings(tavro);
        EXPECT_EQ(settings.modemComPort, port);
        EXPECT_EQ(settings.modemIrq, irq);
        EXPECT_EQ(settings.modemSpeedIndex, speedIndex);
        EXPECT_EQ(std::string(settings.modemDialPrefix.data()), std::string("ATD") + dial + ' ');
        EXPECT_EQ(settings.modemOldDriver, fossil);
    }
}

// The line end after the first OK is the "anything" that the second answer is taken to begin with.
TEST(Connection, KnowsTheSecondOkOfAModemThatDoesNotEcho) {
    PseudoTerminal line;
    Headless tavro;
    tavro.environment = {"TAVRO_COM2=" + line.name()};
    writeGuiSettings(tavro);
    Conductor conductor;
    conductor.start(tavro, GuiScript().open(WindowId::link).tap("w").wait(240).screen("waiting.png"));
    conductor.playToEnd([&] {
        const std::string text = line.read();
        // The first command is echoed and the second is not. An empty or other read is answered
        // with nothing.
        line.write(text == "ATZ\r" ? "ATZ\r\r\nOK\r\n" : text == "AT S0=0\r" ? "\r\nOK\r\n" : "");
    });
    EXPECT_TRUE(showsText(tavro.picture("waiting.png"), "WAITING FOR RING..."));
}

TEST(Connection, GoesOnWithoutAnOkAndLetsTheUserTypeToTheModem) {
    PseudoTerminal line;
    Headless tavro;
    tavro.environment = {"TAVRO_COM2=" + line.name()};
    GuiSettings settings;
    // Without a second command to the modem, dialling follows directly after ATZ.
    settings.modemInitString2 = {};
    writeGuiSettings(tavro, settings);

    GuiScript script;
    script.open(WindowId::link).tap("d").type("12").tap("enter").wait(440).tap("esc").wait(30);
    script.tap("m").type("x").wait(70).type("ATH").tap("enter").wait(10).screen("manual.png");
    std::string said;
    Conductor conductor;
    conductor.start(tavro, script);
    conductor.playToEnd([&] {
        const std::string text = line.read();
        said += text;
        // ATZ is recognised in the latest read, ATH in all that was said, as typed letters may
        // arrive one by one. The check for new text keeps later empty reads from bringing the
        // answer again.
        if (text.ends_with("Z\r") || (said.ends_with("H\r") && !text.empty()))
            line.write("\r\nERROR\r\n");
    });
    EXPECT_EQ(said, "\r\rATZ\rATDT 12\r\r\xFF\r\rATH\r");
    EXPECT_TRUE(showsText(tavro.picture("manual.png"), "ERROR"));
}

} // namespace
} // namespace tavro::test
