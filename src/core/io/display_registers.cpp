// The registers that say how the picture is put together. Each handler leaves its value ready for the renderers.
#include "core/io/display_registers.h"

#include "core/io/console_registers.h"

namespace tavro {
namespace {

// The field is a template argument, so each register stored as it comes gets a handler of its own
// without looking at the address.
template <u8 IoStateBlock::*field>
void storeByte(u16, u8 value) {
    io.*field = value;
}

// A 16-bit register written a byte at a time: each write pushes the high byte down.
template <class Word>
void latch(Word& word, u8 value) {
    // The low byte is written first: 0x34 and then 0x12 give 0x1234. After the first write alone,
    // 0x34 is still in the high half.
    word = static_cast<Word>(makeWord(highByte(word), value));
}

void writeInidisp(u16, u8 value) {
    io.screenBrightness = value & 0x0F;
    io.forcedBlank = value & 0x80;
}

// Many games write it in every frame; only a change is worth new sprite lists.
void writeObsel(u16, u8 value) {
    // A value equal to noObsel is worked through even when it matches, so that the marker in
    // lastObsel cannot pass for an earlier write.
    if (value == io.lastObsel && value != IoState::noObsel)
        return;
    // Must come before the new sizes are stored, as the lines already passed are counted with the
    // old ones.
    bringSpriteOverflowUpToDate();
    io.lastObsel = value;
    io.objNameBase = (value & 3) * 0x4000;
    // The select base is relative to the name base: 0x0A gives 0x8000 and then 0xA000.
    io.objNameSelectBase = io.objNameBase + (value >> 3 & 3) * 0x2000;

    const SpriteSizes& sizes = spriteSizes[value >> 5];
    io.objSmallTileCount = sizes.smallTileCount;
    io.objLargeTileCount = sizes.largeTileCount;
    io.objSmallTilesPerSide = sizes.smallTilesPerSide;
    io.objLargeTilesPerSide = sizes.largeTilesPerSide;
    io.objSmallRowSkip = spriteRowSkip(sizes.smallTilesPerSide);
    io.objLargeRowSkip = spriteRowSkip(sizes.largeTilesPerSide);
    io.oamAddressWritten = true;
}

void writeBgmode(u16, u8 value) {
    io.bgMode = value & 7;
    io.bg3Priority = value & 8;
    io.bgTileSizeBits = value >> 4;
    // Works from bgTileSizeBits, so it has to follow the store above.
    unpackBgTileSizes();
}

void writeMosaic(u16, u8 value) {
    io.mosaicEnable = value & 0x0F;
    io.mosaicSize = value >> 4;
}

void writeBgMap(u16 address, u8 value) {
    const unsigned bg = address - 0x2107;
    const u16 base = (value >> 2) * tileMapBytes;
    const u16 right = value & 1 ? tileMapBytes : 0;
    // The lower maps come after the whole upper row, which is two maps long when bit 0 is set and
    // one otherwise. Without bit 1 the offset is 0, and the lower quadrants repeat the upper ones.
    const u16 lower = value & 2 ? tileMapBytes + right : 0;
    io.bgMapSize[bg] = value & 3;
    io.bgMapRightOffset[bg] = right;
    io.bgMapLowerOffset[bg] = lower;
    // In the quadrant number bit 0 means right and bit 1 means lower. A single map gives all four
    // the same base.
    io.bgMapQuadrantBase[0][bg] = base;
    io.bgMapQuadrantBase[1][bg] = base + right;
    io.bgMapQuadrantBase[2][bg] = base + lower;
    io.bgMapQuadrantBase[3][bg] = base + right + lower;
}

void writeBgCharBases(u16 address, u8 value) {
    // Each register serves two backgrounds, the lower one in its low nibble: 0x52 written to $210C
    // gives index 2 two units and index 3 five.
    const unsigned bg = 2 * (address - 0x210B);
    io.bgCharBase[bg] = (value & 0x0F) * bgCharBaseUnit;
    io.bgCharBase[bg + 1] = (value >> 4) * bgCharBaseUnit;
}

void writeBgScroll(u16 address, u8 value) {
    const unsigned index = address - 0x210D;
    // Even offsets are horizontal and odd ones vertical: $2110 is index 3, the vertical scroll of
    // background 1, counting from 0.
    latch((index % 2 ? io.bgVScroll : io.bgHScroll)[index / 2], value);
}

template <i16 Mode7Matrix::*element>
void writeMode7(u16, u8 value) {
    latch(io.mode7Matrix.*element, value);
    // Decided at compile time: only the handlers of a and b mark the product as stale, and they do
    // so at each of the two byte writes.
    if constexpr (element == &Mode7Matrix::a || element == &Mode7Matrix::b)
        io.mode7ProductDirty = true;
}

void writeWindowSelect(u16 address, u8 value) {
    // Two layers to a register, as with the character bases: $2125 fills entries 4 and 5.
    const unsigned layer = 2 * (address - 0x2123);
    io.windowSelect[layer] = value & 0x0F;
    io.windowSelect[layer + 1] = value >> 4;
}

void writeWindowPosition(u16 address, u8 value) { io.windowPositions[address - 0x2126] = value; }
void writeWindowLogic(u16 address, u8 value) { io.windowLogic[address - 0x212A] = value; }

void writeColdata(u16, u8 value) {
    const u8 intensity = value & 0x1F;
    // The top three bits choose which components take the intensity, in any combination. 0xE0
    // clears all three, and a value with none of these bits changes nothing.
    if (value & 0x20)
        io.fixedColour.red = intensity;
    if (value & 0x40)
        io.fixedColour.green = intensity;
    if (value & 0x80)
        io.fixedColour.blue = intensity;
}

void writeSetini(u16, u8 value) {
    bringSpriteOverflowUpToDate(); // the last line of the picture may change
    const bool overscan = value & 0x04;
    // Tests the old last line, so it must stay ahead of the assignment below. The flag is raised
    // only when overscan goes from on to off, and nothing here lowers it.
    if (!overscan && io.lastVisibleLine == overscanLastLine)
        io.overscanEndedFlag = true;
    io.screenSettings = value;
    io.lastVisibleLine = overscan ? overscanLastLine : normalLastLine;
}

} // namespace

// Spreads the packed bits into one entry per background: 5 marks backgrounds 0 and 2 as large. It
// reads nothing but bgTileSizeBits and can be repeated at will.
void unpackBgTileSizes() {
    for (unsigned bg = 0; bg < backgroundCount; ++bg)
        io.bgLargeTiles[bg] = io.bgTileSizeBits >> bg & 1;
}

void installDisplayWriteHandlers() {
    ioWriteTable[0x2100] = writeInidisp;
    ioWriteTable[0x2101] = writeObsel;
    ioWriteTable[0x2105] = writeBgmode;
    ioWriteTable[0x2106] = writeMosaic;
    // A handler installed over a range finds its index by subtracting the range's first address,
    // so the bounds here and the constant in the handler must change together.
    ioWriteTable.install(0x2107, 0x210A, writeBgMap);       // BG1SC-BG4SC
    ioWriteTable.install(0x210B, 0x210C, writeBgCharBases); // BG12NBA, BG34NBA
    ioWriteTable.install(0x210D, 0x2114, writeBgScroll);    // BG1HOFS-BG4VOFS
    ioWriteTable[0x211A] = storeByte<&IoStateBlock::mode7Settings>;
    ioWriteTable[0x211B] = writeMode7<&Mode7Matrix::a>;
    ioWriteTable[0x211C] = writeMode7<&Mode7Matrix::b>;
    ioWriteTable[0x211D] = writeMode7<&Mode7Matrix::c>;
    ioWriteTable[0x211E] = writeMode7<&Mode7Matrix::d>;
    ioWriteTable[0x211F] = writeMode7<&Mode7Matrix::centreX>;
    ioWriteTable[0x2120] = writeMode7<&Mode7Matrix::centreY>;
    ioWriteTable.install(0x2123, 0x2125, writeWindowSelect);            // W12SEL, W34SEL, WOBJSEL
    ioWriteTable.install(0x2126, 0x2129, writeWindowPosition);          // WH0-WH3
    ioWriteTable.install(0x212A, 0x212B, writeWindowLogic);             // WBGLOG, WOBJLOG
    ioWriteTable[0x212C] = storeByte<&IoStateBlock::mainScreenLayers>;  // TM
    ioWriteTable[0x212D] = storeByte<&IoStateBlock::subScreenLayers>;   // TS
    ioWriteTable[0x212E] = storeByte<&IoStateBlock::mainWindowLayers>;  // TMW
    ioWriteTable[0x212F] = storeByte<&IoStateBlock::subWindowLayers>;   // TSW
    ioWriteTable[0x2130] = storeByte<&IoStateBlock::colourMathControl>; // CGWSEL
    ioWriteTable[0x2131] = storeByte<&IoStateBlock::colourMathSelect>;  // CGADSUB
    ioWriteTable[0x2132] = writeColdata;
    ioWriteTable[0x2133] = writeSetini;
}

} // namespace tavro
