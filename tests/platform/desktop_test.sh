#!/usr/bin/env bash
# desktop_test.sh BUILD: drives the real program in a real window, on a display of its own.
set -euo pipefail
build=$1
folder=$(mktemp -d)
server= program=
trap 'kill $program $server 2>/dev/null || true; wait; rm -rf "$folder"' EXIT
cd "$folder"
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER CMDLINE
export HOME=$folder XDG_CONFIG_HOME=$folder XDG_RUNTIME_DIR=$folder SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=0 # the window system's libraries keep what they allocate

fail() {
    echo "FAILED: $*"
    cat output
    exit 1
}

eventually() {
    local what=$1
    shift
    for _ in {1..300}; do
        "$@" && return
        sleep 0.1
    done
    fail "$what"
}

cp "$build/cartridges/platform/pad_colour.smc" game.smc
env -u XDG_RUNTIME_DIR "$build/tavro" -e game.smc </dev/null >/dev/null 2>output && fail "it ran without a display"
[[ $(<output) == "tavro: there is no display to open a window on" ]] || fail "the missing display is not told in one line"

Xvfb -displayfd 3 -screen 0 640x480x24 -fbdir . -nolisten tcp 3>display 2>/dev/null &
server=$!
eventually "the display starts" grep -q . display
export DISPLAY=:$(<display)

# The screen is the last 640 x 480 x 4 bytes of the server's file.
pixel() { od -An -tx4 -N4 -j $(($(stat -c %s Xvfb_screen0) - 4 * (640 * (480 - $2) - $1))) Xvfb_screen0 | tail -c 7; }
pixelIs() { [[ $(pixel "$1" "$2") == "$3" ]]; }
pixelIsNot() { ! pixelIs "$@"; }

"$build/tavro" -e -s -v 5 game.smc </dev/null >output 2>&1 &
program=$!
eventually "the picture shows" pixelIs 320 240 0000ff

xdotool mousemove 320 400
xdotool keydown Return
eventually "Start reaches the game" pixelIs 320 240 ff0000
xdotool keyup Return
eventually "Start is released" pixelIs 320 240 0000ff

# Past the first-run notice to the menus, where the pointer's tip is a reddish pixel under the real one.
xdotool key Escape
eventually "the GUI opens" pixelIsNot 320 440 0000ff
pointerAt() {
    xdotool key z mousemove $(($1 + 8)) "$2" mousemove "$1" "$2"
    sleep 0.1
    [[ $(pixel "$1" "$2") == ff* ]]
}
eventually "the pointer follows the mouse" pointerAt 500 400
eventually "the pointer follows the mouse again" pointerAt 120 380

"$build/close-window" "$(xdotool search --name '^TAVRO$')"
wait "$program" || fail "the exit was not clean"
program=
[[ -s tavro/TGUICFG.DAT ]] || fail "the exit did not save the settings"
grep -q "no sound device" output && fail "a sound device was there"

# Without an audio device the game goes on silent, and says so once, whatever the audio library says itself.
SDL_AUDIODRIVER=none-such "$build/tavro" -e -s -v 5 game.smc </dev/null >output 2>&1 &
program=$!
eventually "the picture shows without sound" pixelIs 320 240 0000ff
"$build/close-window" "$(xdotool search --name '^TAVRO$')"
wait "$program" || fail "the exit without sound was not clean"
program=
[[ $(grep -c "^tavro: no sound device: playing without sound$" output) == 1 ]] || fail "no sound device is not told once"

# A close sent the moment the window shows quits too, here with a terminal on standard input. The window must be
# the one it was sent to: one that is replaced just after it opens takes the close away with it.
rm tavro/TGUICFG.DAT
script -qec "$build/tavro -e -s -v 5 game.smc" /dev/null </dev/null >output 2>&1 &
program=$!
windowShows() { window=$(xdotool search --name '^TAVRO$' 2>/dev/null | head -1) && [[ -n $window ]]; }
for _ in {1..3000}; do windowShows && break; done
[[ -n $window ]] || fail "the window shows"
"$build/close-window" "$window"
quits() { ! kill -0 "$program" 2>/dev/null; }
eventually "the first close quits" quits
wait "$program" || fail "the exit after the first close was not clean"
program=
[[ -s tavro/TGUICFG.DAT ]] || fail "the exit after the first close did not save the settings"
echo "The window works."
