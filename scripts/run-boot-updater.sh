#!/usr/bin/env bash
# Starts the power-on upgrade program on the simulated board with a USB stick of sample
# packages mounted on /run/media/sda1 (as the board's hot-plug would mount it). The program
# starts the simulated key-panel and power-board microcontrollers (/dev/ttyS4, /dev/ttyS5 in
# the root) itself. Sample packages: the application, the kernel, the key-panel firmware
# (its image and run flag) and the all-in-one bundle (update script, both microcontroller
# images and both run flags). OK on the success popup reboots the simulated board, which ends
# the program with status 0.
set -euo pipefail
build=${1:-build}
: "${OSC_ROOT:?}"
export OSC_ROOT
src=$(cd "$(dirname "$0")/.." && pwd)
stick="$OSC_ROOT/run/media/sda1"
mkdir -p "$stick/firmware" "$OSC_ROOT/proc" "$OSC_ROOT/sim-state"
make_ipk() { /usr/bin/python3 "$src/board/sim/packages/make_ipk.py" "$@"; }
image() { # <file> <bytes> <seed>: firmware bytes that differ from package to package
  /usr/bin/python3 -c 'import random,sys; r=random.Random(int(sys.argv[3])); open(sys.argv[1],"wb").write(bytes(r.randrange(256) for _ in range(int(sys.argv[2]))))' "$@"
}
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
image "$work/key.bin" 50176 1
image "$work/power.bin" 4096 2
# Sample packages (an older sample left by an earlier run is replaced).
for old in "$stick"/*.ipk "$stick"/firmware/*.ipk; do
  [ -f "$old" ] && [ "$(head -c 8 "$old")" != '!<arch>' ] && rm -f "$old"
done
[ -f "$stick/talvenoxa_app_1.2.3_arm.ipk" ] ||
  make_ipk "$stick/talvenoxa_app_1.2.3_arm.ipk" talvenoxa_app 1.2.3 "/opt/corvan/app_version=:1.2.3"
[ -f "$stick/talvenoxa_kernel_5.10.2_arm.ipk" ] ||
  make_ipk "$stick/talvenoxa_kernel_5.10.2_arm.ipk" talvenoxa_kernel 5.10.2 "/opt/corvan/kernel_version=:5.10.2"
[ -f "$stick/firmware/talvenoxa_keyboard_2.1_arm.ipk" ] ||
  make_ipk "$stick/firmware/talvenoxa_keyboard_2.1_arm.ipk" talvenoxa_keyboard 2.1 \
    "/mcu_bin/CORVAN_QB.bin=$work/key.bin" "/mcu_bin/keyboard_runflag=:"
[ -f "$stick/talvenoxa_all_3.0_arm.ipk" ] ||
  make_ipk "$stick/talvenoxa_all_3.0_arm.ipk" talvenoxa_all 3.0 \
    "/update_packege/update.py=$src/board/sim/fixtures/update_packege/update.py" \
    "/mcu_bin/CORVAN_QB.bin=$work/key.bin" "/mcu_bin/keyboard_runflag=:" \
    "/mcu_bin/channel_board.bin=$work/power.bin" "/mcu_bin/powerboard_runflag=:"
grep -qs "^/dev/sda1 " "$OSC_ROOT/proc/mounts" || echo "/dev/sda1 /run/media/sda1 vfat rw 0 0" >> "$OSC_ROOT/proc/mounts"
mkdir -p "$OSC_ROOT/var/lib/opkg"
[ -s "$OSC_ROOT/var/lib/opkg/status" ] ||
  printf 'talvenoxa_app - 1.2.2\ntalvenoxa_kernel - 5.10.1\n' > "$OSC_ROOT/var/lib/opkg/status"
if [ -z "${DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=dummy
  echo "boot_updater: headless; touch $OSC_ROOT/sim-state/screenshot-request for a picture of the screen"
fi
"$build/bin/boot_updater"
