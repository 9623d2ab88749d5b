// What the shell needs from the tools above it. The default does nothing.
#pragma once

namespace tavro {

class ShellHooks {
public:
    virtual ~ShellHooks() = default;

    // The machine is about to be replaced: a movie being played or recorded ends, with every frame written.
    virtual void stopMovie() {}
};

inline ShellHooks noShellHooks;
inline ShellHooks* shellHooks = &noShellHooks;

} // namespace tavro
