#include "app/program.h"
#include "shell/cartridge/loader.h"
#include "shell/config/settings_files.h"
#include "shell/saves/battery.h"
#include "shell/saves/save_names.h"
#include "shell/saves/save_state.h"

namespace tavro {

int runProgram(std::span<const std::string>) { return 0; }
bool loadCartridge(const std::string&, const std::string&) { return false; }
void resetEmulatedMachine() {}
bool writeConfigFile() { return false; }
bool saveGuiSettings() { return false; }
ByteSpan batteryRam() { return {}; }
bool saveSramAndGameCombos() { return false; }
std::string gameFilePath(std::string_view) { return {}; }
std::string stateFilePath(char) { return {}; }
std::string stateFilePath() { return {}; }
bool writeSaveState(const std::string&) { return false; }
bool loadSaveState(const std::string&) { return false; }
void saveAutoState() {}
void loadAutoState() {}

} // namespace tavro
