#!/usr/bin/env bash
# install_test.sh BUILD: `cmake --install` puts the program and the documents that the first-run notice and the
# README name where the README says that a user finds them, and the demo that it plays from the build is made there.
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
# It says where `sudo cmake --install build` puts them, under the build's own prefix: here they lie under ours.
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
named=$(grep -o "\`$prefix/[^\`]*\`" "$docs/README.TXT" | tr -d '\`' | sort -u || true)
[[ -n $named ]] || fail "the README does not say where the program is installed"
for path in $named; do
    [[ -e $folder/${path#"$prefix"/} ]] || fail "the README says that $path is installed, which it is not"
done
# The demo is not installed: the README plays it from the build folder.
images=$(grep -o 'build/[^ `]*\.smc' "$docs/README.TXT" | sort -u || true)
[[ -n $images ]] || fail "the README does not say how to play the demo"
for image in $images; do
    [[ -s $build/${image#build/} ]] || fail "the README plays $image, which the build does not make"
done
echo "installed into $folder"
