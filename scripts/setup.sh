# Shared by scripts/play and scripts/test: installs what is missing, then configures and builds.
# Sourced, not run: it leaves ROOT set to the checkout.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

PACKAGES="build-essential cmake ninja-build pkg-config libsdl2-dev libx11-dev libpng-dev zlib1g-dev
  libjpeg-dev libvorbis-dev libogg-dev libfreetype-dev fonts-ipafont-gothic libgtest-dev libgmock-dev
  libbenchmark-dev clang clang-format libcairo2-dev fonts-dejavu-core xvfb xauth openbox xdotool i3"

install_missing_packages() {
    local missing=()
    for p in $PACKAGES "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build_tree DIR [cmake options...] [-- targets...]: without targets, everything is built. One
# tree serves both scripts: a build of some targets leaves the rest to the next whole build.
build_tree() {
    local dir=$1
    shift
    local options=() targets=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        options+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    targets=("$@")
    cmake -S "$ROOT" -B "$dir" -G Ninja "${options[@]}" >/dev/null
    if [ ${#targets[@]} -gt 0 ]; then
        cmake --build "$dir" --target "${targets[@]}"
    else
        cmake --build "$dir"
    fi
}

# The fuzz targets' own tree, built with clang's libFuzzer (fuzz/CMakeLists.txt).
build_fuzz_tree() {
    cmake -S "$ROOT/fuzz" -B "$ROOT/build-fuzz" -G Ninja -DCMAKE_C_COMPILER=clang \
        -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    cmake --build "$ROOT/build-fuzz"
}
