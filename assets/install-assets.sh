#!/usr/bin/env bash
# Copies the language packages, pictures and fonts into a runtime root.
set -euo pipefail
root=${1:?usage: install-assets.sh <runtime root> [build folder]}
build=${2:-}
src=$(cd "$(dirname "$0")" && pwd)
app="$root/run/media/mmcblk0p7/oscillograph"
dest="$app/language"
mkdir -p "$dest"
cp -rf "$src"/language/LNG_* "$dest"/

# Fonts from Debian's packages under the file names the instrument opens. The regular face
# must cover the Chinese package's characters, hence WenQuanYi Micro Hei.
fonts=/usr/share/fonts/truetype
place_font() { # <source> <instrument-relative target>
  if [ -f "$1" ]; then
    mkdir -p "$(dirname "$app/$2")"
    cp -f "$1" "$app/$2"
  else
    echo "install-assets: missing font $1" >&2
  fi
}
place_font "$fonts/wqy/wqy-microhei.ttc" "HarmonyOS_Sans_SC/HarmonyOS_Sans_SC_Regular.ttf"
place_font "$fonts/dejavu/DejaVuSans-Bold.ttf" "HarmonyOS_Sans_SC/HarmonyOS_Sans_SC_Bold.ttf"
place_font "$fonts/dejavu/DejaVuSansMono.ttf" "open_24_display_st/Open_24_Display_St.ttf"
place_font "$fonts/dejavu/DejaVuSansMono-Bold.ttf" "seven_segment/Seven Segment.ttf"

# Pictures drawn by our own generator (tools/picture_gen, run by the build).
pictures=${OSC_PICTURES_DIR:-}
if [ -z "$pictures" ] && [ -n "$build" ]; then
  pictures="$build/assets/picture_suc_gen"
fi
if [ -n "$pictures" ] && [ -d "$pictures" ]; then
  mkdir -p "$app/picture_suc"
  cp -rf "$pictures"/. "$app/picture_suc"/
fi
