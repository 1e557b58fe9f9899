# Sourced by the install and package checks: the expected file list for a
# build with (ON) or without (OFF) the window program, one path a line.
expected_tree() {
  local list=$1 window=$2
  if [ "$window" = ON ]; then
    grep -v '^#' "$list" | sed 's/^window //' | sort
  else
    grep -v -e '^#' -e '^window ' "$list" | sort
  fi
}
