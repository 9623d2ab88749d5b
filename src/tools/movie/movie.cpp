#include "tools/movie/movie.h"

#include "core/session.h"

namespace tavro {

void stopMovie() { session.movieState = MovieState::idle; }

} // namespace tavro
