// Bank $00 as the stack, the direct page and the pointers of indirect modes see it: not quite as the bus does.
//
// A processor serves its own low RAM before it comes here. `T` is the width of the access: u8 or u16.
#pragma once

#include "base/types.h"

namespace tavro {

template <class T>
T readBankZero(u16 address);

template <class T>
void writeBankZero(u16 address, T value);

// The page that D lies in decides what the whole direct page is, even where it runs into the next region.
// An accessor is given D + offset.
struct DirectPageAccessors {
    u8 (*readByte)(u16 address);
    u16 (*readWord)(u16 address);
    void (*writeByte)(u16 address, u8 value);
    void (*writeWord)(u16 address, u16 value);
};

[[nodiscard]] const DirectPageAccessors& directPageAccessorsFor(u16 d, bool onSa1);

} // namespace tavro
