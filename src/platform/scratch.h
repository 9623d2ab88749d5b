// Scratch files in a directory where another copy of the program may be at work under the same names.
#pragma once

#include <string>
#include <string_view>

namespace tavro::platform {

// Keeps other copies waiting while it lives. It waits its own turn for a second at most.
class DirectoryLock {
public:
    explicit DirectoryLock(std::string_view directory);
    DirectoryLock(const DirectoryLock&) = delete;
    ~DirectoryLock();

    [[nodiscard]] bool held() const { return locked; }

private:
    int descriptor;
    bool locked = false;
};

// An empty directory, removed again with all it holds.
class TemporaryDirectory {
public:
    // It takes the place of any that an earlier run left in `parent`. If `parent` is read-only or stays locked, it
    // is made among the host's temporary files instead.
    TemporaryDirectory(std::string_view parent, std::string_view name);
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    ~TemporaryDirectory();

    // Empty when it could be made nowhere.
    [[nodiscard]] const std::string& path() const { return directory; }

private:
    DirectoryLock lock;
    std::string directory;
};

} // namespace tavro::platform
