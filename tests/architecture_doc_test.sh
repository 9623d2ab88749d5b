#!/usr/bin/env bash
# architecture_doc_test.sh: every file, folder and routine that docs/architecture.md names in backticks is still
# there, so that a newcomer who follows it through the code does not come to a dead end.
set -euo pipefail
cd "$(dirname "$0")/.."

failures=0
missing() {
    echo "FAILED: docs/architecture.md names $1, which $2"
    failures=$((failures + 1))
}

# A path may be written in full, from src/, or as the end of one: `blitters.cpp` after `shell/screen/osd.cpp`.
pathExists() {
    local path=${1%/}
    [[ -e $path || -e src/$path ]] && return
    find src -path "*/$path" -print -quit | grep -q .
}

while IFS= read -r name; do
    if [[ $name == */* || $name == *.h || $name == *.cpp ]]; then
        pathExists "$name" || missing "$name" "is not in the tree"
    elif [[ $name =~ ^([A-Za-z_][A-Za-z0-9_]*::)*([A-Za-z_][A-Za-z0-9_]*)(\(\))?$ ]]; then
        grep -rqw --include="*.h" --include="*.cpp" -e "${BASH_REMATCH[2]}" src || missing "$name" "no code under src/ mentions"
    fi
done < <(grep -oE '`[^`]+`' docs/architecture.md | tr -d '`' | sort -u)

((failures == 0)) && echo "docs/architecture.md: everything it names is there"
exit $((failures > 0))
