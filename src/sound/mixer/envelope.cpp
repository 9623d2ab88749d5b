/*
 * Shapes each voice's loudness over time as a chain of straight segments, each a count of frames
 * and a level change per frame. Key-on picks the first segment from the voice's ADSR or GAIN
 * registers, and nextEnvelopeSegment chooses what follows from envelopeState once a segment has
 * run out. Falling phases walk through a table of curve points scaled to the level at which they
 * began. Register writes during a note start a new phase, usually from the level reached, until
 * release takes over. All progress lives in the Voice.
 */
#include "sound/mixer/envelope.h"

#include "sound/mixer/time_tables.h"
#include "sound/mixer/volume.h"

namespace tavro {
namespace {

using enum EnvelopeState;
using Curve = std::span<const u8>;

// Points are in 128ths of the starting level, because scaleByVolume shifts the product down by 7:
// from level 64, the first point is 122 * 64 >> 7 = 61.
constexpr u8 decayCurve[] = {
    122, 118, 114, 110, 106, 102, 99, 95, 92, 89, 86, 83, 80, 77, 74, 72, 69, 67, 64, 62, 60, 58, 56, 54, 52, 50,
    48,  47,  45,  44,  42,  41,  39, 38, 36, 35, 34, 33, 32, 30, 29, 28, 27, 26, 25, 24, 24, 23, 22, 21, 20, 20,
    19,  18,  18,  17,  16,  16,  15, 15, 14, 14, 13, 13, 12, 12, 11, 11, 11, 10, 10, 9,  9,  9,  8,  8,  8,  7,
    7,   7,   7,   6,   6,   6,   6,  5,  5,  5,  5,  5,  4,  4,  4,  4,  4,  4,  4,  3,  3,  3,  3,  3,  3,  3,
    2,   2,   2,   2,   2,   2,   2,  2,  2,  2,  2,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  1,
};
constexpr u8 exponentialDecreaseCurve[] = {
    118, 110, 102, 95, 89, 83, 77, 72, 67, 62, 58, 54, 50, 47, 44, 41, 38, 35, 33, 30, 28,
    26,  24,  23,  21, 20, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9,  9,  8,  7,  7,  6,  6,
    5,   5,   5,   4,  4,  4,  3,  3,  3,  3,  2,  2,  2,  2,  2,  1,  1,  1,  1,
};
static_assert(std::size(decayCurve) == 127 && std::size(exponentialDecreaseCurve) == 61);

// How far along decayCurve each sustain level lies.
constexpr u8 decaySegmentCounts[] = {58, 39, 27, 19, 13, 8, 3, 1};

// The times in the tables are for this many segments of each curve: down to about a tenth of the level.
constexpr u32 timedDecaySegments = 64;
// Down to 13, this curve holds every second point of decayCurve, so its 32nd point equals the
// other's 64th.
constexpr u32 timedExponentialSegments = 32;

constexpr u32 releaseFrames = 255;
constexpr u8 adsrEnabled = 0x80;

// GAIN's top three bits. Values 0 to 3 have no name here and reach the default case of beginGain.
enum class GainMode : u8 { linearDecrease = 4, exponentialDecrease, linearIncrease, bentIncrease };

// A copy of the voice's three registers, taken at construction, so later writes do not show in it.
// For example, ADSR1 = 0xAE means ADSR on, decay index 2 and attack index 14; ADSR2 = 0x6A means
// sustain level 3 and sustain index 10.
struct EnvelopeRegisters {
    u8 adsr1, adsr2, gain;

    explicit EnvelopeRegisters(unsigned voice)
        : adsr1(voiceRegister(voice, VoiceRegister::adsr1)), adsr2(voiceRegister(voice, VoiceRegister::adsr2)),
          gain(voiceRegister(voice, VoiceRegister::gain)) {}

