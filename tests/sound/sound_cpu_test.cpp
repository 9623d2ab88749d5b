/*
 * Steps the emulated sound CPU through short machine programs and checks the registers, RAM and
 * ports it leaves. `run` pokes code into sound RAM, points the program counter at it and executes
 * a given number of instructions, while the timer tests drive the timers line by line. The tests
 * share the program's globals, above all `cpu` and `soundCpuRam`. Several rely on values they do
 * not set, such as X at 0 or the stack pointer at 0xFF, so each needs a freshly reset machine.
 */
#include "core/cpu/sound_interleave.h"
#include "core/game_quirks.h"
#include "core/scheduler/sound_stall.h"
#include "sound/rig.h"
#include "sound/state.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace tavro::test {
namespace {

SoundCpuRegisterBlock& cpu = soundCpuRegisters;

// `steps` counts instructions, not bytes. The program counter is set on each call, but the other
// registers carry over from one call to the next.
void run(const Bytes& code, unsigned steps = 1, u16 address = 0x1000) {
    poke(address, code);
    cpu.soundCpuPc = address;
    while (steps-- > 0)
        stepSoundCpu();
}

// "pc a x y sp psw address=byte ..."
struct Snapshot {
    std::array<unsigned, 6> registers;
    std::vector<std::pair<unsigned, unsigned>> memory;

    explicit Snapshot(std::string text) {
        // With the equals signs gone, "1000=e8" reads as two plain words, the address 0x1000 and
        // the byte 0xE8.
        std::ranges::replace(text, '=', ' ');
        std::istringstream words(text);
        // std::hex stays set on the stream, so the memory pairs below are read as hexadecimal too.
        for (unsigned& value : registers)
            words >> std::hex >> value;
        for (unsigned address, byte; words >> address >> byte;)
            memory.emplace_back(address, byte);
    }

