/*
 * Tests the lobby by playing the peer: each test feeds command bytes, lets a frame run and
 * compares the records sent back. A round pairs one command of ours with one of the peer's, and
 * since ours is sent before the peer's is read, tests first use send or offer to get a command on
 * its way and then peerSays to settle it. Agreement, wishes, windows and session are globals,
 * which connect partly resets for a new lobby. Later tests go on into loading a ROM, entering and
 * leaving the game, and passing save data.
 */
#include "link/linked_machine.h"

#include "core/memory.h"
#include "gui/menus.h"
#include "gui/window.h"
#include "gui/windows/built_in.h"
#include "link/frame_exchange.h"
#include "link/link_window.h"
#include "platform/files.h"
#include "settings/gui_settings.h"
#include "shell/saves/battery.h"
#include "shell/saves/save_names.h"
#include "shell/saves/save_state.h"

#include <random>

namespace tavro::test {
namespace {

constexpr Side nobody = Side::nobody, local = Side::local, remote = Side::peer;
using Lobby = LinkedMachine;

TEST_F(Lobby, AppliesBothCommandsOfARoundUnlessTheyClash) {
    const struct {
        // 0x03 to 0x07 toggle slots 0 to 4, but a side can free only its own slot: 0x03 against
        // 0x04 empties both, while the same commands swapped change nothing. 0x29 names its sender
        // as the source of save data and 0x2A its receiver, so our 0x29 and their 0x2A agree on
        // us, whereas 0x29 from both cancels out.
        u8 ours, theirs;
        link::PlayerSlotOwners owners;
        Side saveData = nobody;
    } rounds[] = {
        {0x03, 0x04, {}},
        {0x04, 0x03, {local, remote}},
        {0x05, 0x07, {local, remote, local, nobody, remote}},
        {0x05, 0x05, {local, remote}},
        {0x29, 0x00, {local, remote}, local},
        {0x2A, 0x01, {local, remote}, remote},
        {0x01, 0x29, {local, remote}, remote},
        {0x29, 0x2A, {local, remote}, local},
        {0x29, 0x29, {local, remote}},
        {0x2A, 0x2A, {local, remote}},
        {0x28, 0x29, {local, remote}},
    };
    for (const auto& [ours, theirs, owners, saveData] : rounds) {
        SCOPED_TRACE(testing::PrintToString(Bytes{ours, theirs}));
        // Every row starts again from slot 0 ours and slot 1 the peer's.
        connect();
        EXPECT_EQ(send(LobbyCommand{ours}), Bytes{ours});
        // The peer's command completes the round, and the idle 0x01 we send at once already
        // belongs to the next.
        EXPECT_EQ(peerSays({theirs}), Records{{0x01}});
        EXPECT_EQ(agreement.playerSlotOwners, owners);
        EXPECT_EQ(agreement.saveDataSource, saveData);
    }
}

// The lobby is never left without a way on: a ROM that was offered brings the link window back, for the answer.
TEST_F(Lobby, KeepsTheLinkWindowOrTheRomsMenuOpen) {
    write("game.smc", makeRom());
    gui::registerBuiltInWindows();
    // Closing a window changes the stack, so the loop walks a copy of it.
    for (const gui::WindowId id : std::vector(gui::windowStack().begin(), gui::windowStack().end()))
        gui::closeWindow(id);
    gui::menus.guiOpenMenu = gui::Menu::none;
    peerSays({0x01});
    EXPECT_EQ(gui::menus.guiOpenMenu, gui::Menu::roms);
    EXPECT_EQ(gui::topWindow(), std::nullopt);

    // While the file chooser is open nothing else is forced open; the link window comes up only
    // after the chooser has gone.
    gui::openGuiWindow(gui::WindowId::fileChooser);
    EXPECT_EQ(offer("game.smc"), withText(0x0A, "game.smc"));
    EXPECT_EQ(gui::topWindow(), gui::WindowId::fileChooser);
    gui::closeWindow(gui::WindowId::fileChooser);
    peerSays({0x0D});
    EXPECT_EQ(gui::topWindow(), gui::WindowId::link);
    EXPECT_TRUE(terminalShows("FILE NOT FOUND AT REMOTE!"));

    // The refusal has used up the offer, so the fallback is the ROMs menu again.
    gui::closeWindow(gui::WindowId::link);
    peerSays({0x01});
    EXPECT_EQ(gui::menus.guiOpenMenu, gui::Menu::roms);
}

// The answer to an offer made in an earlier link never comes: a new lobby opens the ROMs menu, not the link window.
TEST_F(Lobby, ForgetsTheOfferOfAnEarlierLink) {
    write("game.smc", makeRom());
    gui::registerBuiltInWindows();
    gui::openGuiWindow(gui::WindowId::fileChooser);
    EXPECT_EQ(offer("game.smc"), withText(0x0A, "game.smc"));
    gui::closeWindow(gui::WindowId::fileChooser);

    // If the offer outlived openLobby, the frame below would bring up the link window instead.
    connect();
    gui::menus.guiOpenMenu = gui::Menu::none;
    peerSays({0x01});
    EXPECT_EQ(gui::menus.guiOpenMenu, gui::Menu::roms);
    EXPECT_EQ(gui::topWindow(), std::nullopt);
}

TEST_F(Lobby, AgreesOnTheLatencyThatWasSent) {
    wishes.linkLatencyProposed = 3;
    EXPECT_EQ(send(LobbyCommand::latency), (Bytes{0x14, 3}));
    // The wish changes while 3 is still on its way; the round must settle on the 3 that the peer
    // was sent, not on the 4.
    wishes.linkLatencyProposed = 4;
    peerSays({0x01});
    EXPECT_EQ(agreement.linkLatency, 3);

    // Now our 4 meets the peer's 5. Neither wins, the agreed 3 stays, and the proposal falls back
    // to it, so that no latency remains pending. The peer's argument byte must be consumed all the
    // same, or it would be read as the next command.
    send(LobbyCommand::latency);
    EXPECT_EQ(peerSays({0x14, 5}), Records{{0x01}});
    EXPECT_TRUE(peer.unread.empty());
    EXPECT_EQ(agreement.linkLatency, 3);
    EXPECT_EQ(wishes.linkLatencyProposed, 3);

    // 19 is the highest latency taken; 0 and 20 end the link in HangsUpOnWhatMakesNoSense.
    peerSays({0x14, 19});
    EXPECT_EQ(agreement.linkLatency, 19);
}

// Whatever the user presses in the lobby, a latency that is not yet agreed goes out first.
TEST_F(Lobby, SendsAPendingLatencyBeforeWhatEverElseIsPressed) {
    constexpr gui::Point chatPanel{50, 60}, latencyValue{60, 160}, player3{60, 140}, remoteSaveData{114, 160};
    const auto press = [](gui::Point at) { gui::pressControls(link::linkWindow().controls(), at); };

    // First the normal case: with no latency pending, a press on the chat panel leaves the chat
    // wish alone and a player box sets its own.
    wishes.lobbyCommandToSend = LobbyCommand::chat;
    press(chatPanel);
    EXPECT_EQ(wishes.lobbyCommandToSend, LobbyCommand::chat);
    press(player3);
    EXPECT_EQ(wishes.lobbyCommandToSend, link::togglePlayer(2));

    wishes.linkLatencyProposed = 3;
    for (const gui::Point at : {chatPanel, latencyValue, player3, remoteSaveData}) {
        // The wish is put back to chat each time, so that latency can only come from the press
        // itself.
        wishes.lobbyCommandToSend = LobbyCommand::chat;
        press(at);
        EXPECT_EQ(wishes.lobbyCommandToSend, LobbyCommand::latency) << at.x << ',' << at.y;
    }
    EXPECT_EQ(peerSays({0x01}), (Records{{0x14, 3}}));
    // The press on the save-data radio was replaced by the latency, not queued behind it.
    EXPECT_EQ(agreement.saveDataSource, nobody);
}

// The save-data radios take presses on their six by six pixels, as the player boxes do.
TEST_F(Lobby, TakesTheSaveDataChoiceOnItsRadiosOnly) {
    // The first radio covers x 112 to 117 and y 138 to 143: both corners count, while 118 and 144
    // are one pixel outside. The same columns hold for the others, so 111 misses the second.
    const struct {
        gui::Point at;
        LobbyCommand wish;
    } presses[] = {
        {{112, 138}, LobbyCommand::noSaveData},
        {{117, 143}, LobbyCommand::noSaveData},
        {{118, 140}, LobbyCommand::idle},
        {{114, 144}, LobbyCommand::idle},
        {{111, 150}, LobbyCommand::idle},
        {{112, 148}, LobbyCommand::sendersSaveData},
        {{117, 163}, LobbyCommand::receiversSaveData},
        {{115, 164}, LobbyCommand::idle},
    };
    for (const auto& [at, wish] : presses) {
        wishes.lobbyCommandToSend = LobbyCommand::idle;
        gui::pressControls(link::linkWindow().controls(), at);
        EXPECT_EQ(wishes.lobbyCommandToSend, wish) << at.x << ',' << at.y;
    }
}

TEST_F(Lobby, HoldsTheKeyboardWhileAChatLineIsOnItsWayButNotForEver) {
    // With no text typed, the chat wish sends a plain idle command.
    EXPECT_EQ(send(LobbyCommand::chat), Bytes{0x01});
    wishes.lobbyChatText = "HI";
    EXPECT_EQ(send(LobbyCommand::chat), withText(0x02, "HI"));
    EXPECT_TRUE(linkPlay().holdsKeyboard());
    peerSays(withText(0x02, "HO"));
    // The peer's line stands above ours although ours was sent first.
    EXPECT_EQ(link::linkTerminal.lines()[1], "R>HO");
    EXPECT_EQ(link::linkTerminal.lines()[2], "L>HI");
    EXPECT_EQ(wishes.lobbyChatText, "");
    EXPECT_FALSE(linkPlay().holdsKeyboard());

    // A silent minute is survived while no chat line waits, since send below still gets a record
    // out. With a line unanswered, 16 seconds are enough to end the link and free the keyboard.
    platform::sleepFor(std::chrono::minutes(1));
    peerSays({});
    wishes.lobbyChatText = "THERE?";
    send(LobbyCommand::chat);
    platform::sleepFor(std::chrono::seconds(16));
    peerSays({});
    EXPECT_FALSE(session.linked());
    EXPECT_FALSE(linkPlay().holdsKeyboard());
}

TEST_F(Lobby, HangsUpOnWhatMakesNoSense) {
    // Among these are the value just past the last slot toggle, the acceptance of an offer nobody
    // made, latencies outside 1 to 19, a command without its argument and texts without their
    // closing zero. The last entry is a text that runs on for 299 bytes.
    const Bytes nonsense[] = {{0x08},     {0xFE}, {0x0B},      {0x1E},           {0x14, 0},
                              {0x14, 20}, {0x14}, {0x02, 'A'}, {0x0A, 'A', 'B'}, Bytes(300, 2)};
    for (const Bytes& command : nonsense) {
        connect();
        EXPECT_EQ(peerSays(command), Records{}) << testing::PrintToString(command);
        EXPECT_FALSE(session.linked() || leavingForGame());
    }

    connect();
    // A command that arrived before the carrier dropped still gets its round; the next frame ends
    // the link.
    peer.carrier = false;
    EXPECT_EQ(peerSays({0x29}), Records{{0x01}});
    EXPECT_EQ(peerSays({0x01}), Records{});
    EXPECT_EQ(session.linkState, LinkState::modemMenu);
}

TEST_F(Lobby, IsNotHeldByAPeerThatDripsItsBytes) {
    write("game.smc", makeRom({.sramSizeCode = 3}));
    // Static, so that the alarm's lambda can reach both without a capture, and the alarm can set
    // itself again.
    static LinkPeer* slowPeer = &peer;
    static platform::Alarm drip([] {
        slowPeer->feed({'A'});
        drip.set(platform::now() + std::chrono::seconds(7));
    });
    // One beginning is a chat text with no end, the other an acceptance followed by the start of
    // the save data. The second needs an open offer and the peer as source, which the loop sets up
    // for both.
    for (const Bytes& beginning : {Bytes{0x02}, Bytes{0x0B, 0xE9}}) {
        connect();
        agreement.saveDataSource = remote;
        offer("game.smc");
        const platform::Duration start = platform::now();
        drip.set(start + std::chrono::seconds(7));
        peerSays(beginning);
        EXPECT_FALSE(session.linked());
        // Bytes come 7 seconds apart, at 7, 14 and 21. A time limit that began anew with each byte
        // would not run out, so the limit must cover the whole command or transfer.
        EXPECT_LT(platform::now() - start, std::chrono::seconds(25));
    }
    // The alarm is static and would otherwise go on feeding a peer that is destroyed with the
    // fixture.
    drip.cancel();
}

TEST_F(Lobby, AcceptsOnlyAFileOfTheChoosersDirectory) {
    const std::string longName = std::string(40, 'n') + ".smc";
    // The files exist, so that the names below are refused for their form and not for want of a
    // file. One of them has a backslash within its own name.
    for (const std::string& name :
         std::vector<std::string>{"x", "roms/sub/y", "roms/game.smc", "roms/..\\x", "roms/" + longName})
        write(name, makeRom());
    gui::chooserDirectory = path("roms");

    // Only the last name is refused because there is no such file; the long one exists but has to
    // be offered by its short name.
    for (const std::string& name :
         std::vector<std::string>{"../x", "..\\x", "sub/y", "sub", "..", "", "C:", path("x"), longName, "absent.smc"})
        EXPECT_EQ(peerSays(withText(0x0A, name)), Records{{0x0D}}) << name;
    EXPECT_TRUE(terminalShows("FILE NOT FOUND!"));

    // Case is ignored, and a short name leads back to the full one, as romFileName shows once the
    // next round has loaded the file.
    for (const std::string& name : {std::string("GAME.SMC"), platform::shortName(longName, 28)}) {
        connect();
        EXPECT_EQ(peerSays(withText(0x0A, name)), Records{{0x0B}}) << name;
    }
    peerSays({0x01});
    EXPECT_EQ(romFileName, longName);
}

TEST_F(Lobby, DropsOffersThatCrossAndForgetsOnesThatAreRefused) {
    write("game.smc", makeRom());
    EXPECT_EQ(offer("game.smc"), withText(0x0A, "game.smc"));
    // Both offers are in the same round, so the peer's is turned down even though the file is
    // here.
    EXPECT_EQ(peerSays(withText(0x0A, "game.smc")), Records{{0x0C}});
    EXPECT_TRUE(terminalShows("UNABLE TO LOAD!"));
    peerSays({0x0D});
    EXPECT_TRUE(terminalShows("FILE NOT FOUND AT REMOTE!"));
    // No offer is open any more, so this acceptance ends the link instead of loading a game.
    peerSays({0x0B});
    EXPECT_FALSE(session.linked() || gui::gameLoaded());
}

TEST_F(Lobby, SettlesTheRoundThatStartsTheGame) {
    write("first.smc", makeRom());
    write("second.smc", makeRom());

    offer("first.smc");
    // The toggle goes out one round after the offer, so the 0x0B that answers the offer is also
    // the counterpart of the toggle. Slot 4 must change hands before the game starts, or the two
    // sides would disagree about it.
    send(link::togglePlayer(4));
    EXPECT_EQ(peerSays({0x0B}), Records{});
    EXPECT_TRUE(leavingForGame());
    EXPECT_EQ(agreement.playerSlotOwners[4], local);

    // A second offer, made before the answer to the first, changes the game on neither side.
    connect();
    offer("first.smc");
    offer("second.smc");
    peerSays({0x0B});
    EXPECT_EQ(romFileName, "first.smc");

    // The same from the receiving side: the first offer was accepted, and the one that follows it
    // does not replace it.
    connect();
    peerSays(withText(0x0A, "second.smc"));
    peerSays(withText(0x0A, "first.smc"));
    EXPECT_EQ(romFileName, "second.smc");
}

TEST_F(Lobby, StaysInTheGuiWhenTheRomCannotBeLoaded) {
    write("broken.zip", "not an archive");
    // Acceptance only says that the file was found; that it cannot be loaded comes out in the next
    // round and ends the link.
    EXPECT_EQ(peerSays(withText(0x0A, "broken.zip")), Records{{0x0B}});
    peerSays({0x01});
    EXPECT_FALSE(session.linked() || leavingForGame());
}

TEST_F(Lobby, SettlesTheRoundBeforeGoingBackToTheGame) {
    session.enterGuiFlag = false;
    send(link::togglePlayer(2));
    // The peer answers, and begins a round that neither side will apply; its text holds the marker's byte.
    peer.feed(Bytes{0x14, 7} + withText(0x02, "\xE6") + Bytes{0x1E, 0xE6, 0x55});
    // Our toggle is still unanswered. readyForGame settles it against the peer's latency of 7,
    // sends the marker 0x1E 0xE6, and skips what the peer sends until its marker comes. The lone
    // 0xE6 in the text must not count as one, and 0x55 after the marker must stay unread for the
    // game.
    EXPECT_TRUE(linkPlay().readyForGame());
    EXPECT_EQ(peer.takeRecords(), (Records{{0x1E, 0xE6}}));
    EXPECT_EQ(peer.unread, std::deque<u8>{0x55});
    EXPECT_EQ(agreement.linkLatency, 7);
    // The toggle gave slot 2 to us, and a third player needs the multitap. In the next case the
    // toggle is dropped and the multitap stays off.
    EXPECT_TRUE(controllerPorts.multitapEnabled);

    // From the other side: our command is the one that is never read.
    connect();
    session.enterGuiFlag = false;
    send(link::togglePlayer(2));
    EXPECT_EQ(peerSays({0x1E, 0xE6}), Records{});
    EXPECT_TRUE(leavingForGame() && linkPlay().readyForGame());
    EXPECT_FALSE(controllerPorts.multitapEnabled);

    // A peer that sends no marker at all must not hold us: readyForGame gives up and the link
    // ends.
    connect();
    session.enterGuiFlag = false;
    EXPECT_FALSE(linkPlay().readyForGame());
    EXPECT_FALSE(session.linked());
}

TEST_F(Lobby, ComesBackFromTheGameOnlyWithBothMarkers) {
    // The first four bytes stand for leftovers of the game, to be skipped up to the run of 0xFE
    // that 0xFD closes. The 0x01 behind it is already the peer's first lobby command, which the
    // empty peerSays below settles.
    peer.feed({0x02, 0x80, 0x00, 0x08, 0xFE, 0xFE, 0xFE, 0xFE, 0xFD, 0x01});
    linkPlay().guiEntered();
    EXPECT_EQ(peer.takeRecords(), (Records{{0xFE, 0xFE, 0xFE, 0xFE}, {0xFD}, {0x01}}));
    EXPECT_EQ(peerSays({}), Records{{0x01}});

    // 0xFE without a 0xFD after it is not a way back.
    peer.feed({0xFE, 0x03});
    linkPlay().guiEntered();
    EXPECT_FALSE(session.linked());
}

// Noise made mostly of the protocol's own words, so that it gets somewhere.
TEST_F(Lobby, OutlivesARamblingPeerAndWritesNothing) {
    write("game.smc", makeRom());
    const Bytes words[] = {
        {0x00},       {0x01},       {0x02}, {0x05}, {0x08}, {0x0B}, {0x0D}, {0x14, 19},
        {0x1E, 0xE6}, {0xFE, 0xFD}, {0x28}, {0x29}, {0x2A}, {0xE9}, {0xEA}, withText(0x0A, "game.smc")};
    // A fixed seed makes each run repeat the same noise.
    std::mt19937 random(13);
    int gamesPlayed = 0;
    for (int call = 0; call < 400; ++call) {
        connect();
        // About one pick in twenty is a random byte instead of a word.
        while (peer.unread.size() < 100)
            peer.feed(random() % 20 ? words[random() % std::size(words)] : Bytes{static_cast<u8>(random())});
        while (session.linked() && !peer.unread.empty()) {
            linkPlay().guiFrame();
            if (!leavingForGame() || !linkPlay().readyForGame())
                continue;
            ++gamesPlayed;
            // Plays frames on whatever noise is left until the exchange reports a stop, then
            // returns to the lobby as the program would.
            while (link::exchangeLinkFrame({}) != LinkOutcome::stop) {
            }
            gui::guiExitRequest = gui::ExitRequest::stay;
            linkPlay().guiEntered();
        }
    }
    // Guards the test itself: without games reached, the check for stray files would prove little.
    EXPECT_GT(gamesPlayed, 5);
    EXPECT_EQ(list(), std::vector<std::string>{"game.smc"});
}

struct Battery {
    u8 typeByte, sramSizeCode;
    std::size_t kilobytes; // of its file, which is what travels

