/*
 * Reads the variable in one pass: a field letter resets its value, the digits after it build the
 * value up, and a space ends the field, so unknown fields are passed over.
 */
#include "shell/config/blaster.h"

#include "base/text.h"

namespace tavro {

SoundBlasterSettings parseBlasterVariable(std::string_view value) {
    const SoundBlasterSettings defaults;
    SoundBlasterSettings card;
    char field = ' ';
    for (const char c : value) {
        const bool startsField = std::string_view("AIDH ").find(toUpper(c)) != std::string_view::npos;
        if (startsField)
            field = toUpper(c);
        const u8 digit = startsField ? 0 : c - '0';
        switch (field) {
        case 'A': card.basePort = startsField ? 0 : card.basePort * 16 + digit; break;
        // The lines have at most two digits, so a 1 already read counts as ten: "I10" goes 0, 1,
        // 10.
        case 'I': card.irq = startsField ? 0 : (card.irq == 1 ? 10 : card.irq) + digit; break;
        case 'D': card.dmaChannel8Bit = digit; break;
        case 'H': card.dmaChannel16Bit = digit; break;
        }
    }

    // The second interrupt controller takes line 2, whose signal comes in on its line 9.
    if (card.irq == 2)
        card.irq = 9;
    if (card.irq < 2 || card.irq > 15)
        card.irq = defaults.irq;
    if (card.dmaChannel8Bit > 3)
        card.dmaChannel8Bit = defaults.dmaChannel8Bit;
    // Zero stands for no usable 16-bit channel.
    if (card.dmaChannel16Bit < 4 || card.dmaChannel16Bit > 7)
        card.dmaChannel16Bit = 0;
    return card;
}

} // namespace tavro
