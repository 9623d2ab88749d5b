// Playing in step. In every second frame each machine sends its pads to the other, and both give the game the pads
// that were sent `linkLatency` exchanges before. The same records carry the chat and the decisions to stop and to
// reset.
#pragma once

#include "core/frame_chores.h"
#include "link/transport.h"

namespace tavro::link {

// Before each stay in the game: empties the pipeline.
void beginFrameExchange();

// At vertical blank, once the controllers are read: replaces `joypadWords`. A reset asked for in a frame that sends
// nothing waits for the next record. The outcome is the same on both machines in the same frame, unless the link
// has failed, which stops the game here.
[[nodiscard]] LinkOutcome exchangeLinkFrame(LinkRequest request);

// Why the game stopped, if no player asked for it.
[[nodiscard]] std::optional<LinkFailure> frameExchangeFailure();

} // namespace tavro::link
