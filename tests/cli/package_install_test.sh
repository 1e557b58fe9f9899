#!/usr/bin/env bash
# Installs and removes the Debian packages with apt-get, as a user would:
# talix-window alone first (it needs nothing of talix), then talix; each
# program runs from /usr/bin; removing talix leaves talix-window working;
# removing both leaves none of their files. Needs root, and a system where
# neither package is installed already; skipped (exit 77) otherwise.
# Arguments: the build directory, the expected list, ON/OFF for the window build.
set -euo pipefail
build=$1 list=$2 window=$3
. "$(dirname "$0")/expected_tree.sh"

skip() { echo "package install: skipped: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
command -v apt-get > /dev/null || skip "no apt-get here"
# Other checkouts on this machine may run the same test: one at a time.
mkdir -p /run/lock
exec 9> /run/lock/talix-package-install-test.lock
flock 9
installed() { [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]; }
for package in $(expected_packages "$window"); do
  ! installed "$package" || skip "$package is installed on this system, and the test would remove it"
done

out=$(mktemp -d)
chmod 755 "$out"  # apt reads the files as its own user
cleanup() {
  for package in $(expected_packages "$window"); do
    ! installed "$package" || apt_get remove "$package" || true
  done
  rm -rf "$out"
}
trap cleanup EXIT
# apt-get quietly, its talk shown only when it fails.
apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=600 "$@" > "$out/apt.log" 2>&1 ||
    { cat "$out/apt.log" >&2; return 1; }
}
build_packages "$build" "$out"

# The package's files, as dpkg lists them, and whether they are in place.
check_installed() {
  local package=$1
  installed "$package" || { echo "$package is not installed" >&2; return 1; }
  diff -u <(expected_tree "$list" "$window" "$package" | sed 's|^|/usr/|') \
          <(dpkg -L "$package" | while read -r f; do [ -d "$f" ] || echo "$f"; done | sort)
  [ "$(/usr/bin/"$package" --version)" = "$package $TALIX_VERSION" ]
  [ "$(man -w "$package")" = "/usr/share/man/man1/$package.1.gz" ]
}

check_removed() {
  local package=$1
  ! installed "$package" || { echo "$package is still installed" >&2; return 1; }
  while read -r f; do
    [ ! -e "/usr/$f" ] || { echo "$package removed, /usr/$f left" >&2; return 1; }
  done < <(expected_tree "$list" "$window" "$package")
}

if [ "$window" = ON ]; then
  apt_get install --no-install-recommends "$(package_file "$out" talix-window)"
  check_installed talix-window
  ! installed talix || { echo "talix-window brought talix" >&2; exit 1; }
fi
apt_get install --no-install-recommends "$(package_file "$out" talix)"
check_installed talix
apt_get remove talix
check_removed talix
if [ "$window" = ON ]; then
  check_installed talix-window
  apt_get remove talix-window
  check_removed talix-window
fi
echo "package install: installed and removed $(expected_packages "$window" | tr '\n' ' ')"
