// What the SA-1's registers do outside the chip's own record, which a reset or a loaded state has to do again.
#pragma once

namespace tavro {

// Points the ROM banks at the blocks in `romBankValues`.
void reapplySa1RomBankMaps();

// Gives the main processor the native vectors that `snesControl` selects.
void applySa1VectorChoice();

} // namespace tavro
