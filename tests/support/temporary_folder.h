// A folder of a test's own, removed with all it holds.
#pragma once

#include "base/types.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace tavro::test {

class TemporaryFolder {
public:
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    [[nodiscard]] std::string path(std::string_view name = "") const;

    // Makes the folders on the way.
    void write(std::string_view name, ByteView contents) const;
    void write(std::string_view name, std::string_view text) const;

    // A missing file fails the test.
    [[nodiscard]] Bytes read(std::string_view name) const;
    [[nodiscard]] std::string readText(std::string_view name) const;
    [[nodiscard]] bool exists(std::string_view name) const;

    // The names in one of its folders, sorted.
    [[nodiscard]] std::vector<std::string> list(std::string_view folder = "") const;

private:
    std::filesystem::path root;
};

// Something that the build made, such as "tavro-headless".
[[nodiscard]] std::string buildPath(std::string_view name);
[[nodiscard]] Bytes readBuiltFile(std::string_view name);

// The image of tests/cartridges/NAME.s.
[[nodiscard]] Bytes cartridgeImage(std::string_view name);

} // namespace tavro::test
