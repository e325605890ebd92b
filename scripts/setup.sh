# Shared by scripts/play and scripts/test: installs what is missing, then configures and builds.
# Sourced, not run: it leaves ROOT set to the checkout.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

PACKAGES="build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev zlib1g-dev libjpeg-dev
  libvorbis-dev libogg-dev libfreetype-dev fonts-ipafont-gothic libgtest-dev libgmock-dev
  libbenchmark-dev clang clang-format libcairo2-dev fonts-dejavu-core xvfb xauth"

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

# build_tree DIR [cmake options...]
build_tree() {
    local dir=$1
    shift
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir"
}
