#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs lintian, Debian's package checker, on the packages the build tree
# makes (kesto, and kesto-preview, kesto-highlight and kesto-glyphs where
# they are built): any error or warning fails the test.
# Usage: check_lintian.sh BUILD_DIR VERSION
#
# lintian 2.116 also reports these, at the level of information, which does
# not fail the test:
#   hardening-no-bindnow, hardening-no-fortify-functions: the programs are
#     compiled with the project's flags, not dpkg-buildflags' (-z now,
#     -D_FORTIFY_SOURCE=2); hardening is the build's choice, not the
#     package's.
#   binary-has-unneeded-section .comment: CPack strips with strip's
#     defaults, which keep the compiler's version note.
#   spelling-error-in-binary whe when (kesto-preview): machine code in
#     .text that happens to read " whe", not a message.
# kesto carries libstdc++ inside (-static-libstdc++); lintian has no tag for
# that in a program that links libc dynamically, and the GCC runtime
# exception asks for no notice in the copyright file.
# A warning accepted later goes into $accepted, with its reason here:
#   maintscript-calls-ldconfig (kesto-highlight, kesto-glyphs): CPack's
#     Debian generator calls ldconfig from postinst and postrm for every
#     package with a shared object below /usr/lib, and would only leave that
#     out for maintainer scripts of our own, which would be empty. The
#     modules are private plugins in /usr/lib/kesto, where ldconfig never
#     looks: the calls do nothing.
set -u
build_dir=$1
version=$2
accepted=maintscript-calls-ldconfig

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

command -v lintian >/dev/null 2>&1 || skip "lintian is missing"
. "$(dirname "$0")/make_deb.sh"
scratch=$(mktemp -d) || fail "no scratch directory"
trap 'rm -rf "$scratch"' EXIT
make_deb "$build_dir" "$scratch/out" "$version"

# Status 2 is a tag at a failing level, 1 lintian's own failure; the tags
# shown include the informational ones, for whoever reads the log.
lintian --fail-on error,warning --display-info ${accepted:+--suppress-tags "$accepted"} "$kesto_deb" $preview_deb \
  $highlight_deb $glyphs_deb 2>"$scratch/stderr"
status=$?
grep -v 'running with root privileges' "$scratch/stderr" >&2
[ "$status" -eq 0 ] || fail "lintian ended with status $status"
echo "PASS: lintian finds no error or warning in $(basename "$kesto_deb") ${preview_deb:+$(basename "$preview_deb")}" \
  "${highlight_deb:+$(basename "$highlight_deb")} ${glyphs_deb:+$(basename "$glyphs_deb")}"
