// CHARGER: walks the directories and picks a ROM.
#include "gui/roms/rom_list.h"
#include "gui/roms/rom_loading.h"
#include "gui/windows/built_in.h"
#include "platform/files.h"
#include "settings/config.h"

namespace tavro::gui {

namespace {

// One of the chooser's two lists.
struct Pane {
    // A pane's box and row metrics are fixed here, while its contents come later through show().
    // Both panes have 15 rows of 7 pixels; only the horizontal extent, the text position and the
    // width differ.
    Pane(int left, int right, int textX, std::size_t width)
        : list({.box = {left, 35, right, 144}, .firstRowY = 37, .rows = 15, .rowHeight = 7}), textX(textX),
          width(width) {}

    // Replaces the entries and the list's count together, because listBox() and
    // activateChooserEntry() use row numbers of the list as indexes into `entries`. The cursor
    // goes back to the top, since its old position means nothing in the new listing.
    void show(std::vector<ChooserEntry> listed) {
        entries = std::move(listed);
        list.setCount(static_cast<int>(entries.size()));
        list.moveTo(0, 0);
    }

    // To the next entry that begins with `letter`, going round.
    void seek(char letter) {
        // Starts one past the cursor and stops before coming back to it, so typing the same letter
        // again goes on to the next match. With the cursor on 3 of 5 entries the order is 4, 0, 1,
        // 2. A list of no entries or one never enters the loop, so the remainder is never taken by
        // zero.
        for (int step = 1; step < list.count(); ++step) {
            const int index = (list.cursor() + step) % list.count();
            const ChooserEntry& entry = entries[index];
            // An empty name marks a drive, whose letter is the second character of its label.
            // Other entries are compared by their first character.
            const bool isDrive = entry.name.empty();
            if (entry.label[isDrive ? 1 : 0] == letter)
                return list.jumpTo(index);
        }
    }

    ScrollList list;
    std::vector<ChooserEntry> entries;
    int textX;
    std::size_t width; // in characters
};

// `focus` points to the pane that takes the keys and that activateChooserEntry() acts on.
// Relisting goes through rebuildFileListKeepFocus(), which fills both panes from one listing.
class FileChooser final : public Window {
    void chosenFromMenu(int) override { rebuildFileList(); }

    // Reads the directory again on return to the GUI, as the settings or the files may have
    // changed meanwhile. A closed window needs no listing yet, because choosing it from the menu
    // makes one.
    void guiEntered() override {
        if (isWindowOpen(WindowId::fileChooser))
            rebuildFileList();
    }

    Frame frame() override { return {"CHARGER  ", 244, 190}; }

    Controls controls() override {
        // The mode has to be stored before the rebuild, which reads it from guiSettings.
        const auto nameMode = [this](int y, std::string label, FileListNameMode mode) {
            return RadioButton{{9, y}, std::move(label), guiSettings.fileListNameMode == mode, [this, mode] {
                                   guiSettings.fileListNameMode = mode;
                                   rebuildFileList();
                               }};
        };
        CheckBox allExtensions = checkBox({10, 187}, "VOIR LES EXTENSIONS", options.showAllExtensions, {}, [this] {
            // Saved before the rebuild, which may clear the live option when titles are shown. The
            // saved value thus keeps what the user ticked.
            guiSettings.savedShowAllExtensions = options.showAllExtensions;
            rebuildFileList();
        });
        allExtensions.labelOffset = {10, 4};

        return {
            heading({5, 15}, "CHOISISSEZ LA ROM :  "),
            Label{{5, 25}, "NOM     "},
            Label{{160, 25}, "DOSSIER  "},
            listBox(files),
            listBox(directories),
            Label{{5, 147}, pathText(listed)},
            heading({5, 156}, "AFFICHAGE :   "),
            nameMode(163, "FORMAT 8.3 NORMAL", FileListNameMode::shortNames),
            nameMode(171, "NOM DE L'ENTETE ", FileListNameMode::headerTitles),
            nameMode(179, "LONG NOM DE FICHIER", FileListNameMode::longNames),
            allExtensions,
            PushButton{{186, 157, 228, 168}, "GO !", [this] { activateChooserEntry(); }},
        };
    }

    bool key(KeyInput key) override {
        const bool sideways = key.navigation == Navigation::left || key.navigation == Navigation::right;
        if (key.navigation == Navigation::escape)
            return false;
        // Left and right do the same thing, as there are only two panes. Without files the focus
        // has to stay on the directories, where the rebuild put it.
        if (sideways && !files.entries.empty())
            focus = focus == &files ? &directories : &files;

        if (key.navigation == Navigation::enter)
            activateChooserEntry();
        else if (key.character != 0)
            focus->seek(key.letter());
        else
            focus->list.navigate(key.navigation);
        return true;
    }

    // The column's text is looked up by row number when it is asked for, and cut to the pane's
    // width: 23 characters for files, 11 for directories. The callbacks hold references to a pane,
    // which is a member of the window and so outlives the table.
    ListBox listBox(Pane& pane) {
        return {.list = &pane.list,
                .columns = {{pane.textX, [&pane](int i) { return pane.entries[i].label.substr(0, pane.width); }}},
                .showsCursor = focus == &pane,
                .touched = [this, &pane] { focus = &pane; },
                .doubleClick = [this] { activateChooserEntry(); }};
    }

    // For a fresh listing, where the files come first. Entering a directory uses the other method,
    // so that the keyboard can go on through the directories.
    void rebuildFileList() {
        focus = &files;
        rebuildFileListKeepFocus();
    }

    void rebuildFileListKeepFocus() {
        // Every file would be opened for its title.
        if (guiSettings.fileListNameMode == FileListNameMode::headerTitles)
            options.showAllExtensions = false;
        // A copy, so that the path shown and the path that entries are joined to remain those of
        // the listing on view, even if chooserDirectory changes before the next rebuild.
        listed = chooserDirectory;
        DirectoryListing listing = listRoms(listed, guiSettings.fileListNameMode, options.showAllExtensions);
        files.show(std::move(listing.files));
        directories.show(std::move(listing.directories));
        if (files.entries.empty())
            focus = &directories;
    }

    void activateChooserEntry() {
        if (focus->entries.empty())
            return;
        // Copied, so that the entry stays valid even if the pane's entries are replaced while it
        // is in use.
        const ChooserEntry entry = focus->entries[focus->list.cursor()];
        if (focus == &files) {
            addRecentRom(listed, entry);
            offerOrLoadRom({listed, entry.name});
            closeWindow(WindowId::fileChooser);
            return;
        }
        // There is only drive C:, so choosing a drive lists the same directory again.
        const std::string entered = platform::resolvePath(platform::joinPath(listed, entry.name));
        // chooserDirectory changes only once the target is known to be a directory; otherwise the
        // present listing stays as it is.
        if (platform::isDirectory(entered)) {
            chooserDirectory = entered;
            rebuildFileListKeepFocus();
        }
    }

    std::string listed; // the directory that the entries are in
    Pane files{5, 145, 7, 23};
    Pane directories{160, 229, 163, 11};
    // Points into this same object, so a copied window would still refer to the panes of the
    // first.
    Pane* focus = &files;
};

} // namespace

Window& fileChooserWindow() { return theOnly<FileChooser>(); }

} // namespace tavro::gui
