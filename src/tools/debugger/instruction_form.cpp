/*
 * Widens the first blank of a form to the mnemonic column, then puts the fields' texts in place of
 * their names in braces.
 */
#include "tools/debugger/instruction_form.h"

namespace tavro::debugger {

std::string fillInForm(std::string_view form, FormWidths widths, std::initializer_list<FormField> fields) {
    std::string text(form);
    // The mnemonic must not outgrow its column, or the unsigned count wraps around.
    if (const std::size_t blank = text.find(' '); blank != text.npos)
        text.replace(blank, 1, widths.mnemonic - blank, ' ');
    for (const FormField& field : fields) {
        const std::string placeholder = '{' + std::string(field.name) + '}';
        if (const std::size_t place = text.find(placeholder); place != text.npos)
            text.replace(place, placeholder.size(), field.text);
    }
    // Cuts off what is too long as well.
    text.resize(widths.mnemonic + widths.operand, ' ');
    return text;
}

} // namespace tavro::debugger
