# Shared by the release checks: the arguments that CMake passes, and fail.
set -euo pipefail
dist="$1" version="$2" vask="$3" source_dir="$4" scratch="$5" work="$6"
# The release's architectures, by Debian's names, and its files for each.
architectures=(amd64 arm64)
tarball_of() { echo "$dist/vask-$version-linux-$1.tar.gz"; }
deb_of() { echo "$dist/vask_${version}_$1.deb"; }
changes_of() { echo "$work/deb-$1/vask_${version}_$1.changes"; }
zip_of() { echo "$dist/vask-$version-windows-amd64.zip"; }

# Runs a program built for ARCH: arm64 ones through the emulator, with
# the arm64 libraries that dpkg installs next to the native ones (-L /).
run_on() {
  local arch="$1"
  shift
  case "$arch" in
    amd64) "$@" ;;
    arm64) qemu-aarch64-static -L / "$@" ;;
  esac
}
if ! command -v qemu-aarch64-static >/dev/null; then
  echo "FAIL: qemu-aarch64-static is not installed (scripts/install-deps release)" >&2
  exit 1
fi
rm -rf "$scratch"
mkdir -p "$scratch"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Fails unless the text ACTUAL equals EXPECTED, showing both.
expect_equal() {
  local what="$1" expected="$2" actual="$3"
  [ "$expected" = "$actual" ] ||
    fail "$what: expected
$expected
got
$actual"
}
