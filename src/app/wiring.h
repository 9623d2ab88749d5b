// Fills the interfaces through which lower code reaches the code above it.
#pragma once

namespace tavro {

void wireProgram();

// At exit: closes whatever the tools and link play still hold open.
void closeToolsAndLink();

} // namespace tavro
