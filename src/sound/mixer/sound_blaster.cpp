/*
 * Plays the mixer's output through the card from a DMA buffer of two halves: while one half plays,
 * the interrupt writes the waiting block to the other and then mixes the next into mixBuffer. What
 * is heard thus trails the mixing by a block or more. The buffer has to be allocated before output
 * is started, and soundFormat decides how both the DMA controller and the card are programmed, so
 * the two agree on where a half ends.
 */
#include "sound/mixer/sound_blaster.h"

#include "core/session.h"
#include "platform/dma.h"
#include "platform/dpmi.h"
#include "platform/exit.h"
#include "platform/ports.h"
#include "platform/sound_card.h"
#include "settings/gui_settings.h"
#include "sound/mixer/mixer.h"
#include "sound/spc/dsp_registers.h"
#include "sound/spc/sound_io.h"

#include <algorithm>

namespace tavro {
namespace {

using namespace platform;
using Port = SoundCardPort;
using Command = SoundCardCommand;

// Both halves must fit: with 16-bit values, samplesPerHalf can be at most 2048.
constexpr u32 dmaBufferSize = 0x2000;
constexpr int patience = 20000; // reads of a status port before the card is given up
constexpr u8 fastestNormalTimeConstant = 211;

const SoundBlasterSettings& card = soundBlasterSettings;

struct DmaBuffer {
    u32 physicalAddress = 0;
    ByteSpan bytes;
    // Set when 8-bit output starts; stopSoundOutput needs it to choose how to stop.
    bool highSpeedMode = false;
};

DmaBuffer dmaBuffer;

// Talking to the card

u8 readCard(Port port) { return readPort(card.basePort + static_cast<u16>(port)); }
void writeCard(Port port, u8 value) { writePort(card.basePort + static_cast<u16>(port), value); }

void waitUntil(auto isDone) {
    for (int tries = 0; tries < patience; ++tries) {
        if (isDone())
            return;
    }
    exitWithError("Sound card failed to initialize!\r\n");
}

bool hasReply() { return readCard(Port::readStatus) & 0x80; }

u8 readSoundBlasterDsp() {
    waitUntil(hasReply);
    return readCard(Port::readData);
}

// Bit 7 of this port means busy, whereas in hasReply a set bit 7 means that a byte is waiting.
void writeSoundBlasterDsp(u8 value) {
    waitUntil([] { return !(readCard(Port::command) & 0x80); });
    writeCard(Port::command, value);
}

void send(Command command, std::initializer_list<u8> arguments = {}) {
    writeSoundBlasterDsp(static_cast<u8>(command));
    std::ranges::for_each(arguments, writeSoundBlasterDsp);
}

// Bytes other than the ready code are read and dropped while waiting.
void resetSoundBlaster() {
    writeCard(Port::reset, 1);
    writeCard(Port::reset, 0);
    waitUntil([] { return hasReply() && readCard(Port::readData) == soundCardReady; });
}

// The DMA controller

u8 dmaChannel() { return card.sixteenBit() ? card.dmaChannel16Bit : card.dmaChannel8Bit % 4; }
unsigned bytesPerValue() { return card.sixteenBit() ? 2 : 1; }

// Each controller numbers its own channels 0 to 3, so channel 5 is written as 1.
void maskDmaChannel(bool masked) {
    writePort(dmaPortsOf(dmaChannel()).mask, (masked ? dmaMaskBit : 0) + dmaChannel() % 4);
}

// Leaves the channel masked.
void programDmaChannel() {
    const DmaPorts ports = dmaPortsOf(dmaChannel());
    const auto writeWord = [](u16 port, unsigned word) {
        writePort(port, lowByte(word));
        writePort(port, highByte(word));
    };
    maskDmaChannel(true);
    // Makes the next byte count as a low one. Each writeWord writes two bytes and so leaves the
    // flip-flop ready for the next.
    writePort(ports.flipFlop, 0);
    writePort(ports.mode, dmaEndlessPlayback + dmaChannel() % 4);
    // 16-bit channels count in words: address 0x34000 becomes 0x1A000, of which 0xA000 is written.
    // The page is still taken from the byte address, 3 here, and its lowest bit is ignored.
    writeWord(ports.address, dmaBuffer.physicalAddress / bytesPerValue());
    // The controller takes the count less one, in values rather than bytes: 1023 for two halves of
    // 512.
    writeWord(ports.count, 2 * soundFormat.samplesPerHalf - 1);
    writePort(ports.page, lowByte(dmaBuffer.physicalAddress >> 16));
}

// Asking the controller, instead of counting interrupts, keeps us in step when one is lost.
unsigned readDmaPlayHalf() {
    // The count runs down over both halves. With 512 values in each, 600 left means half 0 and 300
    // left means half 1.
    const DmaPorts ports = dmaPortsOf(dmaChannel());
    writePort(ports.flipFlop, 0);
    const u8 low = readPort(ports.count);
    const u16 valuesLeft = makeWord(low, readPort(ports.count));
    return valuesLeft > soundFormat.samplesPerHalf ? 0 : 1;
}

// Starting

void start8BitOutput(u16 blockSize) {
    send(Command::getVersion);
    // The major number arrives first. It is read in a statement of its own because the order in
    // which a call's arguments are evaluated is not fixed.
    const u8 major = readSoundBlasterDsp();
    const u16 soundBlasterDspVersion = makeWord(readSoundBlasterDsp(), major);
    send(Command::speakerOn);

    const u8 timeConstant =
        soundFormat.stereo ? soundFormat.rate.stereoTimeConstant : soundFormat.rate.monoTimeConstant;
    send(Command::setTimeConstant, {timeConstant});
    if (soundFormat.stereo) {
        writeCard(Port::mixerAddress, mixerOutputControl);
        // The register's other bits are kept.
        writeCard(Port::mixerData, readCard(Port::mixerData) | outputStereo | outputUnfiltered);
    }
    programDmaChannel();
    maskDmaChannel(false);
    send(Command::setBlockSize, {lowByte(blockSize), highByte(blockSize)});

    const bool needsSpeed = soundFormat.stereo || timeConstant > fastestNormalTimeConstant;
    // Version 2.00 itself still gets the normal command; only later ones get high speed.
    dmaBuffer.highSpeedMode = needsSpeed && soundBlasterDspVersion > 0x0200;
    send(dmaBuffer.highSpeedMode ? Command::play8BitHighSpeed : Command::play8Bit);
}

void start16BitOutput(u16 blockSize) {
    const u16 rate = soundFormat.rate.cardRate16Bit;
    // The rate goes high byte first, the block length below low byte first.
    send(Command::setRate, {highByte(rate), lowByte(rate)});
    programDmaChannel();
    const u8 format = formatSigned | (soundFormat.stereo ? formatStereo : 0);
    send(Command::play16Bit, {format, lowByte(blockSize), highByte(blockSize)});
    maskDmaChannel(false);
    send(Command::speakerOn);
}

// Filling the buffer

// "Surround" turns the right channel upside down. The card's 8-bit values are unsigned.
template <class Sample, bool surround>
void convertBlock(u8* output) {
    constexpr int droppedBits = 16 - 8 * sizeof(Sample);
    const auto convert = [](std::size_t index) {
        // The mixer's sums can exceed 16 bits; without the clamp they would wrap into loud clicks.
        i32 value = std::clamp(mixBuffer[index], INT16_MIN, INT16_MAX) >> droppedBits;
        // Odd values are the right channel. The lowest value has no positive twin: in 8 bits, -128
        // would turn into 128, so it is held to 127 and goes out as 255.
        if (surround && index % 2 == 1)
            value = std::min(-value, INT16_MAX >> droppedBits);
        return static_cast<Sample>(droppedBits ? value + 0x80 : value);
    };
    // A group at a time, which the compiler turns into vector code; nothing is written beyond the half.
    const std::size_t values = soundFormat.samplesPerHalf;
    std::size_t index = 0;
    for (; index + groupLength <= values; index += groupLength) {
        std::array<Sample, groupLength> group;
        for (std::size_t lane = 0; lane < groupLength; ++lane)
            group[lane] = convert(index + lane);
        for (std::size_t lane = 0; lane < groupLength; ++lane)
            storeLe(output + (index + lane) * sizeof(Sample), group[lane]);
    }
    // The values left over when a half is no multiple of groupLength.
    for (; index < values; ++index)
        storeLe(output + index * sizeof(Sample), convert(index));
}

void fillHalf(unsigned half) {
    u8* const output = &dmaBuffer.bytes[half * soundFormat.samplesPerHalf * bytesPerValue()];
    const bool surround = guiSettings.soundSurround && soundFormat.stereo;
    if (card.sixteenBit())
        (surround ? convertBlock<i16, true> : convertBlock<i16, false>)(output);
    else
        (surround ? convertBlock<u8, true> : convertBlock<u8, false>)(output);
}

// The card is acknowledged by reading a port, which one depending on the sample size. An interrupt
// from the second controller also passes through the first, so both must be told.
void endInterrupt() {
    readCard(card.sixteenBit() ? Port::acknowledge16Bit : Port::readStatus);
    writePort(masterCommandPort, endOfInterrupt);
    if (card.onSecondController())
        writePort(slaveCommandPort, endOfInterrupt);
}

} // namespace

// DMA cannot cross a 64 KB boundary. Of two halves, one is clear of it.
void allocateDmaBuffer() {
    const auto block = allocateConventionalMemory(2 * dmaBufferSize);
    if (!block)
        exitWithError("Unable to allocate conventional memory!\r\n");
    // A block at 0x1F000 would run to 0x21000, so the part from 0x21000 is used. One that ends
    // exactly on a boundary also counts as crossing, which costs nothing.
    const bool crosses = block->physicalAddress >> 16 != (block->physicalAddress + dmaBufferSize) >> 16;
    const u32 offset = crosses ? dmaBufferSize : 0;
    dmaBuffer = {block->physicalAddress + offset, block->bytes.subspan(offset, dmaBufferSize)};
    silenceDmaBuffer();
}

void silenceDmaBuffer() { std::ranges::fill(dmaBuffer.bytes, card.sixteenBit() ? 0 : 0x80); }

void startSoundOutput() {
    soundCardJumpers = {card.basePort, card.irq, dmaChannel()};
    silenceDmaBuffer();
    resetSoundBlaster();
    (card.sixteenBit() ? start16BitOutput : start8BitOutput)(soundFormat.samplesPerHalf - 1);
}

void stopSoundOutput() {
    // The first reset only ends high-speed mode.
    if (dmaBuffer.highSpeedMode) {
        // In high-speed mode the card takes no commands until it is reset.
        resetSoundBlaster();
        resetSoundBlaster();
    }
    for (const Command command :
         {Command::speakerOff, Command::halt, card.sixteenBit() ? Command::end16Bit : Command::end8Bit, Command::halt})
        send(command);
    maskDmaChannel(true);
}

// The block mixed last time goes out first, so the time mixing takes cannot delay it, and the
// interrupt is ended before the mixing begins. While silent, nothing is mixed and the voices stand
// still; the first block after that is still silence.
void soundCardInterrupt() {
    const bool silent = soundPaused || dspRegisterFile[DspRegister::flags] & (DspFlags::mute | DspFlags::softReset);
    if (silent)
        mixBuffer.fill(0);
    fillHalf(1 - readDmaPlayHalf());
    endInterrupt();
    if (!silent) {
        // The card decides when this runs, so a session that must be repeatable leaves it out.
        if (!session.mustBeRepeatable())
            refreshDspDataImage();
        mixSoundBlock();
    }
}

} // namespace tavro
