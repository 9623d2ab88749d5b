// The console's register state outside the processors, in the form in which the renderers and the scheduler use
// it. Every address is a byte address, also where the console counts in words.
#pragma once

#include "base/little_endian.h"
#include "core/io/io_tables.h"

#include <array>

namespace tavro {

inline constexpr std::size_t vramSize = 0x10000;
inline constexpr std::size_t oamSize = 544; // 128 sprites of 4 bytes, then their size and ninth X bits
inline constexpr std::size_t cgramSize = 512;
inline constexpr unsigned backgroundCount = 4;
inline constexpr unsigned dmaChannelCount = 8;

// The two values of `lastVisibleLine`.
inline constexpr u16 normalLastLine = 224;
inline constexpr u16 overscanLastLine = 239;

// The bits of NMITIMEN ($4200).
namespace Nmitimen {
inline constexpr u8 autoJoypad = 0x01;
inline constexpr u8 hTimer = 0x10;
inline constexpr u8 vTimer = 0x20;
inline constexpr u8 nmi = 0x80;
} // namespace Nmitimen

// The two values of RDNMI ($4210) as the block keeps them. A read shows the processor's version in bits 0-3.
inline constexpr u8 nmiFlagClear = 0x01;
inline constexpr u8 nmiFlagSet = 0x81;
inline constexpr u8 timeUpFlagSet = 0x80;
inline constexpr u8 externalLatchFlagSet = 0x40;

template <class T>
using PerBackground = std::array<T, backgroundCount>;

struct Mode7Matrix {
    i16 a = 0, b = 0, c = 0, d = 0; // 8 fraction bits
    i16 centreX = 0, centreY = 0;

    bool operator==(const Mode7Matrix&) const = default;
};

struct FixedColour {
    u8 red = 0, green = 0, blue = 0; // 0 to 31

    bool operator==(const FixedColour&) const = default;
};

// By bits 0-1 of VMAIN.
inline constexpr u16 vramIncrements[] = {2, 0x40, 0x100, 0x100};

// VMAIN's address translation rotates the address's low bits, for games that draw bitmaps into tiles.
struct VramTranslation {
    bool enabled = false;
    u8 lowMask = 0;
    u8 shift = 0;
    u16 middleMask = 0;
    u16 highMask = 0;

    bool operator==(const VramTranslation&) const = default;
};

// For tiles of 2, 4 and 8 bits a pixel.
inline constexpr VramTranslation vramTranslations[] = {
    {true, 0x3F, 5, 0x1C0, 0xFE00},
    {true, 0x7F, 6, 0x380, 0xFC00},
    {true, 0xFF, 7, 0x700, 0xF800},
};

struct MathRegisters {
    u8 multiplicand = 0;
    u16 dividend = 0;
    u16 quotient = 0;
    u16 product = 0; // or the remainder
};

struct LatchedCounters {
    u16 hPosition = 0;
    u16 line = 0;
    bool hPositionHighNext = false; // the read flip-flops of $213C and $213D
    bool lineHighNext = false;
};

struct HdmaChannelState {
    // Where each byte of a unit goes; looked up when the channel starts, and never saved.
    std::array<IoWriteHandler, 4> handlers{};
    std::array<u16, 4> ports{};
    u8 unitSize = 0;
    u8 repeatedUnitSender = 0; // the unit size, or 0 where repeated units are read through the bus
    u16 tableAddress = 0;
};

// General DMA is instant, and costs the 65816 nothing while the transfers of a frame fit in what the console moves in
// one. Past that, their bytes take the console's time from the 65816's budget, which stands for a line.
inline constexpr u32 masterCyclesPerLine = 1364;
inline constexpr u32 masterCyclesPerTransferByte = 8;

struct TransferTime {
    u32 frameCycles = 0;  // master cycles that this frame's transfers take, some perhaps in the next
    u32 owedCycles = 0;   // cycle units of the 65816 that they take still
    bool nmiHeld = false; // an NMI came while they did, and is taken at their end
};

// The most that a frame's count holds: the 65816 waits for what is past its frame before it starts more, so no more
// than the longest frame, what went at once in it, and one start of all eight channels.
inline constexpr u32 mostCountedTransferCycles =
    2 * 315 * masterCyclesPerLine + dmaChannelCount * 0x10000 * masterCyclesPerTransferByte;

// The most that one start of all eight channels can owe, at the longest line budget.
inline constexpr u32 mostOwedTransferCycles =
    u64{dmaChannelCount} * 0x10000 * masterCyclesPerTransferByte * 0xFF / masterCyclesPerLine + 1;

// STAT77's sprite flags (its bits 6 and 7) as the lines of this frame set them, up to `checkedLine`. They are brought
// up to date at each read of STAT77 and before each change to what they are counted from, but only once the game has
// read STAT77 (`watched`): a game that never does would otherwise pay for a walk over the frame's sprites at each
// upload. The first read tells of the lines passed, from OAM as it is at the read.
struct SpriteOverflowFlags {
    u8 bits = 0;
    u8 checkedLine = 0;
    bool watched = false;
};

// What a save state holds of the registers, together with `dmaRegisters`. Its default value is the state in which
// every cartridge starts.
struct IoStateBlock {
    // Display
    u8 screenBrightness = 0; // 0 to 15
    bool forcedBlank = true;
    u8 screenSettings = 0; // SETINI
    u16 lastVisibleLine = normalLastLine;
    u8 interlaceField = 0;   // 0 or 1
    u8 mainScreenLayers = 0; // bits 0-3 the backgrounds, bit 4 the sprites
    u8 subScreenLayers = 0;
    u8 frameSkipCounter = 0;

