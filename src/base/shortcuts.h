// Shortcuts reach the console's result with less host work: they skip work whose outcome is already known. Each
// can be switched off, so that a test can run the plain path beside the short one and show that pictures, sound and
// saved states come out byte for byte the same. Only the scripted host's `plain` command switches them off.
#pragma once

#include <array>
#include <string_view>

namespace tavro {

// One entry for each shortcut; add to both lists together.
enum class Shortcut {
    pollingTurns,    // the 65816 takes the turns of a loop that only waits for the line's end at once
    portWait,        // the sound CPU's steps in the boot program's wait for the 65816 are counted, not run
    mode7PlaneSpan,  // mode 7 finds the part of a line that lies on the plane once, not pixel by pixel
    mode7Groups,     // mode 7 samples sixteen pixels at once, and reads the map once where eight share a tile
    sameSpriteLists, // the sprite lists are kept when nothing they are built from has changed
    spritePairs,     // two columns of a sprite side by side are drawn as one
    oneMixerPass,    // the voices' tracks go to the mix and to the echo in one pass
    unchangedFrame,  // the deferred renderer puts back the last picture when nothing it draws from has changed
    hiResHalves,     // a 256-colour hi-res line is split in vectors, and its odd half drawn only where it can be seen
    unchangedLines,  // the scanline renderer puts back a 16-bit line when nothing it draws from has changed
    repeatedBlocks,  // a BRR block is not decoded again from the same bytes and the same history
    blendedPalettes, // a 16-bit line's palette blended with the backdrop is kept for each of a few dozen fixed colours
    sameFixedColour, // the fixed colour is converted for the host only when it or the brightness changes
    sameLineChoices, // a 16-bit line's choices of ink are taken again only when their registers change
    plainMemory,     // DMA and HDMA read plain ROM and work RAM straight, not through the bus's read handlers
    voiceRuns,       // a voice's frames up to its next event are played as a run: interpolated four at a time, and
                     // with the blocks that the run is sure to reach fetched ahead
    echoLanes,       // the echo's filter and feedback work on eight values at a time
    nibbleLanes,     // a BRR block's sixteen nibbles are taken apart at once
    hdmaUnitSenders, // HDMA sends a unit by a sender for its size, which moves a repeating entry on before it sends
    count
};

constexpr std::array<std::string_view, static_cast<std::size_t>(Shortcut::count)> shortcutNames{
    "polling-turns",   "port-wait",        "mode7-plane-span",  "mode7-groups",      "same-sprite-lists",
    "sprite-pairs",    "one-mixer-pass",   "unchanged-frame",   "hi-res-halves",     "unchanged-lines",
    "repeated-blocks", "blended-palettes", "same-fixed-colour", "same-line-choices", "plain-memory",
    "voice-runs",      "echo-lanes",       "nibble-lanes",      "hdma-unit-senders",
};

inline std::array<bool, static_cast<std::size_t>(Shortcut::count)> shortcutsOff{};

[[nodiscard]] inline bool shortcutOn(Shortcut which) { return !shortcutsOff[static_cast<std::size_t>(which)]; }

} // namespace tavro
