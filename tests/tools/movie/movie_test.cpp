/*
 * Records and replays movies on a running machine, and checks that the same input from the same
 * start gives the same state. The fixture acts as the shell: held is what the pads deliver, and
 * its hooks hand each frame to the movie code, which in playback replaces joypadWords. The file
 * "film" holds a save state, a header of 16 bytes, the SRAM and the frame records, so stateLength
 * and framesOffset() tell the tests where to patch or cut it. The later tests look for state
 * outside the file that could still sway a run.
 */
#include "tools/movie/movie.h"

#include "chips/c4/c4.h"
#include "chips/sa1/wait_loops.h"
#include "core/bus/bus.h"
#include "core/cartridge.h"
#include "core/joypads.h"
#include "core/messages.h"
#include "core/scheduler/scheduler.h"
#include "core/scheduler/sound_stall.h"
#include "core/session.h"
#include "gui/desk.h"
#include "gui/session.h"
#include "platform/services.h"
#include "settings/config.h"
#include "shell/hooks.h"
#include "shell/saves/battery.h"
#include "shell/saves/save_state.h"
#include "sound/spc/sound_io.h"
#include "support/running_machine.h"
#include "tools/movie/movie_window.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace tavro::test {
namespace {

using Frames = std::vector<JoypadWords>;

// Playback is run with live held on the real pads, so its appearance in joypadWords shows that the
// movie no longer supplies the input.
constexpr JoypadWords none{}, live{Joypad::start};
constexpr std::size_t sramBytes = 2048;

Bytes restlessImage(u8 chipType = 0x02) {
    Bytes image = cartridgeImage("movie/restless");
    // The same program can thus run with different cartridge chips.
    image[loRomHeader + 0x16] = chipType;
    return image;
}

class Movie : public testing::Test, protected TemporaryFolder, protected RunningMachine, ShellHooks {
protected:
    Movie() {
        // Must come before start(), whose 30 frames already call the hooks.
        shellHooks = this;
        start(restlessImage());
        // Holds for the plain cartridge; the tests that insert other chips do not use it.
        stateLength = captureState().size();
    }

    // Before the hooks that it points at go.
    ~Movie() override { shellHooks = &noShellHooks; }

    void start(ByteView image) {
        insert(image);
        // Movies note whether sound is on, and playback is refused if the option differs from
        // that.
        scheduler.soundRunning = options.soundEnabled = true;
        runFrames(30);
    }

    void readControllers() override { joypadWords = held; }
    // The qualified name reaches the free function; without it the override would call itself.
    void recordOrPlayMovieFrame() override { tavro::recordOrPlayMovieFrame(); }
    void stopMovie() override { tavro::stopMovie(); }

    void hold(const Frames& input) {
        for (const JoypadWords& pads : input) {
            held = pads;
            runFrames(1);
        }
    }

    // Starts from whatever state the machine is in and leaves it advanced by one frame for each
    // input. With no input, the file ends where the records would begin.
    Bytes record(const Frames& input) {
        EXPECT_TRUE(startMovieRecording(file));
        hold(input);
        EXPECT_TRUE(tavro::stopMovie());
        return read("film");
    }

    bool startPlaying(ByteView movie) {
        write("film", movie);
        // Cleared so that a message seen afterwards comes from this attempt.
        messageLine = {};
        return startMoviePlayback(file);
    }

    // What the game is given in each frame, until the first after the movie's end.
    Frames playBack(ByteView movie) {
        EXPECT_TRUE(startPlaying(movie));
        Frames seen;
        // The movie turns inactive in the frame that finds no further record, and that frame
        // already gets the real pads. Four records therefore give five elements, the last of them
        // live.
        while (session.movieActive()) {
            hold({live});
            seen.push_back(joypadWords);
        }
        return seen;
    }

    [[nodiscard]] std::size_t framesOffset() const { return stateLength + 16 + sramBytes; }

