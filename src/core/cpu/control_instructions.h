// The handlers that change the flow of the program or the processor's mode. The SA-1's few differences are here.
#pragma once

#include "core/cartridge.h"
#include "core/cpu/polling_turns.h"
#include "core/cpu/processor.h"
#include "core/cpu/sound_interleave.h"

#include <functional>

namespace tavro::cpu {

// Handlers for one processor, chosen by `Cpu`; they keep no state of their own. `code` points at
// the opcode, with the operands after it, and each handler moves the PC itself.
template <class Cpu>
struct ControlInstructions {
    using Core = Processor<Cpu>;
    static constexpr CpuRegisterBlock& r = Cpu::registers;
    static constexpr CpuRunContext& context = Cpu::context;

    static void pushFrame(auto value) { Core::template push<StackPath::frame>(value); }
    static u8 pullFrameByte() { return Core::template pull<StackPath::frame, u8>(); }
    static u16 pullFrameWord() { return Core::template pull<StackPath::frame, u16>(); }

    // Branches and jumps. A short branch stays in the window that it is in until the line's end.

    static void branchAlways(const u8* code) { context.pc += 2 + static_cast<i8>(code[1]); }

    // A branch or jump to itself waits for an interrupt, which comes no sooner than the line's end.
    static void branchAlwaysOrWait(const u8* code) {
        // An offset of 0xFE is -2, which cancels the instruction's length and leaves the PC where
        // it was.
        branchAlways(code);
        if (!Cpu::isSa1 && code[1] == 0xFE) [[unlikely]]
            takeIdleTurns(code[0]);
    }

    static void jumpAbsoluteOrWait(const u8* code) {
        const u16 target = load16(code + 1);
        // Compared before the jump, which changes the PC.
        const bool toItself = target == context.pc;
        Core::jumpAnywhere(target);
        if (!Cpu::isSa1 && toItself) [[unlikely]]
            takeIdleTurns(code[0]);
    }

    // `flag` may be a data member or a member function of the lazy flags; std::invoke reads
    // either.
    template <auto flag, bool wanted>
    [[gnu::flatten]] static void branchIf(const u8* code) {
        if (std::invoke(flag, r.lazyFlags) == wanted)
            branchAlways(code);
        else
            context.pc += 2;
    }

    // The word offset needs no sign extension, unlike a short branch's: in a 16-bit PC, adding
    // 0xFFFD is the same as taking 3 away.
    static void branchLong(const u8* code) { Core::jump(context.pc + 3 + load16(code + 1)); }

    static void jumpAbsolute(const u8* code) { Core::jumpAnywhere(load16(code + 1)); }
    static void jumpLong(const u8* code) { Core::jump(code[3], load16(code + 1)); }
    static void jumpIndirect(const u8* code) { Core::jump(readPointer<Cpu>(load16(code + 1))); }
    // The pointer is read from the program's own bank, and the indexed address wraps at 16 bits
    // within it.
    static void jumpIndexedIndirect(const u8* code) { Core::jump(readBusWord(r.pb, load16(code + 1) + r.x)); }

    static void jumpIndirectLong(const u8* code) {
        const OnBus target = readLongPointer<Cpu>(load16(code + 1));
        Core::jump(target.bank, target.address);
    }

    // Calls and returns. A return address is that of the call's last byte.

    template <OpcodeHandler jump>
    [[gnu::flatten]] static void call(const u8* code) {
        // Pushed before the jump replaces the PC. A call at $8000 pushes $8002, and returnShort()
        // adds 1 to go on at $8003.
        pushFrame(static_cast<u16>(context.pc + 2));
        jump(code);
    }

    [[gnu::flatten]] static void callLong(const u8* code) {
        // The bank goes first, so that returnLong() pulls the address before it.
        pushFrame(r.pb);
        pushFrame(static_cast<u16>(context.pc + 3));
        jumpLong(code);
    }

    [[gnu::flatten]] static void returnShort(const u8*) { Core::jump(pullFrameWord() + 1); }

    [[gnu::flatten]] static void returnLong(const u8*) {
        // Pulled in a statement of its own, because C++ does not fix the order in which a call's
        // arguments are evaluated.
        const u16 address = pullFrameWord();
        Core::jump(pullFrameByte(), address + 1);
    }

    // Interrupts

