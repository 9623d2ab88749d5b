// The game ports at 201h and 209h, with analog sticks, SideWinder pads or GamePad Pro pads behind them.
// Their time is counted in reads of the port, so a driver's loops measure the same on every host.
#pragma once

#include "platform/pad_socket.h"

namespace tavro::platform {

struct GamePortWiring {
    std::array<PadSocket, 2> sticks;
    int stickButtons = 2;      // of the first stick: with more it takes the second's buttons, with more than 4 its axes
    bool sticksAtRest = false; // while their centres are measured, whatever the player is holding
    std::array<PadSocket, 4> sidewinders;
    std::array<PadSocket, 2> gamepadPros;
};

inline std::array<GamePortWiring, 2> gamePortWiring;

enum class GamePortProtocol { sticks, sidewinder, gamepadPro };

// Which of the port's devices the driver is about to read. The others keep off the lines, so players can mix them.
void expectOnGamePort(u16 port, GamePortProtocol protocol);

u8 readGamePort(u16 port);
void writeGamePort(u16 port, u8 value);

} // namespace tavro::platform
