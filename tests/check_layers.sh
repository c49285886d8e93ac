#!/bin/sh
# SPDX-License-Identifier: MIT
# The folders of src/ are layers: each includes only itself and the folders
# below it, and no files include each other in a loop.
# Usage: check_layers.sh SRC_DIR
set -u
src=$1
cd "$src" || exit 1

# The folders each folder may include, itself among them.
allowed() {
  case $1 in
    platform) echo "platform" ;;
    base) echo "platform base" ;;
    options) echo "options" ;;
    sheet) echo "platform base sheet" ;;
    printers) echo "platform base sheet printers" ;;
    job) echo "platform base options sheet printers job" ;;
    .) echo "job" ;;
    *) echo "" ;;
  esac
}

failed=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
for file in $(find . -name '*.h' -o -name '*.cc' | sed 's|^\./||' | sort); do
  folder=$(dirname "$file")
  for included in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
    [ "$included" = version.h ] && continue  # made by the build
    target=$(dirname "$included")
    case " $(allowed "$folder") " in
      *" $target "*) ;;
      *) echo "FAIL: $file includes $included: $folder may not include $target"; failed=1 ;;
    esac
    echo "$file $included" >>"$edges"
  done
done
# Only headers are included, so a loop can only run through headers.
if ! grep '^[^ ]*\.h ' "$edges" | tsort >/dev/null 2>"$edges.err"; then
  echo "FAIL: files include each other in a loop:"
  cat "$edges.err"
  failed=1
fi
rm -f "$edges.err"
[ $failed -eq 0 ] && echo "PASS: $(wc -l <"$edges") includes, all downwards"
exit $failed
