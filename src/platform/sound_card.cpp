#include "platform/sound_card.h"

#include "base/little_endian.h"
#include "base/ring_buffer.h"
#include "platform/console.h"
#include "platform/dma.h"
#include "platform/host.h"
#include "platform/interrupts.h"
#include "platform/services.h"

#include <algorithm>
#include <utility>

namespace tavro::platform {
namespace {

using enum SoundCardCommand;

constexpr u8 version[] = {4, 5};

struct Card {
    RingBuffer<u8, 4> request; // a command and its arguments so far
    RingBuffer<u8, 4> reply;
    u8 mixerAddress = 0;
    u8 outputControl = 0;
    bool speaker = false;

    u8 timeConstant = 0;
    u16 rate16Bit = 0;
    unsigned blockLength = 1; // in values

    bool playing = false;
    bool audible = false; // the host has a device to play on
    bool sixteenBit = false;
    bool highSpeed = false; // deaf to commands until the next reset
    bool interruptPending = false;
    Duration blockTime{};
};

Card card;
std::vector<i16> block;
bool silenceTold = false; // once a run, however often the card starts

void finishBlock();
Alarm blockEnd(finishBlock);

void finishBlock() {
    advanceDma(soundCardJumpers.dmaChannel, card.blockLength);
    card.interruptPending = true;
    raiseIrq(soundCardJumpers.irq);
    blockEnd.set(blockEnd.due + card.blockTime);
}

// Once the driver acknowledges, the block behind the one now playing is final. The host keeps a reserve of its own
// against late frames, so it gets that block at once and the two delays do not add up.
void acknowledge(bool sixteenBit) {
    if (sixteenBit != card.sixteenBit || !std::exchange(card.interruptPending, false) || !card.playing)
        return;
    block.resize(card.blockLength);
    if (!card.speaker || !peekDma(soundCardJumpers.dmaChannel, card.blockLength, block))
        std::ranges::fill(block, 0);
    else if (!sixteenBit)
        std::ranges::transform(block, block.begin(), [](i16 value) { return (value - 0x80) * 0x100; });
    if (card.audible)
        host().playAudio(block);
}

void start(bool sixteenBit, int rate, int channels) {
    if (rate == 0)
        return;
    card.playing = true;
    card.sixteenBit = sixteenBit;
    card.blockTime = Duration(std::chrono::seconds(card.blockLength)) / (rate * channels);
    // Without a device the card plays into nothing, and the game goes on as it would with one.
    card.audible = !refused(Service::audioDevice) && host().startAudio(rate, channels);
    if (!card.audible && !std::exchange(silenceTold, true))
        printText("tavro: no sound device: playing without sound\n");
    blockEnd.set(now() + card.blockTime);
}

void start8Bit() {
    const int channels = card.outputControl & outputStereo ? 2 : 1;
    const int frameMicroseconds = (256 - card.timeConstant) * channels;
    start(false, (1'000'000 + frameMicroseconds / 2) / frameMicroseconds, channels);
}

void stop() {
    blockEnd.cancel();
    if (std::exchange(card.playing, false))
        host().stopAudio();
}

std::size_t argumentCount(SoundCardCommand command) {
    switch (command) {
    case setTimeConstant: return 1;
    case setRate:
    case setBlockSize: return 2;
    case play16Bit: return 3;
    default: return 0;
    }
}

void obey(SoundCardCommand command, const RingBuffer<u8, 4>& bytes) {
    switch (command) {
    case setTimeConstant: card.timeConstant = bytes[1]; return;
    case setRate: card.rate16Bit = makeWord(bytes[2], bytes[1]); return;
    case setBlockSize: card.blockLength = makeWord(bytes[1], bytes[2]) + 1; return;
    case play8BitHighSpeed: card.highSpeed = true; [[fallthrough]];
    case play8Bit: return start8Bit();
    case play16Bit:
        card.blockLength = makeWord(bytes[2], bytes[3]) + 1;
        return start(true, card.rate16Bit, bytes[1] & formatStereo ? 2 : 1);
    case halt:
    case end16Bit:
    case end8Bit: return stop();
    case speakerOn:
    case speakerOff: card.speaker = command == speakerOn; return;
    case getVersion:
        for (const u8 part : version)
            card.reply.push(part);
    }
}

void takeCommandByte(u8 value) {
    if (card.highSpeed)
        return;
    card.request.push(value);
    if (const auto command = static_cast<SoundCardCommand>(card.request[0]);
        card.request.size() > argumentCount(command))
        obey(command, std::exchange(card.request, {}));
}

// The card answers when the line is released.
void setResetLine(bool held) {
    stop();
    card = {};
    if (!held)
        card.reply.push(soundCardReady);
}

SoundCardPort relative(u16 port) { return static_cast<SoundCardPort>(port - soundCardJumpers.basePort); }

} // namespace

bool isSoundCardPort(u16 port) {
    return relative(port) <= SoundCardPort::acknowledge16Bit && !refused(Service::soundCard);
}

u8 readSoundCard(u16 port) {
    switch (relative(port)) {
    case SoundCardPort::mixerData: return card.mixerAddress == mixerOutputControl ? card.outputControl : 0;
    case SoundCardPort::readData: return card.reply.pop().value_or(0xFF);
    case SoundCardPort::command: return 0; // never busy
    case SoundCardPort::readStatus: acknowledge(false); return card.reply.empty() ? 0 : 0x80;
    case SoundCardPort::acknowledge16Bit: acknowledge(true); return 0xFF;
    default: return 0xFF;
    }
}

void writeSoundCard(u16 port, u8 value) {
    switch (relative(port)) {
    case SoundCardPort::mixerAddress: card.mixerAddress = value; return;
    case SoundCardPort::mixerData:
        if (card.mixerAddress == mixerOutputControl)
            card.outputControl = value;
        return;
    case SoundCardPort::reset: return setResetLine(value & 1);
    case SoundCardPort::command: return takeCommandByte(value);
    default: return;
    }
}

void resetSoundCard() {
    blockEnd.cancel();
    card = {};
    block.clear();
}

} // namespace tavro::platform
