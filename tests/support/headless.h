// Runs the whole program, as tavro-headless, in a temporary folder that it cannot leave:
//
//     Headless tavro;
//     tavro.addCartridge("core/timing", "game.smc");
//     tavro.play("wait 60\n screen shot.png", {"-v", "3", "game.smc"});
//     EXPECT_EQ(tavro.picture("shot.png").at(40, 20), 0xFF0000);
//
// Its settings files are in "config/tavro/". With TAVRO_KEEP_TEST_FILES set, the folder stays to be looked at.
#pragma once

#include "support/temporary_folder.h"

#include <sys/types.h>

namespace tavro::test {

using Arguments = std::vector<std::string>;

struct RunResult {
    int exitCode = -1;  // 128 plus the number of a signal that killed it
    std::string output; // standard output and standard error
};

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<u32> pixels; // 0xRRGGBB

    [[nodiscard]] u32 at(int x, int y) const { return pixels.at(y * width + x); }
    [[nodiscard]] Screenshot crop(int x, int y, int cropWidth, int cropHeight) const;
    [[nodiscard]] std::size_t countColours() const;
    bool operator==(const Screenshot&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const Screenshot& screenshot);

// What the display shows in this process, for tests that call the drivers themselves.
[[nodiscard]] Screenshot takeScreenshot();

struct Recording {
    int rate = 0;
    int channels = 0;
    std::vector<i16> samples; // interleaved

    [[nodiscard]] std::vector<i16> channel(int index) const;
};

class Headless : public TemporaryFolder {
public:
    ~Headless();

    void addCartridge(std::string_view name, std::string_view file = "game.smc") const;

    // Runs to the end of the script. A report of the sanitizers fails the test.
    RunResult run(std::string_view script, const Arguments& arguments = {});

    // The same, and a non-zero exit fails the test.
    RunResult play(std::string_view script, const Arguments& arguments = {"game.smc"});

    // run() in two halves, to send a signal or to have two programs talk.
    pid_t start(std::string_view script, const Arguments& arguments = {});
    RunResult finish();

    [[nodiscard]] Screenshot picture(std::string_view name) const;
    [[nodiscard]] Recording sound(std::string_view name) const;

    // "NAME=value", for the runs to come.
    std::vector<std::string> environment;

    // What is typed at the console.
    std::string input;

    // Where in the folder the program starts. The files that the script names are relative to this.
    std::string startFolder;

private:
    TemporaryFolder scratch; // the script and the output, out of the program's sight
    pid_t process = 0;
};

} // namespace tavro::test
