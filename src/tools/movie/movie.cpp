/*
 * Starts, feeds and ends the recording or playback of controller input. An opening is the saved
 * machine, a header and the SRAM image; both kinds of start check it whole, load it with
 * restoreOpening and then create a recorder or a player on a file positioned just after it. From
 * then on recordOrPlayMovieFrame hands joypadWords to that object. session.movieState has to
 * change together with the two optionals, and stopMovie clears all three.
 */
#include "tools/movie/movie.h"

#include "core/cartridge.h"
#include "core/cpu/sound_interleave.h"
#include "core/messages.h"
#include "core/scheduler/sound_stall.h"
#include "core/session.h"
#include "core/state.h"
#include "settings/config.h"
#include "shell/saves/battery.h"
#include "shell/saves/save_names.h"
#include "shell/saves/save_state.h"
#include "sound/spc/sound_io.h"
#include "tools/movie/movie_file.h"

#include <algorithm>

namespace tavro {
namespace {

using platform::File;

constexpr std::string_view unableToSave = "UNABLE TO SAVE MOVIE.";
constexpr std::string_view unableToLoad = "UNABLE TO LOAD MOVIE.";

// At most one of them exists, as `session.movieState` says.
std::optional<MovieFrameWriter> recorder;
std::optional<MovieFrameReader> player;

// All that a movie holds before its frames.
struct Opening {
    ByteView state;
    MovieHeader header;
    ByteView sramImage;

    [[nodiscard]] std::size_t length() const { return state.size() + MovieHeader::storedSize + sramImage.size(); }
};

Bytes captureOpening() {
    Bytes file = captureState();
    const Bytes header = encodeMovieHeader({options.soundEnabled, true, timerExtraStepCount, schedulerFlags});
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), sram.begin(), sram.begin() + cartridge.sramSize);
    return file;
}

// The views in the result point into `file`, so its bytes must outlive the Opening. The SRAM
// length comes from the loaded cartridge, not from the file. Bytes beyond it are accepted, as a
// playback may have read some frame records along with the opening.
std::optional<Opening> checkOpening(ByteView file) {
    const std::optional<StateExtent> state = checkState(file);
    if (!state)
        return std::nullopt;
    const ByteView rest = file.subspan(state->length);
    const std::optional<MovieHeader> header = decodeMovieHeader(rest);
    if (!header || rest.size() < MovieHeader::storedSize + cartridge.sramSize)
        return std::nullopt;
    return Opening{file.first(state->length), *header, rest.subspan(MovieHeader::storedSize, cartridge.sramSize)};
}

// A recording goes through this too. Loading a state changes small things in the machine, and so the only way to
// start exactly as a playback will is to load it.
void restoreOpening(const Opening& opening) {
    // Both callers have put this state through checkState already, so the result is dropped.
    std::ignore = restoreState(opening.state);
    std::ranges::copy(opening.sramImage, sram.begin());
    // Without these fields the two variables keep what they hold once the state is loaded.
    if (opening.header.hasSchedulerFields) {
        timerExtraStepCount = opening.header.timerExtraStepCount;
        schedulerFlags = static_cast<u8>(opening.header.schedulerFlags);
    }
    forgetUnsavedState();
}

bool fail(std::string_view message) {
    showMessage(message);
    return false;
}

void playFrame() {
    const MovieFrameReader::Result result = player->read(joypadWords);
    if (result == MovieFrameReader::Result::endOfFile)
        showMessage("MOVIE FINISHED.");
    // An unknown record ends the playback just as the end of the file does, but without a message.
    if (result != MovieFrameReader::Result::frame)
        stopMovie();
}

} // namespace

std::string movieFilePath(int slot) { return gameFilePath(slot == 0 ? ".TMV" : ".TM" + std::to_string(slot)); }

bool canStartMovie() { return !session.movieActive() && !session.linked(); }

bool startMovieRecording(const std::string& path) {
    if (session.linked())
        return fail(movieRefusedWhileLinked);
    if (!canStartMovie())
        return false;
    const Bytes bytes = captureOpening();
    const std::optional<Opening> opening = checkOpening(bytes);
    if (!opening || !platform::replaceFile(path, bytes))
        return fail(unableToSave);
    // Opened again and moved past the opening, so that the first record lands right behind it. The
    // machine is loaded only after this, as a failure here must leave the game as it was.
    std::optional<File> file = File::open(path, File::Mode::readWrite);
    if (!file || !file->seek(bytes.size()))
        return fail(unableToSave);

    restoreOpening(*opening);
    recorder.emplace(std::move(*file));
    session.movieState = MovieState::recording;
    showMessage("STATE SAVED.");
    return true;
}

bool startMoviePlayback(const std::string& path) {
    if (!canStartMovie() || !platform::fileExists(path))
        return false;
    std::optional<File> file = File::open(path);
    if (!file)
        return fail(unableToLoad);
    Bytes bytes(largestState + MovieHeader::storedSize + cartridge.sramSize);
    // Cut to what the file really held. When the state is smaller than the largest one, the buffer
    // also takes in frame records and the file position is past the opening, hence the seek back
    // to its length below.
    bytes.resize(file->read(bytes));
    const std::optional<Opening> opening = checkOpening(bytes);
    if (!opening || !file->seek(opening->length()))
        return fail(unableToLoad);
    // Compared before restoreOpening, which would already have replaced the running machine.
    if (opening->header.soundEnabled != options.soundEnabled)
        return fail(options.soundEnabled ? "DOIT LANCER SANS LE SON." : "DOIT LANCER AVEC LE SON");

    restoreOpening(*opening);
    sramNotOwnFlag = true;
    // The watch belongs to our own last reset. Had it restarted the recorded game, the movie would end there.
    stallDetector.stallWatchFrames = 0;
    player.emplace(std::move(*file));
    session.movieState = MovieState::playing;
    return true;
}

void recordOrPlayMovieFrame() {
    if (player) {
        playFrame();
    } else if (recorder && !recorder->write(joypadWords)) {
        // A failed write has emptied the recorder's buffer, so stopMovie may succeed and show
        // nothing; the message is therefore shown here.
        stopMovie();
        showMessage(unableToSave);
    }
}

bool stopMovie() {
    // Closing comes before the reset because it writes the frames still buffered. Without a
    // recorder there is nothing to write, so ending a playback returns true.
    const bool written = !recorder || recorder->close();
    recorder.reset();
    player.reset();
    session.movieState = MovieState::idle;
    return written || fail(unableToSave);
}

} // namespace tavro
