#!/usr/bin/env bash
# Builds the Debian packages with cpack and checks each: its fields and
# dependencies, its files (dpkg-deb --contents), lintian without errors, the
# desktop entry with desktop-file-validate, the man pages with groff -ww and
# man -l.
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
build_packages "$build" "$out"
# One build, exactly these packages.
diff -u <(expected_packages "$window" | while read -r p; do basename "$(package_file "$out" "$p")"; done | LC_ALL=C sort) \
        <(cd "$out" && ls -1 -- *.deb | LC_ALL=C sort)

check_fields() {
  local deb=$1 package=$2
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = "$package" ]
  [ "$(field Version)" = "$TALIX_VERSION" ]
  [ "$(field Maintainer)" = "The TALIX project <talix@example.org>" ]
  [ "$(field Section)" = math ]
  # Computed by dpkg-shlibdeps from the package's own program: the C library
  # with a version; GTK for the window program only; neither needs the other.
  field Depends | grep -q 'libc6 (>= '
  case $package in
    talix) ! field Depends | grep -Eiq 'gtk|gdk|cairo|pango|glib|x11|talix' ;;
    talix-window) field Depends | grep -q 'libgtk-3-0 (>= ' && ! field Depends | grep -q 'talix' ;;
  esac
}

check_package() {
  local package=$1 deb
  deb=$(package_file "$out" "$package")
  echo "$package:"
  check_fields "$deb" "$package" || { echo "$package: wrong fields" >&2; dpkg-deb -I "$deb" >&2; return 1; }
  diff -u <(expected_tree "$list" "$window" "$package" | sed 's|^|usr/|') \
          <(dpkg-deb --contents "$deb" | awk '{ print $6 }' | grep -v '/$' | sed 's|^\./||' | sort)
  lintian --fail-on error --display-level '>=warning' "$deb" 2>&1 | grep -v 'running with root privileges' || true
  lintian --fail-on error "$deb" > /dev/null 2>&1 || { lintian "$deb"; return 1; }
  dpkg-deb -x "$deb" "$out/root"
}

while read -r package; do check_package "$package"; done < <(expected_packages "$window")

[ "$window" = OFF ] || desktop-file-validate "$out/root/usr/share/applications/talix-window.desktop"
for page in "$build"/man/*.1; do
  warnings=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || { echo "$page: $warnings" >&2; exit 1; }
done
# Each installed page opens with its program's name line.
while read -r package; do
  shown=$(MANWIDTH=80 man -P cat -l "$out/root/usr/share/man/man1/$package.1.gz" 2>/dev/null | tr -s ' \n' '  ')
  [[ $shown == *"NAME $package - truth tables"* ]] || { echo "man $package: no name line" >&2; exit 1; }
done < <(expected_packages "$window")
