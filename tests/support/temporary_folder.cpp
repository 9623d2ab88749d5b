/*
 * Gives a test a scratch directory on disk, made under the system's temporary path and deleted by
 * the destructor unless TAVRO_KEEP_TEST_FILES is set. Names given to its methods are joined to one
 * root. A file that cannot be opened is recorded as a test failure and not thrown, so the test
 * goes on. Build products and cartridge images go through the same reader, from TAVRO_BUILD_DIR.
 */
#include "support/temporary_folder.h"

#include "base/text.h"

#include <fstream>
#include <gtest/gtest.h>

namespace tavro::test {

namespace fs = std::filesystem;

namespace {

Bytes readWhole(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << "cannot read " << path;
    // file_size throws for a missing file, so a failed open gives an empty result instead.
    Bytes contents(file ? fs::file_size(path) : 0);
    file.read(reinterpret_cast<char*>(contents.data()), std::ssize(contents));
    return contents;
}

} // namespace

TemporaryFolder::TemporaryFolder() {
    std::string pattern = fs::canonical(fs::temp_directory_path()) / "tavro-XXXXXX";
    // mkdtemp replaces the six X's in place, so root has to be taken from pattern afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    root = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // With an error code, remove_all reports a failed removal there and does not throw out of the
    // destructor.
    std::error_code ignored;
    if (std::getenv("TAVRO_KEEP_TEST_FILES"))
        std::cout << "kept " << root.string() << '\n';
    else
        fs::remove_all(root, ignored);
}

// Joining an empty name would leave a separator at the end of the path.
std::string TemporaryFolder::path(std::string_view name) const { return name.empty() ? root : root / name; }

void TemporaryFolder::write(std::string_view name, ByteView contents) const { write(name, textOf(contents)); }

void TemporaryFolder::write(std::string_view name, std::string_view text) const {
    fs::create_directories((root / name).parent_path());
    EXPECT_TRUE(std::ofstream(root / name, std::ios::binary) << text) << "cannot write " << name;
}

Bytes TemporaryFolder::read(std::string_view name) const { return readWhole(root / name); }

std::string TemporaryFolder::readText(std::string_view name) const { return std::string(textOf(read(name))); }

bool TemporaryFolder::exists(std::string_view name) const { return fs::exists(root / name); }

std::vector<std::string> TemporaryFolder::list(std::string_view folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root / folder))
        names.push_back(entry.path().filename());
    // Directory iteration has no set order.
    std::ranges::sort(names);
    return names;
}

std::string buildPath(std::string_view name) { return fs::path(TAVRO_BUILD_DIR) / name; }

Bytes readBuiltFile(std::string_view name) { return readWhole(buildPath(name)); }

Bytes cartridgeImage(std::string_view name) { return readBuiltFile("cartridges/" + std::string(name) + ".smc"); }

} // namespace tavro::test
