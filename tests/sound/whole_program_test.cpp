/*
 * Runs the whole program on small cartridges with scripted keys, then judges the recording and the
 * saved state it leaves behind. Recordings are checked by frequency and peak, since their exact
 * samples are not the point. The sound state is the tail of the saved file, and the DSP registers
 * are the last 256 bytes of that, so both are reached by counting from the end.
 */
#include "sound/rig.h"
#include "sound/state.h"
#include "support/headless.h"

namespace tavro::test {
namespace {

const Arguments withSound{"-s", "-z", "-r", "5", "-k", "100", "game.smc"};

// Times are in seconds: at 32768 a second, 0.2 to 0.4 gives samples 6553 up to 13107. `at` throws
// if the recording is too short, and the end must lie inside it.
std::vector<i16> between(const Recording& sound, double start, double end) {
    const auto left = sound.channel(0);
    return {&left.at(start * sound.rate), &left.at(end * sound.rate)};
}

TEST(SoundCartridge, FindsPageZeroClearWhenNamedOnTheCommandLine) {
    Headless tavro;
    tavro.addCartridge("platform/pad_colour");
    tavro.play("wait 5\n tap f2", withSound);
    const Bytes state = tavro.read("game.TST");
    // Checked first because `last` must not be asked for more bytes than there are.
    ASSERT_GT(state.size(), soundStateSize);
    const ByteView ram = ByteView(state).last(soundStateSize);
    // Page zero is clear up to 0xEE, while 0xFF at 0x100 shows that the clearing went no further.
    EXPECT_EQ(std::ranges::count(ram.first(0xEF), 0), 0xEF);
    EXPECT_EQ(ram[0x100], 0xFF);
}

TEST(SoundCartridge, UploadsTwiceThroughTheBootRom) {
    Headless tavro;
    tavro.addCartridge("sound/two_uploads");
    tavro.play("wait 30\n audio out.wav\n wait 40", withSound);
    const Recording sound = tavro.sound("out.wav");
    EXPECT_EQ(sound.rate, 32768);
    EXPECT_NEAR(frequencyOf(sound.channel(0), sound.rate), 1000, 1);
    EXPECT_EQ(peakOf(sound.channel(1)), 0);
}

TEST(SoundCartridge, AStateResumesItsNoteInAnotherProcess) {
    Headless tavro;
    tavro.addCartridge("sound/two_uploads");
    tavro.play("wait 120\n audio before.wav\n tap f2\n wait 20", withSound);
    EXPECT_EQ(tavro.read("game.TST").size(), 266'879u);
    // A second run in the same folder finds the file the first one saved. Nothing else carries the
    // note across.
    tavro.play("wait 30\n audio after.wav\n tap f4\n wait 20", withSound);

    const auto saved = between(tavro.sound("before.wav"), 0.2, 0.4);
    const auto resumed = between(tavro.sound("after.wav"), 0.2, 0.4);
    EXPECT_NEAR(frequencyOf(resumed, 32768), 1000, 1);
    EXPECT_NEAR(peakOf(saved), fullNote / 2, 1000);
    // Closer than the limit above: the resumed note has to match the saved one, not just come near
    // its nominal height.
    EXPECT_NEAR(peakOf(resumed), peakOf(saved), 300);
}

TEST(SoundCartridge, TheDemosTunePlaysOnEightVoicesWithoutClipping) {
    Headless tavro;
    tavro.addCartridge("sound/tune");
    tavro.play("audio out.wav\n wait 150\n tap f2", withSound);
    const int peak = peakOf(tavro.sound("out.wav").samples);
    EXPECT_GT(peak, 8000);
    // A clipped sample would sit at 32767, the top of the 16-bit range.
    EXPECT_LT(peak, 32767);

    const Bytes state = tavro.read("game.TST");
    ASSERT_GT(state.size(), 256u);
    const ByteView dsp = ByteView(state).last(256);
    // Each voice has 16 registers, with its pitch in the third and fourth. A voice that was never
    // given a note would still have 0 there.
    for (unsigned voice = 0; voice < voiceCount; ++voice)
        EXPECT_NE(load16(&dsp[16 * voice + 2]), 0) << "voice " << voice << " has had no note";
    // Bit 0x20 of this register disables echo writes, so it has to be clear.
    EXPECT_EQ(dsp[0x6C] & 0x20, 0) << "the echo is off";
}

// Its sound program sets the DSP itself: the values are those it writes.
TEST(SoundCartridge, TheEchoRoomEchoesUnequallyModulatesAndPlaysNoise) {
    Headless tavro;
    tavro.addCartridge("sound/echo_room");
    tavro.play("audio out.wav\n wait 150\n tap f2", withSound);
    const Recording sound = tavro.sound("out.wav");
    EXPECT_GT(peakOf(sound.channel(0)), 4000);
    EXPECT_GT(peakOf(sound.channel(1)), 4000);
    // Both sides are loud, yet must differ, since the echo's left and right volumes do.
    EXPECT_NE(sound.channel(0), sound.channel(1));

    const Bytes state = tavro.read("game.TST");
    ASSERT_GT(state.size(), soundStateSize);
    const ByteView dsp = ByteView(state).last(256);
    EXPECT_EQ(dsp[0x6C] & 0x20, 0) << "the echo is on";
    EXPECT_EQ(dsp[0x2C], 0x38) << "the echo's left volume";
    EXPECT_EQ(dsp[0x3C], 0x12) << "the echo's right volume";
    EXPECT_EQ(dsp[0x0D], 0x50) << "the feedback";
    // One bit a voice: 0x65 is 0110 0101, which sets bits 0, 2, 5 and 6.
    EXPECT_EQ(dsp[0x4D], 0x65) << "echo on voices 0, 2, 5 and 6";
    EXPECT_EQ(dsp[0x2D], 0x20) << "voice 5 modulated by voice 4";
    EXPECT_EQ(dsp[0x3D], 0x80) << "noise on voice 7";
    EXPECT_EQ(dsp[0x7F], 0xEC) << "the last of the filter's taps";

    // The sample that wraps: its third block at the top of sound RAM, its fourth at the bottom.
    const ByteView ram = ByteView(state).last(soundStateSize);
    // Blocks are 9 bytes long, so from 0xFFE5 the third begins at 0xFFF7 and the fourth wraps to
    // 0x0000. The fifth, at 0x0009, has the low two bits of its header set, for end and loop.
    EXPECT_EQ(load16(&ram[0x0810]), 0xFFE5);
    EXPECT_EQ(ram[0xFFF7], 0xB0);
    EXPECT_EQ(ram[0x0000], 0xB0);
    EXPECT_EQ(ram[0x0009], 0xB3) << "the block that ends the sample and loops";
}

} // namespace
} // namespace tavro::test
