#!/usr/bin/env bash
# Sets up, builds and runs Halvorn Manager on Debian 12.
#   ./build.sh run    install what is missing, build the program (without the
#                     tests, in build-run/) and start it
#   ./build.sh test   install what is missing, build everything (in build/),
#                     run the whole test suite
#   ./build.sh build  install what is missing and build everything only
set -euo pipefail

cd "$(dirname "$0")"
ROOT=$(pwd)
BUILD_DIR=${BUILD_DIR:-"$ROOT/build"}
RUN_BUILD_DIR=${RUN_BUILD_DIR:-"$ROOT/build-run"}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 4)}

PACKAGES=(build-essential cmake pkg-config qt6-base-dev libgl-dev libsqlite3-dev
          libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core xdg-utils breeze-icon-theme libqt6svg6)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local SUDO=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then SUDO=sudo
        else echo "error: packages missing (${missing[*]}) and neither root nor sudo available" >&2; exit 1; fi
    fi
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

configure_and_build() {
    cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo}
    cmake --build "$BUILD_DIR" --parallel "$JOBS"
}

# Only the program: its own build folder, configured without the tests, so
# the first start does not wait for the whole test suite.
configure_and_build_program() {
    cmake -S "$ROOT" -B "$RUN_BUILD_DIR" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} -DHVM_BUILD_TESTS=OFF
    cmake --build "$RUN_BUILD_DIR" --parallel "$JOBS" --target halvorn-manager
}

cmd=${1:-run}
case "$cmd" in
    run)
        install_missing
        configure_and_build_program
        if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
            echo "error: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
            echo "The program is built at $RUN_BUILD_DIR/bin/halvorn-manager; start it from a desktop session." >&2
            exit 1
        fi
        shift || true
        exec "$RUN_BUILD_DIR/bin/halvorn-manager" "$@"
        ;;
    test)
        install_missing
        configure_and_build
        cd "$BUILD_DIR"
        QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$JOBS" --timeout 300
        ;;
    build)
        install_missing
        configure_and_build
        ;;
    *)
        echo "usage: $0 run|test|build" >&2
        exit 2
        ;;
esac
