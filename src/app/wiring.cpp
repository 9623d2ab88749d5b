/*
 * Joins the core and the shell to the tools and the link. The pointers frameChores and shellHooks
 * are set to small adapters that forward each call to a function or object elsewhere. wireProgram
 * must run before anything uses those pointers; closeToolsAndLink, at the end of the program, goes
 * through shellHooks itself.
 */
#include "app/wiring.h"

#include "core/frame_chores.h"
#include "link/frame_exchange.h"
#include "link/link_play.h"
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
#include "tools/combinations/combination_window.h"
#include "tools/movie/movie.h"
#include "tools/movie/movie_window.h"

namespace tavro {
namespace {

class ProgramChores final : public FrameChores {
    // The tavro:: is needed here and below: without it the name would find the member itself,
    // which would then call itself without end.
    void applyPerGameSettings() override { tavro::applyPerGameSettings(); }
    void saveSramAndGameCombos() override { tavro::saveSramAndGameCombos(); }
    void pollPageFlip() override { tavro::pollPageFlip(); }
    void haltRomForLowMemory() override { tavro::haltRomForLowMemory(); }
    bool chatLineBeingTyped() override { return chatLine.typing; }
    void readControllers() override { tavro::readControllers(); }
    void recordOrPlayMovieFrame() override { tavro::recordOrPlayMovieFrame(); }
    void applyCheatsAtVblank() override { cheatTable.applyAtVblank(); }
    LinkOutcome exchangeLinkFrame(LinkRequest request) override { return link::exchangeLinkFrame(request); }
    void runFrameOsdHook() override { tavro::runFrameOsdHook(); }
};

class ProgramHooks final : public ShellHooks {
    void stopMovie() override { tavro::stopMovie(); }
};

} // namespace

void wireProgram() {
    // Static, because the pointers set below are used long after this function returns.
    static ProgramChores chores;
    static ProgramHooks hooks;
    frameChores = &chores;
    shellHooks = &hooks;
    installCheats();
    gui::registerWindow(gui::WindowId::movie, movieWindow());
    gui::registerWindow(gui::WindowId::keyCombinations, combinationWindow());
    link::installLinkPlay();
}

void closeToolsAndLink() {
    shellHooks->stopMovie();
    link::closeLinks();
}

} // namespace tavro
