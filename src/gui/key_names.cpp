/*
 * Looks a key code up in strings of four-character cells, three for the name and one for the bar.
 * keyName() picks the string by the code's range and turns the code into an offset. A cell's place
 * is thus its code, and none may be dropped, widened or moved.
 */
#include "gui/key_names.h"

#include "shell/input/pad_codes.h"

#include <string_view>

namespace tavro::gui {

namespace {

// Sixteen codes to a line. Both game ports have the same names, and so have both parallel ports.
constexpr std::string_view keyboardNames = "---|ESC| 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 | 0 | - | = |BKS|TAB|"
                                           " Q | W | E | R | T | Y | U | I | O | P | [ | ] |RET|CTL| A | S |"
                                           " D | F | G | H | J | K | L | : | \" | ~ |LSH| \\ | Z | X | C | V |"
                                           " B | N | M | < | > | / |RSH| * |ALT|SPC|CAP|F1 |F2 |F3 |F4 |F5 |"
                                           "F6 |F7 |F8 |F9 |F10|NUM|SCR|HOM|UP |PUP| - |LFT| 5 |RGT| + |END|"
                                           "DWN|PDN|INS|DEL|   |   |   |F11|F12|";

constexpr std::string_view gamePortNames = "JB7|JB8|JB1|JB2|JB3|JB4|JB5|JB6|SWA|SWB|SWC|SWX|SWY|SWZ|SWL|SWR|"
                                           "S2A|S2B|S2C|S2X|S2Y|S2Z|S2L|S2R|S3A|S3B|S3C|S3X|S3Y|S3Z|S3L|S3R|"
                                           "S4A|S4B|S4C|S4X|S4Y|S4Z|S4L|S4R|GRR|GRB|GRY|GRG|GL1|GL2|GR1|GR2|"
                                           "G2R|G2B|G2Y|G2G|2L1|2L2|2R1|2R2|G3R|G3B|G3Y|G3G|3L1|3L2|3R1|3R2|"
                                           "G4R|G4B|G4Y|G4G|4L1|4L2|4R1|4R2|SWS|SWM|GSL|GST|JUP|JDN|JLF|JRG|"
                                           "S2S|S2M|2SL|2ST|SWU|SWD|SWL|SWR|S3S|S3M|3SL|3ST|S2U|S2D|S2L|S2R|"
                                           "S4S|S4M|4SL|4ST|S3U|S3D|S3L|S3R|J2U|J2D|J2L|J2R|S4U|S4D|S4L|S4R|"
                                           "GRU|GRD|GRL|GRR|G2U|G2D|G2L|G2R|G3U|G3D|G3L|G3R|G4U|G4D|G4L|G4R|";

constexpr std::string_view parallelPortNames = "PPB|PPY|PSL|PST|PUP|PDN|PLT|PRT|PPA|PPX|PPL|PPR|   |   |   |   |"
                                               "P2B|P2Y|P2S|P2T|P2U|P2D|P2L|P2R|P2A|P2X|P2L|P2R|   |   |   |   |";

constexpr std::size_t nameLength = 3;
constexpr std::size_t stride = nameLength + 1;

} // namespace

std::string keyName(KeyCode key) {
    // The remainder folds a kind of port onto one table. Code 0xCC gives 204 * 4 = 816, and 816 %
    // 512 = 304 is cell 76, "JUP"; a game port code 128 higher gets the same name.
    const auto pick = [key](std::string_view names) {
        return std::string(names.substr(key * stride % names.size(), nameLength));
    };
    // The parallel ports' codes are the highest and would pass the next test too, so they are
    // tested first.
    if (key >= PadCode::parallel(0))
        return pick(parallelPortNames);
    if (key >= firstPadCode)
        return pick(gamePortNames);
    // The keyboard's 89 cells take 356 characters. F12, code 88, starts at 352; code 89 would wrap
    // round to "---" and gets blanks instead.
    return key * stride < keyboardNames.size() ? pick(keyboardNames) : "   ";
}

} // namespace tavro::gui
