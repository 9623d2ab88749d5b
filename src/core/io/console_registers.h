// The console's own registers, in groups. Each group enters its handlers into the two register tables.
#pragma once

namespace tavro {

// $2100-$2133, but for the memory ports: how the picture is put together.
void installDisplayWriteHandlers();

// The ports to OAM, VRAM, CGRAM and work RAM.
void installMemoryPortReadHandlers();
void installMemoryPortWriteHandlers();
// Gives $2118 and $2119 the handlers that suit the stored VMAIN.
void installVramDataHandlers();
// Gives $2104 the handler that suits whether STAT77's sprite flags are counted.
void installOamDataHandler();

// $2140-$2143.
void installSoundPortReadHandlers();
void installSoundPortWriteHandlers();

// $4016, $4017, $4201 and $4218-$421F.
void installJoypadReadHandlers();
void installJoypadWriteHandlers();

// Interrupts, timers, beam counters, status and ROM speed.
void installTimingReadHandlers();
// What a read of SLHV does, and WRIO bit 7 as it falls: the counters hold where the beam is, and STAT78 says so.
void latchBeamCounters();
void installTimingWriteHandlers();
// STAT77's sprite flags: counted for the lines that the beam has passed, before anything that they are counted from
// changes, and cleared as a frame's picture starts.
void bringSpriteOverflowUpToDate();
void clearSpriteOverflow();

// The 65816's multiplier and divider, and the video chip's multiplier.
void installMathReadHandlers();
void installMathWriteHandlers();

} // namespace tavro
