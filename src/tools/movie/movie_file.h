// A movie file is a save state, a header, the cartridge's SRAM and then one record for each frame. This is the
// header and the records.
#pragma once

#include "core/joypads.h"
#include "platform/files.h"

namespace tavro {

// What a playback needs and a save state does not hold.
struct MovieHeader {
    static constexpr std::size_t storedSize = 16;

    bool soundEnabled = false;
    bool hasSchedulerFields = false; // the two below
    u32 timerExtraStepCount = 0;
    u32 schedulerFlags = 0;
};

[[nodiscard]] Bytes encodeMovieHeader(const MovieHeader& header);
// Nothing when `bytes` is too short, or holds what no scheduler could have.
[[nodiscard]] std::optional<MovieHeader> decodeMovieHeader(ByteView bytes);

// A record is one byte when the controllers are as in the frame before; otherwise their words follow it.
using StoredPads = std::array<u8, sizeof(JoypadWords)>;

// Appends records at the file's position, a second's worth at a time. False means that a write has failed.
class MovieFrameWriter {
public:
    explicit MovieFrameWriter(platform::File file);

    [[nodiscard]] bool write(const JoypadWords& pads);
    [[nodiscard]] bool close();

private:
    [[nodiscard]] bool writeBuffer();

    platform::File file;
    JoypadWords moviePreviousPads{};
    Bytes movieFrameBuffer;
    unsigned movieBufferedFrames = 0;
};

// Reads records from the file's position.
class MovieFrameReader {
public:
    enum class Result { frame, endOfFile, unknownRecord };

    explicit MovieFrameReader(platform::File file) : file(std::move(file)) {}

    // `pads` changes only with a frame.
    [[nodiscard]] Result read(JoypadWords& pads);

private:
    platform::File file;
    StoredPads moviePreviousPads{};
};

} // namespace tavro
