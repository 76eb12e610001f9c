#!/usr/bin/env bash
# Installs the Debian packages the build, the simulated board and the tests need.
# Idempotent: asks dpkg first and touches apt only when something is missing.
# python3-scipy is left out: through python3-pythran it needs Boost 1.74, which conflicts
# with the Boost 1.81 development packages the web control build needs.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  libboost1.81-dev libboost-system1.81-dev libboost-json1.81-dev
  libwebsocketpp-dev nlohmann-json3-dev libhpdf-dev libstb-dev libmxml-dev libcjson-dev
  liblzo2-dev libsimpleini-dev libtirpc-dev rpcsvc-proto rpcbind libdrm-dev
  libfreetype-dev libpng-dev libturbojpeg0-dev zlib1g-dev libudev-dev libinput-dev
  libfftw3-dev libsdl2-dev librlottie-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-wqy-microhei
  lxi-tools python3-pyvisa-py python3-usb python3-websockets python3-lzo python3-numpy
  python3-pil poppler-utils qpdf pngcheck libjpeg-turbo-progs xvfb stm32flash sigrok-cli util-linux
  chromium chromium-driver python3-selenium python3-hypothesis
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
