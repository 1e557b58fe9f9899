#!/usr/bin/env bash
# cmake --install into a fresh prefix gives exactly the expected tree, with
# the modes Debian wants, and the installed talix runs.
# Arguments: the build directory, the expected list, ON/OFF for the window build.
set -euo pipefail
build=$1 list=$2 window=$3
. "$(dirname "$0")/expected_tree.sh"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
cd "$prefix"
diff -u <(expected_tree "$list" "$window") <(find . -mindepth 1 ! -type d | sed 's|^\./||' | sort)
# Programs 755, everything else 644.
wrong=$(find . -type f \( \( -path './bin/*' ! -perm 755 \) -o \( ! -path './bin/*' ! -perm 644 \) \))
[ -z "$wrong" ] || { echo "wrong modes: $wrong" >&2; exit 1; }
[ "$(bin/talix --version)" = "talix $TALIX_VERSION" ]
gzip -t share/man/man1/*.gz share/doc/talix/changelog.gz
