# Sourced by run.sh and test.sh: installs the Debian packages a step needs.
# As root they are installed with apt-get; as another user the missing ones
# are named and the script stops.

RUN_PACKAGES="g++ cmake ninja-build"
TEST_PACKAGES="$RUN_PACKAGES pkg-config libgtest-dev libbenchmark-dev libgtk-3-dev xvfb xdotool x11-utils libx11-dev"
# The package checks (Install.DebianPackagePassesItsChecks): cpack's DEB with
# dpkg-shlibdeps (which needs file), lintian, desktop-file-validate, groff and man.
TEST_PACKAGES="$TEST_PACKAGES dpkg-dev file lintian desktop-file-utils groff-base man-db"
# The SVG loader that draws the window's icon (only recommended by GTK).
TEST_PACKAGES="$TEST_PACKAGES librsvg2-common"
# The assertion benchmark runs picosat beside talix.
TEST_PACKAGES="$TEST_PACKAGES picosat"
# The minimal forms: their formats read by pandoc and pdflatex in the tests,
# and python3-sympy's minimisers beside talix in the benchmark.
TEST_PACKAGES="$TEST_PACKAGES pandoc texlive-latex-base python3-sympy"
FUZZ_PACKAGES="clang-14 libclang-rt-14-dev"

ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Please install these packages first (as root):" >&2
    echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
