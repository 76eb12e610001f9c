#!/usr/bin/env bash
# Starts the power-on upgrade program on the simulated board with a USB stick of sample
# packages mounted on /run/media/sda1 (as the board's hot-plug would mount it).
set -euo pipefail
build=${1:-build}
: "${OSC_ROOT:?}"
export OSC_ROOT
stick="$OSC_ROOT/run/media/sda1"
mkdir -p "$stick/firmware" "$OSC_ROOT/proc" "$OSC_ROOT/sim-state"
for p in corvan_app_1.2.3_arm.ipk corvan_kernel_5.10.2_arm.ipk firmware/corvan_keyboard_2.1_arm.ipk; do
  [ -f "$stick/$p" ] || echo "sample package" > "$stick/$p"
done
grep -qs "^/dev/sda1 " "$OSC_ROOT/proc/mounts" || echo "/dev/sda1 /run/media/sda1 vfat rw 0 0" >> "$OSC_ROOT/proc/mounts"
[ -s "$OSC_ROOT/sim-state/opkg-installed" ] ||
  printf 'corvan_app - 1.2.2\ncorvan_kernel - 5.10.1\n' > "$OSC_ROOT/sim-state/opkg-installed"
if [ -z "${DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=dummy
  echo "boot_updater: headless; touch $OSC_ROOT/sim-state/screenshot-request for a picture of the screen"
fi
exec "$build/bin/boot_updater"
