/*
 * Turns names into host paths and does the program's file work with them. Names pass through
 * hostPath(), which answers with an empty string for what it refuses, so that the system call
 * after it fails by itself. Open files are streams owned by File, while replaceFile() works on a
 * bare descriptor, which it syncs before the rename. The only variable kept between calls is the
 * confinement.
 */
#include "platform/files.h"

#include "platform/scratch.h"
#include "platform/services.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace tavro::platform {

namespace {

namespace fs = std::filesystem;

std::string confinement; // empty while there is none

// Where the path really leads, through any links, with a separator at its end.
std::string destinationOf(const std::string& path) {
    std::error_code error;
    // The closing separator stops "/tmp/ab" from passing as inside "/tmp/a", and the weak form
    // also accepts a file that is yet to be made.
    return joinPath(fs::weakly_canonical(path, error).string(), "");
}

std::optional<struct stat> statusOf(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return status;
}

bool writeAll(int descriptor, ByteView bytes) {
    // write() may take only a part: if it accepts 4096 of 5000 bytes, the next round sends the
    // other 904.
    while (!bytes.empty()) {
        const ssize_t written = refused(Service::fileWrite) ? -1 : write(descriptor, bytes.data(), bytes.size());
        if (written <= 0)
            return false;
        bytes = bytes.subspan(written);
    }
    return true;
}

} // namespace

std::string hostPath(std::string_view name) {
    // To resolvePath() an empty name is the current directory. Nothing may be done to that by mistake.
    if (name.empty())
        return "";
    const std::string path = resolvePath(name);
    return confinement.empty() || destinationOf(path).starts_with(confinement) ? path : "";
}

std::optional<File> File::open(std::string_view name, Mode mode) {
    // Opening a pipe or a device could wait for ever.
    const std::string path = hostPath(name);
    // A missing file passes, so that `create` can make it and the other modes fail in fopen().
    if (const auto status = statusOf(path); status && !S_ISREG(status->st_mode))
        return std::nullopt;
    // In the order of Mode, whose value is the index.
    constexpr const char* streamModes[] = {"rbe", "r+be", "wbe"};
    std::FILE* stream = std::fopen(path.c_str(), streamModes[static_cast<int>(mode)]);
    if (!stream)
        return std::nullopt;
    return File(stream);
}

std::size_t File::read(ByteSpan buffer) {
    return buffer.empty() || refused(Service::fileRead) ? 0 : std::fread(buffer.data(), 1, buffer.size(), stream.get());
}

bool File::write(ByteView bytes) {
    return !refused(Service::fileWrite) &&
           (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), stream.get()) == bytes.size());
}

bool File::seek(u64 position) { return fseeko(stream.get(), static_cast<off_t>(position), SEEK_SET) == 0; }

u64 File::size() {
    struct stat status {};
    // fstat() does not see bytes that are still in the stream's buffer.
    std::fflush(stream.get());
    return fstat(fileno(stream.get()), &status) == 0 ? status.st_size : 0;
}

bool File::flush() { return std::fflush(stream.get()) == 0; }

// release() comes first, so that the destructor cannot close the stream again. Afterwards no other
// method may be called.
bool File::close() { return stream && std::fclose(stream.release()) == 0; }

std::optional<Bytes> readFile(std::string_view name, std::size_t limit) {
    auto file = File::open(name);
    if (!file)
        return std::nullopt;
    // Sized beforehand, so a file that shrinks before the read counts as a failure.
    Bytes contents(std::min<u64>(file->size(), limit));
    if (file->read(contents) != contents.size())
        return std::nullopt;
    return contents;
}

bool replaceFile(std::string_view name, ByteView contents) {
    // Through a link, the file behind it is replaced.
    std::error_code error;
    const fs::path path = fs::weakly_canonical(hostPath(name), error);
    const auto old = statusOf(path);
    // rename() asks for rights on the directory alone, so a write-protected file has to be turned
    // away here.
    if (error || path.empty() || (old && (!S_ISREG(old->st_mode) || access(path.c_str(), W_OK) != 0)))
        return false;

    // Copies of the program take turns with one name, so the next save removes what a killed one has left.
    const DirectoryLock lock(path.parent_path().string());
    const std::string owner = lock.held() ? "" : "-" + std::to_string(getpid());
    const fs::path temporary = path.parent_path() / (".tavro" + owner + ".new");
    unlink(temporary.c_str());
    const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return false;
    if (old)
        fchmod(descriptor, old->st_mode & 0777);
    // Synced before the rename, or a crash could leave the name on a file without its contents.
    const bool written = writeAll(descriptor, contents) && fsync(descriptor) == 0;
    // close() stands first in the condition, so that the descriptor is given back even after a
    // failed write.
    if (close(descriptor) == 0 && written && rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}

void deleteFile(std::string_view name) { unlink(hostPath(name).c_str()); }

bool fileExists(std::string_view name) {
    const auto status = statusOf(hostPath(name));
    return status && S_ISREG(status->st_mode);
}

std::optional<i64> getFileDateTime(std::string_view name) {
    const auto status = statusOf(hostPath(name));
    if (!status)
        return std::nullopt;
    // In milliseconds: 12 s and 345,678,901 ns give 12345.
    return status->st_mtim.tv_sec * 1000 + status->st_mtim.tv_nsec / 1'000'000;
}

bool changeDir(std::string_view path) { return chdir(hostPath(path).c_str()) == 0; }

bool makeDir(std::string_view path) { return mkdir(hostPath(path).c_str(), 0777) == 0; }

bool isDirectory(std::string_view path) {
    const auto status = statusOf(hostPath(path));
    return status && S_ISDIR(status->st_mode);
}

bool removeTree(std::string_view path) {
    std::error_code error;
    // A path that does not exist is no error.
    fs::remove_all(hostPath(path), error);
    return !error;
}

std::vector<DirectoryEntry> listDirectory(std::string_view path) {
    std::vector<DirectoryEntry> entries;
    std::error_code error;
    // An error here ends the loop and keeps what was gathered, while an entry that cannot be
    // examined is merely left out.
    for (fs::directory_iterator entry(hostPath(path), error), end; !error && entry != end; entry.increment(error)) {
        std::error_code unreadable;
        if (const bool directory = entry->is_directory(unreadable); directory || entry->is_regular_file(unreadable))
            entries.push_back({entry->path().filename().string(), directory});
    }
    std::ranges::sort(entries, {}, &DirectoryEntry::name);
    return entries;
}

bool confineFiles(std::string_view directory) {
    // As this goes through hostPath(), a confinement can only be narrowed until freeFiles() lifts
    // it.
    if (!isDirectory(directory))
        return false;
    confinement = destinationOf(resolvePath(directory));
    return true;
}

void freeFiles() { confinement.clear(); }

} // namespace tavro::platform
