/*
 * Turns a movie's header and its frames of controller words into bytes and back. Encoding and
 * decoding share one list of fields, and the frame writer and reader both begin with all-zero
 * previous pads, so a repeat record means the same to each, even as the first. The writer gathers
 * records in memory and writes them in batches, while the reader takes them from the file one by
 * one.
 */
#include "tools/movie/movie_file.h"

#include "base/fields.h"
#include "base/version.h"
#include "core/cpu/sound_interleave.h"
#include "sound/spc/sound_io.h"

namespace tavro {
namespace {

constexpr std::size_t versionMarkOffset = 1; // written, and never looked at
constexpr char versionMark = programVersion[1];
constexpr std::size_t hasSchedulerFieldsOffset = 2;

constexpr u8 fullRecord = 0;
constexpr u8 repeatRecord = 1;
constexpr unsigned framesPerWrite = 60;

// Offset 1 is left out for the version mark, which encodeMovieHeader sets by itself.
void listFields(auto field, auto& header) {
    field(0, header.soundEnabled);
    field(hasSchedulerFieldsOffset, header.hasSchedulerFields);
    field(3, header.timerExtraStepCount);
    field(7, header.schedulerFlags);
}

} // namespace

Bytes encodeMovieHeader(const MovieHeader& header) {
    Bytes bytes(MovieHeader::storedSize);
    listFields(FieldWriter(bytes), header);
    bytes[versionMarkOffset] = versionMark;
    return bytes;
}

std::optional<MovieHeader> decodeMovieHeader(ByteView bytes) {
    if (bytes.size() < MovieHeader::storedSize)
        return std::nullopt;
    MovieHeader header;
    listFields(FieldReader(bytes), header);
    // Only a stored 1 counts as present. With any other value the two scheduler fields are not
    // checked, so nothing they hold can make the header invalid.
    header.hasSchedulerFields = bytes[hasSchedulerFieldsOffset] == 1;

    constexpr u32 allFlags = SchedulerFlag::mainCpuRuns | SchedulerFlag::soundInterleaved;
    const bool possible = header.timerExtraStepCount < timerTicksPerExtraStep && header.schedulerFlags <= allFlags;
    return possible || !header.hasSchedulerFields ? std::optional(header) : std::nullopt;
}

MovieFrameWriter::MovieFrameWriter(platform::File file) : file(std::move(file)) {
    // Room for a batch of full records, the longest kind, so that appending does not reallocate.
    movieFrameBuffer.reserve(framesPerWrite * (1 + sizeof(StoredPads)));
}

bool MovieFrameWriter::write(const JoypadWords& pads) {
    if (pads == moviePreviousPads) {
        movieFrameBuffer.push_back(repeatRecord);
    } else {
        moviePreviousPads = pads;
        movieFrameBuffer.push_back(fullRecord);
        movieFrameBuffer.resize(movieFrameBuffer.size() + sizeof(StoredPads));
        FieldWriter(ByteSpan(movieFrameBuffer).last(sizeof(StoredPads)))(0, pads);
    }
    // Frames are counted, not bytes: calls 1 to 59 only buffer and return true, and the 60th
    // writes the batch and returns its outcome.
    return ++movieBufferedFrames < framesPerWrite || writeBuffer();
}

bool MovieFrameWriter::close() {
    const bool written = movieFrameBuffer.empty() || writeBuffer();
    // The file is closed even when the last batch has failed, as `written` is looked at second.
    return file.close() && written;
}

bool MovieFrameWriter::writeBuffer() {
    const bool written = file.write(movieFrameBuffer) && file.flush();
    // Emptied after a failure too, so a lost batch is not tried again.
    movieFrameBuffer.clear();
    movieBufferedFrames = 0;
    return written;
}

MovieFrameReader::Result MovieFrameReader::read(JoypadWords& pads) {
    u8 kind = 0;
    if (file.read({&kind, 1}) == 0)
        return Result::endOfFile;
    if (kind != fullRecord && kind != repeatRecord)
        return Result::unknownRecord;
    // What is missing from a last record that was cut short stays as in the frame before.
    if (kind == fullRecord)
        file.read(moviePreviousPads);
    // Done for a repeat record as well, since `pads` may hold other input by now and must get the
    // stored words again.
    FieldReader{moviePreviousPads}(0, pads);
    return Result::frame;
}

} // namespace tavro
