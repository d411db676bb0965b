# Shared steps of the tools: install what is missing, configure, build.
# Sourced, not run.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ZELVO_BUILD_DIR:-$ROOT/build}"

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "zelvo: нужны права root (или sudo), чтобы установить пакеты: $*" >&2
        exit 1
    fi
}

# The packages of tools/packages.txt, or the ones given.
install_missing() {
    local missing=() wanted=("$@")
    if [ "${#wanted[@]}" -eq 0 ]; then
        mapfile -t wanted < <(grep -v '^#' "$ROOT/tools/packages.txt")
    fi
    for pkg in "${wanted[@]}"; do
        [ -z "$pkg" ] && continue
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ "${#missing[@]}" -gt 0 ]; then
        echo "zelvo: installing ${missing[*]}"
        as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
    generate_locale
}

# The users' own locale, in which the test suite runs a second time.
TEST_LOCALE=ru_RU.UTF-8

generate_locale() {
    if locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8'; then
        return
    fi
    echo "zelvo: generating the locale $TEST_LOCALE"
    if grep -q '^# *ru_RU\.UTF-8 UTF-8' /etc/locale.gen; then
        as_root sed -i 's/^# *\(ru_RU\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    elif ! grep -q '^ru_RU\.UTF-8 UTF-8' /etc/locale.gen; then
        echo 'ru_RU.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
    fi
    as_root locale-gen >/dev/null
}

# Configures the tree in $BUILD_DIR, of type $1, with any further CMake
# options given.
configure() {
    local type="$1"
    shift
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
}

# Builds the given targets of the configured tree in $BUILD_DIR, with what
# they need; the whole tree (program, tests, benchmarks) when none is given.
build_targets() {
    local targets=()
    [ "$#" -gt 0 ] && targets=(--target "$@")
    cmake --build "$BUILD_DIR" --parallel "$(nproc)" "${targets[@]+"${targets[@]}"}"
}

# Configures and builds the whole tree in $BUILD_DIR, of type $1, with any
# further CMake options given.
build() {
    configure "$@"
    build_targets
}

# Builds the given targets of a tree that is already configured, or says how
# to configure one and exits.
build_configured() {
    if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
        echo "zelvo: no configured tree in $BUILD_DIR; configure it first (tools/run, tools/test, or cmake -S . -B build -G Ninja)" >&2
        exit 2
    fi
    build_targets "$@"
}
