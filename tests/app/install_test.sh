#!/usr/bin/env bash
# install_test.sh BUILD: `cmake --install` puts the program and the documents that the first-run notice and the
# README name where a user finds them.
set -euo pipefail
build=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

fail() {
    echo "FAILED: $*"
    exit 1
}

cmake --install "$build" --prefix "$folder" >/dev/null
docs=$folder/share/doc/tavro
[[ -x $folder/bin/tavro ]] || fail "the program is not installed"
for file in README.TXT docs/GUINOTES docs/TAVRO.FAQ docs/images/gui.png; do
    [[ -s $docs/$file ]] || fail "$file is not installed"
done
# The README's links are relative, so they must hold in the installed copy too.
for link in $(grep -o '](docs/[^)]*)' "$docs/README.TXT" | sed 's/^](//; s/)$//'); do
    [[ -e $docs/$link ]] || fail "the README links to $link, which is not installed"
done
grep -q 'GUINOTES' "$docs/docs/TAVRO.FAQ" || fail "the FAQ does not send people on to GUINOTES"
echo "installed into $folder"
