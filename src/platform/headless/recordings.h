// What the headless host writes down of the screen and the sound card.
#pragma once

#include "platform/display.h"

#include <string>

namespace tavro::platform {

[[nodiscard]] Bytes encodePng(const Picture& picture);

// The 80x25 screen as UTF-8, one line a row.
[[nodiscard]] std::string textScreenContents();

struct AudioFormat {
    int rate = 22050;
    int channels = 1;
};

[[nodiscard]] Bytes encodeWav(AudioFormat format, std::span<const i16> samples);

} // namespace tavro::platform
