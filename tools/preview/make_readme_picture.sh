#!/bin/sh
# SPDX-License-Identifier: MIT
# Draws docs/preview.png, the picture in the README: one of kesto's own
# source files printed two-up with an index tab, sheet 1 as kesto-preview
# shows it, at 150 pixels per inch. Needs a kesto-preview built with cairo.
#
#   tools/preview/make_readme_picture.sh [BUILD_DIR]     default: build
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
listed=src/printers/text_printer.cc

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# A fixed stamp time and no options from the environment, so the same
# sources always give the same picture.
cd "$root"
env -u KESTO SOURCE_DATE_EPOCH=1709802300 "$build/kesto" -m1 -o"$work/listing.pcl" "$listed" >/dev/null
"$build/kesto-preview" --png --dpi 150 "$work/listing.pcl" "$work" >/dev/null
cp "$work/listing-001.png" "$root/docs/preview.png"
echo "wrote docs/preview.png from $listed"
