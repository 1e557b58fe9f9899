# Sourced by the install and package checks: the expected file list for a
# build with (ON) or without (OFF) the window program, one path a line;
# with a third argument, only that package's files.
expected_tree() {
  local list=$1 window=$2 package=${3:-}
  grep -v '^#' "$list" |
    awk -v window="$window" -v package="$package" \
      '(window == "ON" || $1 != "talix-window") && (package == "" || $1 == package) { print $2 }' |
    sort
}

# The packages a build makes: talix, and talix-window with the window build.
expected_packages() {
  local window=$1
  echo talix
  [ "$window" = OFF ] || echo talix-window
}

# Builds the packages of `build` with cpack into `out`; the log stays there.
build_packages() {
  local build=$1 out=$2
  cpack --config "$build/CPackConfig.cmake" -B "$out" > "$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; return 1; }
}

# The file of `package` among the packages in `out`.
package_file() {
  local out=$1 package=$2
  echo "$out/${package}_${TALIX_VERSION}_$(dpkg --print-architecture).deb"
}
