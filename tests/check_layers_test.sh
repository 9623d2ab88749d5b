#!/usr/bin/env bash
# check_layers_test.sh: scripts/check-layers passes on our tree, and fails on each kind of include that breaks the
# order of the layers (base, platform, settings, the machine, shell, gui, tools, link, app), whichever way it is
# written.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp -r "$source/src" "$source/scripts" "$folder"
mkdir -p "$folder/tests/app"
touch "$folder/tests/app/some_test.cpp"
cd "$folder"
git init -q . 2>/dev/null || true

failures=0
run() {
    local expected=$1 file=$2 line=$3 saved
    saved=$(mktemp)
    mkdir -p "$(dirname "$file")"
    touch "$file"
    cp "$file" "$saved"
    printf '%s\n' "$line" | cat - "$saved" >"$file"
    local status=0
    scripts/check-layers >output 2>&1 || status=$?
    cp "$saved" "$file"
    rm "$saved"
    [[ -s $file ]] || rm "$file"
    if [[ $expected == passes && $status != 0 ]] || [[ $expected == fails && $status == 0 ]]; then
        echo "FAILED: the check should find that '$line' in $file $expected"
        cat output
        failures=$((failures + 1))
    fi
}

scripts/check-layers || {
    echo "FAILED: our own tree is refused"
    exit 1
}

# Up the list, across the machine, and beside the includer.
run passes src/app/program.cpp '#include "base/fields.h"'
run passes src/core/state.cpp '#include "chips/sa1/sa1.h"'
run passes src/chips/sa1/sa1.h '#include "video/video.h"'
run passes src/core/io/dma.cpp '#include "io_tables.h"'
run passes src/platform/desktop/window.cpp '#include "platform/clock.h"'
run passes src/platform/desktop/window.cpp '#include <SDL.h>'
run passes src/link/frame_exchange.h '#include "tools/movie/movie.h"'

# Down the list.
run fails src/core/state.cpp '#include "gui/window.h"'
run fails src/base/fields.h '#include "app/program.h"'
run fails src/platform/clock.h '#include "settings/config.h"'
run fails src/platform/desktop/window.cpp '#include "settings/config.h"'
run fails src/shell/hooks.h '#include "gui/window.h"'
run fails src/tools/movie/movie.h '#include "link/frame_exchange.h"'
run fails src/video/video.cpp '#include "shell/hooks.h"'
# ... written some other way.
run fails src/base/fields.h '#  include "app/program.h"'
run fails src/core/io/dma.cpp '#include "../../gui/window.h"'
# A host is its own; SDL is the desktop host's alone.
run fails src/platform/clock.cpp '#include "platform/desktop/window.h"'
run fails src/platform/headless/script.cpp '#include "platform/desktop/window.h"'
run fails src/app/main.cpp '#include "platform/headless/script.h"'
run fails src/shell/hooks.h '#include <SDL.h>'
run fails tests/app/some_test.cpp '#include <SDL2/SDL.h>'
# Code of no layer, and includes of it.
run fails src/app/program.cpp '#include "support/headless.h"'
run fails src/helpers/thing.h '// any file at all'
run fails src/thing.cpp '// any file at all'

((failures == 0)) && echo "check-layers: every case held"
exit $((failures > 0))