    // GoogleTest finds this by argument lookup and uses it to print the parameter, in place of its
    // raw bytes.
    friend void PrintTo(const Battery& battery, std::ostream* out) { *out << battery.kilobytes << "KB"; }
};

class SaveData : public LinkedMachine, public testing::WithParamInterface<Battery> {
protected:
    SaveData() {
        write("game.smc", makeRom({.typeByte = GetParam().typeByte, .sramSizeCode = GetParam().sramSizeCode}));
        // 128 KB, enough for the largest battery below; the byte 0x11 marks what came from this
        // file.
        write("game.SRM", Bytes(0x20000, 0x11));
    }

    // Sets the source directly instead of through a round, then accepts our offer. `fromPeer` has
    // to be there beforehand, because the whole transfer happens within this one frame.
    Records startWith(Side source, const Bytes& fromPeer = {}) {
        connect();
        agreement.saveDataSource = source;
        offer("game.smc");
        return peerSays(Bytes{0x0B} + fromPeer);
    }

    // Compared as one block of bytes, so that any difference in state or in either RAM shows.
    static Bytes wholeMachine() {
        return captureState() + Bytes(sram.begin(), sram.end()) + Bytes(chipRam.begin(), chipRam.end());
    }
};

TEST_P(SaveData, GivesSenderAndReceiverTheSameMachineAndIsWrittenOnlyByItsOwner) {
    // 0xEA is the receiver's confirmation, which we send ourselves further down.
    const Records sent = startWith(local, {0x01, 0xEA});
    const Bytes sender = wholeMachine();
    EXPECT_FALSE(sramNotOwnFlag);
    // One record for 0xE9, then blocks of 32 bytes: 8 KB makes 1 + 256 = 257 records.
    ASSERT_EQ(sent.size(), 1 + GetParam().kilobytes * 1024 / 32);
    EXPECT_EQ(sent.front(), Bytes{0xE9});
    EXPECT_EQ(sent.back(), Bytes(32, 0x11));

    // The receiver has other files, and has switched its sound CPU off since the handshake.
    write("game.SRM", Bytes(0x20000, 0x22));
    // A state that differs from the sender's is saved, and loading it automatically is switched
    // on. If the linked start took it up, the machines would no longer match.
    workRam[0] = 0x33;
    saveAutoState();
    guiSettings.autoSaveLoadState = guiSettings.soundDisabledOption = true;
    EXPECT_EQ(startWith(remote, Bytes{0xE9} + Bytes(batteryRam().size(), 0x11)), Records{{0xEA}});
    EXPECT_TRUE(leavingForGame());
    EXPECT_TRUE(wholeMachine() == sender);
    // The RAM now holds the sender's 0x11, so a save here would overwrite the receiver's own 0x22.
    saveBatteryFile();
    EXPECT_TRUE(read("game.SRM") == Bytes(0x20000, 0x22));
}

TEST_P(SaveData, IsBlankWithoutASourceAndNeverWritten) {
    EXPECT_EQ(startWith(nobody), Records{});
    // No byte of the file may reach the machine: SRAM is filled with 0xFF, and chip RAM holds no
    // 0x11.
    EXPECT_EQ(std::ranges::count(sram, 0xFF), 0x10000);
    EXPECT_EQ(std::ranges::count(chipRam, 0x11), 0);
    saveBatteryFile();
    EXPECT_TRUE(read("game.SRM") == Bytes(0x20000, 0x11));
}

// The size code alone does not decide: code 3 goes with 8 KB in the first cartridge and with 128
// KB in the last.
INSTANTIATE_TEST_SUITE_P(PlainSuperFxAndSa1, SaveData,
                         testing::Values(Battery{0x02, 3, 8}, Battery{0x15, 0, 64}, Battery{0x35, 3, 128}));

} // namespace
} // namespace tavro::test
