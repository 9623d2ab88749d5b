// Playing in step. In every second frame each machine sends its pads to the other, and both give the game the pads
// that were sent `linkLatency` exchanges before. The same records carry the chat and the decision to stop.
#pragma once

#include "link/transport.h"

namespace tavro::link {

// Before each stay in the game: empties the pipeline.
void beginFrameExchange();

// At vertical blank, once the controllers are read: replaces `joypadWords`. `quit`: our player asks to stop.
// True when the game is to stop now, on both machines in the same frame unless the link has failed.
[[nodiscard]] bool exchangeLinkFrame(bool quit);

// Why the game stopped, if no player asked for it.
[[nodiscard]] std::optional<LinkFailure> frameExchangeFailure();

} // namespace tavro::link
