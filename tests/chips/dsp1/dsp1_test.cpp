#include "chips/dsp1/dsp1.h"

#include "core/bus/bus.h"
#include "core/cpu/cpu.h"
#include "support/running_machine.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace tavro::test {
namespace {

using Words = std::vector<int>;

// The parameter says whether the cartridge is HiROM, which decides where the ports are.
class Dsp1 : public testing::TestWithParam<bool> {
protected:
    void send(u8 command, const Words& parameters = {}) const {
        writeBusByte(bank, dataPort, command);
        for (const int word : parameters)
            writeBusWord(bank, dataPort, word);
    }

    [[nodiscard]] Words receive(std::size_t count) const {
        Words words(count);
        for (int& word : words)
            word = readBusWord(bank, dataPort);
        return words;
    }

    struct Exchange {
        u8 command;
        Words parameters, results;
    };

    void expectExchanges(std::initializer_list<Exchange> exchanges) const {
        for (auto [command, parameters, results] : exchanges) {
            send(command, parameters);
            for (int& word : results)
                word &= 0xFFFF;
            if (command != 0x0A && command != 0x1A)
                results.push_back(empty);
            EXPECT_EQ(receive(results.size()), results) << int{command} << testing::PrintToString(parameters);
        }
    }

    const bool hiRom = GetParam();
    const u8 bank = hiRom ? 0x8F : 0xBF;
    const u16 dataPort = hiRom ? 0x6000 : 0x8000;
    const u16 statusPort = hiRom ? 0x7000 : 0xC000;
    const int empty = hiRom ? 0xFFFF : 0x8000;
    RunningMachine machine{idleImage(0x10000, 0x03, hiRom)};
};

TEST_P(Dsp1, MultipliesRotatesAndMeasuresInWrappingIntegers) {
    expectExchanges({
        {0x00, {0x4000, 0x4000}, {0x2000}},
        {0x00, {0x8000, 0x7FFF}, {0x8001}},
        {0x00, {0x8000, 0x8000}, {0x8000}},
        {0x00, {-1, 1}, {0}},
        {0x00, {0x7FFF, 0x7FFF}, {0x7FFE}},
        {0x00, {0xFFFE, 0x4000}, {0xFFFF}},
        {0x00, {0xFFFF, 0xFFFF}, {0}},
        {0x10, {0x1234, 5}, {5, 5}},
        {0x04, {0x4000, 0x4000}, {0x3FFF, 0xFFFF}},
        {0x04, {0xFFFF, 0x4000}, {0, 0x4000}},
        {0x04, {0xFF00, 0x4000}, {0xFE75, 0x3FFB}},
        {0x04, {0x8000, 0x4000}, {0xFFFD, 0xC001}},
        {0x04, {0x0100, 40000}, {0x03D5, 0x9C34}},
        // An unsigned radius from 0x8000 up wraps its product with the table.
        {0x04, {0, 0x8000}, {0, 0x8000}},
        {0x04, {0, 0xFFFF}, {0, 0xFFFF}},
        {0x0C, {0, 100, 200}, {100, 200}},
        {0x0C, {0x4000, 100, 200}, {0x00C7, 0xFF9C}},
        {0x0C, {0x8000, 100, 200}, {0xFF9C, 0xFF39}},
        {0x0C, {0, 0x8000, 0x8000}, {0x8000, 0x8000}},
        {0x28, {3, 4, 0}, {5}},
        {0x28, {30000, 30000, 0}, {0xA5BA}},
        {0x28, {0x7FFF, 0x7FFF, 0x7FFF}, {0x8002}},
        {0x28, {0x8000, 0x8000, 0}, {0}},
        {0x28, {0x8000, 0x8000, 0x8000}, {0x8000}},
    });
}

TEST_P(Dsp1, ProjectsBetweenGroundAndScreen) {
    expectExchanges({
        {0x06, {1, 2, 3}, {0, 224, 0}},
        {0x0A, {5}, {0, 0, 0, 0}},
        // Straight down from a height of 512, with the screen on the ground.
        {0x02, {100, -50, 0x100, 0x100, 0x200, 0, 0}, {0, 0xFFB2, 100, -50}},
        {0x0E, {0, 0}, {100, -50}},
        {0x06, {100, -50, 0}, {0, 0, 0x200}},
        {0x06, {100, -50, 0x300}, {0, 224, 0x200}},
        {0x0A, {10}, {0x100, 0, 0, 0x100, 0x100, 0, 0, 0x100, 0x100, 0, 0, 0x100}},
        {0x02, {0, 0, 0, 0x2200, 0, 0, 0}, {0, 0xFECD, 0, 0}},
        // 45 degrees down along y, at (0, 0, 100) from 300 away, with the screen there too: the eye is 312.1 high
        // and 212.1 back. Line 50 is 35.4 lower and nearer, so the ground is 312.1 / 247.5 times as far.
        {0x02, {0, 0, 100, 300, 300, 0, 0x2000}, {0, 0xFFB2, 0, 100}},
        {0x0E, {40, 50}, {50, 10}},
        {0x1A, {50}, {322, 0, 0, 456}},
        // 30 and 100 from the centre of the ground, which the tilt puts 70.7 up and at a depth of 300 - 70.7.
        {0x06, {30, 200, 0}, {39, 92, 334}},
        // A view in which no term vanishes, worked out apart from this code.
        {0x02, {300, -500, 120, 400, 256, 0x9500, 0x2C00}, {0, 0xFFB2, 189, -695}},
        {0x0A, {-3}, {-582, 329, -1, -1235}},
        {0x0E, {-70, 33}, {354, -640}},
        {0x06, {250, -600, 40}, {-59, -36, 153}},
    });
}

TEST_P(Dsp1, TransformsByAttitude) {
    expectExchanges({
        {0x03, {1, 2, 3}, {0, 0, 0}},
        {0x01, {0x7FFF, 0, 0, 0}, {}},
        {0x0D, {100, -200, 300}, {100, -200, 300}},
        {0x01, {0, 0x4000, 0, 0}, {}},
        {0x03, {1000, 0, 0}, {0, 999, 0}},
        // Quarter turns about z and about x: the two transforms take them in opposite orders.
        {0x01, {0, 0x4000, 0x4000, 0}, {}},
        {0x11, {0, 1, 2, 3}, {}},
        {0x03, {1000, 0, 0}, {0, 0, 999}},
        {0x0D, {1000, 0, 0}, {0, 999, 0}},
        {0x01, {0, 0, 0, 0x2000}, {}},
        {0x0D, {1000, 0, 0}, {707, 0, -707}},
        {0x14, {0, 0, 0, 0x100, 0x200, 0x400}, {0x100, 0x200, 0x400}},
        // Pitched and rolled by 45 degrees, where tan is 1 and sin and cos are 0.7071.
        {0x14, {0, 0x2000, 0x2000, 1000, 0, 0}, {1000, 0x2000 + 707, 0x2000 - 708}},
        // Angles at which no term vanishes, worked out apart from this code.
        {0x01, {0, 5000, -9000, 20000}, {}},
        {0x03, {1000, -2000, 3000}, {2206, -2921, -771}},
        {0x0D, {1000, -2000, 3000}, {3488, -1330, 245}},
        {0x14, {30000, -5000, 7000, 4000, -900, 50}, {34161, -3217, 8387}},
    });
}

TEST_P(Dsp1, RastersLineAfterLineUntilTheNextCommand) {
    send(0x02, {0, 0, 100, 300, 300, 0x1000, 0x2000});
    Words oneByOne;
    for (const int line : {-1, 1, 2, 3}) { // there is no line 0
        send(0x0A, {line});
        std::ranges::copy(receive(4), std::back_inserter(oneByOne));
    }
    oneByOne.push_back(empty);

    send(0x1A, {-1});
    Words endless = receive(14);
    send(0x00);
    std::ranges::copy(receive(3), std::back_inserter(endless));
    EXPECT_EQ(endless, oneByOne);

    // The line number wraps in 16 bits.
    send(0x0A, {0x7FFF});
    const Words last = receive(4);
    const Words afterLast = receive(4);
    EXPECT_NE(afterLast, last);
    send(0x0A, {-0x8000});
    EXPECT_EQ(receive(4), afterLast);
}

TEST_P(Dsp1, KeepsResultsUntilTheNextCommandIsComplete) {
    send(0x10, {1, 2, 3});
    EXPECT_EQ(readBusByte(bank, dataPort), hiRom ? 0x00 : 0x80);
    EXPECT_EQ(readBusWord(bank, statusPort), 0x8000);
    EXPECT_EQ(readBusWord(bank, statusPort + 1), hiRom ? 0x0080 : 0x8000);
    send(0x05, {7, 8}); // unknown
    EXPECT_EQ(receive(1), Words{2});

    send(0x28, {1});
    send(0x05, {7, 8}); // it inherits the two that were still expected
    EXPECT_EQ(receive(1), Words{empty});
    EXPECT_TRUE(dsp1CommandsSeen[0x05] && !dsp1CommandsSeen[0x06]);

    writeBusWord(bank, 0x0010, 0xBEEF); // the rest of the bank is as ever
    EXPECT_EQ(readBusWord(bank, 0x0010), load16(&workRam[0x10]));
    EXPECT_EQ(workRam[0x10], 0xEF);
}

TEST_P(Dsp1, TakesOnlyTheParametersOfTheCommandsThatItIgnores) {
    const std::pair<u8, int> ignored[] = {{0x08, 3}, {0x18, 4}, {0x1C, 4}, {0x11, 4}, {0x21, 4}, {0x1D, 3},
                                          {0x2D, 3}, {0x13, 3}, {0x23, 3}, {0x0B, 3}, {0x1B, 3}, {0x2B, 3}};
    for (const auto& [command, count] : ignored) {
        send(0x10, {0, 7});
        send(command, Words(count - 1));
        EXPECT_EQ(receive(1), Words{7}) << +command;
        writeBusWord(bank, dataPort, 0);
        EXPECT_EQ(receive(1), Words{empty}) << +command;
    }
}

TEST_P(Dsp1, KeepsItsStateThroughAChangeOfCartridge) {
    send(0x10, {0, 7});
    machine.insert(idleImage(0x10000, 0x03, hiRom));
    EXPECT_EQ(receive(1), Words{7});
}

TEST(Dsp1Window, AnswersAProgramWhoseDirectPageIsThePort) {
    RunningMachine machine(idleImage(0x10000, 0x03, true));
    const Bytes program = {
        0x18, 0xFB, 0xF4, 0x00, 0x60, 0x2B, // native mode, D = $6000
        0x64, 0x00, 0xC2, 0x20,             // command 0, then a wide accumulator
        0xA9, 0x00, 0x40, 0x85, 0x00,       // $4000
        0x85, 0x00, 0xA5, 0x00, 0x80, 0xFE, // again; read the product, and stay
    };
    std::ranges::copy(program, &romBuffer[0x8000]);
    cpuProgramCounter = 0x8000;
    machine.runFrames(1);
    EXPECT_EQ(cpuRegisters.a, 0x2000);
}

// For the sanitizers, which check every conversion of a double.
TEST_P(Dsp1, TakesAnyCommandsWithAnyParameters) {
    std::mt19937 random(1);
    constexpr int extremes[] = {0, 1, -1, 0x4000, 0x7FFF, 0x8000};
    for (int round = 0; round < 5000; ++round) {
        Words parameters(random() % 9);
        for (int& word : parameters)
            word = random() % 2 ? extremes[random() % std::size(extremes)] : random() % 0x10000;
        send(random() % 0x30, parameters);
        std::ignore = receive(random() % 6);
    }
    expectExchanges({{0x28, {3, 4, 12}, {13}}});
}

INSTANTIATE_TEST_SUITE_P(, Dsp1, testing::Bool(), [](const auto& info) { return info.param ? "HiRom" : "LoRom"; });

} // namespace
} // namespace tavro::test
