/*
 * Applies small patches to an image of six dots and compares both the result and the bytes, since
 * records before the damage stay applied.
 */
#include "shell/cartridge/ips.h"

#include "base/text.h"

#include <gtest/gtest.h>

namespace tavro {
namespace {

using namespace std::string_view_literals;

TEST(Ips, AppliesRecordsUpToTheEndMarkOrTheDamage) {
    // The sv suffix keeps the zero bytes, at which a plain literal would end. A run of 0xFFFF
    // bytes from offset 4 is cut at the image's end, and with a header of 512 bytes, offset 512
    // means byte 0 and offset 256 is skipped.
    const struct {
        std::string_view patch;
        std::size_t headerSize;
        IpsResult result;
        std::string_view image;
    } cases[] = {
        {"PATCHEOF", 0, IpsResult::patched, "......"},
        {"PATCH\0\0\1\0\2xy\0\0\4\0\0\0\1zEOF"sv, 0, IpsResult::patched, ".xy.z."},
        {"PATCH\0\0\4\0\0\xFF\xFFz\xFF\xFF\xFF\0\1xEOF"sv, 0, IpsResult::patched, "....zz"},
        {"PATCH\0\2\0\0\1x\0\1\0\0\1yEOF"sv, 512, IpsResult::patched, "x....."},
        {"PATCH\0\0\0\0\1x\0\0\2\0\3yz"sv, 0, IpsResult::corrupt, "x.yz.."},
        {"PATCH\0\0\0\0\0\0\4"sv, 0, IpsResult::corrupt, "......"},
        {"PATCH", 0, IpsResult::corrupt, "......"},
        {"PATC", 0, IpsResult::notAPatch, "......"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        Bytes image(6, '.');
        EXPECT_EQ(applyIpsPatch(bytesOf(each.patch), image, each.headerSize), each.result);
        EXPECT_EQ(textOf(image), each.image);
    }
}

} // namespace
} // namespace tavro
