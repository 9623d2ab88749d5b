/*
 * Answers the CPU's writes to the chip's RAM, and once a frame converts the object list there into
 * sprites. A byte write is stored first and then, if it hit the command register, run as a command
 * whose reply lands in the same RAM. The frame's conversion fills the line table, hides the chip's
 * share of the OAM image, and adds the objects that lie within the screen's range of the origin.
 */
#include "chips/c4/c4.h"

#include "base/little_endian.h"

#include <algorithm>

namespace tavro {
namespace {

// Places in the chip's RAM.
constexpr std::size_t oamHighTable = 0x200;
constexpr std::size_t objectList = 0x220;
constexpr std::size_t objectCount = 0x620;
constexpr std::size_t originX = 0x621;
constexpr std::size_t originY = 0x623;
constexpr std::size_t rampRows = 0x800;
constexpr std::size_t commandRegister = 0x1F4F;
constexpr std::size_t commandReply = 0x1F80;
constexpr std::size_t rampRowCount = 0x1F8A;
constexpr std::size_t rampRowSteps = 0x1F8C;

// Games send these two commands to see whether the chip is there.
constexpr u8 identifyCommand = 0x89;
constexpr u8 identity[] = {0x36, 0x43, 0x05};
constexpr u8 testPatternCommand = 0x5C;
constexpr u8 testPattern[] = {
    0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
    0xFF, 0xFF, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x00, 0x80, 0x00, 0xFF, 0x7F, 0x00, 0xFF, 0x7F,
    0xFF, 0x7F, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFE, 0x00, 0x01, 0x00, 0xFF, 0xFE, 0x00,
};

// Each row is a straight line of 256 values that starts in the middle of the byte's range.
void buildC4LineTable() {
    const unsigned requested = load16(&c4Ram[rampRowCount]);
    if (requested > 0x80)
        return;
    // Sixteen rows end at 0x1800, below the command register and the row settings.
    for (unsigned row = 0; row < std::min(requested, 16u); ++row) {
        const int step = static_cast<i8>(c4Ram[rampRowSteps + 3 * row]);
        // The sum stays within 16 bits for any signed step. With step 2, column 128 gives 0x8100
        // and so 0x81; with step -1, column 1 gives 0x7FFF and so 0x7F.
        for (int column = 0; column < 256; ++column)
            c4Ram[rampRows + 256 * row + column] = highByte(column * step + 0x8000);
    }
}

struct Sprite {
    u8 x, y, tile, attributes;
};

// The chip's share of the OAM image; the entries before it are the game's.
class OamImageWriter {
public:
    // Hiding every entry first means that those no object fills stay off the picture, with nothing
    // left from the last frame.
    OamImageWriter() {
        for (unsigned entry = firstEntry; entry < entryCount; ++entry)
            c4Ram[4 * entry + 1] = hiddenY;
    }

    void add(Sprite sprite, bool large) {
        if (next == entryCount)
            return;
        std::ranges::copy(std::array{sprite.x, sprite.y, sprite.tile, sprite.attributes}, &c4Ram[4 * next]);
        u8& highBits = c4Ram[oamHighTable + next / 4];
        // Four entries share a byte, two bits each, so the neighbours' bits must be kept. Entry 37
        // uses bits 2 and 3 of byte 0x209.
        const unsigned shift = 2 * (next % 4);
        highBits = (highBits & ~(3 << shift)) | (large ? 2 << shift : 0);
        ++next;
    }

private:
    static constexpr unsigned firstEntry = 32;
    static constexpr unsigned entryCount = 128;
    static constexpr u8 hiddenY = 0xE0;

    unsigned next = firstEntry;
};

// Places in an entry of the object list.
namespace C4ObjectEntry {
constexpr std::size_t x = 0, y = 2, attributes = 4, tile = 5, flips = 6, shape = 8;
constexpr std::size_t size = 16;
} // namespace C4ObjectEntry

// An object is one small sprite, or two large ones.
void convertObject(const u8* object, OamImageWriter& image) {
    namespace Entry = C4ObjectEntry;
    // The differences wrap, so one test also rejects objects left of or above the origin: 10 - 20
    // becomes 65526.
    const u16 x = load16(object + Entry::x) - load16(&c4Ram[originX]);
    const u16 y = load16(object + Entry::y) - load16(&c4Ram[originY]);
    if (x > 255 || y > 255)
        return;

    constexpr u8 flipBits = 0xC0, topPriority = 0x30, smallObject = 0x04;
    const u8 tile = object[Entry::tile];
    const u8 attributes = (object[Entry::flips] & flipBits) | (object[Entry::attributes] & ~flipBits) | topPriority;
    if (object[Entry::shape] & smallObject) {
        image.add({lowByte(x), lowByte(y), tile, attributes}, false);
    } else {
        // An object at (100, 80) with tile 0x10 becomes tile 0x13 at (97, 80) and tile 0x10 at
        // (100, 64).
        image.add({lowByte(x - 3), lowByte(y), lowByte(tile + 3), attributes}, true);
        image.add({lowByte(x), lowByte(y - 16), tile, attributes}, true);
    }
}

void writeC4Command(u8 command) {
    if (command == identifyCommand)
        std::ranges::copy(identity, &c4Ram[commandReply]);
    else if (command == testPatternCommand)
        std::ranges::copy(testPattern, c4Ram.begin());
}

} // namespace

u16 readWordC4(u16 address) { return makeWord(readByteC4(address), readByteC4(address + 1)); }

void writeByteC4(u16 address, u8 value) {
    const std::size_t offset = address % c4RamSize;
    c4Ram[offset] = value;
    if (offset == commandRegister)
        writeC4Command(value);
}

// Each half goes through the byte write, so either can reach the command register.
void writeWordC4(u16 address, u16 value) {
    writeByteC4(address, lowByte(value));
    writeByteC4(address + 1, highByte(value));
}

void initC4Interface() { std::ranges::fill(c4Ram, 0); }

void convertC4Objects() {
    buildC4LineTable();
    OamImageWriter image;
    // At 16 bytes each, 64 objects fill the list exactly up to the count at 0x620.
    const unsigned count = std::min<unsigned>(c4Ram[objectCount], 64);
    for (unsigned object = 0; object < count; ++object)
        convertObject(&c4Ram[objectList + C4ObjectEntry::size * object], image);
}

} // namespace tavro
