#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Debian packages from the build tree (kesto, and kesto-preview
# and kesto-glyphs where they are built), checks their control fields and
# files, installs them with dpkg into a scratch root, runs what they hold,
# and removes them again.
# Usage: check_deb.sh BUILD_DIR VERSION WITH_PREVIEW(0|1) LICENSE WITH_GLYPHS(0|1)
set -u
build_dir=$1
version=$2
with_preview=$3
license=$4
with_glyphs=${5:-0}

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

. "$(dirname "$0")/make_deb.sh"
scratch=$(mktemp -d) || fail "no scratch directory"
trap 'rm -rf "$scratch"' EXIT
make_deb "$build_dir" "$scratch/out" "$version"
[ "$with_preview" = 1 ] && [ -z "$preview_deb" ] && fail "no kesto-preview package"
[ "$with_glyphs" = 1 ] && [ -z "$glyphs_deb" ] && fail "no kesto-glyphs package"

field() { dpkg-deb -f "$deb" "$1"; }
expect_field() {
  value=$(field "$1")
  [ "$value" = "$2" ] || fail "$package: control field $1 is '$value', expected '$2'"
}

# check_package DEB NAME SECTION PROGRAM SUMMARY_WORD [FILES]: the fields,
# the files and the documentation that every package of ours has. FILES are
# the package's own files, by default PROGRAM and its manual page.

check_package() {
  deb=$1 package=$2
  expect_field Package "$package"
  expect_field Version "$version"
  expect_field Architecture "$arch"
  expect_field Section "$3"
  case $(field Maintainer) in *@*) ;; *) fail "$package: Maintainer has no mail address" ;; esac
  summary=$(field Description | head -n 1)
  case $summary in *"$5"*) ;; *) fail "$package: Description summary is '$summary'" ;; esac
  [ "$(field Description | wc -l)" -gt 3 ] || fail "$package: Description has no long text"

  root="$scratch/unpacked-$package"
  dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x $deb failed"
  doc=./usr/share/doc/$package
  own=${6:-./usr/bin/$4 ./usr/share/man/man1/$4.1.gz}
  for path in $own $doc/copyright $doc/changelog.gz; do
    [ -f "$root/$path" ] || fail "$package lacks $path"
  done
  [ "$4" = - ] || [ -x "$root/usr/bin/$4" ] || fail "usr/bin/$4 is not executable"
  strays=$(cd "$root" && find . -type f | grep -v -x $(for f in $own; do printf ' -e %s' "$f"; done) \
    -e "$doc/copyright" -e "$doc/changelog.gz")
  [ -z "$strays" ] || fail "unexpected files in $package: $strays"

  # gzip -9 -n: no time stamp (bytes 4 to 7) and the maximum compression
  # flag (byte 8), so the same sources always give the same bytes.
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
    fail "$package: copyright does not start with the Format line: $(head -n 1 "$copyright")"
  holder=$(sed -n 's/^Copyright (c) //p' "$license")
  for line in 'Files: *' "Copyright: $holder" 'License: Expat'; do
    grep -qxF "$line" "$copyright" || fail "$package: copyright lacks the line '$line'"
  done
  sed -n '/^License: Expat$/,/^[^ ]/{/^ .*[^ ]/p;}' "$copyright" | sed 's/^ //; s/^\.$//' >"$scratch/terms"
  sed -n '/^Permission is hereby granted/,$p' "$license" | diff -u - "$scratch/terms" >&2 ||
    fail "$package: the licence terms in copyright differ from LICENSE"

  # A native package's changelog.gz in Debian format: its newest entry is
  # this package at this version, signed by the package's maintainer.
  changelog=$(gzip -dc "$root/$doc/changelog.gz")
  case $(printf '%s\n' "$changelog" | head -n 1) in
    "$package ($version) "*) ;;
    *) fail "$package: changelog starts with '$(printf '%s\n' "$changelog" | head -n 1)', not an entry for $version" ;;
  esac
  trailer=$(printf '%s\n' "$changelog" | grep -m 1 '^ -- ')
  case $trailer in
    " -- $(field Maintainer)  "*) ;;
    *) fail "$package: changelog entry is signed '$trailer', the Maintainer is '$(field Maintainer)'" ;;
  esac
}

check_package "$kesto_deb" kesto text kesto PCL
if [ -n "$preview_deb" ]; then expect_field Recommends "cups-client, kesto-preview"; else expect_field Recommends cups-client; fi
# kesto needs the C library (and the C++ runtime only where it is not
# linked in, as in a sanitizer build), never what kesto-preview draws with.
case $(field Depends) in *libc6*) ;; *) fail "kesto's Depends lacks the C library: $(field Depends)" ;; esac
case $(field Depends) in *cairo*|*fontconfig*) fail "kesto depends on the preview's libraries: $(field Depends)" ;; esac
case $(field Depends) in *Qt*|*qt5*|*kf5*) fail "kesto depends on the highlighting library: $(field Depends)" ;; esac
if [ -n "$preview_deb" ]; then
  check_package "$preview_deb" kesto-preview graphics kesto-preview PDF
  case $(field Depends) in *libc6*libstdc++6*|*libstdc++6*libc6*) ;; *) fail "kesto-preview's Depends lacks the C and C++ runtime: $(field Depends)" ;; esac
