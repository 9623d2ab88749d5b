// How the disassemblers' tables spell an instruction: "LDA (${byte}),y", with a name in braces for each number.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tavro::debugger {

struct FormWidths {
    std::size_t mnemonic;
    std::size_t operand;
};

struct FormField {
    std::string_view name;
    std::string text;
};

[[nodiscard]] std::string fillInForm(std::string_view form, FormWidths widths, std::initializer_list<FormField> fields);

} // namespace tavro::debugger