    // Sprites
    u16 objNameBase = 0;
    u16 objNameSelectBase = 0;
    u8 objSmallTileCount = 1;
    u8 objLargeTileCount = 4;
    u8 objSmallTilesPerSide = 2;
    u8 objLargeTilesPerSide = 2;
    u16 objSmallRowSkip = 14;
    u16 objLargeRowSkip = 14;
    u16 oamAddress = 0;
    u16 oamAddressReload = 0;
    u8 objPriorityRotationStart = 0;
    bool objPriorityRotationEnabled = false;

    // Backgrounds
    u8 bgMode = 0; // 0 to 7
    bool bg3Priority = false;
    u8 bgTileSizeBits = 0;
    u8 mosaicEnable = 0;
    u8 mosaicSize = 0;                                     // 0 to 15
    std::array<PerBackground<u16>, 4> bgMapQuadrantBase{}; // [upper left, right, lower left, right][background]
    PerBackground<u8> bgMapSize{};
    PerBackground<u16> bgCharBase{};
    PerBackground<u16> bgHScroll{};
    PerBackground<u16> bgVScroll{};
    u8 mode7Settings = 0;
    Mode7Matrix mode7Matrix;
    std::array<u8, 3> mode7Product{};

    // Windows and colour math
    std::array<u8, 4> windowPositions{}; // left and right of window 1, then of window 2
    std::array<u8, 6> windowSelect{};    // a nibble each for the backgrounds, the sprites and the colour window
    std::array<u8, 2> windowLogic{};     // WBGLOG, WOBJLOG
    u8 mainWindowLayers = 0;
    u8 subWindowLayers = 0;
    u8 colourMathControl = 0; // CGWSEL
    u8 colourMathSelect = 0;  // CGADSUB
    FixedColour fixedColour;

    // The ports of VRAM, CGRAM and work RAM
    u8 vramControl = 0; // VMAIN
    u16 vramIncrement = 2;
    bool vramIncrementAfterLow = false;
    bool vramReadPrefetched = false;
    u16 vramAddress = 0; // always even
    VramTranslation vramTranslation;
    u16 cgramAddress = 0;
    bool paletteChanged = false;
    u32 wramPortAddress = 0;

    // Interrupts, counters and arithmetic
    u8 nmiTimerEnable = 0;
    u8 nmiFlag = nmiFlagClear;
    bool nmiLineFlag = false; // the flag as the NMI line sees it: any read of $4210 clears it
    u8 timeUpFlag = 0;        // the timer's IRQ line
    u16 vTimerLine = 0;
    u16 hTimerPosition = 0;
    LatchedCounters latchedCounters;
    u8 externalLatchFlag = 0;
    SpriteOverflowFlags spriteOverflow;
    MathRegisters mathRegisters;

    // HDMA: a bit for each channel
    u8 hdmaEnable = 0;
    u8 hdmaActiveMask = 0;
    u8 hdmaFirstFetchMask = 0;
    std::array<HdmaChannelState, dmaChannelCount> hdmaChannels{};
    TransferTime transferTime;

    // Sound
    bool apuFakeToggle = false; // these two make up the ports' answers while there is no sound CPU
    u8 apuFakeCounter = 0;
    u8 pendingKeyOnMask = 0; // voices keyed on during this line
    u8 latchedKeyOnMask = 0; // and during the last; they start at the end of this one

    std::array<u8, 4> sdd1BankValues{0, 1, 2, 3};

    std::array<u8, oamSize> oam{};
    std::array<u8, cgramSize> cgram{};

    // A colour as BGR555. Bit 15 is whatever the game wrote.
    [[nodiscard]] u16 colour(u8 index) const { return load16(&cgram[index * 2]); }
};

// The block, and the register state that is derived from it or not saved at all.
struct IoState : IoStateBlock {
    PerBackground<bool> bgLargeTiles{};
    PerBackground<u16> bgMapRightOffset{}; // 0 or 0x800
    PerBackground<u16> bgMapLowerOffset{}; // 0, 0x800 or 0x1000

    static constexpr u8 noObsel = 0xFF;
    u8 lastObsel = noObsel;
    bool oamAddressWritten = false; // the sprite lists are rebuilt at the end of the line
    bool mode7ProductDirty = false;
    bool overscanEndedFlag = false; // the lines below 224 still show the last tall picture
    bool hdmaPortChanged = false;
    bool fixedSourceDmaFlag = false; // a general DMA is reading one fixed address
};

inline IoState io;

alignas(64) inline std::array<u8, vramSize> vram{};

} // namespace tavro