fi
# The module: kesto's own of this version, and the library it loads.
if [ -n "$highlight_deb" ]; then
  check_package "$highlight_deb" kesto-highlight text - highlighting ./usr/lib/kesto/kesto-highlight.so
  case $(field Depends) in *"kesto (= $version)"*) ;; *) fail "kesto-highlight does not depend on its kesto: $(field Depends)" ;; esac
  case $(field Depends) in *libkf5syntaxhighlighting5*) ;; *) fail "kesto-highlight's Depends lacks its library: $(field Depends)" ;; esac
  grep -qx 'License: LGPL-2.1+' "$scratch/unpacked-kesto-highlight/usr/share/doc/kesto-highlight/copyright" ||
    fail "kesto-highlight's copyright does not name the terms of the definition it carries"
fi

if [ -n "$glyphs_deb" ]; then
  module=./usr/lib/kesto/kesto-glyphs.so
  check_package "$glyphs_deb" kesto-glyphs text - glyphs "$module"
  # Loaded by the kesto of the same version, from beside its lib/kesto; the
  # fonts it draws from, and the libraries, as the shared objects need them.
  for needed in "kesto (= $version)" fonts-dejavu-core libfreetype6 libfontconfig1; do
    case $(field Depends) in *"$needed"*) ;; *) fail "kesto-glyphs' Depends lacks $needed: $(field Depends)" ;; esac
  done
  case $(field Recommends) in *fonts-noto-cjk*fonts-unifont*) ;; *) fail "kesto-glyphs' Recommends: $(field Recommends)" ;; esac
  # Its interface is C alone: nothing but the kesto_glyphs_ functions.
  if command -v nm >/dev/null 2>&1; then
    exported=$(nm -D --defined-only "$scratch/unpacked-kesto-glyphs/$module" | awk '$2 == "T" { print $3 }' | sort | tr '\n' ' ')
    [ "$exported" = "kesto_glyphs_close kesto_glyphs_draw kesto_glyphs_has_family kesto_glyphs_interface kesto_glyphs_open " ] ||
      fail "kesto-glyphs exports: $exported"
  fi
fi

# dpkg -i and dpkg -r into a root of their own, so that the test leaves the
# machine as it was; dependencies are the machine's own business there.
command -v dpkg >/dev/null 2>&1 || skip "dpkg is missing"
root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
: >"$root/var/lib/dpkg/status"
: >"$root/var/lib/dpkg/available"
in_root() { dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless --log=/dev/null "$@"; }
in_root -i "$kesto_deb" $preview_deb $highlight_deb $glyphs_deb >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; fail "dpkg -i failed"; }
[ "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' kesto 2>/dev/null)" = "install ok installed" ] ||
  fail "dpkg does not list kesto as installed"

env -u KESTO "$root/usr/bin/kesto" --version >"$scratch/version" 2>&1 || fail "kesto --version exited with $?"
[ "$(cat "$scratch/version")" = "Kesto, version $version" ] || fail "kesto --version says '$(cat "$scratch/version")'"
if command -v man >/dev/null 2>&1; then
  MANWIDTH=80 man -l "$root/usr/share/man/man1/kesto.1.gz" 2>/dev/null | grep -q 'two-up' ||
    fail "man kesto does not show the manual page"
fi

printf 'one line\n' >"$scratch/in.txt"
env -u KESTO SOURCE_DATE_EPOCH=0 "$root/usr/bin/kesto" "-o$scratch/job.pcl" "$scratch/in.txt" >"$scratch/stdout" 2>&1
status=$?
[ "$status" -eq 0 ] || { cat "$scratch/stdout"; fail "installed kesto exited with $status"; }
[ "$(head -n 1 "$scratch/stdout")" = "Kesto, version $version" ] ||
  fail "banner is '$(head -n 1 "$scratch/stdout")'"
grep -q 'one line' "$scratch/job.pcl" || fail "the job does not hold the file's text"
grep -q ' 1/01/1970  0:00 Page  1' "$scratch/job.pcl" || fail "the job lacks the fixed stamp"
if [ -n "$preview_deb" ]; then
  mkdir "$scratch/pictures"
  "$root/usr/bin/kesto-preview" "$scratch/job.pcl" "$scratch/pictures" >"$scratch/preview.log" 2>&1 ||
    { cat "$scratch/preview.log"; fail "installed kesto-preview failed"; }
  grep -q '<svg' "$scratch/pictures/job-001.svg" || fail "kesto-preview drew no job-001.svg"
fi

# The installed kesto finds the installed module, and highlights with it.
if [ -n "$highlight_deb" ]; then
  printf ': square ( n -- n*n ) dup * ;' >"$scratch/in.blk"
  env -u KESTO SOURCE_DATE_EPOCH=0 "$root/usr/bin/kesto" -e -s "-o$scratch/highlighted.pcl" "$scratch/in.blk" \
    >"$scratch/stdout" 2>&1 || { cat "$scratch/stdout"; fail "installed kesto -e exited with $?"; }
  grep -q "$(printf '\033(s3T')" "$scratch/highlighted.pcl" || fail "kesto -e: the job does not name Courier"
  grep -q "$(printf '\033(s3B')" "$scratch/highlighted.pcl" || fail "kesto -e: nothing is bold"
  grep -q "$(printf '\033(s1S')" "$scratch/highlighted.pcl" || fail "kesto -e: nothing is italic"
fi

in_root -r kesto ${preview_deb:+kesto-preview} ${highlight_deb:+kesto-highlight} ${glyphs_deb:+kesto-glyphs} \
  >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; fail "dpkg -r failed"; }
left=$(cd "$root" && find ./usr -type f 2>/dev/null)
[ -z "$left" ] || fail "dpkg -r left files behind: $left"
echo "PASS: $(basename "$kesto_deb") ${preview_deb:+$(basename "$preview_deb")}" \
  "${highlight_deb:+$(basename "$highlight_deb")} ${glyphs_deb:+$(basename "$glyphs_deb")}, installed, run and removed"
