// Fills the bus's tables for the cartridge that `cartridge` describes.
#pragma once

namespace tavro {

enum class RomLayout { loRom, hiRom, large, bs, superFx, sa1, sdd1 };

// The handlers of every bank, with those of the cartridge's chip. Call it once the chips are detected.
void buildMemoryMap();

// The windows that code in the low half of a system bank runs in, for the cartridge and the BW-RAM blocks that
// `sa1` selects. Call it again whenever those change.
void chooseCodeWindows();

// Bank $00 of an SA-1 cartridge, by whether SCNT has the main processor see the SA-1's vectors there. Call it again
// whenever SCNT changes.
void chooseSa1BankZeroHandlers();

// The bases of every bank; also clears `perGameNoDeferred` and decides `multitapEnabled`. The large and the
// SuperFX layout expect the image's blocks in an order of their own: the caller then rearranges them.
RomLayout buildBankBasePointers();

// Plugs the five-player adapter in when player 3 or 4 has a device of their own and the cartridge allows it.
void decideMultitap();

} // namespace tavro
