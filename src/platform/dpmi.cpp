/*
 * Carves blocks one after the other from a static array that stands for the first 640 KB and is
 * indexed by physical address, so that the DMA code reads what programs write there.
 */
#include "platform/dpmi.h"

#include "platform/display.h"
#include "platform/services.h"

#include <array>

namespace tavro::platform {

namespace {

constexpr u32 paragraph = 16;

std::array<u8, 0xA0000> lowMemory{};
constexpr u32 firstAddressForPrograms = 0x20000;

u32 firstFreeAddress = firstAddressForPrograms;
u32 freeMemory = 16 << 20;

} // namespace

std::optional<ConventionalBlock> allocateConventionalMemory(u32 size) {
    // Compared by subtraction, as a sum could overflow with a huge size.
    if (refused(Service::conventionalMemory) || size > lowMemory.size() - firstFreeAddress)
        return std::nullopt;
    const ConventionalBlock block{firstFreeAddress, conventionalMemory().subspan(firstFreeAddress, size)};
    // Rounding up keeps blocks on paragraph boundaries: 100 bytes take 112. It cannot pass the
    // end, itself a multiple of 16.
    firstFreeAddress += (size + paragraph - 1) / paragraph * paragraph;
    return block;
}

void freeConventionalMemory() {
    lowMemory.fill(0);
    firstFreeAddress = firstAddressForPrograms;
}

ByteSpan conventionalMemory() { return lowMemory; }

std::optional<ByteSpan> mapPhysicalAddress(u32 address, u32 size) {
    if (refused(Service::physicalMapping) || address != Display::physicalBase || size > display.memory.size())
        return std::nullopt;
    return ByteSpan(display.memory).first(size);
}

u32 getFreeMemoryInfo() { return freeMemory; }

void setFreeMemory(u32 bytes) { freeMemory = bytes; }

} // namespace tavro::platform
