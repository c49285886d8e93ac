#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, apart from the g++ build of the program.
# Usage: fuzz/build.sh [build-dir]   (default: build-fuzz at the top level)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/build-fuzz}
cxx=${CXX_FUZZ:-clang++}
mkdir -p "$out/obj" "$out/generated"

version=$(sed -n 's/^project(kesto VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
sed "s/@PROJECT_VERSION@/$version/" "$top/src/job/version.h.in" >"$out/generated/version.h.new"
cmp -s "$out/generated/version.h.new" "$out/generated/version.h" 2>/dev/null ||
  mv "$out/generated/version.h.new" "$out/generated/version.h"
rm -f "$out/generated/version.h.new"

common=(-std=c++20 -g -O1 -Wall -Wextra -fno-omit-frame-pointer -pthread
  -fsanitize=address,undefined -fno-sanitize-recover=all
  -I"$top/src" -I"$top/tests" -I"$top/tools" -I"$out/generated")

# The g++ build holds the program's sources to -Werror; clang's own extra
# warnings on them are shown but do not stop the fuzz build. The targets
# themselves are held to -Werror here.
# The program's logic, instrumented for coverage; main.cc and the other
# systems' platform files stay out.
# The spooler's queues are asked through libcups where its header is.
without=cups_posix.cc
[[ -f /usr/include/cups/cups.h ]] && without=cups_absent.cc
mapfile -t sources < <(cd "$top" && find src -name '*.cc' ! -name main.cc ! -name '*_win32.cc' ! -name "$without" | sort)
# The fake system and the reference printer of the tests, and the page model,
# which the targets use.
sources+=(tests/fake_system.cc tests/fake_highlight_module.cc tests/reference_printer.cc tests/reference_unicode.cc tests/fake_glyphs_module.cc)
mapfile -t -O "${#sources[@]}" sources < <(cd "$top" && find tools/pcl -name '*.cc' | sort)
# The preview's drawing, through cairo where pkg-config finds it, as the
# preview itself is built.
preview_sources=(tools/preview/svg_sheet.cc tools/preview/sheet_look.cc tools/preview/printed_pages.cc
  tools/preview/ordered_work.cc)
drawing_packages=(cairo fontconfig freetype2 libpng zlib)
if pkg-config --exists "${drawing_packages[@]}" 2>/dev/null; then
  read -ra drawing_flags < <(pkg-config --cflags "${drawing_packages[@]}")
  read -ra drawing_libs < <(pkg-config --libs "${drawing_packages[@]}")
  preview_sources+=(tools/preview/cairo_files.cc tools/preview/cairo_sheet.cc tools/preview/png_bands.cc
    tools/preview/pdf_document.cc tools/preview/pdf_faces.cc tools/preview/pdf_file.cc tools/preview/pdf_fonts.cc
    tools/preview/pdf_page.cc tools/preview/pdf_syntax.cc tools/preview/truetype_subset.cc)
else
  drawing_flags=() drawing_libs=()
  preview_sources+=(tools/preview/cairo_absent.cc)
fi
sources+=("${preview_sources[@]}")
# Objects are made again when their source or any header is newer.
stale() { [[ ! -f $2 || $top/$1 -nt $2 || -n $(find "$top/src" "$top/tests" "$top/tools" -name '*.h' -newer "$2" -print -quit) ]]; }
objects=()       # the program's logic with coverage; the checks without
tool_objects=()  # the page model and the preview's drawing with coverage, for preview_fuzz
pids=()
for src in "${sources[@]}"; do
  obj="$out/obj/$(echo "$src" | tr / _).o"
  objects+=("$obj")
  coverage=(-fsanitize=fuzzer-no-link)
  [[ $src == tests/* || $src == tools/* ]] && coverage=()  # checks, not code under test
  if stale "$src" "$obj"; then
    "$cxx" "${common[@]}" "${coverage[@]}" "${drawing_flags[@]}" -c "$top/$src" -o "$obj" &
    pids+=($!)
  fi
  [[ $src == tools/* ]] || continue
  obj="$out/obj/covered_$(echo "$src" | tr / _).o"
  tool_objects+=("$obj")
  if stale "$src" "$obj"; then
    "$cxx" "${common[@]}" -fsanitize=fuzzer-no-link "${drawing_flags[@]}" -c "$top/$src" -o "$obj" &
    pids+=($!)
  fi
done
for pid in "${pids[@]}"; do wait "$pid"; done

pids=()
for target in text_input_fuzz parse_options_fuzz run_job_fuzz preview_fuzz; do
  linked=("${objects[@]}")
  [[ $target == preview_fuzz ]] && linked=("${tool_objects[@]}")
  # The target's own checks are left out of the coverage feedback.
  { "$cxx" "${common[@]}" -Werror -c "$top/fuzz/$target.cc" -o "$out/obj/$target.o" &&
    "$cxx" "${common[@]}" -fsanitize=fuzzer "$out/obj/$target.o" "${linked[@]}" "${drawing_libs[@]}" \
      -o "$out/$target"; } &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
echo "fuzz targets in $out"
