// Two whole programs, and their users.
#include "base/little_endian.h"
#include "link/lines.h"
#include "support/conductor.h"
#include "support/gui_script.h"

#include <random>
#include <set>

namespace tavro::test {
namespace {

constexpr Point ipxOk{60, 53}, hangUp{130, 174}, remoteSaveData{114, 160}, latencyUp{83, 160};
constexpr Point player1{10, 140}, player2{35, 140}, player4{10, 150};
constexpr u16 up = 0x0800, left = 0x0200, start = 0x1000;
// Player p's buttons in a record are the 16-bit word at offset 2 * p, and the 600 records fill the
// first 4800 bytes of the RAM.
constexpr std::size_t recordSize = 8, logSize = 600 * recordSize;

// The same seed gives the same 64 KiB every time, so expectSameDuel can rebuild what playDuel
// wrote instead of keeping a copy.
Bytes randomSaveData(unsigned seed) {
    Bytes data(0x10000);
    std::ranges::generate(data, std::mt19937(seed));
    return data;
}

// The colour that the cartridge makes of its RAM, with five bits for each of red, green and blue.
u32 checksumColour(const Bytes& ram) {
    // Each step turns the sum left by one bit, the top bit coming back at the bottom, and adds the
    // next word: 0x8001 and a word of 0 give 0x0003. The turn makes the order of the words count.
    u16 sum = 0;
    for (std::size_t i = 0; i < ram.size(); i += 2)
        sum = static_cast<u16>(2 * sum + (sum >> 15) + load16(&ram[i]));
    // The lowest five bits become red, the next five green and the next five blue, each at the top
    // of its byte, and bit 15 is dropped: a sum of 0x0421 gives 0x080808.
    return (sum & 31) << 19 | (sum >> 5 & 31) << 11 | (sum >> 10 & 31) << 3;
}

std::set<u16> loggedPads(const Bytes& ram, int player) {
    // A set forgets how often and in which order the values came, so the checks do not depend on
    // the exact frame at which a key arrives. 0 stands for the records with no button down.
    std::set<u16> pads;
    for (std::size_t record = 0; record < logSize; record += recordSize)
        pads.insert(load16(&ram[record + 2 * player]));
    return pads;
}

struct User : Headless {
    GuiSettings settings;
    Arguments arguments;
    GuiScript does;
};

// The tests only write scripts, files and settings until play() runs both programs to their end,
// so pictures and save files can be checked only after it. The helpers add steps to the same two
// scripts and must be called in the order in which the users act.
class TwoMachines : public testing::Test {
protected:
    // For scripts that go on side by side: whoever has done less waits for the other.
    void meet(int frames) {
        // With Ada's script at 61 frames and Bob's at 20, meet(10) takes both to 71, by waits of
        // 10 and 51.
        const int time = std::max(ada.does.frames(), bob.does.frames()) + frames;
        for (User* user : both)
            user->does.wait(time - user->does.frames());
    }

    void look(const std::string& file) {
        for (User* user : both)
            user->does.point({200, 100}).screen(file);
    }

    void expectBothShow(std::string_view file, std::string_view text) {
        for (User* user : both)
            EXPECT_TRUE(showsText(user->picture(file), text)) << file;
    }

    // The settings are written here, just before each program starts, so a test may change them
    // until this call. A test whose line has to be carried from one machine to the other does that
    // in afterTurn; the IPX tests leave it empty.
    void play(const std::function<void()>& afterTurn = [] {}) {
        Conductor conductor;
        for (User* user : both) {
            writeGuiSettings(*user, user->settings);
            conductor.start(*user, user->does, user->arguments);
        }
        conductor.playToEnd(afterTurn);
    }

    void pairOverIpx() {
        for (User* user : both) {
            user->environment = {"TAVRO_IPX_ADDRESS=" + network.address()};
            user->does.open(WindowId::link, 1).screen("notice.png").click(ipxOk);
        }
        meet(150);
        look("terminal.png");
        meet(130);
    }

