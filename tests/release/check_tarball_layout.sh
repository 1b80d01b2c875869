# The tarball holds exactly the static binary, the man page and the
# documents under vask-VERSION/, owned by root with fixed modes and one time.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
top="vask-$version"

listing="$(tar -tzvf "$tarball" --numeric-owner)"
expect_equal "entries of the tarball" "$top/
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
expect_equal "modes and owners" "drwxr-xr-x 0/0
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
  fail "the entries have different times:
$listing"

tar -xzf "$tarball" -C "$scratch"
bin="$scratch/$top/bin/vask"
# Fully static: no program interpreter, no dynamic section; stripped: no
# symbol table and no debugging sections.
readelf -lW "$bin" | grep -q 'INTERP' && fail "$bin asks for a program interpreter"
readelf -d "$bin" | grep -q 'There is no dynamic section' || fail "$bin has a dynamic section"
readelf -SW "$bin" | grep -Eq '\.symtab|\.debug_' && fail "$bin is not stripped"
expect_equal "first line of -version" "vask v$version" "$("$bin" -version | sed -n 1p)"

cmp "$source_dir/README.md" "$scratch/$top/README.md"
cmp "$source_dir/LICENSE" "$scratch/$top/LICENSE"
cmp "$source_dir/CHANGELOG.md" "$scratch/$top/CHANGELOG.md"
cmp "$source_dir/man/vask.1" "$scratch/$top/share/man/man1/vask.1"
grep -q '^Copyright (c) 2026 The vask authors$' "$scratch/$top/LICENSE" || fail "LICENSE lacks the copyright line"

# The notices name every library linked in and carry the licence texts
# that the copyright files point to.
notices="$scratch/$top/THIRD-PARTY-NOTICES"
for section in 'libc6-dev' 'libgcc-[0-9]+-dev' 'libstdc\+\+-[0-9]+-dev' 'libre2-dev' 'libicu-dev' 'libexpected-dev' \
    '/usr/share/common-licenses/GPL-3' '/usr/share/common-licenses/LGPL-2.1'; do
  grep -Eq "^==== $section( |$)" "$notices" || fail "THIRD-PARTY-NOTICES has no section $section"
done
grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$notices" || fail "THIRD-PARTY-NOTICES lacks the GCC runtime library exception"
grep -q 'Unicode, Inc' "$notices" || fail "THIRD-PARTY-NOTICES lacks ICU's copyright"
echo "tarball layout: ok"
