#!/bin/sh
# Installs the Debian packages the project needs, only those that are missing.
#   scripts/setup.sh run    what building and running the program needs
#   scripts/setup.sh test   that, plus what the tests, the window test, the benchmarks and the fuzz
#                           target (clang with its libFuzzer runtime) need, and the tools that make
#                           and check the Debian package and the manual page (dpkg-shlibdeps and
#                           file for the dependencies, lintian, fakeroot, groff and man, the
#                           desktop entry's validator and an SVG renderer for the icon), and for
#                           the browser page emscripten (its build) and Chromium with its driver
#                           and Selenium (its test), and python3-iapws, the independent check of the
#                           steam tables
set -eu

packages="cmake ninja-build g++ pkg-config libsdl2-dev libx11-dev libpng-dev libcli11-dev nlohmann-json3-dev libcairo2-dev libdxflib-dev fontconfig fonts-dejavu-core"
if [ "${1:-run}" = test ]; then
    packages="$packages libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev xvfb xdotool imagemagick xauth python3 poppler-utils"
    packages="$packages dpkg-dev file lintian fakeroot groff-base man-db desktop-file-utils librsvg2-bin libexpat1-dev"
    packages="$packages emscripten nodejs chromium chromium-driver python3-selenium python3-ezdxf python3-iapws"
fi

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "installing:$missing"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
# shellcheck disable=SC2086
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
