/*
 * Plays one side of a linked game against a scripted peer, and checks the records sent, the pads
 * handed to the game and the outcome of each frame. Pads and requests go into a record at every
 * second frame, and the frame between repeats the result. A record takes effect as many exchanges
 * later as the latency says, so the peer's record is needed only then, and the first exchanges
 * wait for none. The tests share the program's global state, and begin() starts the exchange anew
 * with the latency it is given.
 */
#include "link/frame_exchange.h"

#include "core/frame_timer.h"
#include "link/linked_machine.h"
#include "settings/config.h"
#include "shell/input/controllers.h"
#include "shell/saves/save_state.h"
#include "shell/screen/chat_line.h"
#include "sound/spc/dsp_registers.h"
#include "sound/spc/sound_io.h"

namespace tavro::test {
namespace {

using namespace std::chrono_literals;

class FrameExchange : public LinkedMachine {
protected:
    FrameExchange() { begin(1); }

    static void begin(u8 latency) {
        // The latency has to be set before the exchange begins.
        agreement.linkLatency = latency;
        link::beginFrameExchange();
    }

    static LinkOutcome frame(const JoypadWords& controllers, LinkRequest request = {}) {
        // joypadWords serves both ways: it brings in this machine's controllers and holds the
        // agreed pads of all players afterwards.
        joypadWords = controllers;
        return link::exchangeLinkFrame(request);
    }

