/*
 * Defines the presentation, page-flip, overlay and controller entry points with bodies that do
 * nothing, so callers link and run without screen or input work. It cannot be linked together with
 * the files that define the same functions in full.
 */
#include "shell/input/combination_files.h"
#include "shell/input/controllers.h"
#include "shell/input/default_key_maps.h"
#include "shell/input/joysticks.h"
#include "shell/screen/osd.h"
#include "shell/screen/page_flipping.h"
#include "shell/screen/presentation.h"

namespace tavro {
void presentFrame() {}
void presentGuiFrame() {}
void readScreenIntoFrame16() {}
void resetPageFlipState() {}
void pollPageFlip() {}
void runFrameOsdHook() {}
void presentFrameWithOverlays() {}
void readControllers() {}
void calibrateJoysticks() {}
void pollJoysticks() {}
AxisTimes readGamePortTwoAxes(u16) { return {}; }
AxisTimes readGamePortFourAxes(u16) { return {}; }
void setDefaultKeyMap(std::array<u32, 12>&, u8, int) {}
void setDefaultKeyMapSecondPort(std::array<u32, 12>&, u8, int) {}
void loadGlobalComboFile(const std::string&) {}
// Reports success though nothing is written.
bool saveGlobalComboFile(const std::string&) { return true; }
void loadRomComboFile() {}
bool saveRomComboFile() { return true; }
} // namespace tavro