    // From the lobby: a chat, a game with Ada's save data that her reset key starts again on both machines, a pause in
    // the lobby, and the rest of the game.
    void playDuel(int framesToTransfer) {
        const std::string game = "a duel with a name too long for the link";
        for (User* user : both) {
            user->addCartridge("link/duel", game + ".smc");
            // The comparison serves as the seed, 1 for Ada and 0 for Bob. The two files must
            // differ, or the end would not show whose data the game used.
            user->write(game + ".SRM", randomSaveData(user == &ada));
            user->settings.autoSaveLoadState = true;
            user->settings.keyReset = 0x13;
        }
        saveFile = game + ".SRM";

        ada.does.type("HELLO BOB").tap("enter");
        bob.does.click(remoteSaveData).click(latencyUp).click(player4);
        meet(10);
        look("lobby.png");
        ada.does.open(WindowId::fileChooser).tap("enter").in(WindowId::link);
        // How long the start takes depends on the line: the callers allow 170 frames over IPX and
        // 300 over a cable or modems.
        meet(framesToTransfer);

        // The first word of an added line is the script's verb: "down up" presses the Up key and
        // "up up" lets it go. The Enter after Ada's "go" belongs to her chat and must not reach
        // her pad, as adasPads has no start, while Bob's Enter is his Start button.
        ada.does.tap("down").tap("r").wait(10).tap("up").tap("t").type("go").tap("enter").wait(30).add("down up");
        bob.does.wait(20).add("down left").wait(50).add("up left").tap("enter");
        meet(100);
        bob.does.tap("esc");
        meet(40);
        look("pause.png");
        // Ada has held Up since before the pause. Bob's script has no leaveGui of its own, so hers
        // must take both machines back to the game.
        ada.does.add("up up").leaveGui();
        meet(10);
        bob.does.tap("left");
        // The RAM must have stopped changing by the time of this picture, because its colour is
        // compared with the file that is left at the end.
        meet(620);
        look("end.png");
    }

    void expectSameDuel() {
        EXPECT_TRUE(showsText(ada.picture("lobby.png"), "L>HELLO BOB"));
        EXPECT_TRUE(showsText(bob.picture("lobby.png"), "R>HELLO BOB"));
        expectBothShow("lobby.png", "03");
        EXPECT_TRUE(showsText(ada.picture("pause.png"), "L>GO"));
        EXPECT_TRUE(showsText(bob.picture("pause.png"), "R>GO"));

        // Both screens show the checksum of the RAM that Ada's file now holds, so Bob's machine had the same.
        const Bytes ram = ada.read(saveFile);
        // checksumColour leaves the low three bits of each byte at 0, so the picture's are cleared
        // before the two are compared.
        EXPECT_EQ(ada.picture("end.png").at(100, 100) & 0xF8F8F8, checksumColour(ram));
        EXPECT_EQ(ada.picture("end.png"), bob.picture("end.png"));
        const Bytes before = randomSaveData(true);
        // Behind the log, the other 60736 bytes must still be what Ada's file held before the
        // game.
        EXPECT_TRUE(std::equal(ram.begin() + logSize, ram.end(), before.begin() + logSize));
        EXPECT_TRUE(bob.read(saveFile) == randomSaveData(false));
        for (User* user : both)
            EXPECT_FALSE(user->exists(saveFile.substr(0, saveFile.size() - 3) + "TSS"));
    }

