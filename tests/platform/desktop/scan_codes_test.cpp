/*
 * Checks the translation of SDL's key positions into the codes of a PC keyboard, one sample at a
 * time. The expected values are written out in a table, so that a slip in the translation cannot
 * hide in the test as well. A second loop covers keys for which the translation has to answer 0,
 * its sign for no code.
 */
#include "platform/desktop/scan_codes.h"

#include <gtest/gtest.h>

namespace tavro::platform {
namespace {

// The make codes of the PC keyboard's scan code set 1, as its controller sends them; 0xE0 in the high byte is the
// prefix of the keys that were added to the first keyboards.
TEST(DesktopKeys, EachKeyGivesTheCodeOfItsPlaceOnThePcKeyboard) {
    // The rows of the keyboard are mostly sampled at their ends: Q is 0x10 and P is 0x19, with the
    // eight letters between them in sequence. Twins differ only in the prefix, such as Return with
    // 0x1C and the keypad's Enter with 0xE01C, or the keypad's 7 with 0x47 and Home with 0xE047.
    // Two SDL keys share 0x2B, so the translation cannot be turned round without a choice.
    const std::pair<SDL_Scancode, u16> keys[] = {
        {SDL_SCANCODE_ESCAPE, 0x01},
        {SDL_SCANCODE_1, 0x02},
        {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_MINUS, 0x0C},
        {SDL_SCANCODE_EQUALS, 0x0D},
        {SDL_SCANCODE_BACKSPACE, 0x0E},
        {SDL_SCANCODE_TAB, 0x0F},
        {SDL_SCANCODE_Q, 0x10},
        {SDL_SCANCODE_P, 0x19},
        {SDL_SCANCODE_LEFTBRACKET, 0x1A},
        {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_LCTRL, 0x1D},
        {SDL_SCANCODE_A, 0x1E},
        {SDL_SCANCODE_L, 0x26},
        {SDL_SCANCODE_SEMICOLON, 0x27},
        {SDL_SCANCODE_APOSTROPHE, 0x28},
        {SDL_SCANCODE_GRAVE, 0x29},
        {SDL_SCANCODE_LSHIFT, 0x2A},
        {SDL_SCANCODE_BACKSLASH, 0x2B},
        {SDL_SCANCODE_NONUSHASH, 0x2B},
        {SDL_SCANCODE_Z, 0x2C},
        {SDL_SCANCODE_M, 0x32},
        {SDL_SCANCODE_SLASH, 0x35},
        {SDL_SCANCODE_RSHIFT, 0x36},
        {SDL_SCANCODE_KP_MULTIPLY, 0x37},
        {SDL_SCANCODE_LALT, 0x38},
        {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_CAPSLOCK, 0x3A},
        {SDL_SCANCODE_F1, 0x3B},
        {SDL_SCANCODE_F10, 0x44},
        {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
        {SDL_SCANCODE_SCROLLLOCK, 0x46},
        {SDL_SCANCODE_KP_7, 0x47},
        {SDL_SCANCODE_KP_MINUS, 0x4A},
        {SDL_SCANCODE_KP_5, 0x4C},
        {SDL_SCANCODE_KP_PLUS, 0x4E},
        {SDL_SCANCODE_KP_1, 0x4F},
        {SDL_SCANCODE_KP_0, 0x52},
        {SDL_SCANCODE_KP_PERIOD, 0x53},
        {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
        {SDL_SCANCODE_F11, 0x57},
        {SDL_SCANCODE_F12, 0x58},
        {SDL_SCANCODE_KP_ENTER, 0xE01C},
        {SDL_SCANCODE_RCTRL, 0xE01D},
        {SDL_SCANCODE_KP_DIVIDE, 0xE035},
        {SDL_SCANCODE_PRINTSCREEN, 0xE037},
        {SDL_SCANCODE_RALT, 0xE038},
        {SDL_SCANCODE_HOME, 0xE047},
        {SDL_SCANCODE_UP, 0xE048},
        {SDL_SCANCODE_PAGEUP, 0xE049},
        {SDL_SCANCODE_LEFT, 0xE04B},
        {SDL_SCANCODE_RIGHT, 0xE04D},
        {SDL_SCANCODE_END, 0xE04F},
        {SDL_SCANCODE_DOWN, 0xE050},
        {SDL_SCANCODE_PAGEDOWN, 0xE051},
        {SDL_SCANCODE_INSERT, 0xE052},
        {SDL_SCANCODE_DELETE, 0xE053},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run names every key that is wrong.
    for (const auto& [key, code] : keys)
        EXPECT_EQ(scanCodeOf(key), code) << SDL_GetScancodeName(key);

    // Keys that the PC had not, or that send more than one code.
    for (const SDL_Scancode key : {SDL_SCANCODE_PAUSE, SDL_SCANCODE_LGUI, SDL_SCANCODE_F13, SDL_SCANCODE_MUTE,
                                   SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_AUDIONEXT})
        EXPECT_EQ(scanCodeOf(key), 0) << SDL_GetScancodeName(key);
}

} // namespace
} // namespace tavro::platform
