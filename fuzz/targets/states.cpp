// A state or a movie of a running meddler is damaged and loaded. The changes aim at registers: RAM is nearly all of
// the file, and any byte is as good as another there.
#include "chips/sa1/sa1.h"
#include "chips/superfx/superfx.h"
#include "core/cartridge.h"
#include "core/state.h"
#include "fuzz/meddler.h"
#include "fuzz/scene.h"
#include "fuzz/target.h"
#include "gui/session.h"
#include "shell/saves/save_state.h"
#include "sound/state.h"
#include "tools/movie/movie.h"
#include "tools/movie/movie_file.h"

namespace tavro::fuzz {
namespace {

// Masks over one flags byte, which give random input different odds. keepAcceptable counts when
// either of its bits is set, three values in four; olderLayout and cutShort need all their bits,
// one value in four and one in eight.
enum Flag : u8 { keepAcceptable = 0x03, noisyMemory = 0x04, olderLayout = 0x18, cutShort = 0xE0 };

constexpr std::size_t commandsSize = 90;

// Where the blocks of a state with sound begin.
constexpr std::size_t cpuStart = 28;
constexpr std::size_t interleaveStart = cpuStart + cpuStateSize;
constexpr std::size_t ioStart = interleaveStart + interleaveStateSize;
constexpr std::size_t workRamStart = ioStart + ioStateSize;
constexpr std::size_t vramStart = workRamStart + workRamSize;
constexpr std::size_t soundStart = vramStart + bankSize;
constexpr std::size_t mixerStart = soundStart + soundCpuStateLength;
constexpr std::size_t dspStart = mixerStart + soundStateLength;
constexpr std::size_t chipStart = soundStart + soundStateSize;

std::vector<Region> registerRegions() {
    constexpr std::size_t registersBeforeTables = 464;
    // Ranges overlap and repeat: the first 464 bytes of the I/O block stand here twice, and again
    // inside both entries for the whole block. The 16 bytes at 0xF0 of the sound RAM are the sound
    // CPU's hardware registers.
    std::vector<Region> regions{{0, ioStart},
                                {cpuStart, cpuStateSize},
                                {ioStart, registersBeforeTables},
                                {ioStart, registersBeforeTables},
                                {ioStart, ioStateSize},
                                {ioStart, ioStateSize},
                                {soundStart + 0xF0, 16},
                                {soundStart + bankSize, 128},
                                {mixerStart, soundStateLength},
                                {mixerStart + 0x90, 8}, // which voices sound
                                {dspStart, 128}};
    // Which chip ranges apply depends on the loaded cartridge, so the list is built while the game
    // is in. The Super FX registers lie behind its saved RAM; the SA-1 block is taken from its
    // start.
    if (cartridge.superFxPresent)
        regions.insert(regions.end(),
                       {{chipStart + savedChipRamSize, superFxStateSize}, {chipStart + savedChipRamSize, 180}});
    if (cartridge.sa1Present)
        regions.insert(regions.end(), {{chipStart, sa1StateSize}, {chipStart, 256}});
    return regions;
}

// Works from the back of the file to the front, since each erase or insert shifts what follows it
// and the offsets describe the current layout. For the same reason it has to come after the
// damage.
void convertToOlderLayout(Bytes& file) {
    const auto erase = [&](std::size_t start, std::size_t size) {
        file.erase(file.begin() + start, file.begin() + start + size);
    };
    constexpr std::size_t halfOfThePositions = 32;
    // Together with the next erase this shortens the mixer block to olderSoundStateLength: the 32
    // bytes subtracted here are the ones removed there.
    erase(dspStart - 8, soundStateLength - olderSoundStateLength - halfOfThePositions);
    erase(mixerStart + 0x20, halfOfThePositions);
    file.insert(file.begin() + soundStart, cartridge.sramSize, 0);
    erase(interleaveStart, interleaveStateSize);
    // Lowered instead of set, so damage already done to this byte carries over; 0 wraps to 255.
    --file[cpuStart - 1];
}

void damageState(Bytes& file, u8 flags, ByteView changes, std::span<const Region> regions) {
    if (flags & noisyMemory) {
        tile(ByteSpan(file).subspan(vramStart, bankSize), changes);
        tile(ByteSpan(file).subspan(soundStart, bankSize), changes); // which the sound CPU then runs
    }
    // With both low bits clear, any damage stands. The test covers the damage alone: the
    // conversion and the cut come later.
    const auto acceptable = [flags](ByteView state) { return !(flags & keepAcceptable) || checkState(state); };
    damage(file, regions, changes, acceptable);
    if ((flags & olderLayout) == olderLayout)
        convertToOlderLayout(file);
    // Keeps word / 65536 of the file: 0x8000 leaves half of it and 0 nothing. The new reader
    // starts at the first change again, so these bytes have served the damage too.
    if ((flags & cutShort) == cutShort)
        file.resize(file.size() * Input(changes).word() >> 16);
}

// Returns the flags.
u8 startMeddler(Scene& scene, Input& input) {
    scene.setUp(input);
    const u8 kind = input.byte();
    const u8 flags = input.byte();
    const ByteView commands = input.take(commandsSize);
    // The rest is read through a copy, so the caller's input stays where it is and the same bytes
    // serve again as the changes.
    scene.folder.write("game.smc", makeMeddler(kind, commands, Input(input).rest()));
    scene.wait(2);
    return flags;
}

Seeds stateSeeds() {
    Seeds seeds;
    for (unsigned series = 0; series < 2 * cartridgeKindCount; ++series) {
        // Each kind gets a short seed and a long one: series equal to cartridgeKindCount is kind 0
        // again, with 1500 bytes.
        seeds.push_back(noise(series < cartridgeKindCount ? 250 : 1500, series));
        seeds.back()[Scene::setUpSize] = series % cartridgeKindCount;
    }
    return seeds;
}

// What was loaded runs, and is saved again.
void playState(Scene& scene, Input input) {
    const u8 flags = startMeddler(scene, input);
    scene.inGui([&] {
        Bytes file = captureState();
        damageState(file, flags, input.rest(), registerRegions());
        scene.folder.write("game.tst", file);
        // A refused file is no failure, but one that loads must leave a machine whose own state
        // passes checkState.
        if (readSaveState(scene.folder.path("game.tst")) && !checkState(captureState()))
            fail("a state that was accepted is saved as one that is refused");
        gui::requestReturnToGame();
    });
    scene.wait(4).press(scene.settings.keySaveState).play({"game.smc"});
}

// Each begins with frames of both kinds.
Seeds movieSeeds() {
    Seeds seeds = stateSeeds();
    for (Bytes& seed : seeds) {
        const Bytes frames = Bytes{1, 0} + noise(sizeof(StoredPads), seed.size()) + Bytes{1, 0, 0xFF};
        seed.insert(seed.begin(), frames.begin(), frames.end());
        // Inserted last to stand first: playMovie reads this length, takes that many bytes, and
        // hands startMeddler the seed as stateSeeds made it.
        seed.insert(seed.begin(), static_cast<u8>(frames.size()));
    }
    return seeds;
}

void playMovie(Scene& scene, Input input) {
    const ByteView frames = input.take(input.byte());
    const u8 flags = startMeddler(scene, input);
    scene.inGui([&] {
        const std::string path = movieFilePath(0);
        if (!startMovieRecording(path) || !stopMovie())
            fail("a running game cannot be recorded");
        Bytes file = scene.folder.read(path) + frames;
        // The header lies right behind the state, at the length that checkState reports. It is
        // found and damaged first, because damageState may move it or cut it off.
        const Region header{checkState(file)->length, MovieHeader::storedSize};
        damage(file, {&header, 1}, input.take(4));
        damageState(file, flags, input.rest(), registerRegions());
        scene.folder.write(path, file);
        startMoviePlayback(path);
        gui::openGuiWindow(gui::WindowId::movie);
        gui::requestReturnToGame();
    });
    scene.wait(6).play({"game.smc"});
}

} // namespace

const Target stateTarget{"state", stateSeeds, playState};
const Target movieTarget{"movie", movieSeeds, playMovie};

} // namespace tavro::fuzz