    // The game logs from its last start: Ada's "down" before her reset is not there.
    const std::set<u16> adasPads{0, up}, bobsPads{0, left, start};
    User ada, bob;
    const std::array<User*, 2> both{&ada, &bob};
    Network network;
    std::string saveFile;
};

TEST_F(TwoMachines, PlayInStepOverIpxWhateverElseDiffers) {
    // Ada has been playing another game, with sound; Bob draws every other frame.
    ada.addCartridge("sound/tune", "tune.smc");
    ada.arguments = {"-s", "tune.smc"};
    ada.does.wait(61).enterGui();
    bob.arguments = {"-f", "1"};
    meet(1);
    pairOverIpx();
    playDuel(170);
    play();

    expectBothShow("notice.png", "IPX EN BETA");
    expectBothShow("terminal.png", "CONNECTION ESTABLISHED");
    expectSameDuel();
    const Bytes ram = ada.read(saveFile);
    // Either user may become player 1 here, so the two sets are compared without regard to order.
    // If both logs were alike, the outer set would have one member and the check would fail.
    EXPECT_EQ((std::set{loggedPads(ram, 0), loggedPads(ram, 1)}), (std::set{adasPads, bobsPads}));
}

// Over IPX whoever leaves says so. Whoever is left behind goes back to the IPX notice at once and says why, long enough
// to be read: after a hang-up in the lobby, and after the other program is closed during a game.
TEST_F(TwoMachines, TellWhoeverIsLeftBehindOverIpx) {
    const std::string_view news = "LIAISON COUPEE : L'AUTRE A RACCROCHE.";
    for (User* user : both)
        user->addCartridge("link/duel", "duel.smc");
    pairOverIpx();
    ada.does.click(hangUp);
    meet(20);
    look("lobby-left.png");
    meet(300);
    look("lobby-later.png");

    for (User* user : both)
        user->does.click(ipxOk);
    meet(280);
    ada.does.open(WindowId::fileChooser).tap("enter").wait(120).screen("game.png");
    // Ada's script ends with her picture, and her program with it. This brings only Bob up to that
    // frame, so that his 30 frames count from her end.
    meet(0);
    bob.does.wait(30).screen("game-left.png").wait(300).screen("game-later.png");
    play();

    expectBothShow("lobby-left.png", "IPX EN BETA");
    EXPECT_FALSE(showsText(ada.picture("lobby-left.png"), news));
    for (const char* file : {"lobby-left.png", "lobby-later.png", "game-left.png", "game-later.png"}) {
        EXPECT_TRUE(showsText(bob.picture(file), news)) << file;
        EXPECT_TRUE(showsText(bob.picture(file), "IPX EN BETA")) << file;
    }
    EXPECT_FALSE(showsText(ada.picture("game.png"), "ROMS")) << "a game, not the GUI";
}

TEST_F(TwoMachines, RefuseDifferentSoundSettings) {
    bob.settings.soundDisabledOption = true;
    pairOverIpx();
    look("refused.png");
    play();
    expectBothShow("refused.png", "INVALID SOUND SETTING!");
}

// Two manual terminals begin with no players. Ada's UART has no FIFO, and Bob has the FOSSIL driver.
TEST_F(TwoMachines, PlayOverACableWhoeverComesFirst) {
    std::array<PseudoTerminal, 2> cable;
    ada.environment = {"TAVRO_COM2=" + cable[0].name()};
    bob.environment = {"TAVRO_COM2=" + cable[1].name()};
    bob.settings.modemOldDriver = true;
    ada.does.add("refuse uartFifo").open(WindowId::link).tap("m");
    bob.does.wait(200).open(WindowId::link).tap("m");
    meet(340);
    // Ada takes the second place and Bob the first, so his buttons are expected at index 0 of the
    // log and hers at index 1.
    ada.does.click(player2);
    bob.does.click(player1);
    playDuel(300);
    ada.does.tap("esc").wait(30).click(hangUp);
    meet(40);
    look("over.png");
    // This is the cable: whatever one end has sent is handed to the other after a turn.
    play([&] {
        cable[0].write(cable[1].read());
        cable[1].write(cable[0].read());
    });
    expectSameDuel();
    EXPECT_EQ(loggedPads(ada.read(saveFile), 0), bobsPads);
    EXPECT_EQ(loggedPads(ada.read(saveFile), 1), adasPads);
    expectBothShow("over.png", "CONFIG MODEM");
}

// The parameter is whether Ada, who answers, has the FOSSIL driver. Bob has the other.
class ByModem : public TwoMachines, public testing::WithParamInterface<bool> {};

TEST_P(ByModem, CallPlayAndHangUp) {
    Modems modems;
    ada.settings.modemOldDriver = GetParam();
    bob.settings.modemOldDriver = !GetParam();
    ada.environment = {"TAVRO_COM2=" + modems.ends[0].line.name()};
    bob.environment = {"TAVRO_COM3=" + modems.ends[1].line.name()};

    ada.does.open(WindowId::link).screen("menu.png").tap("w").wait(220).screen("waiting.png");
    bob.does.open(WindowId::link).tap("c").click({13, 49}).click({13, 99}).click({100, 140});
    // The backspace and the "1" change the end of Bob's modem string, so that he sends "AT S0=1"
    // where Ada sends "AT S0=0". His modem is on COM3, while Ada reaches hers on COM2 without a
    // visit to the settings.
    bob.does.tap("backspace").type("1").screen("settings.png").tap("esc");
    bob.does.tap("d").type("555").screen("number.png").tap("enter");
    meet(110);
    look("terminal.png");
    meet(110);
    playDuel(300);
    bob.does.tap("esc").wait(30).click(hangUp);
    meet(30);
    look("over.png");
    play([&] { modems.pump(); });

    using Commands = std::vector<std::string>;
    EXPECT_EQ(modems.ends[0].commands, (Commands{"ATZ", "AT S0=0", "ATA"}));
    EXPECT_EQ(modems.ends[1].commands, (Commands{"ATZ", "AT S0=1", "ATDP 555"}));
    EXPECT_TRUE(showsText(ada.picture("waiting.png"), "WAITING FOR RING..."));
    expectBothShow("terminal.png", "CARRIER DETECTED");
    expectSameDuel();
    EXPECT_EQ(loggedPads(ada.read(saveFile), 0), adasPads);
    EXPECT_EQ(loggedPads(ada.read(saveFile), 1), bobsPads);

    EXPECT_EQ(modems.hangUps, 1);
    expectBothShow("over.png", "CONFIG MODEM");
    EXPECT_TRUE(showsText(ada.picture("over.png"), "PAS DE PORTEUSE"));
}

INSTANTIATE_TEST_SUITE_P(Driver, ByModem, testing::Bool());

// One program, and a peer that is the test: it pairs and shakes hands by the book, and then misbehaves.
TEST(HostilePeer, LeavesAWorkingGuiAndNoFiles) {
    const Bytes data = bytes("T|W") + Bytes{0x34, 0x12};
    // The length byte counts the five bytes before it, itself and the contents: four bytes of
    // contents give 10.
    const auto record = [&](const Bytes& contents) { return data + Bytes{u8(6 + contents.size())} + contents; };
    std::vector<Bytes> noise;
    for (std::mt19937 random(13); noise.size() < 50;) {
        Bytes contents(75);
        // std::ref keeps one generator running from packet to packet. A copy would fill all 50
        // packets with the same bytes.
        std::ranges::generate(contents, std::ref(random));
        noise.push_back(data + contents);
    }
    const Bytes offer = Bytes{0x0A} + bytes("game.smc") + Bytes{0};
    const Bytes unprintable{0x01, 0x08, 0x1B, 0x7F, 0x80, 0xC3, 0xFF, '\n', 'Z', 'Z', 'Z', 0};

    // Lengths of 5 and 81 on packets of seven bytes are too small for a record and larger than the
    // packet; the good record behind them must still be shown. The cases that stop halfway get 520
    // frames, since their message comes only after a long silence.
    const struct {
        std::vector<Bytes> packets;
        std::string_view shown;
        int frames = 60;
    } cases[] = {
        {{record(Bytes{0x0A} + bytes("../x") + Bytes{0})}, "FILE NOT FOUND!"},
        {{data + Bytes{5, 0xFF}, data + Bytes{81, 0xFF}, record({0x02, 'O', 'K', 0})}, "R>OK"},
        {{record(Bytes{0x0A} + unprintable), record(Bytes{0x02} + unprintable)}, "ZZZ"},
        {{record(offer), record(Bytes{0x01, 0x1E, 0xE6, 0x04} + unprintable), record({0x00, 0x08, 0xFE, 0xFD})}, "ZZZ"},
        {std::vector(9, record(Bytes(70, 0x02))), "DONNEES INVALIDES"},
        {noise, "DONNEES INVALIDES"},
        {{record({0x0A, 'g', 'a'})}, "PAS DE REPONSE", 520},
        {{record({0x29}), record(offer), record({0x01, 0xE9, 1, 2, 3})}, "PAS DE REPONSE", 520},
        {{record(offer), record({0x01, 0x1E, 0xE6, 0x02, 0x80})}, "PAS DE REPONSE", 520},
    };
    for (const auto& [packets, shown, frames] : cases) {
        SCOPED_TRACE(testing::PrintToString(packets.back()));
        Network network;
        Headless tavro;
        tavro.environment = {"TAVRO_IPX_ADDRESS=" + network.address()};
        tavro.startFolder = "roms";
        tavro.addCartridge("link/duel", "roms/game.smc");
        // This file lies outside the start folder, just where "../x" points, so that offer is not
        // refused for want of a file.
        tavro.addCartridge("link/duel", "x");
        writeGuiSettings(tavro);

        GuiScript script;
        script.open(WindowId::link, 1).click(ipxOk).wait(250 + frames).screen("../after.png");
        Conductor conductor;
        conductor.start(tavro, script.open(WindowId::sound).screen("../working.png"));
        conductor.playToEnd([&, sent = &packets] {
            for (const Bytes& packet : network.takePackets()) {
                // An IPX header takes 30 bytes. So packet[34] and packet[35] are the two bytes
                // behind "TT|T", which the answer returns after the peer's own pair.
                const std::string_view payload = textOf(packet).substr(30);
                if (payload.starts_with("TT|T"))
                    network.send(bytes("TY|T") + Bytes{0x34, 0x12, packet[34], packet[35]});
                if (!payload.starts_with("T|W") || payload[6] != 'I')
                    continue;
                // The literal is split because a hexadecimal escape takes in every hexadecimal
                // digit that follows, and would swallow "0991".
                network.send(record(bytes("ID\xDE"
                                          "0991\x01\x0F")));
                for (const Bytes& next : *sent)
                    network.send(next);
            }
        });
        EXPECT_TRUE(showsText(tavro.picture("after.png"), shown));
        EXPECT_TRUE(showsText(tavro.picture("working.png"), "ACTIVER SON"));
        EXPECT_EQ(tavro.list("roms"), std::vector<std::string>{"game.smc"});
        EXPECT_EQ(tavro.list(), (std::vector<std::string>{"after.png", "config", "roms", "working.png", "x"}));
    }
}

} // namespace
} // namespace tavro::test
