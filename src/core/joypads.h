// The controllers as the console sees them. The shell fills `joypadWords` once a frame, a movie or a link peer may
// replace them, and the game reads them through the controller ports.
#pragma once

#include "base/types.h"

#include <array>

namespace tavro {

// The 32 bits that a controller shifts out, the first in bit 31. An empty port gives 0.
using JoypadWord = u32;

namespace Joypad {
inline constexpr JoypadWord b = 1u << 31;
inline constexpr JoypadWord y = 1u << 30;
inline constexpr JoypadWord select = 1u << 29;
inline constexpr JoypadWord start = 1u << 28;
inline constexpr JoypadWord up = 1u << 27;
inline constexpr JoypadWord down = 1u << 26;
inline constexpr JoypadWord left = 1u << 25;
inline constexpr JoypadWord right = 1u << 24;
inline constexpr JoypadWord a = 1u << 23;
inline constexpr JoypadWord x = 1u << 22;
inline constexpr JoypadWord l = 1u << 21;
inline constexpr JoypadWord r = 1u << 20;
inline constexpr JoypadWord mouseSignature = 1u << 16;
inline constexpr JoypadWord connected = 1u << 15;
} // namespace Joypad

// Ports 1 and 2, then the three further pads of the five-player adapter.
inline constexpr std::size_t joypadCount = 5;
using JoypadWords = std::array<JoypadWord, joypadCount>;

inline JoypadWords joypadWords{};

enum class PortDevice : u8 { none, mouseInPort1, mouseInPort2, superScope };

// Where the Super Scope points, in picture coordinates.
struct GunCursor {
    i16 x = 128;
    i16 y = 112;
};

// The bits of `wrioLatch`.
namespace WrioLatch {
inline constexpr u8 strobeLine = 0x01;
inline constexpr u8 adapterPairSelect = 0x80;
} // namespace WrioLatch

struct ControllerPorts {
    PortDevice controllerPortDevice = PortDevice::none;
    bool multitapEnabled = false;
    GunCursor gunCursor;

    JoypadWords joypadShiftRegisters{};
    u8 wrioLatch = 0;                  // bit 7 is WRIO's, bit 0 the level of the strobe line, which no save state holds
    u8 wrioWritten = 0xFF;             // WRIO as the game last wrote it, which vertical blank leaves
    bool autoReadWhileStrobed = false; // the last automatic read found the strobe up
    u8 autoJoypadBusy = 0;             // counts the reads of $4212
};

inline ControllerPorts controllerPorts;

// Loads the shift registers as the automatic read leaves them: it has taken 16 bits from the first three.
void latchJoypads();

// What the start of vertical blank does to the ports: the automatic read, if the game has it on.
void beginJoypadVblank();

} // namespace tavro
