/*
 * Builds cartridge images whose program is translated from a fuzzer's bytes. An entry of the table
 * of kinds supplies the header's fields, the registers worth touching and the chip's way of being
 * started. The assembler turns each three bytes into 65816 code, which is laid over the data in a
 * prebuilt block and ends in a jump back to its beginning. That block is then repeated through the
 * image, and the header is patched last, because the repetition would overwrite it.
 */
#include "fuzz/meddler.h"

#include "base/little_endian.h"
#include "shell/cartridge/rom_header.h"
#include "support/temporary_folder.h"

namespace tavro::fuzz {
namespace {

// Offsets are taken modulo `size`, which therefore must not be 0.
struct Area {
    u32 first;
    unsigned size;
};

enum class Job { none, superFx, sa1, sdd1, c4, dsp1 };

struct Kind {
    bool hiRom = false;
    u8 typeByte = 0x02;
    std::array<Area, 2> ownAreas{{{0x700000, 0x100}, {0x7E0000, 0x100}}};
    Job job = Job::none;
    u8 romSizeCode = 8;
    std::string_view titleStart = {};
};

// A kind's number is its position here, so a changed order gives existing inputs another meaning.
constexpr Kind kinds[cartridgeKindCount] = {
    {},
    {true, 0x02, {{{0x306000, 0x100}, {0x207F80, 0x100}}}},
    {false, 0x15, {{{0x3000, 0x40}, {0x30F0, 0x30}}}, Job::superFx},
    {false, 0x13, {{{0x3030, 0x0C}, {0x70FF80, 0x100}}}, Job::superFx},
    {false, 0x35, {{{0x2200, 0x5C}, {0x2300, 0x10}}}, Job::sa1},
    {false, 0x35, {{{0x2220, 0x20}, {0x37C0, 0x80}}}, Job::sa1},
    {false, 0x43, {{{0x4800, 0x08}, {0x4300, 0x08}}}, Job::sdd1},
    {false, c4TypeByte, {{{0x7F40, 0x60}, {0x6600, 0x40}}}, Job::c4},
    {false, 0x05, {{{0x3F8000, 1}, {0x3FBFFF, 2}}}, Job::dsp1},
    {true, 0x05, {{{0x6000, 1}, {0x6FFF, 2}}}, Job::dsp1},
    {.hiRom = true, .romSizeCode = 0x0D},
    {.titleStart = "BS"},
};

constexpr Area consoleAreas[] = {{0x2100, 0x34}, {0x2105, 0x10}, {0x2123, 0x11}, {0x2134, 0x50},
                                 {0x4200, 0x20}, {0x4300, 0x80}, {0x4016, 0x02}};

namespace Opcode {
constexpr u8 lda = 0xA9, ldaLong = 0xAF, staLong = 0x8F, dec = 0x3A, bne = 0xD0, rep = 0xC2, sep = 0xE2, jmp = 0x4C;
}

// The upper half of a command's first byte.
constexpr u8 wordAccess = 0x10;
// Commands from here on read, a quarter of all values; the lower ones write.
constexpr u8 firstRead = 0xC0;

constexpr u16 commandsAddress = 0x9000;
constexpr u16 dataAddress = 0xC000;

class Assembler {
public:
    explicit Assembler(const Kind& kind) : kind(kind) {}

    void add(Input& input) {
        // With seven console areas, 0 to 6 choose one of them, 7 to 10 are the special commands,
        // and 11 to 15 fall to the kind's own two areas by parity.
        enum { soundWrite = std::size(consoleAreas), pause, anywhere, job, firstOwnArea };
        const u8 command = input.byte();
        const u8 offset = input.byte();
        const u8 value = input.byte();
        const unsigned what = command % 16;
        if (what == soundWrite) {
            write(0x2141, offset % 0x80);
            write(0x2142, value);
            // The count goes last and differs from the one before, so the two values are already
            // in their ports when it changes.
            write(0x2140, ++soundWrites);
            wait(40);
        } else if (what == pause) {
            wait(value);
        } else if (what == anywhere) {
            // The offset is the bank, and the value makes both lower bytes: 0x7E and 0x21 give
            // $7E2121.
            access(command, offset << 16 | value << 8 | value, value);
        } else if (what == job) {
            startJob(offset, value);
        } else {
            const Area area = what < firstOwnArea ? consoleAreas[what] : kind.ownAreas[what % 2];
            access(command, area.first + offset % area.size, value);
        }
    }

    Bytes code;

private:
    void emit(std::initializer_list<u8> bytes) { code.insert(code.end(), bytes); }
    void emit(u8 opcode, u32 address) { emit({opcode, lowByte(address), highByte(address), lowByte(address >> 16)}); }
    // The branch goes back three bytes, to the decrement. 0 turns are 256, because the first
    // decrement wraps around.
    void wait(u8 turns) { emit({Opcode::lda, turns, Opcode::dec, Opcode::bne, 0xFD}); }

