// A movie that an earlier build recorded plays back to the pictures that that build showed. Whatever the program
// does faster, a movie is only input: any change in what the console computes shows here as another picture.
#include "support/gui_script.h"

#include <zlib.h>

#include <cstdio>

namespace tavro::test {
namespace {

constexpr Point playButton{20, 22};

// restless.TMV.gz: restless, recorded with its controllers stirred for twelve rounds, and then stopped by Select.
Bytes unpackedFixture(const std::string& name) {
    const std::string path = std::string(TAVRO_TEST_SOURCES) + "/tools/movie/" + name;
    gzFile file = gzopen(path.c_str(), "rb");
    EXPECT_NE(file, nullptr) << path;
    Bytes contents;
    std::array<u8, 4096> block;
    for (int length; file && (length = gzread(file, block.data(), block.size())) > 0;)
        contents.insert(contents.end(), block.begin(), block.begin() + length);
    if (file)
        gzclose(file);
    return contents;
}

std::string hashOf(const Screenshot& picture) {
    u64 hash = 0xCBF29CE484222325;
    for (const u32 pixel : picture.pixels)
        hash = (hash ^ pixel) * 0x100000001B3;
    std::array<char, 48> text;
    std::snprintf(text.data(), text.size(), "%dx%d %016llx", picture.width, picture.height,
                  static_cast<unsigned long long>(hash));
    return text.data();
}

TEST(RecordedMovie, PlaysBackToThePicturesOfTheBuildThatRecordedIt) {
    Headless tavro;
    tavro.addCartridge("movie/restless");
    tavro.write("game.TMV", unpackedFixture("restless.TMV.gz"));
    writeGuiSettings(tavro);
    GuiScript script;
    script.enterGui().open(WindowId::movie).click(playButton).wait(700).screen("pool.png").wait(300);
    script.screen("still.png");
    tavro.play(script, {"-s", "game.smc"});

    // The pool that the movie ends in, and the same a while later.
    EXPECT_EQ(hashOf(tavro.picture("pool.png")), "256x256 4d209bdab5cb4e65");
    EXPECT_EQ(hashOf(tavro.picture("still.png")), "256x256 4d209bdab5cb4e65");
}

} // namespace
} // namespace tavro::test
