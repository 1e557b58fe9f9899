#!/usr/bin/env bash
# Builds the Debian package with cpack and checks it: its fields, its files
# (dpkg-deb --contents), lintian without errors, the desktop entry with
# desktop-file-validate, the man pages with groff -ww and man -l.
# Arguments: the build directory, the source directory, the expected list,
# ON/OFF for the window build.
set -euo pipefail
build=$1 source=$2 list=$3 window=$4
. "$(dirname "$0")/expected_tree.sh"

# CI installs every one of these (scripts/packages.sh, TEST_PACKAGES); a
# developer without them configures with -DTALIX_PACKAGE_TESTS=OFF.
for tool in cpack file dpkg-deb dpkg-shlibdeps lintian desktop-file-validate groff man; do
  command -v "$tool" > /dev/null || {
    echo "package check: $tool is missing (see TEST_PACKAGES in scripts/packages.sh)" >&2
    exit 1
  }
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$out" > "$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
deb=$(echo "$out"/talix_4.2_*.deb)
[ -f "$deb" ] || { echo "no talix_4.2_*.deb from cpack" >&2; cat "$out/cpack.log"; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = talix ]
[ "$(field Version)" = 4.2 ]
[ "$(field Maintainer)" = "The TALIX project <talix@example.org>" ]
[ "$(field Section)" = math ]
# Computed by dpkg-shlibdeps: the C library with a version, and GTK with the window.
field Depends | grep -q 'libc6 (>= '
[ "$window" = OFF ] || field Depends | grep -q 'libgtk-3-0 (>= '

diff -u <(expected_tree "$list" "$window" | sed 's|^|usr/|') \
        <(dpkg-deb --contents "$deb" | awk '{ print $6 }' | grep -v '/$' | sed 's|^\./||' | sort)

echo "lintian:"
lintian --fail-on error --display-level '>=warning' "$deb" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error "$deb" > /dev/null 2>&1 || { lintian "$deb"; exit 1; }

dpkg-deb -x "$deb" "$out/root"
[ "$window" = OFF ] || desktop-file-validate "$out/root/usr/share/applications/talix-window.desktop"

for page in "$source"/man/*.1; do
  warnings=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || { echo "$page: $warnings" >&2; exit 1; }
done
MANWIDTH=80 man -P cat -l "$out/root/usr/share/man/man1/talix.1.gz" 2>/dev/null | grep -Eq 'talix +- truth tables'
