// The register block of a save state. What the field list leaves out is reserved, and written as zeros.
#include "base/fields.h"
#include "core/io/display_registers.h"
#include "core/io/interrupt_lines.h"
#include "core/memory.h"
#include "core/state.h"

#include <algorithm>

namespace tavro {
namespace {

constexpr std::size_t forcedBlankOffset = 8; // stored as INIDISP's bit 7
constexpr std::size_t dmaRegistersOffset = 165;
constexpr std::size_t onesOffset = 456; // eight unused bytes of 1
// Where TIMEUP's flag was once copied while the I flag held its IRQ off. Kept so that states pass between versions
// with their IRQ still to come.
constexpr std::size_t irqPendingOffset = 2520;

// One list serves both directions: field is a FieldReader or a FieldWriter, and each call ties a
// byte offset to a member. The offsets are the format, so moving one misreads the states already
// saved, while the order of the calls does not matter. A member that grows must still end before
// the next offset in use.
void listVideoFields(auto field, auto& block) {
    field(6, block.screenBrightness);
    field(forcedBlankOffset, block.forcedBlank);
    field(9, block.objNameBase);
    field(13, block.objNameSelectBase);
    field(17, block.objSmallTileCount);
    field(18, block.objLargeTileCount);
    field(19, block.objSmallTilesPerSide);
    field(20, block.objSmallRowSkip);
    field(22, block.objLargeTilesPerSide);
    field(23, block.objLargeRowSkip);
    field(25, block.oamAddress);
    field(27, block.oamAddressReload);
    field(29, block.objPriorityRotationStart);
    field(30, block.bgMode);
    field(31, block.bg3Priority);
    field(32, block.bgTileSizeBits);
    field(33, block.mosaicEnable);
    field(34, block.mosaicSize);
    field(35, block.bgMapQuadrantBase);
    field(67, block.bgMapSize);
    field(71, block.bgCharBase);
    field(79, block.bgHScroll);
    field(89, block.bgVScroll);
    field(97, block.vramIncrement);
    field(99, block.vramIncrementAfterLow);
    field(100, block.vramReadPrefetched);
    field(101, block.vramAddress);
    field(105, block.cgramAddress);
    field(107, block.paletteChanged);
    field(108, block.mainScreenLayers);
    field(109, block.subScreenLayers);
    field(111, block.lastVisibleLine);
    field(126, block.frameSkipCounter);
    field(127, block.windowPositions);
    field(131, block.windowSelect);
    field(137, block.windowLogic);
    field(139, block.mainWindowLayers);
    field(140, block.subWindowLayers);
    field(141, block.mode7Settings);
    field(142, block.mode7Matrix.a);
    field(144, block.mode7Matrix.b);
    field(146, block.mode7Matrix.c);
    field(148, block.mode7Matrix.d);
    field(150, block.mode7Matrix.centreX);
    field(152, block.mode7Matrix.centreY);
    field(156, block.mode7Product);
    field(450, block.fixedColour.red);
    field(451, block.fixedColour.green);
    field(452, block.fixedColour.blue);
    field(454, block.colourMathControl);
    field(455, block.colourMathSelect);
    field(464, block.oam);
    field(1488, block.cgram);
    field(2512, block.vramControl);
    field(2513, block.vramTranslation.enabled);
    field(2514, block.vramTranslation.lowMask);
    field(2515, block.vramTranslation.shift);
    field(2517, block.vramTranslation.highMask);
    field(2519, block.objPriorityRotationEnabled);
    field(2521, block.vramTranslation.middleMask);
    field(2525, block.interlaceField);
    field(2526, block.screenSettings);
    field(2545, block.spriteOverflow.bits);
    field(2546, block.spriteOverflow.checkedLine);
    field(2547, block.spriteOverflow.watched);
}

// Takes in the video list first, so that one call covers the whole block. decode runs it with a
// reader and writeIoState with a writer, so a member added here is both saved and loaded.
void listFields(auto field, auto& block) {
    listVideoFields(field, block);
    field(0, block.apuFakeToggle);
    field(1, block.apuFakeCounter);
    field(2, block.nmiTimerEnable);
    field(3, block.nmiFlag);
    field(4, block.vTimerLine);
    field(113, block.mathRegisters.multiplicand);
    field(114, block.mathRegisters.dividend);
    field(116, block.mathRegisters.quotient);
    field(118, block.mathRegisters.product);
    field(120, block.latchedCounters.hPosition);
    field(122, block.latchedCounters.line);
    field(124, block.latchedCounters.hPositionHighNext);
    field(125, block.latchedCounters.lineHighNext);
    field(161, block.wramPortAddress);
    field(294, block.timeUpFlag);
    field(295, block.hdmaActiveMask);
    field(296, block.hdmaEnable);
    for (unsigned channel = 0; channel < dmaChannelCount; ++channel) {
        // Records are 19 bytes apart: channel 0 starts at 297 and has its unit size at 313,
        // channel 1 starts at 316 and has it at 332. Eight records end at 448, just before
        // hdmaFirstFetchMask at 449.
        const auto record = field.at(297 + 19 * channel); // it starts with four handler slots
        record(16, block.hdmaChannels[channel].unitSize);
        record(17, block.hdmaChannels[channel].tableAddress);
    }
    field(449, block.hdmaFirstFetchMask);
    field(2523, block.nmiLineFlag);
    field(2524, block.externalLatchFlag);
    field(2527, block.hTimerPosition);
    field(2529, block.pendingKeyOnMask);
    field(2530, block.latchedKeyOnMask);
    field(2531, block.sdd1BankValues);
    field(2535, block.transferTime.frameCycles);
    field(2539, block.transferTime.owedCycles);
    field(2543, block.transferTime.nmiHeld);
}

// Fills a block of its own, so a state can be examined without touching the live io.
IoStateBlock decode(ByteView bytes) {
    IoStateBlock block;
    listFields(FieldReader(bytes), block);
    return block;
}

// The renderers and the ports trust their fields to hold what some register write could have put there.

template <class T>
bool isOneOf(const T& value, const auto& choices) {
    return std::ranges::find(choices, value) != std::ranges::end(choices);
}

// The four sizes are looked up together, as one entry of spriteSizes. The row skips follow from
// the tiles per side, so they are worked out again and compared instead of being held to a range.
bool hasValidSprites(const IoStateBlock& block) {
    const SpriteSizes sizes{block.objSmallTileCount, block.objLargeTileCount, block.objSmallTilesPerSide,
                            block.objLargeTilesPerSide};
    return isOneOf(sizes, spriteSizes) && block.objSmallRowSkip == spriteRowSkip(sizes.smallTilesPerSide) &&
           block.objLargeRowSkip == spriteRowSkip(sizes.largeTilesPerSide) && block.objNameBase % 0x4000 == 0 &&
           block.objNameSelectBase % 0x2000 == 0;
}

bool hasValidBackgrounds(const IoStateBlock& block) {
    for (unsigned bg = 0; bg < backgroundCount; ++bg) {
        // Quadrant 0 is the background's base; the other quadrants are judged by their distance
        // from it.
        const u16 base = block.bgMapQuadrantBase[0][bg];
        if (base % tileMapBytes != 0 || block.bgMapSize[bg] > 3 || block.bgCharBase[bg] % bgCharBaseUnit != 0)
            return false;
        for (unsigned quadrant = 1; quadrant < block.bgMapQuadrantBase.size(); ++quadrant) {
            // Kept in 16 bits, so a quadrant below the base wraps to a large offset and fails the
            // limit, while maps that run past 64K still pass: base 0xF800 and quadrant 0x0000 give
            // 0x0800. An offset of 0 is valid too, for a quadrant that repeats the first map.
            const u16 offset = block.bgMapQuadrantBase[quadrant][bg] - base;
            if (offset % tileMapBytes != 0 || offset > quadrant * tileMapBytes)
                return false;
        }
    }
    return block.bgMode <= 7;
}

bool hasValidDisplay(const IoStateBlock& block) {
    const auto [red, green, blue] = block.fixedColour;
    // One comparison holds all the four-bit values to 15; windowSelect is an array, so its largest
    // element stands for it. The colour parts have five bits each, and interlaceField must be 0 or
    // 1 because readStat78 shifts it into bit 7.
    return std::max({block.screenBrightness, block.bgTileSizeBits, block.mosaicEnable, block.mosaicSize,
                     std::ranges::max(block.windowSelect)}) <= 0x0F &&
           std::max({red, green, blue}) <= 0x1F && block.interlaceField <= 1 &&
           isOneOf(block.lastVisibleLine, std::array{normalLastLine, overscanLastLine});
}

// The data ports use these addresses as they stand. vramAddress has to be even, as writeVmdata
// adds 1 for the high half and readVmdata sets bit 0 for it. The CGRAM and work RAM addresses wrap
// only as they step on, so they must already lie inside. A translation is looked up only while
// enabled, because writeVmain switches it off without clearing its masks.
bool hasValidPorts(const IoStateBlock& block) {
    // The largest address that OAMADD can form: 0x200 from its high byte and 0xFF << 1 = 0x1FE
    // from its low byte. nextOamByte copes with those past the end of OAM.
    constexpr u16 highestOamAddress = 0x3FE;
    return block.vramAddress % 2 == 0 && isOneOf(block.vramIncrement, vramIncrements) &&
           (!block.vramTranslation.enabled || isOneOf(block.vramTranslation, vramTranslations)) &&
           block.cgramAddress < cgramSize && block.wramPortAddress < workRamSize &&
           std::max(block.oamAddress, block.oamAddressReload) <= highestOamAddress;
}

} // namespace

// The span has to hold at least ioStateSize bytes.
void writeIoState(ByteSpan bytes) {
    // Comes first, so that the gaps between fields are zero and nothing written below is lost.
    std::fill_n(bytes.begin(), ioStateSize, 0);
    listFields(FieldWriter(bytes), io);
    // Replaces what the field list put at this offset, so it has to follow listFields.
    bytes[forcedBlankOffset] = io.forcedBlank ? 0x80 : 0;
    std::ranges::copy(dmaRegisters, &bytes[dmaRegistersOffset]);
    std::fill_n(&bytes[onesOffset], 8, 1);
    // Saves the level of the timer's IRQ line, which readIoState hands to restoreTimerLine.
    bytes[irqPendingOffset] = timerIrqLineHigh();
}

// Judges a decoded copy and leaves io as it is. readIoState rejects nothing itself, so this has to
// be asked before it. The transfer times are not judged here, as readIoState limits them.
bool isValidIoState(ByteView bytes) {
    const IoStateBlock block = decode(bytes);
    return hasValidSprites(block) && hasValidBackgrounds(block) && hasValidDisplay(block) && hasValidPorts(block);
}

void readIoState(ByteView bytes) {
    // Taken now, because the assignment below overwrites it.
    const u16 linesOnScreen = io.lastVisibleLine;
    // Replaces only the IoStateBlock part of io; members that io adds to it keep their values.
    static_cast<IoStateBlock&>(io) = decode(bytes);
    // A smaller last line than before means that the state leaves overscan. The or can set the
    // flag but not clear it.
    io.overscanEndedFlag |= io.lastVisibleLine < linesOnScreen;
    std::copy_n(&bytes[dmaRegistersOffset], dmaRegisters.size(), dmaRegisters.begin());
    io.hdmaActiveMask = 0; // the channels have no handlers until the next frame starts them
    restoreTimerLine(bytes[irqPendingOffset] != 0);
    // Any time owed is safe to wait out, and any count to pay: each is kept within what the transfers can come to.
    TransferTime& time = io.transferTime;
    time.frameCycles = std::min(time.frameCycles, mostCountedTransferCycles);
    time.owedCycles = std::min(time.owedCycles, mostOwedTransferCycles);
    // Tests the count as limited just above: a saved hold is dropped when no cycles are owed.
    time.nmiHeld = time.nmiHeld && time.owedCycles;
}

} // namespace tavro
