#include "sound/mixer/echo.h"

#include "base/little_endian.h"
#include "base/shortcuts.h"
#include "settings/config.h"
#include "sound/mixer/sample_lanes.h"
#include "sound/mixer/time_tables.h"
#include "sound/mixer/volume.h"
#include "sound/spc/dsp_registers.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>

namespace tavro {
namespace {

constexpr std::size_t longestEcho = 10838; // frames: EDL 15 at the highest mixing rate
constexpr std::size_t firTaps = std::tuple_size_v<EchoFirTaps>;
constexpr std::size_t firReach = 2 * (firTaps - 1); // frames: the last tap hears the value read 14 frames earlier

// The ring and the filter are 16 bits wide, as in the console, and saturate. A filter that gains, under a high
// feedback, then makes a loud echo that dies when the feedback is lowered, and not noise that lasts for ever.
std::array<i16, 2 * longestEcho> echoRingBuffer{};
std::size_t echoPosition = 0; // in values, not frames
bool echoWasActive = false;

// The values read from the ring in the order they were read, interleaved in stereo as in the ring: the values of
// the block after the last of the block before, as far back as the taps reach. The filter then never wraps.
constexpr std::size_t firHistoryLength = 2 * firReach; // values, enough for stereo
std::array<i16, firHistoryLength + mixBufferLength + groupLength> ringValuesRead{};
// What the ring gives out for each value of the block, filtered or not.
std::array<i32, mixBufferLength + groupLength> echoes;

[[nodiscard]] i32 saturate(i32 value) { return std::clamp(value, INT16_MIN, INT16_MAX); }

using HalfLanes [[gnu::vector_size(16)]] = u16;

// The wrapping 32-bit products of four values and their volumes, from the values' 16-bit halves. Each volume stands
// in both halves of its value's lane.
LongLanes wrappingProducts(LongLanes values, HalfLanes volumes) {
    const auto halves = std::bit_cast<HalfLanes>(values);
    HalfLanes high;
    for (unsigned lane = 0; lane < 8; ++lane)
        high[lane] = static_cast<u16>(u32{halves[lane]} * volumes[lane] >> 16);
    return std::bit_cast<LongLanes>(std::bit_cast<PlaceLanes>(halves * volumes) +
                                    (std::bit_cast<PlaceLanes>(high) << 16));
}

LongLanes saturated(LongLanes values) {
    values = values < INT16_MIN ? INT16_MIN : values;
    return values > INT16_MAX ? INT16_MAX : values;
}

// The filter's outputs for the values of the block from `first` on, in whole groups: what it makes of the values
// not yet read is overwritten later.
template <std::size_t channels>
void filterRingValues(std::size_t first, std::size_t count) {
    constexpr std::size_t tapSpacing = 2 * channels; // values: the taps lie two frames apart
    std::array<WordLanes, firTaps> taps;
    for (std::size_t tap = 0; tap < firTaps; ++tap)
        taps[tap] = WordLanes{} + static_cast<i16>(echoSettings.echoFirTaps[tap]);
    for (std::size_t group = first; group < first + count; group += groupLength) {
        std::array<LongLanes, 2> sums{};
#pragma GCC unroll 8
        for (std::size_t tap = 0; tap < firTaps; ++tap) {
            const std::size_t earlier = firHistoryLength - tapSpacing * tap; // where the tap's values start
            const auto [low, high] = scaledProducts(loadLe<WordLanes>(&ringValuesRead[earlier + group]), taps[tap]);
            sums[0] += low;
            sums[1] += high;
        }
        storeLe(&echoes[group], saturated(sums[0]));
        storeLe(&echoes[group + 4], saturated(sums[1]));
    }
}

// The frames that are left before the ring wraps, at least one: a position beyond a shortened ring is used once.
std::size_t framesBeforeWrap(std::size_t position, std::size_t ringLength, std::size_t channels) {
    return position < ringLength ? (ringLength - position + channels - 1) / channels : 1;
}

// Adds the echoes of `count` values from `first` on to the output, and puts them back into the ring, from
// `position` on, with the sound sent. The volumes are those of the channels of a group's values.
void feedBack(std::size_t position, std::size_t first, std::size_t count, std::array<i32, groupLength> volumes) {
    const i32 feedback = echoSettings.echoFeedback;
    const auto feed = [&](std::size_t index, i32 volume) {
        const std::size_t value = first + index;
        const i32 echo = echoes[value];
        mixBuffer[value] += echo;
        echoRingBuffer[position + index] =
            static_cast<i16>(saturate(scaleByVolume(echo, feedback) + scaleByVolume(echoSendBuffer[value], volume)));
    };
    const HalfLanes feedbacks = HalfLanes{} + static_cast<u16>(feedback);
    std::array<HalfLanes, 2> sendVolumes;
#pragma GCC unroll 8
    for (unsigned lane = 0; lane < 8; ++lane)
        sendVolumes[lane / 4][lane % 4 * 2] = sendVolumes[lane / 4][lane % 4 * 2 + 1] = static_cast<u16>(volumes[lane]);
    std::size_t index = 0;
    for (; index + groupLength <= count; index += groupLength) {
        std::array<LongLanes, 2> ringValues;
#pragma GCC unroll 2
        for (unsigned half = 0; half < 2; ++half) {
            const std::size_t value = first + index + 4 * half;
            const auto echo = loadLe<LongLanes>(&echoes[value]);
            storeLe(&mixBuffer[value], loadLe<LongLanes>(&mixBuffer[value]) + echo);
            const auto sends = loadLe<LongLanes>(&echoSendBuffer[value]);
            ringValues[half] =
                saturated((wrappingProducts(echo, feedbacks) >> 7) + (wrappingProducts(sends, sendVolumes[half]) >> 7));
        }
        // The lower halves, which hold the saturated values.
        const auto lower = std::bit_cast<WordLanes>(ringValues[0]);
        const auto upper = std::bit_cast<WordLanes>(ringValues[1]);
        storeLe(&echoRingBuffer[position + index], __builtin_shufflevector(lower, upper, 0, 2, 4, 6, 8, 10, 12, 14));
    }
    for (; index < count; ++index)
        feed(index, volumes[index % groupLength]);
}

template <std::size_t channels, bool filtered>
void runEcho(std::array<i32, channels> volumes) {
    const std::size_t ringLength = channels * echoSettings.echoLength;
    const std::size_t values = soundFormat.samplesPerHalf;
    std::array<i32, groupLength> laneVolumes;
    for (std::size_t lane = 0; lane < groupLength; ++lane)
        laneVolumes[lane] = volumes[lane % channels];

    std::size_t position = echoPosition;
    // The ring is read and written in stretches that do not wrap, so a stretch never reads what it has written.
    for (std::size_t first = 0; first < values;) {
        const std::size_t count = std::min(values - first, channels * framesBeforeWrap(position, ringLength, channels));
        const i16* const ring = &echoRingBuffer[position];
        if constexpr (filtered) {
            std::copy_n(ring, count, &ringValuesRead[firHistoryLength + first]);
            filterRingValues<channels>(first, count);
        } else {
            std::copy_n(ring, count, &echoes[first]);
        }
        feedBack(position, first, count, laneVolumes);
        position += count;
        if (position >= ringLength)
            position = 0;
        first += count;
    }
    echoPosition = position;
    if constexpr (filtered)
        std::copy_n(&ringValuesRead[values], firHistoryLength, ringValuesRead.begin());
}

// The plain rule, a value at a time: each value read from the ring is filtered (tap k hears the value of the same
// channel read 2k frames earlier), goes to the output, and goes back into the ring times the feedback, with the sound
// sent. The ring's position wraps at the end of a frame.
template <std::size_t channels, bool filtered>
void runEchoOneByOne(std::array<i32, channels> volumes) {
    const std::size_t ringLength = channels * echoSettings.echoLength;
    const std::size_t values = soundFormat.samplesPerHalf;
    std::size_t position = echoPosition;
    for (std::size_t value = 0; value < values; ++value) {
        i32 echo = echoRingBuffer[position];
        if constexpr (filtered) {
            i16* const read = &ringValuesRead[firHistoryLength + value];
            *read = static_cast<i16>(echo);
            i32 sum = 0;
            for (std::size_t tap = 0; tap < firTaps; ++tap)
                sum += scaleByVolume(read[-static_cast<std::ptrdiff_t>(2 * channels * tap)],
                                     echoSettings.echoFirTaps[tap]);
            echo = saturate(sum);
        }
        mixBuffer[value] += echo;
        echoRingBuffer[position] =
            static_cast<i16>(saturate(scaleByVolume(echo, echoSettings.echoFeedback) +
                                      scaleByVolume(echoSendBuffer[value], volumes[value % channels])));
        if (++position >= ringLength && value % channels == channels - 1)
            position = 0;
    }
    echoPosition = position;
    if constexpr (filtered)
        std::copy_n(&ringValuesRead[values], firHistoryLength, ringValuesRead.begin());
}

// In lanes, the ring is read in stretches that end where it wraps, all of a stretch's values are filtered, and then
// fed back: a stretch never reads what it writes, so the order within it is free. The products are those of the
// plain rule: a tap's with a value of 16 bits needs no more than 32, and feedback and send wrap at 32 bits alike.
template <bool filtered>
void runEchoInFormat() {
    const auto [left, right] = mixerVolumes.echo;
    const bool inLanes = shortcutOn(Shortcut::echoLanes);
    if (soundFormat.stereo)
        (inLanes ? runEcho<2, filtered> : runEchoOneByOne<2, filtered>)({left, right});
    else
        (inLanes ? runEcho<1, filtered> : runEchoOneByOne<1, filtered>)({std::max(left, right)});
}

} // namespace

bool isEchoOn() { return !config.echoDisabled && !(dspRegisterFile[DspRegister::flags] & DspFlags::echoOff); }

void updateEchoLength() {
    echoSettings.echoLength = envelopeTimeTables.echoDelayTimes[dspRegisterFile[DspRegister::echoDelay] & 0x0F];
}

void clearEcho() {
    echoRingBuffer.fill(0);
    echoPosition = 0;
    ringValuesRead.fill(0);
}

void mixEcho() {
    if (config.echoDisabled)
        return;
    const bool wasActive = std::exchange(echoWasActive, isEchoOn());
    if (!isEchoOn()) {
        if (wasActive)
            clearEcho();
    } else if (echoSettings.echoFirTaps == unfilteredEcho) {
        runEchoInFormat<false>();
    } else {
        runEchoInFormat<true>();
    }
}

} // namespace tavro
