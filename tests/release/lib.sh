# Shared by the release checks: the arguments that CMake passes, and fail.
set -euo pipefail
dist="$1" version="$2" vask="$3" source_dir="$4" scratch="$5"
tarball="$dist/vask-$version-linux-amd64.tar.gz"
deb="$dist/vask_${version}_amd64.deb"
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
