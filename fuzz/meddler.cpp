#include "fuzz/meddler.h"

#include "base/little_endian.h"
#include "shell/cartridge/rom_header.h"
#include "support/temporary_folder.h"

namespace tavro::fuzz {
namespace {

struct Area {
    u32 first;
    unsigned size;
};

struct Kind {
    bool hiRom = false;
    u8 typeByte = 0x02;
    std::array<Area, 2> ownAreas{{{0x700000, 0x100}, {0x7E0000, 0x100}}};
    u8 romSizeCode = 8;
    std::string_view titleStart = {};
};

constexpr Kind kinds[cartridgeKindCount] = {
    {},
    {true, 0x02, {{{0x306000, 0x100}, {0x207F80, 0x100}}}},
    {false, 0x15, {{{0x3000, 0x40}, {0x30F0, 0x30}}}},    // SuperFX
    {false, 0x13, {{{0x3018, 0x24}, {0x70FF80, 0x100}}}}, // the same, started more often
    {false, 0x35, {{{0x2200, 0x5C}, {0x2300, 0x10}}}},    // SA-1
    {false, 0x35, {{{0x2200, 0x10}, {0x2220, 0x20}}}},    // the same: its control, banks and DMA
    {false, 0x43, {{{0x4800, 0x08}, {0x4300, 0x08}}}},    // S-DD1
    {false, c4TypeByte, {{{0x7F40, 0x60}, {0x6600, 0x40}}}},
    {false, 0x05, {{{0x3F8000, 1}, {0x3FBFFF, 2}}}}, // DSP-1
    {true, 0x05, {{{0x6000, 1}, {0x6FFF, 2}}}},
    {.hiRom = true, .romSizeCode = 0x0D},
    {.titleStart = "BS"},
};

constexpr Area consoleAreas[] = {{0x2100, 0x34}, {0x2105, 0x10}, {0x2123, 0x11}, {0x2134, 0x50},
                                 {0x4200, 0x20}, {0x4300, 0x80}, {0x4016, 0x02}};

namespace Opcode {
constexpr u8 lda = 0xA9, ldaLong = 0xAF, staLong = 0x8F, dec = 0x3A, bne = 0xD0, rep = 0xC2, sep = 0xE2, jmp = 0x4C;
}

constexpr u16 commandsAddress = 0x9000;
constexpr u16 dataAddress = 0xC000;

class Assembler {
public:
    explicit Assembler(const Kind& kind) : kind(kind) {}

    void add(Input& input) {
        enum { soundWrite = std::size(consoleAreas), pause, anywhere, firstOwnArea };
        const u8 command = input.byte();
        const u8 offset = input.byte();
        const u8 value = input.byte();
        const unsigned what = command % 16;
        if (what == soundWrite) {
            write(0x2141, offset % 0x80);
            write(0x2142, value);
            write(0x2140, ++soundWrites);
            wait(40);
        } else if (what == pause) {
            wait(value);
        } else if (what == anywhere) {
            access(command, offset << 16 | value << 8 | value, value);
        } else {
            const Area area = what < firstOwnArea ? consoleAreas[what] : kind.ownAreas[what % 2];
            access(command, area.first + offset % area.size, value);
        }
    }

    Bytes code;

private:
    void emit(std::initializer_list<u8> bytes) { code.insert(code.end(), bytes); }
    void emit(u8 opcode, u32 address) { emit({opcode, lowByte(address), highByte(address), lowByte(address >> 16)}); }
    void wait(u8 turns) { emit({Opcode::lda, turns, Opcode::dec, Opcode::bne, 0xFD}); }

    void write(u32 address, u8 value) {
        emit({Opcode::lda, value});
        emit(Opcode::staLong, address);
    }

    // Mostly a write. A word's high byte is the command, which is as good as any.
    void access(u8 command, u32 address, u8 value) {
        constexpr u8 narrowAccumulator = 0x20;
        const bool reads = command >= 0xC0;
        if (!(command & 0x10))
            return reads ? emit(Opcode::ldaLong, address) : write(address, value);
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
    const ByteSpan body = ByteSpan(block).first(blockSize - headerSize);
    tile(body.subspan(commandsAddress - blockSize), data);
    std::ranges::copy(assembler.code + Bytes{Opcode::jmp, lowByte(commandsAddress), highByte(commandsAddress)},
                      &body[commandsAddress - blockSize]);
    return makeImage(kind, block);
}

Bytes makeQuietGame(u8 kind) { return makeMeddler(kind, {}, {}); }

} // namespace tavro::fuzz
