#!/usr/bin/env bash
# Lays out the runtime root of the simulated board: the application and data
# partitions, /dev entries for the simulated links and the stand-in commands.
# Nothing outside the root is written.
set -euo pipefail
root=${1:-run-root}
build=${2:-build}
src=$(cd "$(dirname "$0")/.." && pwd)

mkdir -p "$root"/run/media/mmcblk0p7 "$root"/run/media/mmcblk0p8 "$root"/var/run "$root"/sys/class/pwm/pwmchip2/pwm0 \
         "$root"/dev "$root"/sys/class "$root"/mnt "$root"/tmp "$root"/etc "$root"/sim-bin
# Stand-in commands answer for the board's system tools.
if [ -d "$src/board/sim/bin" ]; then
  cp -f "$src"/board/sim/bin/* "$root"/sim-bin/
  chmod +x "$root"/sim-bin/*
fi
# The upgrade engine names rmmod by its board path; the all-in-one bundle's update script
# is a fixture of the simulated board.
mkdir -p "$root"/sbin "$root"/update_packege "$root"/mcu_bin
ln -sfn ../sim-bin/rmmod "$root"/sbin/rmmod
[ -f "$root"/update_packege/update.py ] || cp "$src"/board/sim/fixtures/update_packege/update.py "$root"/update_packege/
# The simulated board's I2C bus answers on its device node (the EEPROM lives in sim/).
touch "$root"/dev/i2c-1
# The FPGA loader lies on the application partition on the board.
mkdir -p "$root"/run/media/mmcblk0p7/oscillograph
ln -sfn ../../../../sim-bin/fpga_load "$root"/run/media/mmcblk0p7/oscillograph/fpga_load
# The Wi-Fi adapter's kernel modules (the insmod stand-in records them) and the supplicant's
# configuration folder.
mkdir -p "$root"/run/media/mmcblk0p7/oscillograph/driver "$root"/etc/systemd/network
for m in wlan_mt7961_usb_prealloc.ko wlan_mt7961_usb.ko; do
  [ -f "$root"/run/media/mmcblk0p7/oscillograph/driver/$m ] || echo module > "$root"/run/media/mmcblk0p7/oscillograph/driver/$m
done
# What else the application partition holds on the board: the kernel modules the program
# reloads, the FPGA image the loader takes, and the staged update folder that every start
# copies to the top of the root. The stand-ins only need the files to be there.
app="$root"/run/media/mmcblk0p7/oscillograph
mkdir -p "$app"/driver "$app"/fpga "$root"/run/media/mmcblk0p7/update
# Web remote control keeps its password and settings files here.
mkdir -p "$app"/webServer/static
for ko in fpga_emmc.ko xdma.ko usbtmc.ko f_usbtmc.ko; do
  [ -f "$app/driver/$ko" ] || printf 'simulated board module %s\n' "$ko" > "$app/driver/$ko"
done
[ -f "$app"/fpga/talvenoxa.bit ] || printf 'simulated board FPGA image\n' > "$app"/fpga/talvenoxa.bit
# The board's boot loads the bulk and USB device drivers before the program starts, which
# reloads them. "modules.boot" is what a boot leaves loaded: every start of the simulated board
# is a power-on and begins from it, so modules a run loaded are gone at the next start.
mkdir -p "$root"/sim-state
[ -f "$root"/sim-state/modules.boot ] || {
  for ko in fpga_emmc usbtmc f_usbtmc; do
    printf '%s %s\n' "$ko" "$(wc -c < "$app/driver/$ko.ko" | tr -d ' ')"
  done > "$root"/sim-state/modules.boot
}
[ -f "$root"/sim-state/modules ] || cp "$root"/sim-state/modules.boot "$root"/sim-state/modules
# The wired interface as the simulated board shows it (no cable: a hardware address and no
# IPv4 address); a file the user edited is kept.
mkdir -p "$root"/sim-state/net
[ -f "$root"/sim-state/net/eth0 ] || printf 'mac=02:00:00:5A:30:01\n' > "$root"/sim-state/net/eth0
# The instrument's packages as the board has them installed (the package manager's database,
# where the board keeps it, in the opkg stand-in's form); a database an upgrade or a test
# changed is kept.
mkdir -p "$root"/var/lib/opkg
[ -s "$root"/var/lib/opkg/status ] || printf '%s\n' 'talvenoxa_app - 1.00.0035' \
  'talvenoxa_fpga_bit - 1.02.0304' 'talvenoxa_keyboard - 1.00.0012' 'talvenoxa_powerboard - 1.00.0008' \
  'system_upgrade - 1.00.0006' 'talvenoxa_kernel - 5.10.0' 'talvenoxa_all - 1.00.0035' > "$root"/var/lib/opkg/status
# The frame buffer console's blanking switch.
mkdir -p "$root"/sys/class/graphics/fb0
[ -f "$root"/sys/class/graphics/fb0/blank ] || echo 0 > "$root"/sys/class/graphics/fb0/blank
# The simulated board's test signals; a file the user edited is kept.
mkdir -p "$root"/sim
[ -f "$root"/sim/board.json ] || cp "$src"/assets/sim/board.json "$root"/sim/board.json
# Who the simulated instrument is: the device identity record (a serial of a known model) and
# the processor serial of the kernel's CPU information.
[ -f "$root"/run/media/mmcblk0p7/device_identity.txt ] ||
  printf 'serial_number=ZKR42S0000001\nmanufacture_date=2024-07-01\n' > "$root"/run/media/mmcblk0p7/device_identity.txt
mkdir -p "$root"/proc
[ -f "$root"/proc/cpuinfo ] ||
  printf 'processor\t: 0\nHardware\t: Simulated board\nSerial\t\t: 0000000053494d31\n' > "$root"/proc/cpuinfo
# The upgrade program's files: its configuration (kept when edited), the busy animation and
# the background drawn by the build; the display device node it opens.
mkdir -p "$root"/update "$root"/dev/dri
[ -f "$root"/update/config.ini ] || cp "$src"/assets/update/config.ini "$root"/update/config.ini
cp -f "$src"/assets/update/load.json "$root"/update/load.json
if [ -f "$build"/assets/update_gen/update_bg_image.bmp ]; then
  cp -f "$build"/assets/update_gen/update_bg_image.bmp "$root"/update/update_bg_image.bmp
fi
touch "$root"/dev/dri/card0
# Its font: Latin and the Chinese characters of the flasher's messages.
if [ -f /usr/share/fonts/truetype/wqy/wqy-microhei.ttc ]; then
  cp -f /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$root"/update/update_font.ttc
fi
# Language packages, pictures and font mapping.
if [ -x "$src/assets/install-assets.sh" ]; then
  bash "$src/assets/install-assets.sh" "$root" "$build"
fi
