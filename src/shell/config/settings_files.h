// Where the settings are kept, and reading and writing them all.
#pragma once

#include <string>

namespace tavro {

// Full paths, in the program's directory.
inline std::string configFilePath;
inline std::string guiSettingsFilePath;
inline std::string comboFilePath;

// Finds the program's directory from the CMDLINE environment variable.
void readCmdlineVariable();

// TAVRO.CFG. A missing file is written with the defaults.
void readConfigFile();

// TGUICFG.DAT and DATA.CMB.
void loadGuiSettings();

// False when a file could not be written; the old one is then still there.
bool writeConfigFile();
bool saveGuiSettings();

} // namespace tavro
