#include "sound/mixer/echo.h"

#include "settings/config.h"
#include "sound/mixer/time_tables.h"
#include "sound/mixer/volume.h"
#include "sound/spc/dsp_registers.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace tavro {
namespace {

constexpr std::size_t longestEcho = 10838; // frames: EDL 15 at the highest mixing rate
constexpr std::size_t firHistoryLength = 16;

// One channel's last values from the ring. Each is stored twice, a length apart, so that the filter never wraps.
using FirHistory = std::array<i32, 2 * firHistoryLength>;

std::array<i32, 2 * longestEcho> echoRingBuffer{};
std::size_t echoPosition = 0; // in values, not frames
std::array<FirHistory, 2> firHistories{};
std::size_t firHistoryIndex = 0;
bool echoWasActive = false;

// The ring and the filter are 16 bits wide, as in the console, and saturate. A filter that gains, under a high
// feedback, then makes a loud echo that dies when the feedback is lowered, and not noise that lasts for ever.
[[nodiscard]] i32 saturate(i32 value) { return std::clamp(value, INT16_MIN, INT16_MAX); }

// The taps lie two frames apart. Called once for each value, it must be inlined.
[[gnu::always_inline]] inline i32 filter(FirHistory& history, std::size_t index, i32 value) {
    history[index] = history[index + firHistoryLength] = value;
    i32 sum = 0;
#pragma GCC unroll 8
    for (std::size_t tap = 0; tap < echoSettings.echoFirTaps.size(); ++tap)
        sum += scaleByVolume(history[index + firHistoryLength - 2 * tap], echoSettings.echoFirTaps[tap]);
    return saturate(sum);
}

template <std::size_t channels, bool filtered>
void runEcho(const MixBuffer& send, std::array<i32, channels> volumes) {
    const std::size_t ringLength = channels * echoSettings.echoLength;
    const std::size_t values = soundFormat.samplesPerHalf;
    std::size_t position = echoPosition;
    for (std::size_t frame = 0; frame < values; frame += channels) {
#pragma GCC unroll 2
        for (std::size_t channel = 0; channel < channels; ++channel) {
            i32& delayed = echoRingBuffer[position + channel];
            const i32 echo = filtered ? filter(firHistories[channel], firHistoryIndex, delayed) : delayed;
            mixBuffer[frame + channel] += echo;
            delayed = saturate(scaleByVolume(echo, echoSettings.echoFeedback) +
                               scaleByVolume(send[frame + channel], volumes[channel]));
        }
        position += channels;
        if (position >= ringLength)
            position = 0;
        if constexpr (filtered)
            firHistoryIndex = (firHistoryIndex + 1) % firHistoryLength;
    }
    echoPosition = position;
}

template <bool filtered>
void runEchoInFormat(const MixBuffer& send) {
    const auto [left, right] = mixerVolumes.echo;
    if (soundFormat.stereo)
        runEcho<2, filtered>(send, {left, right});
    else
        runEcho<1, filtered>(send, {std::max(left, right)});
}

} // namespace

bool isEchoOn() { return !config.echoDisabled && !(dspRegisterFile[DspRegister::flags] & DspFlags::echoOff); }

void updateEchoLength() {
    echoSettings.echoLength = envelopeTimeTables.echoDelayTimes[dspRegisterFile[DspRegister::echoDelay] & 0x0F];
}

void clearEcho() {
    echoRingBuffer.fill(0);
    echoPosition = 0;
    firHistories = {};
}

void mixEcho(const MixBuffer& send) {
    if (config.echoDisabled)
        return;
    const bool wasActive = std::exchange(echoWasActive, isEchoOn());
    if (!isEchoOn()) {
        if (wasActive)
            clearEcho();
    } else if (echoSettings.echoFirTaps == unfilteredEcho) {
        runEchoInFormat<false>(send);
    } else {
        runEchoInFormat<true>(send);
    }
}

} // namespace tavro
