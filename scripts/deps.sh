# Sourced by run.sh and test.sh: installs the Debian packages the build needs,
# only those that are missing, so running it again costs nothing.
STORYLOOM_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format
  libsdl2-dev zlib1g-dev libfluidsynth-dev timgm6mb-soundfont
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  liblhasa-dev libgtk-3-dev xfonts-shinonome
)
STORYLOOM_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev libpng-dev xvfb)
# fuzz/campaign.sh: clang with libFuzzer and the sanitizer runtimes.
STORYLOOM_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

storyloom_install() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    echo "== packages: all present"
    return 0
  fi
  echo "== installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
