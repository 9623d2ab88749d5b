/*
 * Applies a patch as a stream of records: a three-byte offset, a two-byte size and that many
 * bytes, or, when the size is zero, a two-byte run length and one byte to repeat. Each field taken
 * shortens `rest`, so the fields must be read in exactly this order. Running out of input before
 * the end mark makes the patch corrupt.
 */
#include "shell/cartridge/ips.h"

#include "base/text.h"

namespace tavro {
namespace {

constexpr std::string_view signature = "PATCH";
constexpr u32 endMark = 0x454F46; // "EOF"

// Too little input returns nothing and leaves `rest` as it was. The bytes 01 02 give 258.
std::optional<u32> takeBigEndian(ByteView& rest, std::size_t width) {
    if (rest.size() < width)
        return std::nullopt;
    u32 value = 0;
    for (const u8 byte : rest.first(width))
        value = value << 8 | byte;
    rest = rest.subspan(width);
    return value;
}

} // namespace

IpsResult applyIpsPatch(ByteView patch, ByteSpan image, std::size_t headerSize) {
    if (!textOf(patch).starts_with(signature))
        return IpsResult::notAPatch;

    ByteView rest = patch.subspan(signature.size());
    while (const auto offset = takeBigEndian(rest, 3)) {
        if (offset == endMark)
            return IpsResult::patched;

        // Below the header's end this wraps around, so a record that starts there gives only its tail.
        std::size_t position = *offset - headerSize;
        const auto put = [&](u32 byte) {
            if (position < image.size())
                image[position] = static_cast<u8>(byte);
            // Dropped bytes are counted too: with a 512-byte header, a record at offset 510 loses
            // two bytes and its third lands at 0.
            ++position;
        };

        const auto size = takeBigEndian(rest, 2);
        if (!size)
            break;
        if (*size != 0) {
            // Data cut short is still applied; the next offset then cannot be read, which ends in
            // `corrupt`.
            const ByteView data = rest.first(std::min<std::size_t>(*size, rest.size()));
            std::ranges::for_each(data, put);
            rest = rest.subspan(data.size());
            continue;
        }
        const auto runLength = takeBigEndian(rest, 2);
        const auto value = runLength ? takeBigEndian(rest, 1) : std::nullopt;
        if (!value)
            break;
        for (u32 i = 0; i < *runLength; ++i)
            put(*value);
    }
    return IpsResult::corrupt;
}

} // namespace tavro
