// What the PC is built on: a clock, a window, a loudspeaker and a source of input.
//
// This base is a whole host in itself, with virtual time and nobody at the keyboard; unit tests run on it.
#pragma once

#include "platform/clock.h"

#include <span>

namespace tavro::platform {

class Host {
public:
    virtual ~Host() = default;

    [[nodiscard]] virtual Duration time();

    // May return early, when input has arrived.
    virtual void sleepUntil(Duration time);

    // Only virtual time has to be told that the program was busy.
    void countWork(Duration span) { virtualTime += span; }

    // Hands what the user has done to the input queue (input.h) and the pads.
    virtual void gatherInput() {}

    [[nodiscard]] virtual SystemDate date();

    // Shows what scanOut() gives, or removes the window when the console is back.
    virtual void paint() {}
    virtual void captureMouse(bool /*captured*/) {}

    // The sound card's output, at the rate it was programmed to; stereo samples are interleaved, left first.
    // False when there is no device to play it on.
    virtual bool startAudio(int /*rate*/, int /*channels*/) { return true; }
    virtual void playAudio(std::span<const i16> /*samples*/) {}
    virtual void stopAudio() {}

    // Where IPX packets go unless the user says otherwise. This one keeps them on the machine.
    [[nodiscard]] virtual const char* broadcastAddress() { return "127.255.255.255"; }

private:
    Duration virtualTime{};
};

[[nodiscard]] Host& host();

// Before anything else, in the program; tests change it as they go, and the clock goes on across the change. The
// host must outlive its use.
void useHost(Host& host);

} // namespace tavro::platform
