#!/usr/bin/env bash
# Copies the language packages (and later pictures and fonts) into a runtime root.
set -euo pipefail
root=${1:?usage: install-assets.sh <runtime root>}
src=$(cd "$(dirname "$0")" && pwd)
dest="$root/run/media/mmcblk0p7/oscillograph/language"
mkdir -p "$dest"
cp -rf "$src"/language/LNG_* "$dest"/