    // An exchange, and the frame that repeats it unless the game stops or resets.
    LinkOutcome exchange(const JoypadWords& controllers = {}, const Bytes& fromPeer = {}) {
        peer.feed(fromPeer);
        if (const LinkOutcome outcome = frame(controllers); outcome != LinkOutcome::play)
            return outcome;
        const JoypadWords agreed = joypadWords;
        // The pads given here must be ignored, as this frame has to repeat the agreed ones.
        EXPECT_EQ(frame({1, 2, 3, 4, 5}), LinkOutcome::play);
        EXPECT_EQ(joypadWords, agreed);
        return LinkOutcome::play;
    }
};

TEST_F(FrameExchange, GivesBothSidesPadsToTheirPlayersAfterTheLatency) {
    agreement.playerSlotOwners = {Side::peer, Side::local, Side::nobody, Side::local, Side::peer};
    begin(2);
    // Our first two controllers go to players 2 and 4, the slots we own. A pad is sent as three
    // bytes without its lowest: 0x563412FF goes out as 12 34 56 and arrives as 0x56341200. The
    // third controller has no slot and is not sent.
    const JoypadWords ours{0x563412FF, 0xA0B0C0D0, 0x77777777};

    exchange(ours, {0x02, 1, 2, 3, 4, 5, 6});
    // Unchanged pads need no bytes, so the record is a lone 0x00.
    exchange(ours, {0x00});
    EXPECT_EQ(joypadWords, JoypadWords{});
    EXPECT_EQ(peer.takeRecords(), (Records{{0x02, 0x12, 0x34, 0x56, 0xC0, 0xB0, 0xA0}, {0x00}}));

    const JoypadWords agreed{0x03020100, 0x56341200, 0, 0xA0B0C000, 0x06050400};
    exchange({}, {0x00});
    EXPECT_EQ(joypadWords, agreed);
    // The first two players' words have their halves swapped, 0x03020100 becoming 0x01000302; the
    // other three stay as they are.
    EXPECT_EQ(controllerPorts.joypadShiftRegisters, (JoypadWords{0x01000302, 0x12005634, 0, 0xA0B0C000, 0x06050400}));
    exchange();
    EXPECT_EQ(joypadWords, agreed);
    // The fifth exchange brings out the third records: ours had released pads, while the peer's
    // 0x00 keeps its last ones.
    exchange();
    EXPECT_EQ(joypadWords, (JoypadWords{0x03020100, 0, 0, 0, 0x06050400}));
}

TEST_F(FrameExchange, StopsWhenEitherSidesRequestComesOutOfThePipeline) {
    begin(19);
    EXPECT_EQ(frame({}, {.quit = true}), LinkOutcome::play);
    EXPECT_EQ(frame({}, {.quit = true}), LinkOutcome::play);
    // With the exchange above these make 19, so the next one is the first to bring out our
    // request.
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(exchange({}, {0x00}), LinkOutcome::play);
    EXPECT_EQ(exchange(), LinkOutcome::stop);
    EXPECT_EQ(peer.takeRecords()[0], Bytes{0x08});

    // Replaces what is left of the peer's bytes, so that its request is the first record of the
    // new exchange.
    peer.unread = {0x08};
    begin(1);
    EXPECT_EQ(exchange(), LinkOutcome::play);
    EXPECT_EQ(exchange(), LinkOutcome::stop);
    EXPECT_FALSE(link::frameExchangeFailure());
}

// With a latency of two, the record of the second exchange comes out of the pipeline in the fourth, on both machines.
// Our reset key, pressed in the frame that only repeats the first exchange, goes out in the second record, once.
TEST_F(FrameExchange, ResetsWhenEitherSidesRequestComesOutOfThePipeline) {
    const struct {
        bool ownReset;
        u8 peersSecondRecord;
        LinkOutcome outcome;
    } cases[] = {
        {true, 0x00, LinkOutcome::reset},
        {false, 0x10, LinkOutcome::reset},
        {true, 0x18, LinkOutcome::stop}, // leaving wins
        {true, 0x08, LinkOutcome::stop},
    };
    for (const auto& [ownReset, peersSecondRecord, outcome] : cases) {
        SCOPED_TRACE(testing::Message() << ownReset << ' ' << int{peersSecondRecord});
        begin(2);
        EXPECT_EQ(frame({}), LinkOutcome::play);
        EXPECT_EQ(frame({}, {.reset = ownReset}), LinkOutcome::play);
        EXPECT_EQ(exchange(), LinkOutcome::play);
        EXPECT_EQ(exchange({}, {0x00}), LinkOutcome::play);
        EXPECT_EQ(exchange({}, {peersSecondRecord}), outcome);
        EXPECT_EQ(peer.takeRecords(), (Records{{0x00}, {u8(ownReset ? 0x10 : 0x00)}, {0x00}, {0x00}}));
        EXPECT_FALSE(link::frameExchangeFailure());
    }
}

// Text is held back while it is being typed. Once finished it goes out without its ">", and the
// peer's longer text is cut to 29 characters.
TEST_F(FrameExchange, CarriesTheChatBothWays) {
    chatLine = {.typing = true, .inputText = ">HI_", .receivedText = ""};
    exchange();
    chatLine = {.inputText = ">HI", .receivedText = ""};
    exchange({}, withText(0x04, std::string(29, 'A') + "TOO MUCH"));
    exchange({}, {0x00});
    EXPECT_EQ(peer.takeRecords(), (Records{{0x00}, withText(0x04, "HI"), {0x00}}));
    EXPECT_EQ(chatLine.inputText, "HI");
    EXPECT_EQ(chatLine.receivedText, std::string(29, 'A'));
    EXPECT_EQ(chatLine.sentTimer, 240);
    EXPECT_EQ(chatLine.receivedTimer, 240);
    // The terminal's line also holds 29 characters, so "R>" leaves room for 27.
    EXPECT_TRUE(terminalShows("R>" + std::string(27, 'A')));
}

TEST_F(FrameExchange, FailsInTimeAndHangsUpInTheGui) {
    // Silence is given 15 seconds and a record that breaks off 8. Unknown flags, or a text that
    // does not end within 300 bytes, fail at once.
    const std::pair<Bytes, std::chrono::seconds> failures[] = {
        {{}, 15s}, {{0x02, 0x80}, 8s}, {{0x04, 'A'}, 8s}, {{0x01}, 0s}, {{0x20}, 0s}, {Bytes(300, 0x04), 0s}};
    for (const auto& [record, time] : failures) {
        SCOPED_TRACE(testing::PrintToString(record));
        // Each failure ends with the link hung up, so the next needs a new connection.
        connect();
        begin(1);
        exchange({0x80008000});
        const platform::Duration start = platform::now();
        EXPECT_EQ(exchange({}, record), LinkOutcome::stop);
        EXPECT_EQ(std::chrono::round<std::chrono::seconds>(platform::now() - start), time);

        (void)peer.takeRecords();
        linkPlay().guiEntered();
        EXPECT_FALSE(session.linked());
        EXPECT_EQ(peer.takeRecords(), Records{});
        begin(1);
    }
}

TEST_F(FrameExchange, KeepsThisMachinesGunAndReverseStereoFromTheGame) {
    load({});
    exchange();
    // The state must stay the same on both machines, so a light gun plugged in on this one may not
    // show in it.
    const Bytes before = captureState();
    controllerPorts.controllerPortDevice = PortDevice::superScope;
    readControllers();
    exchange(joypadWords, {0x00});
    EXPECT_TRUE(captureState() == before);

    config.reverseStereo = true;
    writeDspRegister(0x30, 11);
    writeDspRegister(0x31, 22);
    soundCpuRam[0xF2] = 0x30;
    refreshDspDataImage();
    // Register 0x30 is a left volume and 0x31 the right one. The game reads its own 11 back, not
    // the 22 of the other side.
    EXPECT_EQ(soundCpuRam[0xF3], 11);
}

TEST_F(FrameExchange, GivesUpATickAfterThirtyWaitsInARow) {
    static LinkPeer* latePeer = &peer;
    // The alarm's function captures nothing, so it reaches the peer through the static pointer.
    static platform::Alarm answer([] { latePeer->feed({0x00}); });
    frameTimer.timerTickCount = 5;
    exchange();
    for (int waits = 1; waits <= 30; ++waits) {
        EXPECT_EQ(frameTimer.timerTickCount, 5);
        // The answer comes 3 ms late, so each of these exchanges has to wait. The one before the
        // loop did not, as no record was due yet.
        answer.set(platform::now() + 3ms);
        exchange();
    }
    EXPECT_EQ(frameTimer.timerTickCount, 4);
}

} // namespace
} // namespace tavro::test
