// The layout of TGUICFG.DAT: the GUI settings at fixed offsets, little-endian, without a header.
#pragma once

#include "settings/gui_settings.h"

namespace tavro {

inline constexpr std::size_t guiSettingsFileSize = 2332;

[[nodiscard]] Bytes encodeGuiSettings(const GuiSettings& settings);

// A field that is out of range, or that a short file lacks, keeps its default.
[[nodiscard]] GuiSettings decodeGuiSettings(ByteView file);

// A file that carries this byte was written by a run in which the GUI had been entered. It is never 0.
[[nodiscard]] u8 computeSeasonalCheckByte(const GuiSettings& settings);

} // namespace tavro