    [[nodiscard]] decltype(soundCpuRam) ram() const {
        // Bytes the vector does not list are 0, so comparing the whole RAM afterwards also catches
        // a write to an address the case never mentions.
        decltype(soundCpuRam) bytes{};
        for (const auto& [address, byte] : memory)
            bytes.at(address) = byte;
        return bytes;
    }
};

// Every case of a file, which holds some of every opcode but the four that halt.
void expectAgreementWith(const std::filesystem::path& path) {
    std::ifstream file(path);
    ASSERT_TRUE(file) << path;
    std::set<std::string> opcodes;
    // A record is "opcode|before|after". The third read runs to the end of the line, which keeps
    // the newline out of the next opcode.
    for (std::string opcode, first, second;
         std::getline(file, opcode, '|') && std::getline(file, first, '|') && std::getline(file, second);) {
        const Snapshot before(first), after(second);
        const auto [pc, a, x, y, sp, psw] = before.registers;
        // Assigning the whole block puts fields not named here back to their defaults, so nothing
        // of the previous case leaks into this one.
        cpu = {.soundCpuPc = u16(pc), .soundCpuA = u8(a), .soundCpuX = u8(x), .soundCpuY = u8(y), .soundCpuSp = u8(sp)};
        cpu.setFullPsw(psw);
        soundCpuRam = before.ram();

        stepSoundCpu();

        const std::array<unsigned, 6> registers{cpu.soundCpuPc, cpu.soundCpuA,  cpu.soundCpuX,
                                                cpu.soundCpuY,  cpu.soundCpuSp, cpu.fullPsw()};
        ASSERT_EQ(registers, after.registers) << opcode << first;
        // The direct page base is held apart from the flags and must follow bit 0x20: 0x100 when
        // it is set, otherwise 0.
        ASSERT_EQ(cpu.soundCpuDirectPageBase, cpu.fullPsw() & 0x20 ? 0x100 : 0) << opcode << first;
        // Compared as a bool, so that a failure prints the case and not the contents of both
        // memories.
        ASSERT_TRUE(soundCpuRam == after.ram()) << opcode << first;
        opcodes.insert(opcode);
    }
    // 256 opcodes less the four that halt. A file that breaks off early ends the loop quietly and
    // is caught here.
    EXPECT_EQ(opcodes.size(), 252u);
}

// The variable names the main file; the cases that start or end with N and Z both set lie beside it.
TEST(SoundCpu, AgreesWithThePublicVectors) {
    const char* const path = std::getenv("TAVRO_SPC700_VECTORS");
    // Only the main file may be absent; if it is there without its neighbour, the test fails on
    // opening the second.
    if (!path || !std::filesystem::exists(path))
        GTEST_SKIP() << "TAVRO_SPC700_VECTORS does not name the vector file";
    for (const std::filesystem::path& file :
         {std::filesystem::path(path), std::filesystem::path(path).parent_path() / "spc700-n-and-z.txt"}) {
        SCOPED_TRACE(file.string());
        expectAgreementWith(file);
    }
}

// POP PSW and a saved state give both flags, and each branch and PUSH PSW sees its own.
TEST(SoundCpu, KeepsNegativeAndZeroTogether) {
    constexpr u8 bothFlags = Psw::negative | Psw::zero;
    switchOn();
    poke(0x01FF, {bothFlags});
    // POP raises the stack pointer before it reads, so 0xFE makes it fetch the byte at 0x01FF.
    cpu.soundCpuSp = 0xFE;
    // pop psw, bmi +2, nop, nop, bne +2, push psw
    run({0x8E, 0x30, 0x02, 0x00, 0x00, 0xD0, 0x02, 0x0D}, 4);
    EXPECT_EQ(cpu.soundCpuPc, 0x1008) << "BMI is taken and BNE is not";
    EXPECT_EQ(soundCpuRam[0x01FF], bothFlags);

    Bytes state(soundStateSize);
    writeSoundState(state);
    // Cleared between saving and loading, so that only the loaded state can bring the two flags
    // back.
    cpu.setFullPsw(0);
    readSoundState(state);
    EXPECT_EQ(cpu.fullPsw(), bothFlags);
    run({0xF0, 0x02, 0x00, 0x00, 0x30, 0x02}, 2); // beq +2, nop, nop, bmi +2
    EXPECT_EQ(cpu.soundCpuPc, 0x1008);
}

TEST(SoundCpu, HaltsInPlace) {
    for (const auto& [opcode, countsAsWrite] :
         {std::pair<u8, bool>{0xEF, false}, {0x7F, false}, {0xFF, true}, {0x0F, true}}) {
        // Each opcode is stepped three times without moving on. The last two also add one port
        // write a step, which makes 3.
        soundCpuPortWriteCount = 0;
        run({opcode}, 3);
        EXPECT_EQ(cpu.soundCpuPc, 0x1000);
        EXPECT_EQ(cpu.soundCpuSp, 0xFF);
        EXPECT_EQ(soundCpuPortWriteCount, countsAsWrite ? 3u : 0u);
    }
}

TEST(SoundCpu, WrapsAtTheEndsOfItsMemory) {
    // Three bytes from 0xFFFE end at 0x10001, which wraps to 0x0001. The branch then counts from
    // 0x0004, and 0xF0 is -16, which wraps back to 0xFFF4.
    run({0xE5, 0x34, 0x12}, 1, 0xFFFE); // mov a, !$1234
    EXPECT_EQ(cpu.soundCpuPc, 0x0001);
    run({0x2F, 0xF0}, 1, 0x0002); // bra
    EXPECT_EQ(cpu.soundCpuPc, 0xFFF4);
    // The pointer straddles the end of memory: 0x78 comes from 0xFFFF and 0x56 from 0x0000, giving
    // 0x5678 with X at 0.
    poke(0xFFFF, {0x78, 0x56});
    run({0x1F, 0xFF, 0xFF}); // jmp [!$FFFF+x]
    EXPECT_EQ(cpu.soundCpuPc, 0x5678);
}

TEST(SoundCpu, DirectPageOneHasNoRegistersAndItsWordsRunOn) {
    poke(0x01FF, {0x11, 0x22});
    // With the direct page at 0x100, the word at $FF takes its high byte from 0x0200 rather than
    // wrapping to 0x0100. $F4 is then plain RAM at 0x01F4, and the port is reached only by the
    // absolute address below.
    run({0xA0, 0x40, 0xBA, 0xFF, 0xC4, 0xF4}, 4); // ei, setp, movw ya, $FF, mov $F4, a
    EXPECT_EQ(cpu.soundCpuY, 0x22);
    EXPECT_EQ(cpu.fullPsw(), 0x20);
    EXPECT_EQ(soundCpuRam[0x1F4], 0x11);
    EXPECT_EQ(cpu.apuOutputPorts[0], 0);
    run({0xC5, 0xF4, 0x00}); // mov !$00F4, a
    EXPECT_EQ(cpu.apuOutputPorts[0], 0x11);
    EXPECT_EQ(apuInputPorts[0], 0);
}

TEST(SoundCpu, BootRomHidesTheRamBeneathIt) {
    switchOn();
    run({0xE8, 0x42, 0xC5, 0xDE, 0xFF, 0x01}, 3); // mov a, #$42, mov !$FFDE, a, tcall 0
    // TCALL 0 takes its vector from the RAM beneath, where 0x42 has just been stored, although
    // `soundCpuRam` still shows the ROM's 0xE4 there.
    EXPECT_EQ(cpu.soundCpuPc, 0xFF42);
    EXPECT_EQ(soundCpuRam[0xFFDE], 0xE4);
    writeSoundRegister(0xF1, 0x00);
    EXPECT_EQ(soundCpuRam[0xFFDE], 0x42);
    stallDetector.stallIgnoreBootRomSwitch = true;
    writeSoundRegister(0xF1, 0x80);
    EXPECT_EQ(soundCpuRam[0xFFDE], 0x42);
}

TEST(SoundCpu, ResetLeavesItWhereTheBootRomsOwnClearingLoopWould) {
    switchOn();
    restartSoundCpu();
    const auto ram = soundCpuRam;
    const SoundCpuRegisterBlock registers = cpu;
    std::fill_n(&soundCpuRam[1], 0xEF, 0x55);
    // Dirties the bytes from 1 up, then runs the boot ROM from its first instruction until it
    // reaches the address where a restart leaves the CPU. If it never got there, this loop would
    // not end.
    for (cpu.soundCpuPc = 0xFFC0; cpu.soundCpuPc != registers.soundCpuPc;)
        stepSoundCpu();
    EXPECT_TRUE(std::equal(ram.begin(), ram.begin() + 0xEF, soundCpuRam.begin()));
    EXPECT_EQ(cpu.soundCpuSp, registers.soundCpuSp);
    EXPECT_EQ(cpu.fullPsw(), registers.fullPsw());
}

TEST(SoundIo, ControlRegisterClearsPortsInPairs) {
    poke(0xF4, {1, 2, 3, 4});
    // Bit 0x20 clears ports 2 and 3, which leaves 1 and 2 in the lower pair, 0x0201 as a
    // little-endian word. Bit 0x10 would clear those as well, but the quirk prevents it.
    writeSoundRegister(0xF1, 0x20);
    EXPECT_EQ(load32(apuInputPorts.data()), 0x0201u);
    quirks.soundPortClearDisabled = true;
    writeSoundRegister(0xF1, 0x10);
    EXPECT_EQ(load32(apuInputPorts.data()), 0x0201u);
}

TEST(SoundIo, DspWindowMasksWritesButNotReads) {
    switchOn();
    // The write drops the top bit, so 0x85 lands in register 0x05; reading through the same
    // address gives 0, not 0x12.
    setDsp({{0x85, 0x12}});
    EXPECT_EQ(dspRegisterFile[0x05], 0x12);
    writeSoundRegister(0xF2, 0x85);
    EXPECT_EQ(readSoundRegister(0xF3), 0);

    setDsp({{0x5C, 0x03}, {0x7C, 0xFF}}); // KOF sets ENDX, and any write clears it
    EXPECT_EQ(readSoundRegister(0xF3), 0xFF);
    writeSoundRegister(0xF2, 0x7C);
    EXPECT_EQ(readSoundRegister(0xF3), 0);
}

void tick(unsigned lines) {
    while (lines-- > 0)
        tickSoundTimers();
}

TEST(SoundTimers, CountAtTheirRates) {
    writeSoundRegister(0xFA, 61);
    writeSoundRegister(0xFB, 1);
    writeSoundRegister(0xFC, 0);
    // 0x05 starts timers 0 and 2. Timer 1 has a target but stays off, so its counter reads 0.
    writeSoundRegister(0xF1, 0x05);
    tick(600); // 610 passes
    // Timer 0 steps on every second pass, so 610 passes make 305 steps. Reading empties the
    // counter, hence the 0 that follows.
    EXPECT_EQ(readSoundRegister(0xFD), 305 / 61);
    EXPECT_EQ(readSoundRegister(0xFD), 0);
    EXPECT_EQ(readSoundRegister(0xFE), 0);
    // Timer 2 takes four steps a pass, and target 0 stands for 256: 2440 steps reach it 9 times.
    EXPECT_EQ(readSoundRegister(0xFF), 4 * 610 / 256);
}

// A pass takes its steps from the divider at once when they end before it does: these cases end it within a pass,
// on its last step, at every step and as 256. The sixtieth line has two passes.
TEST(SoundTimers, CountEveryTimeTheDividerEndsWithinAPass) {
    struct Case {
        unsigned timer;
        u8 target;
        unsigned lines;
        u8 count;
    };
    // With target 0, 62 lines make 63 passes and 252 steps, one pass short of 256; the next line
    // completes it. Timer 0 steps on the first pass of each two, so 5 lines give 3.
    for (const auto& [timer, target, lines, count] : {Case{2, 1, 3, 12},
                                                      {2, 3, 3, 4},
                                                      {2, 4, 3, 3},
                                                      {2, 5, 4, 3},
                                                      {2, 7, 2, 1},
                                                      {2, 0, 62, 0},
                                                      {2, 0, 63, 1},
                                                      {0, 1, 5, 3},
                                                      {0, 2, 6, 1},
                                                      {1, 3, 12, 2}}) {
        cpu = {};
        timerExtraStepCount = 0;
        for (unsigned counter = 0; counter < 3; ++counter)
            std::ignore = readSoundRegister(0xFD + counter);
        writeSoundRegister(0xFA + timer, target);
        writeSoundRegister(0xF1, 1 << timer);
        tick(lines);
        EXPECT_EQ(readSoundRegister(0xFD + timer), count) << timer << ' ' << +target << ' ' << lines;
    }
    cpu = {};
    soundCpuIdleReadCount = 0;
}

bool parksAfter(unsigned reads) {
    while (reads-- > 0)
        EXPECT_EQ(readSoundRegister(0xFD), 0);
    return soundCpuParked();
}

TEST(SoundTimers, AnIdleSoundCpuIsParkedUntilACounterBecomesOne) {
    EXPECT_FALSE(parksAfter(10)) << "with every timer off nothing would wake it";

    writeSoundRegister(0xFA, 4);
    writeSoundRegister(0xF1, 0x01);
    EXPECT_FALSE(parksAfter(4));
    // The fifth read of 0 in a row parks the CPU; four are not enough.
    EXPECT_TRUE(parksAfter(1));
    // Timer 0 steps on passes 1, 3, 5 and 7, so a target of 4 is met on the seventh line and not
    // on the sixth.
    tick(6);
    EXPECT_TRUE(soundCpuParked());
    tick(1);
    EXPECT_FALSE(soundCpuParked());

    parkSoundCpu();
    tick(20);
    EXPECT_TRUE(soundCpuParked()) << "the counter has only stayed 1 and gone beyond";

    wakeSoundCpu();
    options.spc700SpeedHackOff = true;
    // 27 lines have made 14 steps, and 14 / 4 is 3. This read also empties the counter for the
    // zeros expected next.
    EXPECT_EQ(readSoundRegister(0xFD), 3);
    EXPECT_FALSE(parksAfter(10));
}

} // namespace
} // namespace tavro::test
