/*
 * Polls the configured keys once a frame and works the emulator's switches: layers, windows,
 * controller device, renderer, volume, frame skip, state slot and sound channels. Most keys go
 * through `consumeKey`, so holding one acts only once, while the volume keys use `keyDown` and
 * repeat. The handlers change shared options directly, and most of them post a message. The
 * renderer has one refusal test, used both by its key and by the check that other code can call.
 */
#include "core/scheduler/hot_keys.h"

#include "core/frame_timer.h"
#include "core/joypads.h"
#include "core/keyboard.h"
#include "core/messages.h"
#include "platform/mouse.h"
#include "settings/config.h"
#include "settings/gui_settings.h"
#include "sound/mixer/sound_rate.h"
#include "sound/mixer/voices.h"
#include "video/output_format.h"
#include "video/video.h"

namespace tavro {
namespace {

// Puts a digit in the place of the text's '#'.
void showNumbered(std::string_view text, unsigned digit) {
    // The message is copied first, because the digit goes into the copy at the same index as the
    // '#'. Only 0 to 9 give a digit, so callers must stay in that range.
    showMessage(text);
    messageLine.characters[text.find('#')] = static_cast<char>('0' + digit);
}

void forEachPressed(const auto& keys, void (*act)(unsigned index)) {
    for (unsigned index = 0; index < keys.size(); ++index) {
        if (consumeKey(keys[index]))
            act(index);
    }
}

void toggleLayer(unsigned layer) {
    constexpr unsigned sprites = 4;
    // With the mask at 0, layer 2 makes it 4, and the text says BG3 is disabled. The next press
    // brings it back to 0.
    videoSwitches.layerDisableMask ^= 1 << layer;
    const bool disabled = videoSwitches.layerDisableMask >> layer & 1;
    if (layer == sprites)
        showMessage(disabled ? "SPRITE LAYER DISABLED" : "SPRITE LAYER ENABLED");
    else
        showNumbered(disabled ? "BG# LAYER DISABLED" : "BG# LAYER ENABLED", layer + 1);
}

void resetSwitches() {
    soundChannelEnable.fill(true);
    videoSwitches.layerDisableMask = 0;
    controllerPorts.controllerPortDevice = PortDevice::none;
    showMessage("ALL SWITCHES NORMAL");
}

void plugInNextDevice() {
    constexpr std::string_view messages[] = {"MOUSE/SUPER SCOPE DISABLED", "MOUSE ENABLED IN PORT 1",
                                             "MOUSE ENABLED IN PORT 2", "SUPER SCOPE ENABLED"};
    // The messages stand in the order of `PortDevice`, and their count closes the cycle: from
    // `superScope`, (3 + 1) % 4 gives 0, which is `none`. A new device needs a message at the same
    // place.
    const std::size_t device =
        (static_cast<std::size_t>(controllerPorts.controllerPortDevice) + 1) % std::size(messages);
    controllerPorts.controllerPortDevice = static_cast<PortDevice>(device);
    if (controllerPorts.controllerPortDevice == PortDevice::superScope)
        controllerPorts.gunCursor = {};
    platform::readMouseMotion(); // what the mouse did before is not for the game
    showMessage(messages[device]);
}

// True when it has refused.
bool refuseDeferredRenderer() {
    constexpr u8 deferred16BitMode = 3;
    const bool rightMode = options.videoModeIndex == deferred16BitMode;
    // Output that is not 16-bit is never refused. With 16-bit output, both the right video mode
    // and the engine's memory are required.
    if (!outputFormat.sixteenBitOutput || (rightMode && options.sixteenBitEngineMemory))
        return false;
    // A refusal also switches the renderer off, so the callers have nothing left to undo.
    options.deferredRendererEnabled = false;
    showMessage(rightMode ? "NEED MEMORY FOR GFX ENGINE" : "NEED 320x240 FOR NEW GFX 16B");
    return true;
}

void toggleRenderer() {
    if (refuseDeferredRenderer())
        return;
    options.deferredRendererEnabled = !options.deferredRendererEnabled;
    showMessage(options.deferredRendererEnabled ? "NEW GFX ENGINE ENABLED" : "NEW GFX ENGINE DISABLED");
}

void toggleWindows() {
    videoSwitches.windowingDisabled = !videoSwitches.windowingDisabled;
    showMessage(videoSwitches.windowingDisabled ? "WINDOWING DISABLED" : "WINDOWING ENABLED");
}

void toggleOffsetPerTile() {
    videoSwitches.offsetPerTileDisabled = !videoSwitches.offsetPerTileDisabled;
    showMessage(videoSwitches.offsetPerTileDisabled ? "OFFSET MODE DISABLED" : "OFFSET MODE ENABLED");
}

void changeVolume(int change) {
    const int level = options.volumeLevel + change;
    // A step past either end is dropped and the level stays, which also keeps the cast to `u8` in
    // range.
    if (level < 0 || level > 100)
        return;
    options.volumeLevel = static_cast<u8>(level);
    applyVolumeLevel();
}

void changeFrameSkip(int change) {
    constexpr int highestSetting = 10;
    const int setting = options.frameSkipSetting + change;
    if (setting < 0 || setting > highestSetting)
        return;
    options.frameSkipSetting = static_cast<u8>(setting);
    if (change > 0)
        options.showFps = false;
    // Setting 0 is automatic, and setting n draws one frame in n. The number shown is the frames
    // left out, so 1 shows 0 and 10 shows 9, which still fits one digit.
    if (setting != 0)
        return showNumbered("FRAME SKIP SET TO #", setting - 1);
    // Fixed skipping does not take ticks from the timer. Left in place, the pile would look like
    // lateness to the automatic pacing, and frames would be skipped at once.
    frameTimer.timerTickCount = 0; // nothing has been consuming them
    showMessage("AUTO FRAMERATE ENABLED");
}

void selectStateSlot(unsigned slot) {
    options.stateSlot = static_cast<u8>(slot);
    showNumbered("STATE SLOT # SELECTED", slot);
}

void toggleSoundChannel(unsigned voice) {
    soundChannelEnable[voice] = !soundChannelEnable[voice];
    soundMixerState.voices[voice].voiceActive = false;
    showNumbered(soundChannelEnable[voice] ? "SOUND CH # ENABLED" : "SOUND CH # DISABLED", voice + 1);
}

} // namespace

void refuseUnusableDeferredRenderer() {
    // The option is tested first, so a renderer that is already off causes no message.
    if (options.deferredRendererEnabled)
        refuseDeferredRenderer();
}

void actOnHotKeys() {
    forEachPressed(guiSettings.keyLayerToggle, toggleLayer);
    if (consumeKey(guiSettings.keyClearButtons))
        resetSwitches();
    if (consumeKey(guiSettings.keyExtraDevice))
        plugInNextDevice();
    if (consumeKey(guiSettings.keyNewGfxToggle))
        toggleRenderer();
    if (consumeKey(guiSettings.keyWindowToggle))
        toggleWindows();
    if (consumeKey(guiSettings.keyOffsetModeToggle))
        toggleOffsetPerTile();

    // The volume keys act for as long as they are held.
    const auto [volumeUp, volumeDown, skipMore, skipFewer] = guiSettings.keyVolumeAndSpeed;
    // The level moves by one each frame while the key is down, so going from 0 to 100 takes 100
    // frames.
    if (keyDown(volumeUp))
        changeVolume(+1);
    if (keyDown(volumeDown))
        changeVolume(-1);
    if (consumeKey(skipMore))
        changeFrameSkip(+1);
    if (consumeKey(skipFewer))
        changeFrameSkip(-1);

    forEachPressed(guiSettings.keySelectSlot, selectStateSlot);
    forEachPressed(guiSettings.keySoundChannelToggle, toggleSoundChannel);
}

} // namespace tavro