    void write(u32 address, u8 value) {
        emit({Opcode::lda, value});
        emit(Opcode::staLong, address);
    }

    void write(std::initializer_list<std::pair<u32, int>> values) {
        for (const auto& [address, value] : values)
            write(address, lowByte(value));
    }

    // What takes several writes in the right order. The processors are started somewhere in the data.
    void startJob(u8 offset, u8 value) {
        // From $C0 to $C7, so each start address lies in the first 2 KB of the data.
        const int page = highByte(dataAddress) + value % 8;
        const u32 dsp1Port = kind.ownAreas[0].first;
        switch (kind.job) {
        case Job::superFx: return write({{0x303A, value | 0x18}, {0x3034, 0}, {0x301E, offset}, {0x301F, page}});
        case Job::sa1: return write({{0x2200, 0x20}, {0x2203, offset}, {0x2204, page}, {0x2200, value & 0x90}});
        case Job::c4: return write({{0x6620, offset}, {0x7F8A, offset}, {0x7F4F, value % 2 ? value : 0}});
        case Job::dsp1:
            write(dsp1Port, offset % 0x30);
            // Seven words written, then three read. The mask keeps the first seven commands at
            // 0xB0 or below, and so on the writing side.
            for (int word = 0; word < 10; ++word)
                access(word < 7 ? wordAccess + (offset * word & 0xA0) : wordAccess + firstRead, dsp1Port,
                       value << word);
            return;
        // Prepares the chip, then goes on to the DMA that uses it. There, a value from 0x80 on
        // writes $420C instead of $420B, which makes it HDMA.
        case Job::sdd1: write({{0x4801, 1}, {0x4304, 0xC0}, {0x4300, value | 0x08}}); [[fallthrough]];
        case Job::none: return write({{0x4302, offset}, {0x4303, page}, {0x4306, 1}, {0x420B + value / 0x80u, 1}});
        }
    }

    // Mostly a write. A word's high byte is the command, which is as good as any.
    void access(u8 command, u32 address, u8 value) {
        constexpr u8 narrowAccumulator = 0x20;
        const bool reads = command >= firstRead;
        if (!(command & wordAccess))
            return reads ? emit(Opcode::ldaLong, address) : write(address, value);
        // The accumulator is 16 bits wide only between these two switches. The other sequences
        // load one byte, so without the switch back the processor would take the next opcode for
        // an operand's high byte.
        emit({Opcode::rep, narrowAccumulator, Opcode::lda, value, static_cast<u8>(command << 1 ^ value >> 4)});
        emit(reads ? Opcode::ldaLong : Opcode::staLong, address);
        emit({Opcode::sep, narrowAccumulator});
    }

    const Kind& kind;
    u8 soundWrites = 0;
};

} // namespace

Bytes makeImage(u8 kindNumber, ByteView block) {
    const Kind& kind = kinds[kindNumber % cartridgeKindCount];
    Bytes image(4 * blockSize);
    tile(image, block);
    // A reset vector below $8000 rules the other layout out.
    image[(kind.hiRom ? loRomHeader : hiRomHeader) + 0x3D] = 0;
    u8* const header = &image[kind.hiRom ? hiRomHeader : loRomHeader];
    header[RomHeader::typeField] = kind.typeByte;
    header[RomHeader::typeField + 1] = kind.romSizeCode;
    std::ranges::copy(kind.titleStart, header);
    return image;
}

Bytes makeMeddler(u8 kind, ByteView commands, ByteView data) {
    constexpr std::size_t mostCode = dataAddress - commandsAddress - 0x40;
    Assembler assembler(kinds[kind % cartridgeKindCount]);
    for (Input input(commands); !input.empty() && assembler.code.size() < mostCode;)
        assembler.add(input);

    Bytes block = test::readBuiltFile("fuzz/meddler.smc");
    // Leaves out the block's last 64 bytes, so the built file's header and vectors survive the
    // data.
    const ByteSpan body = ByteSpan(block).first(blockSize - headerSize);
    tile(body.subspan(commandsAddress - blockSize), data);
    // Goes over the data, which thus continues right behind the jump. Without commands, the jump
    // leads to itself.
    std::ranges::copy(assembler.code + Bytes{Opcode::jmp, lowByte(commandsAddress), highByte(commandsAddress)},
                      &body[commandsAddress - blockSize]);
    return makeImage(kind, block);
}

Bytes makeQuietGame(u8 kind) { return makeMeddler(kind, {}, {}); }

} // namespace tavro::fuzz
