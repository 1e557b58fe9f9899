# Sourced by run.sh and test.sh: installs the Debian packages a step needs.
# As root they are installed with apt-get; as another user the missing ones
# are named and the script stops.

RUN_PACKAGES="g++ cmake ninja-build"
TEST_PACKAGES="$RUN_PACKAGES pkg-config libgtest-dev libbenchmark-dev libgtk-3-dev xvfb xdotool x11-utils libx11-dev libxtst-dev"
# The package checks (Install.DebianPackagesPassTheirChecks): cpack's DEB with
# dpkg-shlibdeps (which needs file), lintian, desktop-file-validate, groff and man.
TEST_PACKAGES="$TEST_PACKAGES dpkg-dev file lintian desktop-file-utils groff-base man-db"
# The SVG loader that draws the window's icon (only recommended by GTK).
TEST_PACKAGES="$TEST_PACKAGES librsvg2-common"
# The assertion benchmark runs picosat beside talix.
TEST_PACKAGES="$TEST_PACKAGES picosat"
# The Karnaugh maps' documents opened as a reader would: the SVG drawn to
# PNG by rsvg-convert (its text in DejaVu) and read back with libpng, the
# TikZ picture (tikz: texlive-pictures, xcolor: texlive-latex-recommended)
# compiled by pdflatex, the Markdown made HTML by pandoc.
TEST_PACKAGES="$TEST_PACKAGES librsvg2-bin fonts-dejavu-core libpng-dev texlive-latex-base texlive-latex-recommended texlive-pictures pandoc"
# The PDFs read back: pdftotext for the text a reader copies out of them
# (the primes under T1), pdftoppm for the pages as pictures.
TEST_PACKAGES="$TEST_PACKAGES poppler-utils"
# The web page: Debian's emscripten builds it, python3 serves it; its tests
# run Debian's chromium under puppeteer-core, which npm installs.
WEB_PACKAGES="emscripten python3"
TEST_PACKAGES="$TEST_PACKAGES $WEB_PACKAGES chromium"
# npm comes with Debian's nodejs as a package of its own, and with some
# other builds of node inside it: only where the command is missing is the
# package asked for.
command -v npm > /dev/null || TEST_PACKAGES="$TEST_PACKAGES npm"
# The one-shot tables opened in their readers: Python's csv and json
# modules (python3 above), pandoc to HTML, pdflatex on each LaTeX fragment.
# python3-sympy's minimisers run beside talix --minimal in a benchmark.
TEST_PACKAGES="$TEST_PACKAGES python3-sympy"
# PLA and Verilog documents opened as their readers would: Espresso (built
# from source by scripts/build_espresso.sh, with gcc and npm above) reads a
# PLA back with -Dverify, Icarus Verilog compiles and simulates a module.
TEST_PACKAGES="$TEST_PACKAGES iverilog"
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
