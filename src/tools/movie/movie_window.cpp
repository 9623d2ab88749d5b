#include "tools/movie/movie_window.h"

#include "gui/session.h"
#include "platform/files.h"
#include "tools/movie/movie.h"

namespace tavro {
namespace {

using namespace gui;

constexpr std::string_view cannotRecord = "ENREGISTREMENT IMPOSSIBLE.";

// The game's message line is not seen from here.
void reportUnless(bool written) {
    if (!written)
        showGuiMessage(cannotRecord);
}

PushButton button(Point at, std::string text, Action action) {
    return {Rect{0, 0, 42, 11} + at, std::move(text), std::move(action)};
}

std::string statusText() {
    constexpr const char* words[] = {"INACTIVE ", "PLAYING  ", "RECORDING"};
    return std::string("STATUS : ") + words[static_cast<int>(session.movieState)] + ' ';
}

class MovieWindow final : public Window {
    Frame frame() override { return {"OPTIONS FILM ", 140, 70}; }
    Controls controls() override { return movieOverwritePrompt == movieFilePath(slot) ? question() : deck(); }
    void chosenFromMenu(int) override { movieOverwritePrompt.clear(); }

    Controls deck() {
        Controls table{
            button({7, 17}, "|>  ", [this] { play(); }),
            button({7, 33}, "ENREG.", [this] { recordOrAsk(); }),
            button({7, 49}, "STOP", [] { reportUnless(stopMovie()); }),
            Label{{60, 15}, "SELEC. :"},
            Label{{6, 69}, statusText()},
        };
        constexpr int columns = 4;
        for (int choice = 0; choice < movieSlotCount; ++choice)
            table.push_back(radioButton({60 + 20 * (choice % columns), 25 + 15 * (choice / columns)},
                                        std::to_string(choice), slot, choice, {10, 2}));
        return table;
    }

    Controls question() {
        return {
            Label{{8, 15}, "ATTENTION: CE FICHIER"},
            Label{{8, 25}, "FILM EXISTE DEJA     "},
            Label{{8, 40}, "OK POUR ECRASER ? "},
            button({17, 55}, "OUI", [this] { record(); }),
            button({70, 55}, "=(", [this] { movieOverwritePrompt.clear(); }),
        };
    }

    // The game goes on either way, and its message line tells why a movie was refused.
    void play() const {
        if (!canStartMovie())
            return;
        startMoviePlayback(movieFilePath(slot));
        requestReturnToGame();
    }

    void recordOrAsk() {
        if (canStartMovie() && platform::fileExists(movieFilePath(slot)))
            movieOverwritePrompt = movieFilePath(slot);
        else
            record();
    }

    // Refused while linked, it says so here as well as on the game's message line.
    void record() {
        movieOverwritePrompt.clear();
        if (session.movieActive() || startMovieRecording(movieFilePath(slot)))
            return;
        showGuiMessage(session.linked() ? movieRefusedWhileLinked : cannotRecord);
    }

    int slot = 0;
    // The file that the question is about. It lapses when another game is loaded.
    std::string movieOverwritePrompt;
};

} // namespace

Window& movieWindow() { return theOnly<MovieWindow>(); }

} // namespace tavro
