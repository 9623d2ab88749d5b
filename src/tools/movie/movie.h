// Input movies: a stretch of play, kept as the machine it began with and the controller words of every frame.
// `session.movieState` says whether one is running.
#pragma once

namespace tavro {

// Ends a playback, or a recording with all its frames written. Does nothing when no movie is running.
void stopMovie();

} // namespace tavro
