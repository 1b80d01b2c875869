# Each tarball (amd64 and arm64) holds exactly the static binary, the man
# page and the documents under vask-VERSION/, owned by root with fixed modes
# and one time; the binary is the architecture's, and the notices name the
# libraries that were linked for it.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
top="vask-$version"

for arch in "${architectures[@]}"; do
  tarball="$(tarball_of "$arch")"
  case "$arch" in
    amd64) machine='Advanced Micro Devices X86-64' toolchain='' ;;
    # The cross toolchain's runtime libraries come in packages of their own.
    arm64) machine='AArch64' toolchain='-arm64-cross' ;;
  esac
  listing="$(tar -tzvf "$tarball" --numeric-owner)"
  expect_equal "entries of the $arch tarball" "$top/
$top/CHANGELOG.md
$top/LICENSE
$top/README.md
$top/THIRD-PARTY-NOTICES
$top/bin/
$top/bin/vask
$top/share/
$top/share/man/
$top/share/man/man1/
$top/share/man/man1/vask.1" "$(awk '{print $6}' <<<"$listing")"
  expect_equal "modes and owners in the $arch tarball" "drwxr-xr-x 0/0
-rw-r--r-- 0/0
-rw-r--r-- 0/0
-rw-r--r-- 0/0
-rw-r--r-- 0/0
drwxr-xr-x 0/0
-rwxr-xr-x 0/0
drwxr-xr-x 0/0
drwxr-xr-x 0/0
drwxr-xr-x 0/0
-rw-r--r-- 0/0" "$(awk '{print $1, $2}' <<<"$listing")"
  [ "$(awk '{print $4, $5}' <<<"$listing" | sort -u | wc -l)" -eq 1 ] ||
    fail "the entries of the $arch tarball have different times:
$listing"

  mkdir -p "$scratch/$arch"
  tar -xzf "$tarball" -C "$scratch/$arch"
  unpacked="$scratch/$arch/$top"
  bin="$unpacked/bin/vask"
  # The architecture's machine code; fully static: no program interpreter,
  # no dynamic section; stripped: no symbol table and no debugging sections.
  expect_equal "machine of the $arch binary" "$machine" "$(readelf -hW "$bin" | sed -n 's/^ *Machine: *//p')"
  readelf -lW "$bin" | grep -q 'INTERP' && fail "$bin asks for a program interpreter"
  readelf -d "$bin" | grep -q 'There is no dynamic section' || fail "$bin has a dynamic section"
  readelf -SW "$bin" | grep -Eq '\.symtab|\.debug_' && fail "$bin is not stripped"
  expect_equal "first line of -version ($arch)" "vask v$version" "$(run_on "$arch" "$bin" -version | sed -n 1p)"

  cmp "$source_dir/README.md" "$unpacked/README.md"
  cmp "$source_dir/LICENSE" "$unpacked/LICENSE"
  cmp "$source_dir/CHANGELOG.md" "$unpacked/CHANGELOG.md"
  expect_equal "top section of CHANGELOG.md ($arch)" "## $version" "$(grep -m 1 '^## ' "$unpacked/CHANGELOG.md")"
  cmp "$source_dir/man/vask.1" "$unpacked/share/man/man1/vask.1"
  grep -q '^Copyright (c) 2026 The vask authors$' "$unpacked/LICENSE" || fail "LICENSE lacks the copyright line"

  # The notices name every library linked in, with its version, and carry
  # the licence texts that the copyright files point to.
  notices="$unpacked/THIRD-PARTY-NOTICES"
  for section in "libc6-dev$toolchain" "libgcc-[0-9]+-dev$toolchain" "libstdc\\+\\+-[0-9]+-dev$toolchain" \
      'libre2-dev' 'libexpected-dev' 'Unicode Character Database 15\.0\.0'; do
    grep -Eq "^==== $section " "$notices" || fail "THIRD-PARTY-NOTICES ($arch) has no section $section"
  done
  # With both architectures' libraries installed, the version shown is the
  # one of the package that was linked.
  grep -Eq '^==== libicu' "$notices" && fail "THIRD-PARTY-NOTICES ($arch) names ICU, which vask no longer links"
  for p in libre2-dev; do
    expect_equal "version of $p in the $arch notices" "$(dpkg-query -W -f='${Version}' "$p:$arch")" \
      "$(sed -n "s/^==== $p //p" "$notices")"
  done
  for section in '/usr/share/common-licenses/GPL-3' '/usr/share/common-licenses/LGPL-2.1'; do
    grep -Eq "^==== $section$" "$notices" || fail "THIRD-PARTY-NOTICES ($arch) has no section $section"
  done
  grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$notices" || fail "THIRD-PARTY-NOTICES ($arch) lacks the GCC runtime library exception"
  grep -q 'Copyright © 1991-2022 Unicode, Inc' "$notices" ||
    fail "THIRD-PARTY-NOTICES ($arch) lacks the Unicode data licence of vask's tables"
done

# Apart from the binary and the notices, the two tarballs hold the same files.
diff -r --exclude=vask --exclude=THIRD-PARTY-NOTICES "$scratch/amd64/$top" "$scratch/arm64/$top" ||
  fail "the tarballs' documents differ"
echo "tarball layout: ok (${architectures[*]})"