    const std::string file = path("film");
    std::size_t stateLength = 0;
    JoypadWords held{};
};

TEST_F(Movie, TheFileIsAStateAHeaderTheSramAndARecordForEachFrame) {
    // These two values must turn up in the header, the 59 as four bytes from offset 3 and the flag
    // as the 2 at offset 7.
    timerExtraStepCount = 59;
    schedulerFlags = SchedulerFlag::soundInterleaved;
    sram[0] = 0x11;
    sram[sramBytes - 1] = 0x22;

    Bytes expected = captureState();
    expected.insert(expected.end(), {1, '.', 1, 59, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0x11});
    expected.insert(expected.end(), sramBytes - 2, 0xFF);
    // After the last SRAM byte come the records. A 1 repeats the input of the frame before, and
    // the first frame counts as a repeat of idle pads. A 0 is followed by five words of four
    // bytes, low byte first: 0x01020304 is stored as 4, 3, 2, 1.
    expected.insert(expected.end(), {0x22, 1, 0, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 7, 6, 5, 1});
    // The last frame lets go of the buttons, which is a change: a 0 and 20 zero bytes.
    expected.insert(expected.end(), 21, 0);

    constexpr JoypadWords some{0x01020304, 0, 0, 0, 0x05060708};
    EXPECT_TRUE(record({none, some, some, none}) == expected);

    // Wiped so that the 0x11 found next can only have come from the file.
    sram[0] = 0;
    ASSERT_TRUE(startPlaying(expected));
    EXPECT_EQ(sram[0], 0x11);
    EXPECT_TRUE(sramNotOwnFlag);
    stopMovie();
    EXPECT_EQ(playBack(expected), (Frames{none, some, some, none, live}));
    EXPECT_EQ(messageLine.messageText(), "MOVIE FINISHED.");
}

TEST_F(Movie, FramesReachTheFileOnceASecondAndWhenAStateIsLoaded) {
    const Bytes state = captureState();
    ASSERT_TRUE(startMovieRecording(file));
    // The pads stay idle, so each frame adds one byte. After 59 frames nothing has been written,
    // after 119 only the first 60 have, and loading a state writes the other 59 and ends the
    // recording.
    runFrames(59);
    EXPECT_EQ(read("film").size(), framesOffset());
    runFrames(60);
    EXPECT_EQ(read("film").size(), framesOffset() + 60);
    ASSERT_TRUE(restoreState(state));
    EXPECT_EQ(read("film").size(), framesOffset() + 119);
    EXPECT_FALSE(session.movieActive());
}

TEST_F(Movie, OddEndings) {
    const Bytes opening = record({});
    const auto with = [&](const Bytes& records) {
        Bytes movie = opening;
        movie.insert(movie.end(), records.begin(), records.end());
        return movie;
    };
    EXPECT_EQ(playBack(opening), Frames{live});
    // A record cut short after two of its 20 bytes is filled up with zeros: 7 and 6 become 0x0607.
    EXPECT_EQ(playBack(with({0, 7, 6})), (Frames{{0x0607}, live}));
    // The 2 is no known record, so the movie ends there without a message and the 1 behind it is
    // not played.
    EXPECT_EQ(playBack(with({1, 2, 1})), (Frames{none, live}));
    EXPECT_EQ(messageLine.messageText(), "");
}

TEST_F(Movie, TheSchedulerFieldsCountOnlyWhenTheHeaderSaysSo) {
    Bytes movie = record({});
    // Offset 3 begins the step count and offset 7 holds the flags. They apply as long as the byte
    // at offset 2 is 1.
    movie[stateLength + 3] = 17;
    movie[stateLength + 7] = 1;
    ASSERT_TRUE(startPlaying(movie));
    EXPECT_EQ(timerExtraStepCount, 17u);
    EXPECT_EQ(schedulerFlags, 1);

    stopMovie();
    // With a 2 here the fields are passed over: the 200, which would be out of range, is neither
    // refused nor used, and the flags become 3 although the file says 1.
    movie[stateLength + 2] = 2;
    movie[stateLength + 3] = 200;
    ASSERT_TRUE(startPlaying(movie));
    EXPECT_EQ(timerExtraStepCount, 17u);
    EXPECT_EQ(schedulerFlags, 3);
}

TEST_F(Movie, ARefusedOneChangesNothing) {
    const Bytes good = record({});
    // Moves the game on from the movie's opening, so that a state loaded before the refusal would
    // show up as a difference.
    hold({live, none, none});
    const Bytes before = captureState(), sramBefore(sram.begin(), sram.end());
    const auto expectRefusal = [&](ByteView movie, std::string_view message) {
        EXPECT_FALSE(startPlaying(movie));
        EXPECT_EQ(messageLine.messageText(), message);
        EXPECT_TRUE(captureState() == before && std::ranges::equal(sram, sramBefore));
        EXPECT_FALSE(session.movieActive() || sramNotOwnFlag);
    };
    const auto changed = [&](std::size_t headerOffset, u8 value) {
        Bytes movie = good;
        movie[stateLength + headerOffset] = value;
        return movie;
    };

    // An empty file, then files one byte short of a whole state, a whole header and a whole SRAM.
    for (const std::size_t length : {std::size_t{0}, stateLength - 1, stateLength + 15, framesOffset() - 1})
        expectRefusal(ByteView(good).first(length), "UNABLE TO LOAD MOVIE.");
    // The step count may be 59 at most, and the flags 3 at most.
    expectRefusal(changed(3, 60), "UNABLE TO LOAD MOVIE.");
    expectRefusal(changed(7, 4), "UNABLE TO LOAD MOVIE.");
    // The sound byte must agree with the option, and the message names the setting that the movie
    // needs.
    expectRefusal(changed(0, 0), "DOIT LANCER SANS LE SON.");
    options.soundEnabled = false;
    expectRefusal(good, "DOIT LANCER AVEC LE SON");

    options.soundEnabled = true;
    session.linkState = LinkState::linked;
    // While linked, playback is refused silently, whereas recording says why and creates no file.
    expectRefusal(good, "");
    EXPECT_FALSE(startMovieRecording(path("other")));
    EXPECT_FALSE(exists("other"));
    EXPECT_EQ(messageLine.messageText(), "PAS DE FILM EN LIAISON.");

    session.linkState = LinkState::idle;
    messageLine = {};
    // The refused recording left no such file, and a missing file gives no message.
    EXPECT_FALSE(startMoviePlayback(path("other")));
    EXPECT_EQ(messageLine.messageText(), "");
}

// The window's record button goes as far as the refusal, which tells why.
class MovieWindowWhileLinked : public gui::Desk {};

TEST_F(MovieWindowWhileLinked, SaysWhyItRecordsNothing) {
    constexpr gui::Point recordButton{20, 38};
    gui::registerWindow(gui::WindowId::movie, movieWindow());
    session.enterGuiFlag = false;
    session.linkState = LinkState::linked;
    messageLine = {};
    open(gui::WindowId::movie);
    click(recordButton);
    EXPECT_EQ(messageLine.messageText(), "PAS DE FILM EN LIAISON.");
    EXPECT_FALSE(session.movieActive());
    // The session outlives this test, and later ones must not find it linked.
    session.linkState = LinkState::idle;
}

TEST_F(Movie, AFailedWriteEndsTheRecordingWithAMessage) {
    ASSERT_TRUE(startMovieRecording(file));
    platform::refuse(platform::Service::fileWrite);
    // Records are first written in the 60th frame, so the refusal comes to light only then.
    runFrames(60);
    EXPECT_FALSE(session.movieActive());
    EXPECT_EQ(messageLine.messageText(), "UNABLE TO SAVE MOVIE.");

    // A start that fails must not cut or replace what is already there.
    EXPECT_FALSE(startMovieRecording(file));
    EXPECT_EQ(read("film").size(), framesOffset()) << "the old file stays";
}

TEST_F(Movie, RandomFilesAreHarmless) {
    const Bytes good = record({live, none});
    // The fixed seed gives the same files in each run.
    std::mt19937 random(12);
    int played = 0;
    for (int round = 0; round < 60; ++round) {
        Bytes movie = good;
        // A record with new input takes 21 bytes, so a 0 at each 21st keeps the added ones well
        // formed and lets playback get into them.
        for (int byte = 0; byte < 200; ++byte)
            movie.push_back(byte % 21 == 0 ? 0 : random());
        // Damages one byte near the front, one anywhere in the state, and one in the header or the
        // first 24 bytes of the SRAM.
        for (const std::size_t place : {random() % 700, random() % stateLength, stateLength + random() % 40})
            movie[place] = static_cast<u8>(random());
        if (round % 4 == 0)
            movie.resize(random() % movie.size());
        if (startPlaying(movie)) {
            ++played;
            runFrames(5);
        }
        stopMovie();
    }
    // Guards against a test in which nearly all files are refused at the start and playback is
    // hardly tried.
    EXPECT_GT(played, 10);
}

// A program that adds up what it reads at random registers and chip addresses, and writes the sum to others.
Bytes meddlingImage(u8 chipType, std::mt19937& random) {
    // Each pair is a first address and the number of addresses from there on.
    constexpr std::pair<u32, u32> areas[] = {
        {0x2100, 0x44}, {0x2134, 0x10}, {0x2200, 0x60}, {0x2300, 0x10}, {0x3000, 0x40}, {0x4016, 2},
        {0x4200, 0x0B}, {0x420C, 0x14}, {0x4300, 0x20}, {0x4800, 8},    {0x7F40, 0x50}, {0x3F8000, 1},
        {0x400000, 4},  {0x430000, 4},  {0x700000, 4},  {0x730000, 4},  {0x780000, 4},  {0xC00000, 4}};
    // Both transfers use long addresses, so the program need not set a data bank.
    constexpr u8 adcLong = 0x6F, staLong = 0x8F, sep = 0xE2, rep = 0xC2;
    // REP can widen the accumulator only in native mode, hence the switch. The jump at the end
    // goes back to $8002, just past these two bytes.
    Bytes program{0x18, 0xFB}; // CLC, XCE
    const auto emit = [&](u8 opcode, u32 address) {
        program.insert(program.end(), {opcode, lowByte(address), highByte(address), lowByte(address >> 16)});
    };
    for (u32 step = 0; step < 1500; ++step) {
        // Three steps in four work with a narrow accumulator, the rest with a wide one.
        program.insert(program.end(), {random() % 4 ? sep : rep, 0x20});
        for (const u8 opcode : {adcLong, staLong}) {
            const auto [first, count] = areas[random() % std::size(areas)];
            emit(opcode, first + random() % count);
        }
        // Leaves each step's sum in work RAM, where a value that was read differently remains
        // visible when the states are compared.
        emit(staLong, 0x7F0000 + step);
    }
    program.insert(program.end(), {0x4C, 0x02, 0x80}); // JMP $8002

    Bytes image = restlessImage(chipType);
    // The program takes 2 + 1500 * 14 + 3 = 21005 bytes, which stays below this offset.
    constexpr std::size_t returnFromInterrupt = 0x7000;
    std::ranges::copy(program, image.begin());
    image[returnFromInterrupt] = 0x40;
    // Sends the interrupt vectors to the RTI at $F000, and only the reset vector at 0x7FFC to the
    // program.
    for (std::size_t vector = 0x7FE4; vector < 0x8000; vector += 2)
        store16(&image[vector], vector == 0x7FFC ? 0x8000 : 0x8000 + returnFromInterrupt);
    return image;
}

// This is what finds state that sways the game and that neither the file nor forgetUnsavedState() takes care of.
TEST_F(Movie, AMeddlingProgramReplaysAfterAnotherHistory) {
    std::mt19937 random(3);
    for (int round = 0; round < 18; ++round) {
        constexpr u8 chipTypes[] = {0x02, 0x15, 0x35, 0x03, 0xF3, 0x43};
        const u8 chipType = chipTypes[round % std::size(chipTypes)];
        const Bytes image = meddlingImage(chipType, random);
        const auto input = [&] { return JoypadWords{static_cast<u32>(random()), static_cast<u32>(random())}; };

        held = input();
        insert(image);
        scheduler.soundRunning = true;
        runFrames(2);
        // Saved just before recording starts, because the state in the movie lacks these parts of
        // the chips' memory.
        const Bytes unsavedRam(chipRam.begin() + savedChipRamSize, chipRam.end());
        const Bytes unsavedC4Ram(c4Ram.begin(), c4Ram.end());
        const Bytes movie = record({input(), input(), input()});
        const Bytes recorded = captureState();

        // Two frames of other input give the machine a different past before it plays the movie.
        hold({input(), input()});
        // Put back by hand, or the runs would differ through memory that a movie is not meant to
        // carry.
        std::ranges::copy(unsavedRam, &chipRam[savedChipRamSize]); // a movie has no room for them
        std::ranges::copy(unsavedC4Ram, c4Ram.begin());
        ASSERT_TRUE(startPlaying(movie));
        runFrames(3);
        const Bytes played = captureState();
        // The offset of the first difference leads to the part of the state that went astray.
        EXPECT_TRUE(played == recorded) << "round " << round << ", chip " << int{chipType} << ", offset "
                                        << std::ranges::mismatch(played, recorded).in1 - played.begin();
    }
}

// The cartridges cannot bring these about.

TEST_F(Movie, PlaybackTakesTheSoundTimingThatTheRecordedGameHadReached) {
    soundCpuStepRatio = 81;
    const Bytes movie = record({});
    // Powers on again between recording and playing, so that the checks do not look at the very
    // run that was recorded.
    start(restlessImage());
    ASSERT_TRUE(startPlaying(movie));
    EXPECT_EQ(stallDetector.stallWatchFrames, 0u);
    EXPECT_TRUE(stallDetector.stallIgnoreBootRomSwitch);
    // After this write the ratio must be 69, not the 81 that was set before the recording.
    writeRegister(0x420D, {0}); // MEMSEL
    EXPECT_EQ(soundCpuStepRatio, 69u);
}

TEST_F(Movie, SavingAStateMeanwhileDoesNotWakeAWaitingSa1) {
    start(restlessImage(0x35));
    ASSERT_TRUE(startMovieRecording(file));
    sa1Waits.sa1IdleSkipFlag = true;
    // Only the side effect matters here. If saving woke the chip, a recorded run would differ from
    // its playback, where nobody saves at that moment.
    std::ignore = captureState();
    EXPECT_TRUE(sa1Waits.sa1IdleSkipFlag);
}

// The C4's RAM is in no state at all, and lives from the power-on to the end of the run.
TEST_F(Movie, StartingErasesNothingThatTheGameKeepsInChipRam) {
    // Each chip type is paired with a byte of its memory that a movie does not carry.
    const std::pair<u8, u8*> chips[] = {{0x15, &chipRam.back()}, {0x35, &chipRam.back()}, {0xF3, &c4Ram[0x1A00]}};
    for (const auto& [chipType, kept] : chips) {
        start(restlessImage(chipType));
        *kept = 0x5A;
        ASSERT_TRUE(startMovieRecording(file));
        EXPECT_EQ(*kept, 0x5A) << "recording, chip " << int{chipType};
        ASSERT_TRUE(tavro::stopMovie());
        *kept = 0xA5;
        // The byte was 0x5A while recording and is 0xA5 now, so playback may neither clear it nor
        // bring back the older value.
        ASSERT_TRUE(startPlaying(read("film")));
        EXPECT_EQ(*kept, 0xA5) << "playing, chip " << int{chipType};
    }
}

TEST_F(Movie, StartsWithNoSdd1TransferExpected) {
    start(restlessImage(0x43));
    const ReadByteHandler plain = bankReadByteTable[0xC0];
    writeRegister(0x4801, {1});
    // Makes sure that the register write really exchanged the bank's read handler; otherwise the
    // last check would prove nothing.
    ASSERT_NE(bankReadByteTable[0xC0], plain);
    ASSERT_TRUE(startMovieRecording(file));
    EXPECT_EQ(bankReadByteTable[0xC0], plain);
}

// Link play rests on this, as a movie rests on its state.
TEST_F(Movie, ALinkGameRunsAlikeWhateverWasPlayedBefore) {
    const auto run = [this](u8 chipType, int frames) {
        // The previous run ends with A held, which must not reach the opening frames of this one.
        held = none;
        // The cartridge has to be inserted while linked, since that is the start under test.
        session.linkState = LinkState::linked;
        insert(restlessImage(chipType));
        session.linkState = LinkState::idle; // there is no peer to end the run
        scheduler.soundRunning = true;
        runFrames(30);
        hold({live, {Joypad::a}});
        runFrames(frames);
        return captureState();
    };
    for (const u8 chipType : {0x02, 0x15, 0x35, 0x03, 0xF3}) {
        const Bytes first = run(chipType, 7);
        // A longer run in between leaves different remains behind, and its own result is dropped.
        run(chipType, 12);
        const Bytes second = run(chipType, 7);
        const auto difference = std::ranges::mismatch(first, second).in1;
        EXPECT_TRUE(first == second) << "chip " << int{chipType} << ", offset " << difference - first.begin();
    }
}

} // namespace
} // namespace tavro::test
