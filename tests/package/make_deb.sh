# SPDX-License-Identifier: MIT
# Sourced by the package tests: make_deb BUILD_DIR OUT_DIR VERSION builds
# the Debian packages into OUT_DIR with cpack and sets $kesto_deb to kesto's,
# $preview_deb to kesto-preview's, $highlight_deb to kesto-highlight's and
# $glyphs_deb to kesto-glyphs' (each empty when the build has none), and
# $arch. Expects skip and fail to be defined.
make_deb() {
  command -v cpack >/dev/null 2>&1 || skip "cpack is missing"
  command -v dpkg-deb >/dev/null 2>&1 || skip "dpkg-deb is missing"
  cpack -G DEB --config "$1/CPackConfig.cmake" -B "$2" >"$2.log" 2>&1 ||
    { cat "$2.log"; fail "cpack -G DEB failed"; }
  arch=$(dpkg --print-architecture 2>/dev/null || dpkg-deb -f "$(ls "$2"/*.deb | head -n 1)" Architecture)
  kesto_deb="$2/kesto_${3}_${arch}.deb"
  [ -f "$kesto_deb" ] || { ls "$2"; fail "expected $kesto_deb"; }
  preview_deb="$2/kesto-preview_${3}_${arch}.deb"
  [ -f "$preview_deb" ] || preview_deb=
  highlight_deb="$2/kesto-highlight_${3}_${arch}.deb"
  [ -f "$highlight_deb" ] || highlight_deb=
  glyphs_deb="$2/kesto-glyphs_${3}_${arch}.deb"
  [ -f "$glyphs_deb" ] || glyphs_deb=
}
