/*
 * Turns a pressed trigger key into a timed series of button presses. Each player has a run of
 * their own, and while it is active its held and tapped buttons replace what that player presses.
 * A frame plays steps until a wait or the end, and a wait counts down over the frames that follow.
 * The last direction is shared, and is updated only by players with no active run.
 */
#include "shell/input/combination_player.h"

#include "core/keyboard.h"
#include "core/scheduler/scheduler.h"
#include "core/session.h"
#include "settings/gui_settings.h"

namespace tavro {
namespace {

constexpr int stepsOfEachKind = KeyCombination::stepsOfEachKind;

using ButtonTable = std::array<JoypadWord, stepsOfEachKind>;

constexpr ButtonTable comboButtonBits{Joypad::up, Joypad::down, Joypad::left,  Joypad::right,
                                      Joypad::a,  Joypad::b,    Joypad::x,     Joypad::y,
                                      Joypad::l,  Joypad::r,    Joypad::start, Joypad::select};
constexpr ButtonTable comboButtonBitsMirrored = [] {
    ButtonTable table = comboButtonBits;
    std::swap(table[2], table[3]);
    return table;
}();

// Indexed by a wait step's choice. Choice 6 is 30 frames or 25, half a second at either rate; up
// to 9 frames the two tables agree.
constexpr std::array<u16, stepsOfEachKind> comboDelayFramesNtsc{1, 2, 3, 4, 5, 9, 30, 60, 120, 180, 240, 300};
constexpr std::array<u16, stepsOfEachKind> comboDelayFramesPal{1, 2, 3, 4, 5, 9, 25, 50, 100, 150, 200, 250};

struct ComboRunState {
    bool comboActive = false;
    // A copy, since the lists may be edited or replaced while it runs.
    std::array<u8, KeyCombination::maxSteps> steps{};
    const ButtonTable* comboButtonTable = &comboButtonBits;
    std::size_t comboStepIndex = 0;
    u32 comboDelayLeft = 0;
    JoypadWord comboHeldButtons = 0;
    JoypadWord comboPulseButtons = 0; // tapped, and down until the next frame that has a button step
};

std::array<ComboRunState, localPlayerCount> runs;
bool comboLastDirectionLeft = false; // one for all players

void startTriggeredCombination(int player) {
    for (const KeyCombination& combination : chosenComboList().used()) {
        if (combination.player == player && consumeKey(combination.triggerKey)) {
            const bool mirrored = combination.followsLastDirection && comboLastDirectionLeft;
            // The members not given here take their defaults, so a new run starts at step 0 with
            // nothing held from the one before.
            runs[player] = {true, combination.steps, mirrored ? &comboButtonBitsMirrored : &comboButtonBits};
            return;
        }
    }
}

// Plays the steps that are due in this frame. False when the combination has ended.
bool runKeyCombinations(ComboRunState& run) {
    if (run.comboDelayLeft != 0) {
        --run.comboDelayLeft;
        return true;
    }
    for (bool firstInFrame = true; run.comboStepIndex < run.steps.size(); firstInFrame = false) {
        const u8 step = run.steps[run.comboStepIndex++];
        if (step == KeyCombination::endStep || step >= KeyCombination::firstInvalidStep)
            return false;

        // Each kind of step uses the same order of twelve: a step 14 above firstTapStep gives
        // choice 2, which is Left, or Right when mirrored.
        const int choice = (step - KeyCombination::firstTapStep) % stepsOfEachKind;
        if (step >= KeyCombination::firstWaitStep) {
            // This frame is the first of the wait: 30 frames leave 29 to count down, and 1 leaves
            // none, so the next step plays in the next frame.
            run.comboDelayLeft = (scheduler.palTiming ? comboDelayFramesPal : comboDelayFramesNtsc)[choice] - 1;
            return run.comboStepIndex < run.steps.size();
        }

        // Cleared only by a frame's first step, so that taps in one frame add up. Tap A, wait 5,
        // tap B holds A for five frames, then B.
        if (firstInFrame)
            run.comboPulseButtons = 0;
        const JoypadWord button = (*run.comboButtonTable)[choice];
        if (step >= KeyCombination::firstReleaseStep)
            run.comboHeldButtons &= ~button;
        else if (step >= KeyCombination::firstPressStep)
            run.comboHeldButtons |= button;
        else
            run.comboPulseButtons |= button;
    }
    return false;
}

} // namespace

JoypadWord playKeyCombinations(int player, JoypadWord buttons) {
    if (chosenComboList().count == 0 || session.linked())
        return buttons;

    ComboRunState& run = runs[player];
    if (!run.comboActive) {
        // Left wins when both are down, and with neither the earlier direction stays.
        if (buttons & (Joypad::left | Joypad::right))
            comboLastDirectionLeft = buttons & Joypad::left;
        startTriggeredCombination(player);
        if (!run.comboActive)
            return buttons;
    }
    run.comboActive = runKeyCombinations(run);
    return run.comboHeldButtons | run.comboPulseButtons;
}

} // namespace tavro
