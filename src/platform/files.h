// Files and directories. Drive C: is `/`, both separators work, and a name is matched exactly first, then
// ignoring case. Failures are results: this layer never tells the user.
#pragma once

#include "base/types.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tavro::platform {

// An open regular file. Files are independent of each other and close with their owner.
class File {
public:
    enum class Mode { read, readWrite, create };

    [[nodiscard]] static std::optional<File> open(std::string_view name, Mode mode = Mode::read);

    // The number of bytes that arrived.
    std::size_t read(ByteSpan buffer);
    [[nodiscard]] bool write(ByteView bytes);
    bool seek(u64 position);
    [[nodiscard]] u64 size();

    // False when buffered bytes could not be written.
    [[nodiscard]] bool flush();
    [[nodiscard]] bool close();

private:
    explicit File(std::FILE* stream) : stream(stream, std::fclose) {}
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream;
};

// The file's first `limit` bytes, or all of a shorter one. Nothing when it cannot be opened or read to there.
[[nodiscard]] std::optional<Bytes> readFile(std::string_view name, std::size_t limit);

// Writes a new file beside the old one and renames it. On failure the old file is whole.
[[nodiscard]] bool replaceFile(std::string_view name, ByteView contents);

void deleteFile(std::string_view name);
[[nodiscard]] bool fileExists(std::string_view name);

// A number that grows with the time of the last write.
[[nodiscard]] std::optional<i64> getFileDateTime(std::string_view name);

bool changeDir(std::string_view path);
[[nodiscard]] bool makeDir(std::string_view path);
[[nodiscard]] bool isDirectory(std::string_view path);

// Removes a directory with all it holds, at any depth, without following links.
bool removeTree(std::string_view path);

// Absolute, with '/' separators.
[[nodiscard]] std::string getCurrentDir();

// The absolute, normalised path that `name` leads to, in the case that its existing parts have on disk.
[[nodiscard]] std::string resolvePath(std::string_view name);

// The same for a system call or a library. Empty, which none accepts, for an empty name or one that leads outside
// the confinement.
[[nodiscard]] std::string hostPath(std::string_view name);

// `name` within `directory`; an absolute `name` stays as it is.
[[nodiscard]] std::string joinPath(std::string_view directory, std::string_view name);

// What follows the last separator.
[[nodiscard]] std::string_view baseName(std::string_view path);

// The rest, with that separator.
[[nodiscard]] std::string_view folderOf(std::string_view path);

// The last extension with its dot, or nothing.
[[nodiscard]] std::string_view extensionOf(std::string_view path);

// `extension` includes its dot.
[[nodiscard]] std::string replaceExtension(std::string_view path, std::string_view extension);

struct DirectoryEntry {
    std::string name;
    bool isDirectory;
};

// The regular files and directories under their true names, sorted by bytes, without "." and "..".
[[nodiscard]] std::vector<DirectoryEntry> listDirectory(std::string_view path);

// `name` itself when it has at most `length` characters (8 or more), else a prefix plus a hash of the whole.
[[nodiscard]] std::string shortName(std::string_view name, std::size_t length);

// The true name of the file in `directory` that shortName(name, length) stands for.
[[nodiscard]] std::optional<std::string> resolveShortName(std::string_view directory, std::string_view stored,
                                                          std::size_t length);

// For tests: from now on nothing outside `directory` can be opened, listed, entered or made, not even through a
// link. False when there is no such directory within the present confinement.
bool confineFiles(std::string_view directory);
// For tests: lifts the confinement, as at start.
void freeFiles();

} // namespace tavro::platform
