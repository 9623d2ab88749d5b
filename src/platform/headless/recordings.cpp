/*
 * Turns the screen and the sound into the contents of files: a picture into a PNG, the text cells
 * into UTF-8, and 16-bit samples into a WAV. All of it is built in memory, and the caller does the
 * writing. A PNG grows chunk by chunk from big-endian numbers, while the WAV header has a fixed
 * length and is filled in by offset.
 */
#include "platform/headless/recordings.h"

#include "base/fields.h"
#include "base/text.h"
#include "platform/vga.h"

#include <zlib.h>

namespace tavro::platform {

namespace {

// Appends the lowest `width` bytes, the highest of them first: 0x123456 with a width of 3 gives
// 12, 34, 56.
void appendBigEndian(Bytes& bytes, u32 value, int width = 4) {
    while (width-- > 0)
        bytes.push_back(static_cast<u8>(value >> 8 * width));
}

void appendChunk(Bytes& png, std::string_view type, ByteView data) {
    appendBigEndian(png, static_cast<u32>(data.size()));
    // The checksum covers the type and the data but not the length, so it starts here.
    const std::size_t start = png.size();
    png.insert(png.end(), type.begin(), type.end());
    png.insert(png.end(), data.begin(), data.end());
    appendBigEndian(png, static_cast<u32>(crc32_z(0, &png[start], png.size() - start)));
}

// Code page 437, where it is not ASCII.
constexpr std::u16string_view lowCharacters = u" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr std::u16string_view highCharacters = u"⌂ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
                                               u"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
                                               u"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ ";
// The tables are indexed without a check, so a character lost in editing has to stop the build.
static_assert(lowCharacters.size() == ' ' && highCharacters.size() == 0x100 - 0x7F);

// No character in the tables lies above U+FFFF, so three bytes are enough. For example, 0x80 is
// U+00C7 and becomes C3 87, and 0xC4 is U+2500 and becomes E2 94 80.
std::string toUtf8(u8 character) {
    if (character >= ' ' && character < 0x7F)
        return {static_cast<char>(character)};
    const unsigned code = character < ' ' ? lowCharacters[character] : highCharacters[character - 0x7F];
    const auto tail = [](unsigned bits) { return static_cast<char>(0x80 | (bits & 0x3F)); };
    if (code < 0x80)
        return {static_cast<char>(code)};
    if (code < 0x800)
        return {static_cast<char>(0xC0 | code >> 6), tail(code)};
    return {static_cast<char>(0xE0 | code >> 12), tail(code >> 6), tail(code)};
}

} // namespace

Bytes encodePng(const Picture& picture) {
    Bytes rows;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        if (i % picture.width == 0)
            rows.push_back(0); // no filter
        appendBigEndian(rows, picture.pixels[i], 3);
    }
    // The bound is the largest size that can come out; compress2 replaces it with the size used,
    // and only that much goes into the chunk.
    uLongf packedSize = compressBound(rows.size());
    Bytes packed(packedSize);
    compress2(packed.data(), &packedSize, rows.data(), rows.size(), Z_BEST_SPEED);

    Bytes header;
    appendBigEndian(header, picture.width);
    appendBigEndian(header, picture.height);
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits a channel, RGB

    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", ByteView(packed).first(packedSize));
    appendChunk(png, "IEND", {});
    return png;
}

std::string textScreenContents() {
    std::string text;
    for (const auto& row : textScreen.cells) {
        for (const TextCell cell : row)
            text += toUtf8(cell.character);
        text += '\n';
    }
    return text;
}

// The size at offset 4 leaves out the first 8 bytes. One second at 22050 Hz mono has 44100 bytes
// of samples and stores 44136 there.
Bytes encodeWav(AudioFormat format, std::span<const i16> samples) {
    Bytes wav(44 + samples.size_bytes());
    const FieldWriter field(wav);
    const auto put = [&](std::size_t offset, auto value) { field(offset, value); };
    put(0, bytesOf("RIFF"));
    put(4, static_cast<u32>(wav.size() - 8));
    put(8, bytesOf("WAVEfmt "));
    put(16, u32{16});
    put(20, u16{1}); // PCM
    put(22, static_cast<u16>(format.channels));
    put(24, static_cast<u32>(format.rate));
    put(28, static_cast<u32>(format.rate * format.channels * 2));
    put(32, static_cast<u16>(format.channels * 2));
    put(34, u16{16});
    put(36, bytesOf("data"));
    put(40, static_cast<u32>(samples.size_bytes()));
    put(44, samples);
    return wav;
}

} // namespace tavro::platform
