#include "core/io/dma.h"

#include "core/bus/bus.h"
#include "core/game_quirks.h"
#include "core/io/io_state.h"
#include "core/io/io_tables.h"
#include "core/scheduler/scheduler.h"
#include "platform/clock.h"

#include <utility>

namespace tavro {
namespace {

constexpr u16 firstChannelRegister = 0x4300;
constexpr u16 lastChannelRegister = 0x437F;
constexpr unsigned registersPerChannel = 16;

// The bits of DMAPx.
namespace Control {
constexpr u8 mode = 0x07;
constexpr u8 fixed = 0x08;
constexpr u8 decrement = 0x10;
constexpr u8 indirect = 0x40;
constexpr u8 fromRegisters = 0x80;
} // namespace Control

// Which registers, counted from BBADx, the bytes of a transfer go to in turn; and how many bytes HDMA sends a line.
struct TransferMode {
    std::array<u8, 4> offsets;
    u8 unitSize;
};

constexpr TransferMode transferModes[] = {
    {{0, 0, 0, 0}, 1}, {{0, 1, 0, 1}, 2}, {{0, 0, 0, 0}, 2}, {{0, 0, 1, 1}, 4},
    {{0, 1, 2, 3}, 4}, {{0, 1, 2, 3}, 4}, {{0, 1, 2, 3}, 4}, {{0, 1, 2, 3}, 4},
};

// A view of $43x0-$43xF.
class DmaChannelRegisters {
public:
    explicit DmaChannelRegisters(unsigned channel) : bytes(&dmaRegisters[channel * registersPerChannel]) {}

    [[nodiscard]] u8 control() const { return bytes[0]; }
    [[nodiscard]] const TransferMode& mode() const { return transferModes[control() & Control::mode]; }
    [[nodiscard]] u16 port(unsigned byte) const { return 0x2100 + bytes[1] + mode().offsets[byte]; }

    // Where a block or a table starts.
    [[nodiscard]] u8 bank() const { return bytes[4]; }
    [[nodiscard]] u16 address() const { return load16(bytes + 2); }
    void setAddress(u16 address) { store16(bytes + 2, address); }

    // One register is general DMA's byte count and indirect HDMA's data address.
    [[nodiscard]] u32 takeCount() {
        const u16 count = dataAddress();
        setDataAddress(0);
        return count ? count : 0x10000;
    }
    [[nodiscard]] u8 dataBank() const { return bytes[7]; }
    [[nodiscard]] u16 dataAddress() const { return load16(bytes + 5); }
    void setDataAddress(u16 address) { store16(bytes + 5, address); }

