// One handler for each register address. The system banks and the DMA controller call them; cartridge chips add
// their own. A word access is two calls, the lower address first.
#pragma once

#include "base/types.h"

#include <algorithm>
#include <array>

namespace tavro {

using IoReadHandler = u8 (*)(u16 address);
using IoWriteHandler = void (*)(u16 address, u8 value);

// Indexed by the address itself, $2000 to $4FFF.
template <class Handler>
class IoRegisterTable {
public:
    static constexpr std::size_t firstAddress = 0x2000;
    static constexpr std::size_t lastAddress = 0x4FFF;

    [[nodiscard]] Handler& operator[](std::size_t address) { return handlers[address - firstAddress]; }

    // Gives the addresses from `first` to `last`, both included, to one handler.
    void install(std::size_t first, std::size_t last, Handler handler) {
        std::fill_n(&(*this)[first], last - first + 1, handler);
    }

private:
    std::array<Handler, lastAddress - firstAddress + 1> handlers{};
};

inline IoRegisterTable<IoReadHandler> ioReadTable;
inline IoRegisterTable<IoWriteHandler> ioWriteTable;

[[nodiscard]] inline u8 readIoRegister(u16 address) { return ioReadTable[address](address); }
inline void writeIoRegister(u16 address, u8 value) { ioWriteTable[address](address, value); }

inline u8 readUnmappedRegister(u16) { return 0; }
inline void writeUnmappedRegister(u16, u8) {}

// Each builds its table: the console's registers, then those of the chips that the cartridge has.
void initIoReadTable();
void initIoWriteTable();

} // namespace tavro
