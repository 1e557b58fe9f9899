#!/usr/bin/env bash
# run.sh builds talix and runs it where it was called from, with the keys
# piped into it: a listing file with a relative name lands in the caller's
# directory. Arguments: the repository, and a build directory of the test's.
set -euo pipefail
repo="$1"
export TALIX_RUN_BUILD_DIR="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'lfrun-script-test.lst\nea+b\n\nx' | "$repo/run.sh" > transcript
printf 'S : a+b\r\n\r\nab|S\r\n--+-\r\n00|0\r\n01|1\r\n10|1\r\n11|1\r\n\r\n' > expected
cmp expected run-script-test.lst
grep -q "TALIX v$TALIX_VERSION  Listing : run-script-test.lst" transcript
test ! -e "$repo/run-script-test.lst"
