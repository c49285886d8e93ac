#!/bin/sh
# SPDX-License-Identifier: MIT
# Every option in kesto's usage listing has its own entry in the manual page.
# Usage: check_manual_options.sh KESTO_BINARY MANUAL_PAGE
set -u
kesto=$1
page=$2
letters=$(env -u KESTO "$kesto" 2>&1 >/dev/null | sed -n 's/^-\([a-z]\).*/\1/p')
[ -n "$letters" ] || { echo "FAIL: no options in the usage listing"; exit 1; }
missing=
for letter in $letters; do
  grep -q "^\.It Fl $letter\( \|\$\)" "$page" || missing="$missing -$letter"
done
[ -z "$missing" ] || { echo "FAIL: $page does not describe$missing"; exit 1; }
echo "PASS: $(echo $letters | wc -w) options described"
