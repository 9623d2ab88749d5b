#include "core/io/dma.h"

#include "core/bus/bus.h"
#include "core/bus/regions.h"
#include "core/cartridge.h"
#include "core/cpu/registers.h"
#include "core/game_quirks.h"
#include "core/io/io_state.h"
#include "core/io/io_tables.h"
#include "core/scheduler/line_work.h"
#include "core/scheduler/scheduler.h"
#include "platform/clock.h"

#include <algorithm>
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
// The last three modes repeat others: 5 is two units of mode 1, 6 is mode 2 and 7 is mode 3.
struct TransferMode {
    std::array<u8, 4> offsets;
    u8 unitSize;
};

constexpr TransferMode transferModes[] = {
    {{0, 0, 0, 0}, 1}, {{0, 1, 0, 1}, 2}, {{0, 0, 0, 0}, 2}, {{0, 0, 1, 1}, 4},
    {{0, 1, 2, 3}, 4}, {{0, 1, 0, 1}, 4}, {{0, 0, 0, 0}, 2}, {{0, 0, 1, 1}, 4},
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

// Transfers cost the host time. Past a frame's worth the game waits for them, and frames go on; but the steps of the
// debugger do not wait, and a loop of large transfers run by them must still let the program answer its user.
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

// Work RAM cannot answer on both buses at once. Where a byte's A-bus address is work RAM, the work RAM port does not
// take part: from A to B nothing goes through it, and from B to A it is not read and the bus's floating value is
// written; either way the port's address stays. The channel's registers move on as for any byte. HDMA, which only
// goes from A to B, is bound by the same.
constexpr u16 workRamPort = 0x2180; // WMDATA

[[nodiscard]] bool isWorkRam(u8 bank, u16 address) {
    return isSystemBank(bank) ? address < workRamMirrorSize : (bank & 0xFE) == 0x7E;
}

[[nodiscard]] bool passesWorkRamPort(u16 port, u8 bank, u16 address) {
    return port == workRamPort && isWorkRam(bank, address);
}

// Whether any of the `count` bytes from `address` on lies in work RAM. A system bank wraps into its own.
[[nodiscard]] bool reachesWorkRam(u8 bank, u16 address, int step, u32 count) {
    if (!isSystemBank(bank))
        return (bank & 0xFE) == 0x7E;
    const i32 last = address + step * static_cast<i32>(count - 1);
    return std::min<i32>(address, last) < static_cast<i32>(workRamMirrorSize) || last > 0xFFFF;
}

// The transfers that pass work RAM on the A bus and its port on the B bus, a byte at a time.
[[gnu::noinline]] u16 runBesideWorkRamPort(bool fromRegisters, const std::array<u16, 4>& ports,
                                           DmaChannelRegisters channel, u8 bank, u16 address, int step, u32 count) {
    const auto clashes = [&](u32 index) { return passesWorkRamPort(ports[index % 4], bank, address); };
    if (fromRegisters) {
        const auto read = portHandlers(ioReadTable, channel);
        const WriteByteHandler write = bankWriteByteTable[bank];
        for (u32 index = 0; index < count; ++index, address += step)
            write(bank, address, clashes(index) ? bus::openBus<u8> : read[index % 4](ports[index % 4]));
    } else {
        const ReadByteHandler read = bankReadByteTable[bank];
        const auto write = portHandlers(ioWriteTable, channel);
        for (u32 index = 0; index < count; ++index, address += step)
            if (const u8 value = read(bank, address); !clashes(index))
                write[index % 4](ports[index % 4], value);
    }
    return address;
}

// Lines 1 to the last are whole, and line 0 is half of one: 44,756 bytes' time under NTSC, and 53,622 under PAL.
u32 frameMasterCycles() { return (2 * scheduler.totalLines + 1) * masterCyclesPerLine / 2; }

// A frame's count holds the time of all its transfers, of those that went at once as of those that the 65816 waits
// for: the console moves no more in a frame, however long it waits. What a transfer finds no time left for in the frame
// it owes, and the rest of this line goes to that first: with some still owed, the next instruction's charge ends the
// slice. What the count holds past the frame's end is the next frame's (beginTransferFrame).
[[gnu::noinline]] void takeTransferTime(u32 bytes) {
    TransferTime& time = io.transferTime;
    const u32 frame = frameMasterCycles();
    const u32 used = time.frameCycles;
    const u32 cycles = bytes * masterCyclesPerTransferByte;
    time.frameCycles = std::min(used + cycles, mostCountedTransferCycles);
    const u32 left = used < frame ? frame - used : 0;
    if (cycles <= left)
        return;
    const u64 owed = (u64{cycles - left} * lineBudgetUnits() + masterCyclesPerLine - 1) / masterCyclesPerLine;
    time.owedCycles = static_cast<u32>(std::min<u64>(time.owedCycles + owed, mostOwedTransferCycles));
    const u8 spent = static_cast<u8>(std::min<u32>(time.owedCycles, lineBudget));
    time.owedCycles -= spent;
    lineBudget -= spent;
}

// Every handler is looked up once, before the first byte: the S-DD1's read trap relies on that.
void runDmaChannel(unsigned number) {
    DmaChannelRegisters channel(number);
    const int step = channel.control() & Control::fixed ? 0 : channel.control() & Control::decrement ? -1 : 1;
    const std::array ports{channel.port(0), channel.port(1), channel.port(2), channel.port(3)};
    const u32 count = channel.takeCount();
    const u8 bank = channel.bank();
    const bool fromRegisters = channel.control() & Control::fromRegisters;
    u16 address = channel.address();

    io.fixedSourceDmaFlag = !fromRegisters && step == 0;
    if (std::ranges::find(ports, workRamPort) != ports.end() && reachesWorkRam(bank, address, step, count)) {
        address = runBesideWorkRamPort(fromRegisters, ports, channel, bank, address, step, count);
    } else if (fromRegisters) {
        const auto read = portHandlers(ioReadTable, channel);
        const WriteByteHandler write = bankWriteByteTable[bank];
        for (u32 index = 0; index < count; ++index, address += step)
            write(bank, address, read[index % 4](ports[index % 4]));
    } else {
        const ReadByteHandler read = bankReadByteTable[bank];
        const auto write = portHandlers(ioWriteTable, channel);
        if (const u8* bytes = step >= 0 ? plainBytes(bank, address, step ? count : 1) : nullptr) {
            sendPlainBytes(write, ports, bytes, step, count);
            address += count * step;
        } else {
            for (u32 index = 0; index < count; ++index, address += step)
                write[index % 4](ports[index % 4], read(bank, address));
        }
    }
    io.fixedSourceDmaFlag = false;
    channel.setAddress(address);
    stayResponsive(count);
    takeTransferTime(count);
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

// HDMA as the console does it: a unit a byte at a time through the bus, each byte read just before it goes, and the
// channel moving on after it. The senders below come to the same by a shorter way; `runHdmaLine` says why.

// Sends a unit from `address` on, and moves `address` past it.
void sendUnitByTheRule(const HdmaChannelState& state, u8 bank, u16& address) {
    for (unsigned byte = 0; byte < state.unitSize; ++byte, ++address)
        if (const u8 value = readBusByte(bank, address); !passesWorkRamPort(state.ports[byte], bank, address))
            state.handlers[byte](state.ports[byte], value);
}

// An entry's unit lies in the table, or at the data address of an indirect entry. Only an entry that repeats moves
// on past it. The console moves the address on after each byte; here it is written back once the unit has gone, which
// no B-bus handler can tell apart, since none reads the channel's registers.
void sendEntryUnitByTheRule(DmaChannelRegisters channel, HdmaChannelState& state, bool repeats) {
    if (channel.control() & Control::indirect) {
        u16 address = channel.dataAddress();
        sendUnitByTheRule(state, channel.dataBank(), address);
        if (repeats)
            channel.setDataAddress(address);
    } else {
        u16 address = state.tableAddress;
        sendUnitByTheRule(state, channel.bank(), address);
        if (repeats)
            state.tableAddress = address;
    }
}

void runHdmaChannelLineByTheRule(unsigned number) {
    DmaChannelRegisters channel(number);
    HdmaChannelState& state = io.hdmaChannels[number];
    const u8 bit = 1 << number;
    u8& lines = channel.lineCounter();
    if (lines & ~repeatBit) {
        if (lines & repeatBit)
            sendEntryUnitByTheRule(channel, state, true);
    } else {
        // The next entry: past the last one's data, or its data address, unless the channel has only just started.
        const bool indirect = channel.control() & Control::indirect;
        if (!(io.hdmaFirstFetchMask & bit))
            state.tableAddress += indirect ? 2 : lines & repeatBit ? 0 : state.unitSize;
        io.hdmaFirstFetchMask &= ~bit;
        lines = readBusByte(channel.bank(), state.tableAddress++);
        if (indirect)
            channel.setDataAddress(readBusWord(channel.bank(), state.tableAddress));
        if (lines == 0) {
            io.hdmaActiveMask &= ~bit;
            channel.setTableAddress(state.tableAddress);
            return;
        }
        sendEntryUnitByTheRule(channel, state, lines > repeatBit);
    }
    channel.setTableAddress(state.tableAddress);
    --lines;
}

// A unit from other plain memory, or a byte at a time through the bus.
[[gnu::noinline]] u16 sendHdmaUnitFromElsewhere(const HdmaChannelState& state, u8 bank, u16 address) {
    const u8* bytes = plainBytesOutOfLine(bank, address, state.unitSize);
    for (unsigned byte = 0; byte < state.unitSize; ++byte) {
        const u16 at = address + byte;
        if (const u8 value = bytes ? bytes[byte] : readBusByte(bank, at);
            !passesWorkRamPort(state.ports[byte], bank, at))
            state.handlers[byte](state.ports[byte], value);
    }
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

// The channel moves on before the unit goes out, which makes the last byte's handler the last call.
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

// With an SA-1 the two processors share the line in slices.
u32 lineBudgetUnits() {
    return std::max<u32>(cartridge.sa1Present ? sa1CartridgeLineCycles : scheduler.cyclesPerLine, 1);
}

void beginTransferFrame() {
    TransferTime& time = io.transferTime;
    const u32 frame = frameMasterCycles();
    time.frameCycles = time.frameCycles > frame ? time.frameCycles - frame : 0;
}

void initHdmaFrame() {
    io.hdmaActiveMask = io.hdmaEnable;
    forEachChannel(io.hdmaActiveMask, initHdmaChannel);
    scheduler.hdmaStepAhead = false; // tables started afresh have their first step on the next line
}

// The senders come to what the rule does. They differ from it in three ways, none of which a handler can see:
// - A unit in the ROM half of a plain system bank, and with the `plain-memory` shortcut one in work RAM or SRAM, is
//   read straight, which gives the bytes that the bank's read handler gives and changes nothing; a unit anywhere else
//   is read a byte at a time just before it goes, as by the rule. Only the senders of units from ROM leave out the
//   work RAM port's test, which ROM never meets.
// - The unit's size, which the mode fixes once the channel starts, is a constant of each sender.
// - A repeating unit from ROM has the channel move on first, and the unit go out after. The handlers are those of the
//   B bus ($2100-$21FF, and the chips' registers up to $2202 where BBADx is $FF), and none of them reads or writes
//   the channel's registers, its state record or the ROM that the unit comes from.
void runHdmaLine() {
    if (std::exchange(io.hdmaPortChanged, false))
        forEachChannel(io.hdmaActiveMask, refreshHdmaChannelHandlers);
    if (io.hdmaActiveMask == 0)
        return;
    if (shortcutOn(Shortcut::hdmaUnitSenders)) [[likely]]
        forEachChannel(io.hdmaActiveMask, [](unsigned number) { runHdmaChannelLine(number); });
    else
        forEachChannel(io.hdmaActiveMask, runHdmaChannelLineByTheRule);
}

} // namespace tavro
