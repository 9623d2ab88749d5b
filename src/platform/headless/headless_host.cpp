// The scripted host: no window, no loudspeaker, and a clock that jumps to the next event.
#include "platform/descriptor.h"
#include "platform/headless/recordings.h"
#include "platform/headless/script.h"
#include "platform/launch.h"
#include "platform/real_time.h"

#include <cstdio>
#include <optional>
#include <sys/socket.h>

namespace tavro::platform {

namespace {

class HeadlessHost final : public Host, ScriptTarget {
public:
    // The steps before the first wait set the scene before the program starts.
    explicit HeadlessHost(const std::string& script) : steps(readScript(script, *this)) { runDueSteps(); }

    // The last recording is written here. An exception that left a destructor would end the
    // program, so a failure is only reported.
    ~HeadlessHost() override {
        try {
            finishRecording();
        } catch (const std::runtime_error& error) {
            std::fprintf(stderr, "tavro: %s\n", error.what());
        }
    }

    // Steps fall due by lastTime, not by a fresh reading, so none becomes due until somebody has
    // asked for the time.
    Duration time() override { return lastTime = realTime ? realTime->time() : Host::time(); }

    // Cuts the sleep short at the next step or beat, whichever comes first. Asked for 100 ms, with
    // a step at 50 ms and a beat at 17 ms, it stops at 17 ms, and the caller has to sleep again
    // for the rest.
    void sleepUntil(Duration time) override {
        if (nextStep < steps.size())
            time = std::min(time, steps[nextStep].time);
        if (conductor.isOpen() && time >= nextBeat)
            time = waitForBeat();
        if (realTime)
            realTime->sleepUntil(time);
        else
            Host::sleepUntil(time);
    }

    void gatherInput() override { runDueSteps(); }

    bool startAudio(int rate, int channels) override {
        // A recording has one format: the latest.
        if (rate != format.rate || channels != format.channels)
            samples.clear();
        format = {rate, channels};
        return true;
    }

    void playAudio(std::span<const i16> block) override {
        if (!recordingPath.empty())
            samples.insert(samples.end(), block.begin(), block.end());
    }

private:
    void recordAudio(const std::string& path) override {
        finishRecording();
        recordingPath = path;
    }

    void followRealClock() override { realTime.emplace(lastTime); }

    // The first beat is due at once, at the time last read.
    void followConductor(int socket) override {
        conductor = Descriptor(socket);
        nextBeat = lastTime;
    }

    // Programs that talk to each other share one virtual time in this way, however busy the machine is.
    Duration waitForBeat() {
        char token = 0;
        // MSG_NOSIGNAL turns a closed peer into an error instead of a signal that ends the
        // program. After a failure the clock runs on without beats.
        if (send(conductor.get(), &token, 1, MSG_NOSIGNAL) != 1 || recv(conductor.get(), &token, 1, 0) != 1)
            conductor = {};
        return std::exchange(nextBeat, nextBeat + Duration(std::chrono::seconds(1)) / 60);
    }

    void finishRecording() {
        if (!recordingPath.empty())
            writeRecording(recordingPath, encodeWav(format, samples));
        samples.clear();
    }

    // The index moves on before the step acts, so a step that throws, say for a file it cannot
    // write, is not run twice.
    void runDueSteps() {
        while (nextStep < steps.size() && steps[nextStep].time <= lastTime)
            steps[nextStep++].act();
    }

    // Filled before the members below exist. Reading the script only keeps a reference to the
    // host, and no step acts until the constructor's body.
    std::vector<ScriptStep> steps;
    std::size_t nextStep = 0;
    Duration lastTime{};
    std::optional<RealTime> realTime;
    Descriptor conductor;
    Duration nextBeat{};

    AudioFormat format;
    std::string recordingPath;
    std::vector<i16> samples;
};

} // namespace

std::unique_ptr<Host> createHost(std::vector<std::string>& arguments) {
    if (arguments.empty())
        throw std::runtime_error("usage: tavro-headless SCRIPT [arguments]");
    auto host = std::make_unique<HeadlessHost>(arguments.front());
    arguments.erase(arguments.begin());
    return host;
}

} // namespace tavro::platform