    [[nodiscard]] bool usesAdsr() const { return adsr1 & adsrEnabled; }
    [[nodiscard]] bool hasAttack() const { return (adsr1 & 0x0F) != 0x0F; }
    [[nodiscard]] u32 attackTime() const { return envelopeTimeTables.attackTimes[adsr1 & 0x0F]; }
    [[nodiscard]] u32 decayTime() const { return envelopeTimeTables.decayTimes[adsr1 >> 4 & 7]; }
    [[nodiscard]] u32 sustainTime() const { return envelopeTimeTables.sustainTimes[adsr2 & 0x1F]; }
    [[nodiscard]] unsigned sustainLevel() const { return adsr2 >> 5; }
    [[nodiscard]] GainMode gainMode() const { return static_cast<GainMode>(gain >> 5); }
    [[nodiscard]] u32 linearTime() const { return envelopeTimeTables.gainLinearTimes[gain & 0x1F]; }
    [[nodiscard]] u32 exponentialTime() const { return envelopeTimeTables.gainExponentialDecreaseTimes[gain & 0x1F]; }
};

// Where a phase starts: where key-on would start it, or at the level the voice has reached.
enum class From { scratch, currentLevel };

// A segment that moves the level byte by `change`.
void ramp(Voice& voice, i32 change, u32 frames) {
    // At least one frame, as the count is the divisor below.
    voice.envelopeCount = std::max(frames, u32{1});
    // Levels carry 16 fraction bits: a change of -4 over 64 frames gives -262144 / 64 = -4096 a
    // frame.
    voice.envelopeDelta = static_cast<i32>(i64{change} * 0x10000 / voice.envelopeCount);
}

void hold(Voice& voice, EnvelopeState state, i32 level) {
    voice.envelopeState = state;
    voice.envelopeLevel = level << 16;
    ramp(voice, 0, never);
}

bool notYetDecaying(const Voice& voice) {
    // This relies on the numeric order of EnvelopeState; renumbering the states changes the
    // answer.
    return voice.envelopeState == attack || voice.envelopeState <= EnvelopeState{1};
}

// The choice depends on envelopeState, so a new state must be stored before any curve point is
// looked up.
Curve curveOf(const Voice& voice) {
    return voice.envelopeState == exponentialDecrease ? Curve(exponentialDecreaseCurve) : Curve(decayCurve);
}

i32 curvePoint(const Voice& voice, unsigned index) {
    return scaleByVolume(curveOf(voice)[index], voice.envelopeStartLevel);
}

// The segment that leads down to the curve's first point.
void enterCurve(Voice& voice, EnvelopeState state, u32 segmentTime, From from) {
    if (from == From::scratch)
        voice.envelopeLevel = highestEnvelopeLevel;
    voice.envelopeState = state;
    voice.envelopeSegmentTime = segmentTime;
    voice.envelopeCurveIndex = 0;
    // Every later point is scaled by this level, so a curve entered midway keeps its shape and
    // only starts lower.
    voice.envelopeStartLevel = levelByte(voice.envelopeLevel);
    const i32 firstPoint = from == From::scratch ? curveOf(voice)[0] : curvePoint(voice, 0);
    ramp(voice, firstPoint - voice.envelopeStartLevel, segmentTime);
}

// envelopeCurveIndex names the point that the finished segment was heading for. The level is set
// to exactly that point, which drops the rounding error of the per-frame steps. After the last
// point the voice is held at zero.
void followCurve(Voice& voice, u32 segmentTime) {
    const unsigned index = voice.envelopeCurveIndex;
    if (index + 1 >= curveOf(voice).size())
        return hold(voice, silent, 0);
    voice.envelopeLevel = curvePoint(voice, index) << 16;
    ramp(voice, curvePoint(voice, index + 1) - curvePoint(voice, index), segmentTime);
    ++voice.envelopeCurveIndex;
}

// The sustain level decides how many segments belong to the decay: level 3 gives 19, and the 19th
// point of decayCurve is 64, half of the start. With a decay time of 1900 and a sustain time of
// 10900, the decay's segments take 1900 / 19 = 100 frames and the sustain's 9000 / 45 = 200.
void beginDecay(Voice& voice, EnvelopeRegisters registers, From from) {
    const u32 decayTime = registers.decayTime();
    const u32 sustainTime = registers.sustainTime();
    if (decayTime < sustainTime) {
        const u8 segments = decaySegmentCounts[registers.sustainLevel()];
        voice.envelopeSegmentsLeft = segments;
        voice.sustainSegmentTime = (sustainTime - decayTime) / (timedDecaySegments - segments);
        enterCurve(voice, decay, decayTime / segments, from);
    } else {
        // The sustain would fall faster than the decay: make them one fall, at a pace between the two.
        const u32 time = sustainTime + (decayTime - sustainTime) * (7 - registers.sustainLevel()) / 7;
        // Level 7 gives the sustain time and level 0 the decay time. With decay 1400, sustain 700
        // and level 3, the time is 700 + 700 * 4 / 7 = 1100, or 34 frames a segment.
        enterCurve(voice, exponentialDecrease, time / timedExponentialSegments, from);
    }
}

// A change of ADSR1 or ADSR2 cuts the attack short.
void restartDecay(Voice& voice, EnvelopeRegisters registers) {
    voice.envelopeLevel = (notYetDecaying(voice) ? fullLevel : levelByte(voice.envelopeLevel)) << 16;
    beginDecay(voice, registers, From::currentLevel);
}

void beginIncrease(Voice& voice, u32 time, From from) {
    if (from == From::scratch)
        voice.envelopeLevel = 0;
    // Leave room for the fraction that the current level carries.
    const i32 room = from == From::scratch ? fullLevel : std::max(fullLevel - 1 - levelByte(voice.envelopeLevel), 0);
    voice.envelopeState = increaseToFull;
    ramp(voice, room, time);
}

void beginGain(Voice& voice, EnvelopeRegisters registers, From from) {
    const u32 time = registers.linearTime();
    switch (registers.gainMode()) {
    case GainMode::linearDecrease:
        if (from == From::scratch)
            voice.envelopeLevel = highestEnvelopeLevel;
        // The state names what comes after the ramp: when it ends, the voice is held at zero. The
        // ramp uses the whole level byte only, so the fraction cannot carry it below zero.
        voice.envelopeState = silent;
        return ramp(voice, -levelByte(voice.envelopeLevel), time);
    case GainMode::exponentialDecrease:
        return enterCurve(voice, exponentialDecrease, registers.exponentialTime() / timedExponentialSegments, from);
    case GainMode::linearIncrease: return beginIncrease(voice, time, from);
    case GainMode::bentIncrease:
        beginIncrease(voice, time, from);
        // beginIncrease has stored increaseToFull, so this must come after it.
        voice.envelopeState = bentIncrease;
        // Three quarters of the time at full slope, less one frame; nextEnvelopeSegment adds the
        // rest at a quarter of the slope. For a time of 400, that is 299 frames and then 400 slow
        // ones, worth 100: 399 of 400 parts.
        voice.envelopeCount = time - time / 4 - 1;
        return;
    // The top bit is clear in these modes, so the register itself is a level from 0 to 127.
    default: return hold(voice, direct, registers.gain);
    }
}

// Games switch to GAIN before they have written it. These values of ADSR2 and GAIN are taken for that.
bool gainNotYetSet(EnvelopeRegisters registers) { return registers.adsr2 == 0xE0 && registers.gain == 0xA0; }

} // namespace

void startEnvelope(unsigned number) {
    Voice& voice = soundMixerState.voices[number];
    const EnvelopeRegisters registers(number);
    if (!registers.usesAdsr())
        return beginGain(voice, registers, From::scratch);
    if (!registers.hasAttack())
        return beginDecay(voice, registers, From::scratch);
    voice.envelopeState = attack;
    voice.envelopeLevel = 0;
    voice.envelopeStartLevel = fullLevel;
    ramp(voice, fullLevel, registers.attackTime());
}

void releaseEnvelope(unsigned number) {
    Voice& voice = soundMixerState.voices[number];
    voice.envelopeState = release;
    voice.envelopeCount = releaseFrames;
    // 255 steps of a 256th of the level end just above zero: 0x7F0000 falls by 0x7F00 a frame and
    // leaves 0x7F00, less than one level step.
    voice.envelopeDelta = -(voice.envelopeLevel >> 8);
}

// The registers are read afresh, so the new value must already be stored; previousValue is needed
// only to tell whether ADSR was on before. A released voice ignores every write, and a GAIN write
// has no effect while ADSR is on.
void followEnvelopeRegister(unsigned number, VoiceRegister changed, u8 previousValue) {
    Voice& voice = soundMixerState.voices[number];
    const EnvelopeRegisters registers(number);
    if (voice.envelopeState == release)
        return;
    if (registers.usesAdsr()) {
        if (changed != VoiceRegister::gain)
            restartDecay(voice, registers);
    } else if (voice.voiceActive && changed == VoiceRegister::gain) {
        beginGain(voice, registers, From::currentLevel);
    } else if (voice.voiceActive && changed == VoiceRegister::adsr1 && !gainNotYetSet(registers)) {
        const bool leavesAttack = (previousValue & adsrEnabled) && notYetDecaying(voice);
        beginGain(voice, registers, leavesAttack ? From::scratch : From::currentLevel);
    }
}

void nextEnvelopeSegment(unsigned number) {
    Voice& voice = soundMixerState.voices[number];
    switch (voice.envelopeState) {
    case attack: return beginDecay(voice, EnvelopeRegisters(number), From::scratch);
    case decay:
        if (--voice.envelopeSegmentsLeft == 0)
            voice.envelopeState = sustainDecay;
        // The segment begun as the state changes still has the decay's pace; sustainSegmentTime
        // applies from the next. Both states read decayCurve, so the index simply runs on.
        return followCurve(voice, voice.envelopeSegmentTime);
    case sustainDecay: return followCurve(voice, voice.sustainSegmentTime);
    case exponentialDecrease: return followCurve(voice, voice.envelopeSegmentTime);
    case bentIncrease:
        voice.envelopeState = increaseToFull;
        voice.envelopeCount = EnvelopeRegisters(number).linearTime();
        voice.envelopeDelta >>= 2;
        return;
    case increaseToFull: return hold(voice, increaseToFull, fullLevel);
    // Silence does not end the voice, so a later GAIN write can raise it again.
    case silent: return hold(voice, silent, 0);
    default:
        voice.envelopeState = off;
        voiceRegister(number, VoiceRegister::outx) = 0;
        endVoice(number);
    }
}

bool isValidEnvelope(const Voice& voice) {
    const EnvelopeState state = voice.envelopeState;
    const bool onCurve = state == decay || state == sustainDecay || state == exponentialDecrease;
    if (onCurve && (voice.envelopeSegmentTime == 0 || voice.envelopeStartLevel > fullLevel ||
                    voice.envelopeCurveIndex >= curveOf(voice).size()))
        return false;
    // Checked during the decay too, since the sustain will use it without setting it.
    if ((state == decay || state == sustainDecay) && voice.sustainSegmentTime == 0)
        return false;
    return voice.envelopeLevel >= 0 && voice.envelopeLevel <= highestEnvelopeLevel;
}

} // namespace tavro
