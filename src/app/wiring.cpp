#include "app/wiring.h"

#include "core/frame_chores.h"
#include "shell/cartridge/loader.h"
#include "shell/cartridge/per_game.h"
#include "shell/hooks.h"
#include "shell/input/controllers.h"
#include "shell/saves/battery.h"
#include "shell/screen/chat_line.h"
#include "shell/screen/osd.h"
#include "shell/screen/page_flipping.h"
#include "tools/cheats/cheat_table.h"
#include "tools/cheats/cheats.h"

namespace tavro {
namespace {

class ProgramChores final : public FrameChores {
    void applyPerGameSettings() override { tavro::applyPerGameSettings(); }
    void saveSramAndGameCombos() override { tavro::saveSramAndGameCombos(); }
    void pollPageFlip() override { tavro::pollPageFlip(); }
    void haltRomForLowMemory() override { tavro::haltRomForLowMemory(); }
    bool chatLineBeingTyped() override { return chatLine.typing; }
    void readControllers() override { tavro::readControllers(); }
    void applyCheatsAtVblank() override { cheatTable.applyAtVblank(); }
    void runFrameOsdHook() override { tavro::runFrameOsdHook(); }
};

} // namespace

void wireProgram() {
    static ProgramChores chores;
    frameChores = &chores;
    installCheats();
}

void closeToolsAndLink() { shellHooks->stopMovie(); }

} // namespace tavro
