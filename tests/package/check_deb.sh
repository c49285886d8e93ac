#!/bin/sh
# Builds the Debian package from the build tree, unpacks it into a scratch
# root, checks its control fields and files, and runs the kesto it holds.
# Usage: check_deb.sh BUILD_DIR VERSION WITH_PREVIEW(0|1)
set -u
build_dir=$1
version=$2
with_preview=$3

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

command -v cpack >/dev/null 2>&1 || skip "cpack is missing"
command -v dpkg-deb >/dev/null 2>&1 || skip "dpkg-deb is missing"

scratch=$(mktemp -d) || fail "no scratch directory"
trap 'rm -rf "$scratch"' EXIT

cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack -G DEB failed"; }
arch=$(dpkg --print-architecture 2>/dev/null || dpkg-deb -f "$scratch"/out/*.deb Architecture)
deb="$scratch/out/kesto_${version}_${arch}.deb"
[ -f "$deb" ] || { ls "$scratch/out"; fail "expected $deb"; }

field() { dpkg-deb -f "$deb" "$1"; }
expect_field() {
  value=$(field "$1")
  [ "$value" = "$2" ] || fail "control field $1 is '$value', expected '$2'"
}
expect_field Package kesto
expect_field Version "$version"
expect_field Architecture "$arch"
expect_field Section text
expect_field Recommends cups-client
case $(field Maintainer) in *@*) ;; *) fail "Maintainer has no mail address" ;; esac
case $(field Depends) in *libc6*libstdc++6*|*libstdc++6*libc6*) ;; *) fail "Depends lacks the C and C++ runtime: $(field Depends)" ;; esac
summary=$(field Description | head -n 1)
case $summary in *PCL*) ;; *) fail "Description summary is '$summary'" ;; esac
[ "$(field Description | wc -l)" -gt 3 ] || fail "Description has no long text"

root="$scratch/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
expected="./usr/bin/kesto ./usr/share/man/man1/kesto.1.gz"
[ "$with_preview" = 1 ] && expected="$expected ./usr/bin/kesto-preview ./usr/share/man/man1/kesto-preview.1.gz"
for path in $expected; do
  [ -f "$root/$path" ] || fail "package lacks $path"
done
[ -x "$root/usr/bin/kesto" ] || fail "usr/bin/kesto is not executable"
strays=$(cd "$root" && find . -type f | grep -v -e '^\./usr/bin/' -e '^\./usr/share/man/man1/')
[ -z "$strays" ] || fail "unexpected files in the package: $strays"
gzip -t "$root/usr/share/man/man1/kesto.1.gz" || fail "kesto.1.gz is not gzip data"

printf 'one line\n' >"$scratch/in.txt"
env -u KESTO SOURCE_DATE_EPOCH=0 "$root/usr/bin/kesto" "-o$scratch/job.pcl" "$scratch/in.txt" >"$scratch/stdout" 2>&1
status=$?
[ "$status" -eq 0 ] || { cat "$scratch/stdout"; fail "installed kesto exited with $status"; }
[ "$(head -n 1 "$scratch/stdout")" = "Kesto, version $version" ] ||
  fail "banner is '$(head -n 1 "$scratch/stdout")'"
grep -q 'one line' "$scratch/job.pcl" || fail "the job does not hold the file's text"
grep -q ' 1/01/1970  0:00 Page  1' "$scratch/job.pcl" || fail "the job lacks the fixed stamp"
if [ "$with_preview" = 1 ]; then
  mkdir "$scratch/pictures"
  "$root/usr/bin/kesto-preview" "$scratch/job.pcl" "$scratch/pictures" >"$scratch/preview.log" 2>&1 ||
    { cat "$scratch/preview.log"; fail "installed kesto-preview failed"; }
  grep -q '<svg' "$scratch/pictures/job-001.svg" || fail "kesto-preview drew no job-001.svg"
fi
echo "PASS: $(basename "$deb")"
