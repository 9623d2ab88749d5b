// The name half of files.h: from what a user or a file wrote to a path of the host.
#include "platform/files.h"

#include "base/text.h"

#include <filesystem>

namespace tavro::platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view separators = "/\\";

bool isSeparator(char c) { return separators.find(c) != separators.npos; }

// "C:" counts alone or before a separator; "C:file" is an ordinary relative name.
bool startsWithDrive(std::string_view name) {
    return equalsIgnoringCase(name.substr(0, 2), "C:") && (name.size() == 2 || isSeparator(name[2]));
}

bool isAbsolute(std::string_view name) { return startsWithDrive(name) || (!name.empty() && isSeparator(name[0])); }

bool nameTaken(const fs::path& path) {
    std::error_code error;
    // Looks at the link itself, so a link whose target is gone still counts as taken.
    return fs::exists(fs::symlink_status(path, error));
}

// Finds the name as the directory spells it. An exact match wins; otherwise the first in byte
// order among those that differ only in case, so the result does not depend on the order of the
// listing: "readme" finds "README" before "Readme". With no match the name is kept as given, so
// that a new file can be named.
std::string trueName(const fs::path& directory, std::string_view name) {
    if (nameTaken(directory / name))
        return std::string(name);
    std::string found;
    std::error_code error;
    for (fs::directory_iterator entry(directory, error), end; !error && entry != end; entry.increment(error)) {
        const std::string candidate = entry->path().filename();
        if (equalsIgnoringCase(candidate, name) && (found.empty() || candidate < found))
            found = candidate;
    }
    return found.empty() ? std::string(name) : found;
}

// Through a link, ".." is the parent of its target.
fs::path parentOf(const fs::path& path) {
    std::error_code error;
    return (fs::is_symlink(path, error) ? fs::weakly_canonical(path, error) : path).parent_path();
}

} // namespace

std::string getCurrentDir() {
    std::error_code error;
    const fs::path path = fs::current_path(error);
    return error ? "/" : path.string();
}

// Walks the name part by part, matching each against what exists so far. "C:\Games\save.dat"
// starts at "/", drops the drive, skips the empty part before the first backslash, and becomes
// "/games/save.dat" if that is how the directory is spelt.
std::string resolvePath(std::string_view name) {
    fs::path path = isAbsolute(name) ? "/" : getCurrentDir();
    if (startsWithDrive(name))
        name.remove_prefix(2);
    while (!name.empty()) {
        // A backslash is a separator, unless it is part of a name that exists.
        std::string_view part = name.substr(0, name.find('/'));
        if (part.find('\\') != part.npos && !nameTaken(path / part))
            part = part.substr(0, part.find('\\'));
        // Drops the part and its separator; the last part has none, hence the limit.
        name.remove_prefix(std::min(name.size(), part.size() + 1));
        if (part == "..")
            path = parentOf(path);
        else if (!part.empty() && part != ".")
            path /= trueName(path, part);
    }
    return path.string();
}

std::string joinPath(std::string_view directory, std::string_view name) {
    // An absolute name ignores the directory.
    if (directory.empty() || isAbsolute(name))
        return std::string(name);
    return std::string(directory).append(isSeparator(directory.back()) ? "" : "/").append(name);
}

// Without a separator, npos + 1 wraps to 0 and the whole path is the name.
std::string_view baseName(std::string_view path) { return path.substr(path.find_last_of(separators) + 1); }

// Keeps the final separator, so folderOf and baseName together give the path back.
std::string_view folderOf(std::string_view path) { return path.substr(0, path.size() - baseName(path).size()); }

std::string_view extensionOf(std::string_view path) {
    const std::string_view name = baseName(path);
    // The dot is included: "a.tar.gz" gives ".gz". Without a dot the result is empty, as npos is
    // cut down to the size.
    return name.substr(std::min(name.rfind('.'), name.size()));
}

std::string replaceExtension(std::string_view path, std::string_view extension) {
    path.remove_suffix(extensionOf(path).size());
    return std::string(path).append(extension);
}

// Shortens a long name to its beginning plus a mark made from a hash of all of it, so names with
// the same beginning can still be told apart. The length must be no less than the mark's, as the
// subtraction is unsigned.
std::string shortName(std::string_view name, std::size_t length) {
    if (name.size() <= length)
        return std::string(name);
    u32 hash = 2166136261; // FNV-1a
    for (const u8 byte : bytesOf(name))
        hash = (hash ^ byte) * 16777619;
    const std::string mark = "~" + hexToText(hash, 6);
    return std::string(name.substr(0, length - mark.size())) + mark;
}

std::optional<std::string> resolveShortName(std::string_view directory, std::string_view stored, std::size_t length) {
    std::optional<std::string> found;
    for (const DirectoryEntry& entry : listDirectory(directory)) {
        // A directory gets an empty candidate and is passed over.
        const std::string candidate = entry.isDirectory ? "" : shortName(entry.name, length);
        // An exact match replaces an earlier one that differed in case; a match in case only is
        // taken just when nothing has been found yet.
        if (!candidate.empty() && (candidate == stored || (!found && equalsIgnoringCase(candidate, stored))))
            found = entry.name;
    }
    return found;
}

} // namespace tavro::platform
