// Input movies: a stretch of play, kept as the machine it began with and the controller words of every frame.
// `session.movieState` says whether one is running. What goes wrong is told on the message line.
//
// A movie holds no settings. It replays faithfully under the speed, video timing, five-player adapter and cheats
// that it was recorded with. Nor does it hold where a light gun points, chip RAM above 128 KB or the C4's RAM.
#pragma once

#include <string>
#include <string_view>

namespace tavro {

inline constexpr int movieSlotCount = 10;

// The loaded game's NAME.TMV, or NAME.TM1 to NAME.TM9.
[[nodiscard]] std::string movieFilePath(int slot);

// Not while another is running, nor while linked: the peer's machine would not follow.
[[nodiscard]] bool canStartMovie();
inline constexpr std::string_view movieRefusedWhileLinked = "PAS DE FILM EN LIAISON.";

// Both need a stopped machine, and change nothing in it when they fail. A recording replaces the file. A recording
// refused for the link says so on the message line; any other refusal is silent.
bool startMovieRecording(const std::string& path);
bool startMoviePlayback(const std::string& path);

// Records `joypadWords`, or replaces them. Once in every frame of a running movie.
void recordOrPlayMovieFrame();

// Ends a playback, or a recording with all its frames written; false when they could not be.
// Does nothing when no movie is running.
bool stopMovie();

} // namespace tavro
