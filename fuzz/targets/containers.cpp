// What a cartridge comes wrapped in: a ZIP archive, and an IPS patch.
#include "base/text.h"
#include "fuzz/meddler.h"
#include "fuzz/scene.h"
#include "fuzz/target.h"
#include "support/rom_files.h"

namespace tavro::fuzz {
namespace {

// An archive's input is a line for each entry, the kind of its contents and then its name; after a zero come changes
// to the finished file. So the sizes and CRCs are right until a change hits one.
Seeds zipSeeds() {
    Seeds seeds;
    for (const std::string_view entries :
         {"Rgame.smc", "Tread.me\nHGAME.SFC\nPGAME.IPS", "RgameA.smc\nRgameB.smc", "Rg.1\nHg.2\nRg.3\nPg.ips",
          "Tin/\nRin\\deep/a.smc\nRa.fig\nRa.fig", "R../out.smc\nR/out.smc\nRC:\\out.smc\nRin/../../out.smc\nR./b.swc",
          "Tinner.zip", "Ta\nRa/b.smc\nT\nT.\nR.smc"}) {
        for (const u8 changes : {0, 1, 3}) {
            const u8 compress = seeds.size() % 2;
            seeds.push_back(Bytes{compress} + bytesOf(entries) + Bytes{0} + noise(4 * changes, seeds.size()));
        }
    }
    return seeds;
}

Bytes entryContents(u8 kind, ByteView name) {
    switch (kind) {
    case 'R': return test::makeRom({.blocks = 1});
    case 'H': return test::withCopierHeader(test::makeRom({.hiRom = true, .blocks = 2}));
    case 'P': return test::makePatch(0x7FC0, 'P');
    default: return {name.begin(), name.end()};
    }
}

std::vector<test::ArchiveEntry> readEntries(Input& input) {
    constexpr std::size_t mostEntries = 12;
    std::vector<test::ArchiveEntry> entries;
    for (u8 last = '\n'; last != 0 && entries.size() < mostEntries;) {
        const u8 kind = input.byte();
        std::string name;
        while ((last = input.byte()) != 0 && last != '\n')
            name += static_cast<char>(last);
        entries.push_back({name, entryContents(kind, bytesOf(name))});
    }
    return entries;
}

// Each record of the format begins with "PK".
std::vector<Region> findRecords(ByteView archive) {
    constexpr std::size_t longestFixedPart = 46;
    std::vector<Region> records;
    for (std::size_t at = 0; (at = textOf(archive).find("PK", at)) != std::string_view::npos; ++at)
        records.push_back({at, longestFixedPart});
    return records;
}

void playZip(Scene& scene, Input input) {
    const test::TemporaryFolder& folder = scene.folder;
    const bool compress = input.byte() % 2;
    test::writeArchive(folder.path("game.zip"), readEntries(input), compress);
    Bytes archive = folder.read("game.zip");
    damage(archive, findRecords(archive), input.rest());
    folder.write("game.zip", archive);

    scene.wait(1).play({"game.zip"});
    for (const std::string& name : folder.list()) {
        if (name != "config" && name != "game.zip" && name != "game.SRM")
            fail("the archive left a file behind: " + name);
    }
}

Seeds ipsSeeds() {
    const Bytes records[] = {
        {0x00, 0x7F, 0xD6, 0x00, 0x03, 0x35, 0x0D, 0x07},             // the header
        {0x00, 0x7F, 0xFC, 0x00, 0x02, 0x00, 0xC0},                   // the reset vector
        {0x00, 0x01, 0xFE, 0x00, 0x04, 0xEA, 0xEA, 0xEA, 0xEA},       // across a copier header's end
        {0x00, 0x10, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00},             // a run
        {0x5F, 0xFF, 0xFE, 0x00, 0x00, 0xFF, 0xFF, 0x55},             // over the end of the buffer
        {0xFF, 0xFF, 0xFF, 0x00, 0x02, 0x01, 0x02, 0x00, 0x00, 0x00}, // far beyond it, then cut short
    };
    Seeds seeds;
    for (const Bytes& record : records) {
        for (const u8 copierHeader : {0, 1})
            seeds.push_back(Bytes{copierHeader} + bytesOf("PATCH") + record + bytesOf("EOF"));
    }
    return seeds;
}

void playIps(Scene& scene, Input input) {
    const Bytes image = makeQuietGame();
    scene.folder.write("game.smc", input.byte() % 2 ? test::withCopierHeader(image) : image);
    scene.folder.write("game.ips", input.rest());
    scene.wait(2).play({"game.smc"});
}

} // namespace

const Target zipTarget{"zip", zipSeeds, playZip};
const Target ipsTarget{"ips", ipsSeeds, playIps};

} // namespace tavro::fuzz
