// Where the blitters put their rows: one below the other, from an origin on the screen.
#pragma once

#include "shell/screen/pixel_rows.h"
#include "shell/screen/screen_modes.h"

namespace tavro::screen {

// For screen memory that is in one piece. A row that the memory does not hold is dropped.
class RowWriter {
public:
    RowWriter(ByteSpan memory, std::size_t origin, std::size_t pitch) : memory(memory), address(origin), pitch(pitch) {}

    template <class Pixel, std::size_t width>
    void put(const Row<Pixel, width>& row, std::size_t count = width) {
        if (u8* out = nextRow(sizeof row))
            std::memcpy(out, row.data(), count * sizeof(Pixel));
    }

    // Pixels as they stand, with no row made of them first. They go sixteen bytes at a time, as a copy of a length
    // that is not known would have to find its way first.
    template <std::size_t count, class Pixel>
    void putPixels(const Pixel* pixels) {
        constexpr std::size_t size = count * sizeof(Pixel);
        static_assert(size % sizeof(ByteVector) == 0);
        if (u8* out = nextRow(size)) {
            const u8* in = reinterpret_cast<const u8*>(pixels);
#pragma GCC unroll 32
            for (std::size_t offset = 0; offset < size; offset += sizeof(ByteVector))
                storeLe(out + offset, loadLe<ByteVector>(in + offset));
        }
    }

    // The columns in between keep what they show.
    template <class Pixel>
    void putEverySecondColumn(const Row<Pixel, lineWidth>& line, bool odd, std::size_t count = lineWidth) {
        if (u8* out = nextRow(2 * sizeof line)) {
#pragma GCC unroll 8
            for (std::size_t x = 0; x < count; ++x)
                storeLe(out + (2 * x + odd) * sizeof(Pixel), line[x]);
        }
    }

    void skip() { address += pitch; }

private:
    u8* nextRow(std::size_t size) {
        const std::size_t start = std::exchange(address, address + pitch);
        return start + size <= memory.size() ? memory.data() + start : nullptr;
    }

    ByteSpan memory;
    std::size_t address;
    std::size_t pitch;
};

// In bytes from the start of a page of the current VESA mode.
[[nodiscard]] inline u32 screenOffset(int x, int y) {
    const ScreenMode& mode = currentScreenMode();
    return y * mode.pitch() + x * mode.bytesPerPixel;
}

[[nodiscard]] inline RowWriter drawPageRows(int x, int y) {
    return RowWriter(vesa.lfbSelector, vesa.drawPageOffset + screenOffset(x, y), currentScreenMode().pitch());
}

// For the mode whose memory is seen through a window of 64 KB.
class BankedRowWriter {
public:
    BankedRowWriter(int x, int y) : address(screenOffset(x, y)) {}

    template <std::size_t width>
    void put(const Row<u16, width>& row, std::size_t count = width) {
        writeBankedScreen(address, {reinterpret_cast<const u8*>(row.data()), count * sizeof(u16)});
        skip();
    }

    void skip() { address += currentScreenMode().pitch(); }

private:
    u32 address;
};

} // namespace tavro::screen
