# What ./run, ./test and the other scripts share. Source it; it sets $root.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

programPackages=(g++ cmake ninja-build pkg-config libsdl2-dev zlib1g-dev libminizip-dev cc65)
testPackages=(libgtest-dev libx11-dev xvfb xdotool)

# Installs those of the named Debian packages that are missing. Elsewhere it only names them.
needPackages() {
    if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
        echo "This needs your system's equivalents of these Debian packages: $*" >&2
        return
    fi
    local package missing=() asRoot=()
    for package; do
        dpkg-query -W -f '${Status}\n' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    echo "Installing ${missing[*]}" >&2
    ((EUID == 0)) || asRoot=(sudo)
    "${asRoot[@]}" apt-get update -qq
    "${asRoot[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# buildPreset PRESET FOLDER TESTS [TARGET...], where TESTS is ON or OFF. A folder that has the tests keeps them.
buildPreset() {
    local preset=$1 folder=$root/$2 tests=$3
    shift 3
    if [[ ! -f $folder/build.ninja ]] || { [[ $tests == ON ]] && ! grep -q '^TAVRO_TESTS:BOOL=ON' "$folder/CMakeCache.txt"; }; then
        cmake -S "$root" --preset "$preset" -DTAVRO_TESTS="$tests" >/dev/null
    fi
    cmake --build "$folder" --target "${@:-all}"
}
