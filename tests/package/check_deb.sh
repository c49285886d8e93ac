#!/bin/sh
# Builds the Debian package from the build tree, unpacks it into a scratch
# root, checks its control fields and files, and runs the kesto it holds.
# Usage: check_deb.sh BUILD_DIR VERSION WITH_PREVIEW(0|1) LICENSE
set -u
build_dir=$1
version=$2
with_preview=$3
license=$4

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

. "$(dirname "$0")/make_deb.sh"
scratch=$(mktemp -d) || fail "no scratch directory"
trap 'rm -rf "$scratch"' EXIT
make_deb "$build_dir" "$scratch/out" "$version"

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
doc=./usr/share/doc/kesto
expected="./usr/bin/kesto ./usr/share/man/man1/kesto.1.gz $doc/copyright $doc/changelog.gz"
[ "$with_preview" = 1 ] && expected="$expected ./usr/bin/kesto-preview ./usr/share/man/man1/kesto-preview.1.gz"
for path in $expected; do
  [ -f "$root/$path" ] || fail "package lacks $path"
done
[ -x "$root/usr/bin/kesto" ] || fail "usr/bin/kesto is not executable"
strays=$(cd "$root" && find . -type f |
  grep -v -e '^\./usr/bin/' -e '^\./usr/share/man/man1/' -e "^$doc/copyright\$" -e "^$doc/changelog\\.gz\$")
[ -z "$strays" ] || fail "unexpected files in the package: $strays"

# gzip -9 -n: no time stamp (bytes 4 to 7) and the maximum compression flag
# (byte 8), so the same sources always give the same bytes.
for gz in $(cd "$root" && find . -name '*.gz'); do
  gzip -t "$root/$gz" || fail "$gz is not gzip data"
  header=$(od -An -tu1 -j4 -N5 "$root/$gz" | tr -s ' ')
  [ "$header" = " 0 0 0 0 2" ] || fail "$gz is not compressed with gzip -9 -n (header$header)"
done

# The copyright file in the machine-readable format, its holder and terms
# those of LICENSE. The terms are the field's continuation lines, an empty
# line written " ."; a line of blanks alone would end the paragraph.
copyright="$root/$doc/copyright"
[ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "copyright does not start with the Format line: $(head -n 1 "$copyright")"
holder=$(sed -n 's/^Copyright (c) //p' "$license")
for line in 'Files: *' "Copyright: $holder" 'License: Expat'; do
  grep -qxF "$line" "$copyright" || fail "copyright lacks the line '$line'"
done
sed -n '/^License: Expat$/,/^[^ ]/{/^ .*[^ ]/p;}' "$copyright" | sed 's/^ //; s/^\.$//' >"$scratch/terms"
sed -n '/^Permission is hereby granted/,$p' "$license" | diff -u - "$scratch/terms" >&2 ||
  fail "the licence terms in copyright differ from LICENSE"

# A native package's changelog.gz in Debian format: its newest entry is this
# version, signed by the package's maintainer.
changelog=$(gzip -dc "$root/$doc/changelog.gz")
case $(printf '%s\n' "$changelog" | head -n 1) in
  "kesto ($version) "*) ;;
  *) fail "changelog starts with '$(printf '%s\n' "$changelog" | head -n 1)', not an entry for $version" ;;
esac
trailer=$(printf '%s\n' "$changelog" | grep -m 1 '^ -- ')
case $trailer in
  " -- $(field Maintainer)  "*) ;;
  *) fail "changelog entry is signed '$trailer', the Maintainer is '$(field Maintainer)'" ;;
esac

printf 'one line\n' >"$scratch/in.txt"
env -u KESTO SOURCE_DATE_EPOCH=0 "$root/usr/bin/kesto" "-o$scratch/job.pcl" "$scratch/in.txt" >"$scratch/stdout" 2>&1
status=$?
[ "$status" -eq 0 ] || { cat "$scratch/stdout"; fail "installed kesto exited with $status"; }
[ "$(head -n 1 "$scratch/stdout")" = "Kesto, version $version" ] ||
  fail "banner is '$(head -n 1 "$scratch/stdout")'"
grep -q 'one line' "$scratch/job.pcl" || fail "the job does not hold the file's text"
grep -q ' 1/01/1970  0:00 Page  1' "$scratch/job.pcl" || fail "the job lacks the fixed stamp"
# Before --version was an option it ended the run with status 1 as an
# illegal one; where it succeeds, it names this version.
if env -u KESTO "$root/usr/bin/kesto" --version >"$scratch/version" 2>/dev/null; then
  grep -qF "$version" "$scratch/version" || fail "kesto --version does not name $version: $(cat "$scratch/version")"
fi
if [ "$with_preview" = 1 ]; then
  mkdir "$scratch/pictures"
  "$root/usr/bin/kesto-preview" "$scratch/job.pcl" "$scratch/pictures" >"$scratch/preview.log" 2>&1 ||
    { cat "$scratch/preview.log"; fail "installed kesto-preview failed"; }
  grep -q '<svg' "$scratch/pictures/job-001.svg" || fail "kesto-preview drew no job-001.svg"
fi
echo "PASS: $(basename "$deb")"
