/*
 * Runs tavro-headless as a child process and decodes the pictures and sounds that it leaves in its
 * folder. start() writes the script and the input to `scratch` and forks; finish() waits for the
 * child and collects its output; run() and play() do both. `process` holds one child at a time, so
 * a start() needs its finish() before the next one.
 */
#include "support/headless.h"

#include "base/little_endian.h"
#include "platform/display.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <zlib.h>

namespace tavro::test {

namespace {

// The alarm outlives execve, so a program that hangs and leaves SIGALRM alone is killed by it, and
// finish() gives 128 + 14 = 142.
constexpr unsigned secondsAllowed = 500;

// The pointers lead into the strings of `words`, which must stay unchanged while they are used.
// The null at the end is what execve stops at.
std::vector<char*> pointersTo(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

// With a width of 3 it reads a pixel: 0x12, 0x34, 0x56 give 0x123456. at() throws if the file is
// too short.
u32 bigEndian(const Bytes& bytes, std::size_t offset, int width = 4) {
    u32 value = 0;
    while (width-- > 0)
        value = value << 8 | bytes.at(offset++);
    return value;
}

} // namespace

Screenshot Screenshot::crop(int x, int y, int cropWidth, int cropHeight) const {
    Screenshot part{cropWidth, cropHeight, {}};
    for (int row = 0; row < cropHeight; ++row)
        for (int column = 0; column < cropWidth; ++column)
            part.pixels.push_back(at(x + column, y + row));
    return part;
}

std::size_t Screenshot::countColours() const { return std::set(pixels.begin(), pixels.end()).size(); }

std::ostream& operator<<(std::ostream& stream, const Screenshot& screenshot) {
    return stream << screenshot.width << 'x' << screenshot.height << " in " << screenshot.countColours() << " colours";
}

Screenshot takeScreenshot() {
    platform::Picture picture;
    platform::scanOut(picture);
    return {picture.width, picture.height, std::move(picture.pixels)};
}

std::vector<i16> Recording::channel(int index) const {
    std::vector<i16> one;
    // In stereo, index 1 takes samples 1, 3, 5 and so on.
    for (std::size_t i = index; i < samples.size(); i += channels)
        one.push_back(samples[i]);
    return one;
}

Headless::~Headless() {
    // Zero means no child. kill(0, ...) would hit the test's own process group.
    if (process) {
        kill(process, SIGKILL);
        waitpid(process, nullptr, 0);
    }
}

void Headless::addCartridge(std::string_view name, std::string_view file) const { write(file, cartridgeImage(name)); }

pid_t Headless::start(std::string_view script, const Arguments& arguments) {
    // "confine" goes first so that it comes before anything in the test's script.
    scratch.write("script", "confine " + path() + "\n" + std::string(script));
    scratch.write("input", input);
    Arguments words{buildPath("tavro-headless"), scratch.path("script")};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The child gets these variables alone; nothing is inherited from the test's environment.
    Arguments variables = environment;
    variables.push_back("XDG_CONFIG_HOME=" + path("config"));
    variables.push_back("HOME=" + path());

    process = fork();
    if (process == 0) {
        // Holds across execve, so the child does not outlive a test program that crashes.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        alarm(secondsAllowed);
        dup2(open(scratch.path("input").c_str(), O_RDONLY), STDIN_FILENO);
        dup2(creat(scratch.path("output").c_str(), 0600), STDOUT_FILENO);
        dup2(STDOUT_FILENO, STDERR_FILENO);
        if (chdir(path(startFolder).c_str()) == 0)
            execve(words[0].c_str(), pointersTo(words).data(), pointersTo(variables).data());
        // Reached only if chdir or execve fails. _exit keeps the forked copy from running the test
        // program's exit handlers or flushing its buffers a second time.
        _exit(127);
    }
    return process;
}

RunResult Headless::finish() {
    int status = 0;
    waitpid(process, &status, 0);
    // The pid is reaped and may be given to another process, so the destructor must not kill it.
    process = 0;
    const RunResult result{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                           scratch.readText("output")};
    for (const char* report : {"Sanitizer", "runtime error:"})
        EXPECT_EQ(result.output.find(report), std::string::npos) << result.output;
    return result;
}

RunResult Headless::run(std::string_view script, const Arguments& arguments) {
    start(script, arguments);
    return finish();
}

RunResult Headless::play(std::string_view script, const Arguments& arguments) {
    const RunResult result = run(script, arguments);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result;
}

// The host writes one data chunk of unfiltered RGB rows.
Screenshot Headless::picture(std::string_view name) const {
    const Bytes png = read(name);
    // A PNG has 8 bytes of signature, then the header chunk, whose width is at 16 and height at
    // 20. That chunk ends at 33, where the data chunk's length stands; its data starts at 41.
    Screenshot shot{static_cast<int>(bigEndian(png, 16)), static_cast<int>(bigEndian(png, 20)), {}};
    // Each row starts with a filter byte: 256 pixels take 1 + 768 = 769 bytes.
    const std::size_t pitch = 1 + 3 * shot.width;
    Bytes rows(pitch * shot.height);
    uLongf size = rows.size();
    EXPECT_EQ(uncompress(rows.data(), &size, &png.at(41), bigEndian(png, 33)), Z_OK);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            shot.pixels.push_back(bigEndian(rows, y * pitch + 1 + 3 * x, 3));
    return shot;
}

Recording Headless::sound(std::string_view name) const {
    const Bytes wav = read(name);
    Recording recording{static_cast<int>(load32(&wav.at(24))), load16(&wav.at(22)), {}};
    // Samples follow a WAV header of 44 bytes. An odd byte at the end is left out.
    for (std::size_t offset = 44; offset + 1 < wav.size(); offset += 2)
        recording.samples.push_back(loadLe<i16>(&wav[offset]));
    return recording;
}

} // namespace tavro::test
