/*
 * Models two interrupt controllers and a table of 256 vectors. raiseIrq only records a request;
 * deliverInterrupts later takes the lowest ready line, moves it from requested to in service and
 * calls the handler of its vector. That handler must write endOfInterrupt to the controller's
 * command port, or the line stays in service and is not delivered again.
 */
#include "platform/interrupts.h"

#include "platform/keyboard.h"
#include "platform/services.h"
#include "platform/timer.h"

#include <array>
#include <bit>

namespace tavro::platform {

namespace {

struct Controller {
    u8 masked = 0;
    u8 requested = 0;
    u8 inService = 0;

    [[nodiscard]] u8 ready() const { return requested & ~masked & ~inService; }
    // Clears the lowest set bit, so 0b0110 becomes 0b0100, and 0 stays 0.
    void endInterrupt() { inService &= inService - 1; }
};

std::array<Controller, 2> controllers;
std::array<InterruptHandler, 256> vectors{}; // null where the BIOS's handler still is
bool insideHandler = false;

void ignoreInterrupt() {
    for (Controller& controller : controllers)
        controller.endInterrupt();
}

InterruptHandler handlerOf(u8 vector) {
    if (vectors[vector])
        return vectors[vector];
    switch (vector) {
    case timerVector: return biosTimerInterrupt;
    case keyboardVector: return biosKeyboardInterrupt;
    default: return ignoreInterrupt;
    }
}

Controller& controllerAt(u16 port) { return controllers[port >= slaveCommandPort]; }

} // namespace

std::optional<InterruptHandler> getInterruptVector(u8 vector) {
    if (refused(Service::getVector))
        return std::nullopt;
    return handlerOf(vector);
}

bool setInterruptVector(u8 vector, InterruptHandler handler) {
    if (refused(Service::setVector))
        return false;
    vectors[vector] = handler;
    return true;
}

void resetInterrupts() {
    controllers = {};
    vectors = {};
    insideHandler = false;
}

void raiseIrq(int irq) { controllers[irq / 8 % 2].requested |= 1 << irq % 8; }

void deliverInterrupts() {
    // A handler may get here again through a device that raises a request. The request stays
    // recorded, and the loop that is already running picks it up.
    if (insideHandler)
        return;
    insideHandler = true;
    // Computed afresh each round, because a handler can raise, mask or end lines. The second
    // controller's lines are bits 8 to 15, so they wait for the first's.
    while (const unsigned ready = controllers[0].ready() | controllers[1].ready() << 8) {
        const int irq = std::countr_zero(ready);
        Controller& controller = controllers[irq / 8];
        controller.requested &= ~(1 << irq % 8);
        controller.inService |= 1 << irq % 8;
        handlerOf(vectorOfIrq(irq))();
    }
    insideHandler = false;
}

u8 readInterruptController(u16 port) { return port & 1 ? controllerAt(port).masked : controllerAt(port).requested; }

void writeInterruptController(u16 port, u8 value) {
    if (port & 1)
        controllerAt(port).masked = value;
    else if (value == endOfInterrupt)
        controllerAt(port).endInterrupt();
}

} // namespace tavro::platform
