// The emulated machine inside the test's own process, with no program around it: nothing paces it, presents its
// pictures or reads controllers. Tests look at its state directly.
#pragma once

#include "core/frame_chores.h"
#include "core/scheduler/run_loop.h"
#include "support/temporary_folder.h"

#include <initializer_list>

namespace tavro::test {

// An image of zeros whose program only waits. `chips` is the header's cartridge type.
[[nodiscard]] Bytes idleImage(std::size_t size = 0x8000, u8 chips = 0, bool hiRom = false);

// Byte writes to one register, and word accesses as two bytes at neighbouring addresses.
void writeRegister(u16 address, std::initializer_list<u8> values);
void writeRegisterPair(u16 address, u16 value);
[[nodiscard]] u16 readRegisterPair(u16 address);

class RunningMachine : public FrameChores {
public:
    explicit RunningMachine(ByteView image = idleImage());
    ~RunningMachine() override;

    // Through the real loader, which resets the machine. There is no sound CPU until a test sets `soundRunning`.
    void insert(ByteView image);

    // Goes through `count` vertical blanks, at least one, and stops at the start of the next; or for another reason.
    LoopExit runFrames(int count);

    int frames = 0; // vertical blanks gone through
    int framesDrawn = 0;

    void runFrameOsdHook() override;

private:
    TemporaryFolder folder;
    int lastFrame = 0;
};

} // namespace tavro::test
