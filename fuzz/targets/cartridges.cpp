// A cartridge is loaded and run. `cartridge` is about its header, vectors and code; `registers` about what a program
// can do to the video, the sound and each chip.
#include "fuzz/meddler.h"
#include "fuzz/scene.h"
#include "fuzz/target.h"

#include <filesystem>

namespace tavro::fuzz {
namespace {

enum Flag : u8 { ownHeader = 0x01, copierHeader = 0x02, interleaved = 0x04, fromGui = 0x08, debugged = 0x30 };

// Every small cartridge that the build has made, without the filling behind its code.
Seeds cartridgeSeeds() {
    constexpr std::size_t mostCode = 3000;
    std::vector<std::string> names;
    for (const char* folder : {"cartridges", "bench"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(test::buildPath(folder))) {
            if (entry.path().extension() == ".smc" && entry.file_size() == blockSize)
                names.push_back(entry.path());
        }
    }
    std::ranges::sort(names);

    Seeds seeds;
    for (const std::string& name : names) {
        const Bytes image = test::readBuiltFile(name);
        ByteView code = ByteView(image).first(mostCode);
        while (!code.empty() && code.back() == 0xFF)
            code = code.first(code.size() - 1);
        seeds.push_back(noise(Scene::setUpSize, seeds.size()) + Bytes{ownHeader, 0, 0} +
                        ByteView(image).last(headerSize) + code);
    }
    for (u8 kind = 0; kind < cartridgeKindCount; ++kind) {
        seeds.push_back(noise(mostCode, kind));
        const u8 flags[] = {0, debugged, fromGui | copierHeader, interleaved};
        seeds.back()[Scene::setUpSize] = flags[kind % std::size(flags)];
        seeds.back()[Scene::setUpSize + 1] = kind;
    }
    return seeds;
}

// The code is repeated all through the image, so wherever a vector or a jump leads, it finds some.
void playCartridge(Scene& scene, Input input) {
    static constexpr std::size_t sizes[] = {4, 1, 2, 3, 4, 4, 4, 4, 5, 8, 16, 33, 65, 129, 192, 194};
    scene.setUp(input);
    const u8 flags = input.byte();
    const u8 kind = input.byte();
    const std::size_t blocks = input.oneOf(sizes);
    const ByteView header = input.take(headerSize);
    Bytes block(blockSize);
    tile(block, input.rest());
    std::ranges::copy(header, block.end() - headerSize);

    Bytes file((flags & copierHeader ? 512 : 0) + blocks * blockSize);
    tile(ByteSpan(file).last(blocks * blockSize), flags & ownHeader ? block : makeImage(kind, block));
    scene.folder.write("game.smc", file);

    std::vector<std::string> arguments{flags & interleaved ? "-i" : "-e"};
    if (flags & fromGui) {
        // The chooser shows the header's title, and Enter loads the only file.
        static constexpr u8 keys[] = {static_cast<u8>(gui::Navigation::enter)};
        scene.settings.fileListNameMode = FileListNameMode::headerTitles;
        scene.work(gui::WindowId::fileChooser, keys);
    } else if ((flags & debugged) == debugged) {
        arguments.insert(arguments.end(), {"-d", "game.smc"});
        scene.type(Key::t, 't').type(Key::digit9, '9').type(Key::digit9, '9').type(Key::enter, '\r').type(Key::f1);
    } else {
        arguments.push_back("game.smc");
    }
    scene.wait(6).play(arguments);
}

Seeds registersSeeds() {
    Seeds seeds;
    for (unsigned series = 0; series < 3 * cartridgeKindCount; ++series) {
        seeds.push_back(noise(150 << series / cartridgeKindCount * 2, series));
        seeds.back()[Scene::setUpSize] = series % cartridgeKindCount;
    }
    return seeds;
}

void playRegisters(Scene& scene, Input input) {
    scene.setUp(input);
    const u8 kind = input.byte();
    const ByteView commands = input.rest();
    scene.folder.write("game.smc", makeMeddler(kind, commands, commands));
    scene.wait(6).play({"game.smc"});
}

} // namespace

const Target cartridgeTarget{"cartridge", cartridgeSeeds, playCartridge};
const Target registersTarget{"registers", registersSeeds, playRegisters};

} // namespace tavro::fuzz
