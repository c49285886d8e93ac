#!/bin/sh
# SPDX-License-Identifier: MIT
# Every source file of the project names its license in its first lines (after
# a #! line), so that a file copied out of the tree still says under which
# terms it may be used. Test fixtures and fuzz seeds are data, not source.
# Usage: check_license_lines.sh PROJECT_DIR
set -u
cd "$1" || exit 1
missing=$(find src modules tests tools fuzz bench cmake packaging docs .ci CMakeLists.txt -type f \
    \( -name '*.cc' -o -name '*.h' -o -name '*.h.in' -o -name '*.sh' -o -name '*.py' \
       -o -name CMakeLists.txt -o -name '*.cmake' -o -name '*.1' -o -path .ci/run -o -path .ci/packages.txt \) \
    -not -path 'fuzz/corpus/*' |
  while read -r f; do head -n 2 "$f" | grep -q 'SPDX-License-Identifier: MIT' || echo "$f"; done)
[ -z "$missing" ] && exit 0
echo "These files do not name their license (SPDX-License-Identifier: MIT) in their first lines:"
echo "$missing"
exit 1
