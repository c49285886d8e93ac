# Sourced by the package tests: make_deb BUILD_DIR OUT_DIR VERSION builds the
# Debian package into OUT_DIR with cpack and sets $deb to its path. Expects
# skip and fail to be defined.
make_deb() {
  command -v cpack >/dev/null 2>&1 || skip "cpack is missing"
  command -v dpkg-deb >/dev/null 2>&1 || skip "dpkg-deb is missing"
  cpack -G DEB --config "$1/CPackConfig.cmake" -B "$2" >"$2.log" 2>&1 ||
    { cat "$2.log"; fail "cpack -G DEB failed"; }
  arch=$(dpkg --print-architecture 2>/dev/null || dpkg-deb -f "$2"/*.deb Architecture)
  deb="$2/kesto_${3}_${arch}.deb"
  [ -f "$deb" ] || { ls "$2"; fail "expected $deb"; }
}