    static void returnFromInterrupt(const u8*) {
        // With no scheduler flags set, the SA-1's return leaves nothing in the budget for a
        // further instruction.
        if (Cpu::isSa1 && schedulerFlags == 0)
            lineBudget = 0;
        inNmiHandler = false;

        // The SA-1's interrupt entries push a native frame in either mode.
        const bool emulation = r.emulation && !Cpu::isSa1;
        // The frame comes back as status, PC and then, outside emulation mode, the bank.
        // `emulation` was settled before the status is replaced.
        Core::loadStatus(pullFrameByte(), emulation);
        const u16 pc = pullFrameWord();
        if (emulation) {
            Core::jump(pc);
        } else {
            // jumpAnywhere() is given no bank, so the program bank must be in place before it.
            r.pb = pullFrameByte();
            Core::jumpAnywhere(pc);
        }
    }

    template <u16 InterruptVectors::Mode::*vector>
    static void softwareInterrupt(const u8*) {
        // Steps over the opcode and the byte after it, so that the handler returns behind both.
        context.pc += 2;
        Core::enterInterrupt(interruptVectors.native.*vector, interruptVectors.emulation.*vector);
    }

    // Waiting is running the same instruction again and again.

    static void stop(const u8*) {}

    static void waitForInterrupt(const u8* code) {
        // The first turn only marks the wait and leaves the PC on the instruction, so it runs
        // again. Later turns idle on the main processor. Any third state ends the wait, and only
        // then does the PC move on.
        if (waiState == WaiState::running) {
            waiState = WaiState::waiting;
        } else if (waiState == WaiState::waiting) {
            if constexpr (!Cpu::isSa1)
                takeIdleTurns(code[0]);
        } else {
            waiState = WaiState::running;
            ++context.pc;
        }
    }

    template <u16 length>
    static void skip(const u8*) {
        // `length` counts the opcode too.
        context.pc += length;
    }

    // Status

    template <bool LazyFlags::*flag, bool value>
    static void setLazyFlag(const u8*) {
        ++context.pc;
        r.lazyFlags.*flag = value;
    }

    // A mode flag goes through setMode() instead of being stored directly as a lazy flag is.
    template <u8 flag, bool value>
    static void setModeFlag(const u8*) {
        ++context.pc;
        Core::setMode(value ? context.liveStatus | flag : context.liveStatus & ~flag);
    }

    template <bool value>
    [[gnu::flatten]] static void setStatusBits(const u8* code) {
        context.pc += 2;
        const u8 bits = code[1];
        const auto changed = [bits](u8 status) -> u8 { return value ? status | bits : status & ~bits; };
        // Packing and unpacking the lazy flags is needed only when the operand names one of them.
        if (bits & Status::lazy) [[unlikely]]
            r.lazyFlags.unpack(changed(r.lazyFlags.pack(0)));
        // In emulation mode the widths cannot be cleared: REP #$30 has both narrow bits put back.
        // Only setting bits can make the index registers due for narrowing.
        Core::setMode(changed(context.liveStatus) | (!value && r.emulation ? Status::narrow : 0));
        if constexpr (value)
            Core::narrowIndexRegistersIfDue();
    }

    [[gnu::flatten]] static void pullStatus(const u8*) {
        ++context.pc;
        Core::loadStatus(pullFrameByte(), r.emulation);
    }

    static void exchangeCarryAndEmulation(const u8*) {
        ++context.pc;
        // The carry is kept here before it takes the old mode. If the two are equal, the exchange
        // changes nothing.
        const bool emulation = r.lazyFlags.carry;
        if (emulation == r.emulation)
            return;
        r.lazyFlags.carry = r.emulation;
        r.setEmulationMode(emulation);
        // Emulation mode forces both widths to 8 bits and the stack into page 1: S = $1FF0 becomes
        // $01F0. On leaving it, only the main processor has its accumulator width set here; the
        // SA-1's status stays as it is.
        if (emulation) {
            Core::setMode(context.liveStatus | Status::narrow);
            Core::narrowIndexRegistersIfDue();
            setHighByte(r.s, 0x01);
        } else if constexpr (!Cpu::isSa1) {
            Core::setMode(context.liveStatus | Status::narrowAccumulator);
        }
    }
};

} // namespace tavro::cpu
