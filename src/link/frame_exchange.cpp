#include "link/frame_exchange.h"

#include "base/little_endian.h"
#include "base/ring_buffer.h"
#include "core/frame_timer.h"
#include "core/session.h"
#include "link/agreement.h"
#include "link/terminal.h"
#include "shell/screen/chat_line.h"

#include <algorithm>
#include <utility>

namespace tavro::link {

namespace {

// The first byte of a record says what follows.
namespace FrameStatus {
constexpr u8 pads = 0x02; // three bytes for each of the sender's players
constexpr u8 chat = 0x04; // a text
constexpr u8 quit = 0x08;
constexpr u8 reset = 0x10; // newer than the others: an older peer takes it for bad data and fails the link
constexpr u8 known = pads | chat | quit | reset;
} // namespace FrameStatus

// A word's low byte does not travel, so its owner does without it too.
constexpr int padByteShifts[] = {8, 16, 24};
constexpr JoypadWord travellingBits = 0xFFFF'FF00;

constexpr u8 waitsBeforeSlowingDown = 30;

// One side's input for one exchange.
struct Input {
    u8 status = 0;
    JoypadWords pads{}; // by player
};

struct Exchange {
    u8 linkStartDelay = 0;        // exchanges left before the first input comes out of the pipeline
    bool linkFrameParity = false; // set: the next frame only repeats the pads
    u8 peerWaitStreak = 0;
    JoypadWords lastSentPadWords{};
    JoypadWords linkHeldPadWords{};
    bool resetToSend = false; // asked for in a frame that repeats the pads
    RingBuffer<Input, longestLatency + 1> localInputRing{};
    std::optional<LinkFailure> failure{};
} state;

void forEachPlayerOf(Side side, auto act) {
    for (std::size_t player = 0; player < joypadCount; ++player) {
        if (agreement.playerSlotOwners[player] == side)
            act(player);
    }
}

// Our first controller plays for the first player that is ours, the second for the next.
Input readOwnInput(bool quit) {
    Input input;
    if (std::exchange(state.lastSentPadWords, joypadWords) != joypadWords)
        input.status |= FrameStatus::pads;
    if (!chatLine.typing && !chatLine.inputText.empty() && chatLine.sentTimer == 0)
        input.status |= FrameStatus::chat;
    if (quit)
        input.status |= FrameStatus::quit;
    if (std::exchange(state.resetToSend, false))
        input.status |= FrameStatus::reset;

    std::size_t controller = 0;
    forEachPlayerOf(Side::local,
                    [&](std::size_t player) { input.pads[player] = joypadWords[controller++] & travellingBits; });
    return input;
}

void send(const Input& input) {
    Bytes record{input.status};
    if (input.status & FrameStatus::pads) {
        forEachPlayerOf(Side::local, [&](std::size_t player) {
            for (const int shift : padByteShifts)
                record.push_back(lowByte(input.pads[player] >> shift));
        });
    }
    if (input.status & FrameStatus::chat) {
        chatLine.inputText.erase(0, 1); // the prompt
        chatLine.sentTimer = ChatLine::framesShown;
        appendText(record, chatLine.inputText);
    }
    linkSendRecord(record);
}

// A machine that always has to wait is running ahead. It gives up a tick, and so a frame that it would catch up on.
u8 awaitStatus() {
    if (const std::optional<u8> status = linkReceiveByte()) {
        state.peerWaitStreak = 0;
        return *status;
    }
    const u8 status = awaitByte(Patience::record);
    if (++state.peerWaitStreak == waitsBeforeSlowingDown) {
        state.peerWaitStreak = 0;
        if (frameTimer.timerTickCount != 0)
            --frameTimer.timerTickCount;
    }
    return status;
}

Input receive() {
    Input input{awaitStatus()};
    if (input.status & ~FrameStatus::known)
        throw Failure::badData;
    if (input.status & FrameStatus::pads) {
        forEachPlayerOf(Side::peer, [&](std::size_t player) {
            for (const int shift : padByteShifts)
                input.pads[player] |= JoypadWord{awaitByte()} << shift;
        });
    }
    if (input.status & FrameStatus::chat) {
        chatLine.receivedText = awaitText().substr(0, ChatLine::maxReceived);
        chatLine.receivedTimer = ChatLine::framesShown;
        printPeerChat(chatLine.receivedText);
    }
    return input;
}

// Returns what that side asks for.
u8 apply(const Input& input, Side side) {
    if (input.status & FrameStatus::pads)
        forEachPlayerOf(side, [&](std::size_t player) { state.linkHeldPadWords[player] = input.pads[player]; });
    return input.status;
}

// Asked for in the same exchange, leaving wins, and both machines drop the reset alike.
LinkOutcome outcomeOf(u8 requests) {
    if (requests & FrameStatus::quit)
        return LinkOutcome::stop;
    return requests & FrameStatus::reset ? LinkOutcome::reset : LinkOutcome::play;
}

LinkOutcome exchangeInput(bool quit) {
    const Input own = readOwnInput(quit);
    state.localInputRing.push(own);
    send(own);
    if (state.linkStartDelay != 0) {
        --state.linkStartDelay;
        return LinkOutcome::play;
    }
    const u8 peerRequests = apply(receive(), Side::peer);
    return outcomeOf(apply(*state.localInputRing.pop(), Side::local) | peerRequests);
}

} // namespace

void beginFrameExchange() {
    state = {.linkStartDelay = agreement.linkLatency};
    const auto players3To5 = std::span(agreement.playerSlotOwners).last<3>();
    controllerPorts.multitapEnabled =
        std::ranges::any_of(players3To5, [](Side owner) { return owner != Side::nobody; });
}

LinkOutcome exchangeLinkFrame(LinkRequest request) {
    if (!session.linked())
        return LinkOutcome::play;
    state.resetToSend |= request.reset;
    const bool exchangeFrame = !std::exchange(state.linkFrameParity, !state.linkFrameParity);
    LinkOutcome outcome = LinkOutcome::play;
    try {
        if (exchangeFrame)
            outcome = exchangeInput(request.quit);
    } catch (const LinkFailure& failure) {
        state.failure = failure;
        state.linkHeldPadWords = {};
        outcome = LinkOutcome::stop;
    }
    joypadWords = state.linkHeldPadWords;
    latchJoypads();
    return outcome;
}

std::optional<LinkFailure> frameExchangeFailure() { return state.failure; }

} // namespace tavro::link
