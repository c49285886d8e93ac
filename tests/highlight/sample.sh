#!/bin/sh
# SPDX-License-Identifier: MIT
# Back up every file named on the command line, once.
set -eu

backup() {
	# The copy keeps the file's time.
	cp -p "$1" "$1.bak"
}

for file in "$@"; do
	if [ -e "$file.bak" ]; then
		echo "skipped: $file" >&2
		continue
	fi
	backup "$file"
done
while read -r line; do
	case $line in
		'#'*) ;;
		*) echo "$line" ;;
	esac
done < /dev/null
exit 0
