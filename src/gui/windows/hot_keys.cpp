// TOUCHES: the keys that work the emulator itself during play.
#include "gui/windows/built_in.h"
#include "settings/gui_settings.h"

namespace tavro::gui {

namespace {

// `key` points to the setting itself, so the field made from it works on the live value. `label`
// is only a view: its text must last until addKey() has copied it.
struct HotKey {
    Point labelAt;
    std::string_view label;
    int fieldX;
    KeyCode* key;
};

// Keys whose places follow no regular grid. Entry 4 of keyLayerToggle is here because it belongs
// to OBJ; the four before it are the numbered BG keys that controls() adds.
constexpr HotKey namedKeys[] = {
    {{8, 33}, "OBJ ", 27, &guiSettings.keyLayerToggle[4]},
    {{8, 53}, "CLRBOUTONS ", 78, &guiSettings.keyClearButtons},
    {{8, 61}, "EXTRADEVICE", 78, &guiSettings.keyExtraDevice},
    {{8, 69}, "NV. GFX ENG", 78, &guiSettings.keyNewGfxToggle},
    {{8, 77}, "BG FENE. ", 78, &guiSettings.keyWindowToggle},
    {{8, 85}, "MODE OFFSET", 78, &guiSettings.keyOffsetModeToggle},
    {{108, 53}, "RAPIDE AV. ", 178, &guiSettings.keyFastForward},
    {{108, 61}, "+VOL", 178, &guiSettings.keyVolumeAndSpeed[0]},
    {{108, 69}, "-VOL", 178, &guiSettings.keyVolumeAndSpeed[1]},
    {{108, 77}, "+IMAGES/SEC", 178, &guiSettings.keyVolumeAndSpeed[2]},
    {{108, 85}, "-IMAGES/SEC", 178, &guiSettings.keyVolumeAndSpeed[3]},
    {{8, 159}, "SAUV", 33, &guiSettings.keySaveState},
    {{65, 159}, "CHAR", 90, &guiSettings.keyLoadState},
    {{122, 159}, "PICK", 147, &guiSettings.keyPickSlot},
    {{8, 179}, "CHAR", 33, &guiSettings.keyLoadRom},
    {{65, 179}, "RESET", 96, &guiSettings.keyReset},
    {{122, 179}, "FIN ", 147, &guiSettings.keyQuit},
    {{8, 189}, "CHAT", 33, &guiSettings.keyChat},
    {{65, 189}, "CAPTURES", 114, &guiSettings.keyScreenshot},
};

// Copies the label into a string of its own, which is what lets callers pass a view of a
// temporary. The field stands one pixel higher than the text.
void addKey(Controls& table, const HotKey& hotKey) {
    table.push_back(Label{hotKey.labelAt, std::string(hotKey.label)});
    table.push_back(keyField({hotKey.fieldX, hotKey.labelAt.y - 1}, *hotKey.key));
}

// Four to a row.
void addNumberedKeys(Controls& table, int y, const std::string& prefix, int firstNumber, std::span<KeyCode> keys) {
    for (int i = 0; i < std::ssize(keys); ++i) {
        // With y = 105, index 5 falls in column 1 of row 1, at x = 8 + 45 = 53 and y = 105 + 8 =
        // 113. Its field starts 19 further right, at 72.
        const Point at{8 + 45 * (i % 4), y + 8 * (i / 4)};
        // The joined label is a temporary that lives to the end of this statement, long enough for
        // addKey() to copy it. Keeping the HotKey for later would leave its view dangling.
        addKey(table, {at, prefix + std::to_string(firstNumber + i), at.x + 19, &keys[i]});
    }
}

class HotKeyWindow final : public Window {
    Frame frame() override { return {"TOUCHES  ", 208, 189}; }

    Controls controls() override {
        Controls table{
            heading({5, 15}, "BG ENLEVES  :"),    heading({5, 43}, "AUTRES CHOIX :"),
            heading({5, 95}, "SONS DESACTIVES:"), heading({5, 123}, "CHOIX ETATS :  "),
            heading({5, 169}, "TOUCHES :   "),
        };
        // Only the first four layers are numbered; the fifth has its own row in namedKeys. States
        // below count from 0, backgrounds and channels from 1.
        addNumberedKeys(table, 25, "BG", 1, std::span(guiSettings.keyLayerToggle).first(4));
        addNumberedKeys(table, 105, "CH", 1, guiSettings.keySoundChannelToggle);
        addNumberedKeys(table, 133, "ST", 0, guiSettings.keySelectSlot);
        for (const HotKey& hotKey : namedKeys)
            addKey(table, hotKey);
        return table;
    }
};

} // namespace

Window& hotKeyWindow() { return theOnly<HotKeyWindow>(); }

} // namespace tavro::gui