    void setTableAddress(u16 address) { store16(bytes + 8, address); }
    [[nodiscard]] u8& lineCounter() { return bytes[10]; }

private:
    u8* bytes;
};

bool transferRunning = false;

// Calls `serve` for each channel of a mask, the lowest first.
void forEachChannel(unsigned mask, auto serve) {
    // A quit may leave in the middle of a transfer, from its poll.
    struct Running {
        bool before = std::exchange(transferRunning, true);
        ~Running() { transferRunning = before; }
    } running;
    for (; mask; mask &= mask - 1)
        serve(std::countr_zero(mask));
}

template <class Handler>
std::array<Handler, 4> portHandlers(IoRegisterTable<Handler>& table, DmaChannelRegisters channel) {
    return {table[channel.port(0)], table[channel.port(1)], table[channel.port(2)], table[channel.port(3)]};
}

// Transfers are free for the game but not for us: a loop of large ones can make a frame last many seconds. The
// program must still answer its user meanwhile.
void stayResponsive(u32 bytesMoved) {
    static u32 bytesSincePoll = 0;
    bytesSincePoll += bytesMoved;
    if (bytesSincePoll >= 4 * megabyte) {
        bytesSincePoll = 0;
        platform::poll();
    }
}

// Byte i goes to register i mod 4 of the mode. Each byte is read just before it goes, as a register that writes to
// memory may have changed it.
void sendPlainBytes(const std::array<IoWriteHandler, 4>& write, const std::array<u16, 4>& ports, const u8* bytes,
                    int step, u32 count) {
    u32 index = 0;
    for (; count - index >= 4; index += 4, bytes += 4 * step) {
        write[0](ports[0], bytes[0]);
        write[1](ports[1], bytes[step]);
        write[2](ports[2], bytes[2 * step]);
        write[3](ports[3], bytes[3 * step]);
    }
    for (; index < count; ++index, bytes += step)
        write[index % 4](ports[index % 4], *bytes);
}

// Every handler is looked up once, before the first byte: the S-DD1's read trap relies on that.
void runDmaChannel(unsigned number) {
    DmaChannelRegisters channel(number);
    const int step = channel.control() & Control::fixed ? 0 : channel.control() & Control::decrement ? -1 : 1;
    const std::array ports{channel.port(0), channel.port(1), channel.port(2), channel.port(3)};
    const u32 count = channel.takeCount();
    const u8 bank = channel.bank();
    u16 address = channel.address();

    if (channel.control() & Control::fromRegisters) {
        const auto read = portHandlers(ioReadTable, channel);
        const WriteByteHandler write = bankWriteByteTable[bank];
        for (u32 index = 0; index < count; ++index, address += step)
            write(bank, address, read[index % 4](ports[index % 4]));
    } else {
        const ReadByteHandler read = bankReadByteTable[bank];
        const auto write = portHandlers(ioWriteTable, channel);
        io.fixedSourceDmaFlag = step == 0;
        if (const u8* bytes = step >= 0 ? plainBytes(bank, address, step ? count : 1) : nullptr) {
            sendPlainBytes(write, ports, bytes, step, count);
            address += count * step;
        } else {
            for (u32 index = 0; index < count; ++index, address += step)
                write[index % 4](ports[index % 4], read(bank, address));
        }
        io.fixedSourceDmaFlag = false;
    }
    channel.setAddress(address);
    stayResponsive(count);
}

// A transfer that writes this register would start itself without end. One that wakes the sound CPU changes the
// main CPU's set only after its last byte.
void startDma(u16, u8 channels) {
    if (transferRunning)
        return;
    const bool wasInterleaved = soundInterleaved();
    forEachChannel(channels, runDmaChannel);
    if (!wasInterleaved && soundInterleaved())
        changeSetAtNextInstruction();
}

void refreshHdmaChannelHandlers(unsigned number) {
    const DmaChannelRegisters channel(number);
    HdmaChannelState& state = io.hdmaChannels[number];
    state.unitSize = channel.mode().unitSize;
    state.repeatedUnitSender = shortcutOn(Shortcut::plainMemory) ? state.unitSize : 0;
    state.handlers = portHandlers(ioWriteTable, channel);
    for (unsigned byte = 0; byte < state.ports.size(); ++byte)
        state.ports[byte] = channel.port(byte);
}

void initHdmaChannel(unsigned number) {
    DmaChannelRegisters channel(number);
    io.hdmaChannels[number].tableAddress = channel.address();
    channel.setTableAddress(channel.address());
    channel.lineCounter() = 0;
    refreshHdmaChannelHandlers(number);
    io.hdmaFirstFetchMask |= 1 << number;
}

// A table entry starts with a line counter. With this bit set the entry has a unit for each of its lines; without
// it, one unit for the first. A counter of exactly $80 is 128 lines of the second kind.
constexpr u8 repeatBit = 0x80;

// A unit from other plain memory, or a byte at a time through the bus.
[[gnu::noinline]] u16 sendHdmaUnitFromElsewhere(const HdmaChannelState& state, u8 bank, u16 address) {
    const u8* bytes = plainBytesOutOfLine(bank, address, state.unitSize);
    for (unsigned byte = 0; byte < state.unitSize; ++byte)
        state.handlers[byte](state.ports[byte], bytes ? bytes[byte] : readBusByte(bank, address + byte));
    return address + state.unitSize;
}

// Returns the address behind the unit, which is `size` bytes: one, two or four, as `transferModes` says. Most tables
// lie in ROM.
template <unsigned size>
[[gnu::always_inline]] inline u16 sendHdmaUnit(const HdmaChannelState& state, u8 bank, u16 address) {
    const u8* bytes = systemBankRomBytes(bank, address, size);
    if (!bytes) [[unlikely]]
        return sendHdmaUnitFromElsewhere(state, bank, address);
#pragma GCC unroll 4
    for (unsigned byte = 0; byte < size; ++byte)
        state.handlers[byte](state.ports[byte], bytes[byte]);
    return address + size;
}

// A unit comes from the table itself, or from the data address of an indirect one. An entry that repeats has one for
// each line, and moves on past it. This is the order in which things happen, whatever memory holds the unit.
[[gnu::noinline]] void sendRepeatedUnitFromElsewhere(DmaChannelRegisters channel, HdmaChannelState& state, u8 lines) {
    if (channel.control() & Control::indirect)
        channel.setDataAddress(sendHdmaUnitFromElsewhere(state, channel.dataBank(), channel.dataAddress()));
    else
        state.tableAddress = sendHdmaUnitFromElsewhere(state, channel.bank(), state.tableAddress);
    channel.lineCounter() = lines - 1;
    channel.setTableAddress(state.tableAddress);
}

template <unsigned size>
[[gnu::always_inline]] inline void sendUnitFrom(const u8* bytes, const HdmaChannelState& state) {
#pragma GCC unroll 4
    for (unsigned byte = 0; byte < size; ++byte)
        state.handlers[byte](state.ports[byte], bytes[byte]);
}

// A unit in ROM cannot be the channel's own registers, and no register of the B bus reads them or the channel's
// state: the channel can move on before the unit goes out, which makes the last byte's handler the last call.
template <unsigned size>
[[gnu::noinline]] void sendRepeatedUnit(DmaChannelRegisters channel, HdmaChannelState& state, u8 lines) {
    const u16 table = state.tableAddress;
    if (channel.control() & Control::indirect) {
        const u16 address = channel.dataAddress();
        const u8* bytes = systemBankRomBytes(channel.dataBank(), address, size);
        if (!bytes) [[unlikely]]
            return sendRepeatedUnitFromElsewhere(channel, state, lines);
        channel.setDataAddress(address + size);
        channel.lineCounter() = lines - 1;
        channel.setTableAddress(table);
        return sendUnitFrom<size>(bytes, state);
    }
    const u8* bytes = systemBankRomBytes(channel.bank(), table, size);
    if (!bytes) [[unlikely]]
        return sendRepeatedUnitFromElsewhere(channel, state, lines);
    state.tableAddress = table + size;
    channel.lineCounter() = lines - 1;
    channel.setTableAddress(table + size);
    sendUnitFrom<size>(bytes, state);
}

using RepeatedUnitSender = void (*)(DmaChannelRegisters, HdmaChannelState&, u8);

// By `repeatedUnitSender`: the unit size, which is only ever 1, 2 or 4, or 0 for the bus's handlers.
constexpr RepeatedUnitSender repeatedUnitSenders[] = {
    sendRepeatedUnitFromElsewhere, sendRepeatedUnit<1>, sendRepeatedUnit<2>, sendRepeatedUnit<4>,
    sendRepeatedUnit<4>,           sendRepeatedUnit<4>, sendRepeatedUnit<4>, sendRepeatedUnit<4>,
};

// The first unit of an entry, whether it repeats or not.
u16 sendFirstUnit(const HdmaChannelState& state, u8 bank, u16 address) {
    if (!shortcutOn(Shortcut::plainMemory))
        return sendHdmaUnitFromElsewhere(state, bank, address);
    switch (state.unitSize) {
    case 1: return sendHdmaUnit<1>(state, bank, address);
    case 2: return sendHdmaUnit<2>(state, bank, address);
    default: return sendHdmaUnit<4>(state, bank, address);
    }
}

// Moves on to the table's next entry, and sends the entry's first unit. The table address stays on an entry's data,
// or on its pointer, until here.
[[gnu::noinline]] void startHdmaEntry(unsigned number) {
    DmaChannelRegisters channel(number);
    HdmaChannelState& state = io.hdmaChannels[number];
    const bool indirect = channel.control() & Control::indirect;
    if (!(io.hdmaFirstFetchMask & 1 << number)) {
        if (indirect)
            state.tableAddress += 2;
        else if (!(channel.lineCounter() & repeatBit))
            state.tableAddress += state.unitSize;
    }
    io.hdmaFirstFetchMask &= ~(1 << number);
    const u8 lines = readBusByte(channel.bank(), state.tableAddress++);
    channel.lineCounter() = lines;
    if (indirect)
        channel.setDataAddress(readBusWord(channel.bank(), state.tableAddress));
    if (lines == 0) {
        io.hdmaActiveMask &= ~(1 << number);
        channel.setTableAddress(state.tableAddress);
        return;
    }

    // Only an entry that repeats moves on past its unit.
    const bool repeats = lines > repeatBit;
    if (indirect) {
        const u16 next = sendFirstUnit(state, channel.dataBank(), channel.dataAddress());
        if (repeats)
            channel.setDataAddress(next);
    } else {
        const u16 next = sendFirstUnit(state, channel.bank(), state.tableAddress);
        if (repeats)
            state.tableAddress = next;
    }
    channel.lineCounter() = lines - 1;
    channel.setTableAddress(state.tableAddress);
}

// Most lines go on with an entry: those that repeat send a unit, the others nothing.
[[gnu::always_inline]] inline void runHdmaChannelLine(unsigned number) {
    DmaChannelRegisters channel(number);
    const u8 lines = channel.lineCounter();
    if (!(lines & ~repeatBit))
        return startHdmaEntry(number);
    HdmaChannelState& state = io.hdmaChannels[number];
    if (lines & repeatBit)
        return repeatedUnitSenders[state.repeatedUnitSender % std::size(repeatedUnitSenders)](channel, state, lines);
    channel.lineCounter() = lines - 1;
    channel.setTableAddress(state.tableAddress);
}

void writeHdmaEnable(u16, u8 channels) {
    io.hdmaEnable = channels;
    if (scheduler.currentScanline < io.lastVisibleLine && !quirks.hdmaStartAtFrameOnly) {
        initHdmaFrame();
        if (channels)
            scheduler.hdmaSkipCountdown = quirks.hdmaSkipLines;
    }
    io.hdmaPortChanged = false;
}

u8 readChannelRegister(u16 address) { return dmaRegisters[address - firstChannelRegister]; }
void writeChannelRegister(u16 address, u8 value) { dmaRegisters[address - firstChannelRegister] = value; }

void writeChannelPort(u16 address, u8 value) {
    writeChannelRegister(address, value);
    io.hdmaPortChanged = true;
}

} // namespace

void installDmaReadHandlers() { ioReadTable.install(firstChannelRegister, lastChannelRegister, readChannelRegister); }

void installDmaWriteHandlers() {
    ioWriteTable[0x420B] = startDma;        // MDMAEN
    ioWriteTable[0x420C] = writeHdmaEnable; // HDMAEN
    ioWriteTable.install(firstChannelRegister, lastChannelRegister, writeChannelRegister);
    for (u16 address = firstChannelRegister; address < lastChannelRegister; address += registersPerChannel)
        ioWriteTable.install(address, address + 1, writeChannelPort); // DMAPx, BBADx
}

bool dmaRunning() { return transferRunning; }

void initHdmaFrame() {
    io.hdmaActiveMask = io.hdmaEnable;
    forEachChannel(io.hdmaActiveMask, initHdmaChannel);
    scheduler.hdmaStepAhead = false; // tables started afresh have their first step on the next line
}

void runHdmaLine() {
    if (std::exchange(io.hdmaPortChanged, false))
        forEachChannel(io.hdmaActiveMask, refreshHdmaChannelHandlers);
    if (io.hdmaActiveMask != 0)
        forEachChannel(io.hdmaActiveMask, runHdmaChannelLine);
}

} // namespace tavro
