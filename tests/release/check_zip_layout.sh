# The Windows zip holds exactly vask.exe and the four documents under
# vask-VERSION/, with fixed modes and one time, the commit's; the documents
# have CR LF line endings and are the checkout's otherwise, vask.exe is the
# build's, stripped and untouched, a static PE file for x86-64 that imports
# no DLL of the compiler's; the notices name the libraries of the Windows
# build and no others. Packing again elsewhere gives the same bytes.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
export TZ=UTC
zip="$(zip_of)"
top="vask-$version"
epoch="${SOURCE_DATE_EPOCH:-$(git -c "safe.directory=$source_dir" -C "$source_dir" log -1 --format=%ct)}"

listing="$(unzip -ZT "$zip" | sed '1,2d;$d')"
expect_equal "entries of the zip" "$top/CHANGELOG.md
$top/LICENSE.txt
$top/README.md
$top/THIRD-PARTY-NOTICES.txt
$top/vask.exe" "$(awk '{print $8}' <<<"$listing")"
expect_equal "modes in the zip" "-rw-r--r--
-rw-r--r--
-rw-r--r--
-rw-r--r--
-rwxr-xr-x" "$(awk '{print $1}' <<<"$listing")"
# A zip's times have a resolution of two seconds, rounded up.
expect_equal "times in the zip" "$(date -u -d "@$(((epoch + 1) / 2 * 2))" +%Y%m%d.%H%M%S)" \
  "$(awk '{print $7}' <<<"$listing" | sort -u)"
# Info-ZIP's own fields only: no owners, no second set of times.
unzip -Zv "$zip" | grep 'length of extra field' | grep -vq ' 0 bytes' && fail "an entry of the zip has extra fields"

mkdir -p "$scratch/unpacked"
unzip -q "$zip" -d "$scratch/unpacked"
unpacked="$scratch/unpacked/$top"

# Every line of each document ends in CR LF; without the CRs it is the
# checkout's file.
for doc in README.md CHANGELOG.md LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  lf_only="$(grep -c $'[^\r]$\|^$' "$unpacked/$doc" || true)"
  [ "$lf_only" -eq 0 ] || fail "$doc has $lf_only lines without CR LF"
  sed 's/\r$//' "$unpacked/$doc" > "$scratch/$doc.lf"
  grep -q $'\r' "$scratch/$doc.lf" && fail "$doc has a CR inside a line"
done
cmp "$source_dir/README.md" "$scratch/README.md.lf"
cmp "$source_dir/CHANGELOG.md" "$scratch/CHANGELOG.md.lf"
cmp "$source_dir/LICENSE" "$scratch/LICENSE.txt.lf"

exe="$unpacked/vask.exe"
SOURCE_DATE_EPOCH="$epoch" x86_64-w64-mingw32-strip -o "$scratch/built.exe" "$work/windows-amd64/vask.exe"
cmp "$scratch/built.exe" "$exe" || fail "vask.exe is not the build's, stripped"
headers="$(x86_64-w64-mingw32-objdump -p "$exe")"
expect_equal "time stamp of vask.exe" "$(LC_ALL=C date -u -d "@$epoch" '+%a %b %e %H:%M:%S %Y')" \
  "$(sed -n 's/^Time\/Date[[:space:]]*//p' <<<"$headers")"
grep -q '^Magic.*20b' <<<"$headers" || fail "vask.exe is not a PE32+ file"
grep -q 'file format pei-x86-64' <<<"$headers" || fail "vask.exe is not for x86-64"
grep -Eiq 'DLL Name: lib' <<<"$headers" && fail "vask.exe imports a DLL of the compiler's:
$(grep 'DLL Name' <<<"$headers")"
x86_64-w64-mingw32-objdump -h "$exe" | grep -q '\.debug_' && fail "vask.exe is not stripped"

# The notices of the Windows binary: the mingw-w64 runtime (with
# winpthreads), libgcc and libstdc++, RE2 built from its source package,
# tl-expected, the Unicode data of vask's tables; neither glibc nor ICU.
notices="$scratch/THIRD-PARTY-NOTICES.txt.lf"
head -n 1 "$notices" | grep -q '(see LICENSE.txt)' || fail "the notices do not point to LICENSE.txt"
for section in 'mingw-w64-x86-64-dev' 'gcc-mingw-w64-x86-64-posix' 'g\+\+-mingw-w64-x86-64-posix' \
    're2 [^ ]+ \(source package, built for Windows\)' 'libexpected-dev'; do
  grep -Eq "^==== $section( |$)" "$notices" || fail "THIRD-PARTY-NOTICES.txt has no section $section"
done
grep -Eq '^==== (libc6|libicu|libre2)' "$notices" && fail "THIRD-PARTY-NOTICES.txt names a library of the Linux build"
grep -qi 'winpthreads' "$notices" || fail "THIRD-PARTY-NOTICES.txt lacks winpthreads"
grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$notices" || fail "THIRD-PARTY-NOTICES.txt lacks the GCC runtime library exception"
grep -Eq '^==== Unicode Character Database 15\.0\.0 ' "$notices" ||
  fail "THIRD-PARTY-NOTICES.txt lacks the Unicode data licence of vask's tables"

# From the same build, packed again under another path (a blank and a
# non-ASCII letter), umask and time zone, the zip is the same.
again="$scratch/again ü"
(umask 077 && TZ=Asia/Tokyo SOURCE_DATE_EPOCH="$epoch" "$source_dir/release/windows-zip" \
  "$work/windows-amd64" "$work/windows-deps/deps" "$again/stage" "$(mkdir -p "$again/out" && echo "$again/out")" "$version")
cmp "$zip" "$again/out/$(basename "$zip")" || fail "packing the zip again gives other bytes"

# Where Wine is installed, vask.exe from the zip answers -version and
# writes the examples' trees as the normal build does, header lines aside.
wine_run="$source_dir/cmake/toolchains/wine-run"
if "$wine_run" "$scratch/wine-prefix" cmd /c exit 0 >/dev/null 2>&1; then
  expect_equal "first line of vask.exe -version under Wine" "vask v$version" \
    "$("$wine_run" "$scratch/wine-prefix" "$exe" -version | sed -n 1p)"
  for schema in "$source_dir"/examples/*/schema.sql; do
    name="$(basename "$(dirname "$schema")")"
    mkdir -p "$scratch/wine-$name"
    cp "$schema" "$scratch/wine-$name/schema.sql"
    (cd "$scratch/wine-$name" && "$wine_run" "$scratch/wine-prefix" "$exe" -o db schema.sql) ||
      fail "vask.exe failed on $name under Wine"
    "$vask" -o "$scratch/linux-$name/db" "$schema"
    find "$scratch/wine-$name/db" "$scratch/linux-$name/db" -type f -name '*.go' -exec sed -i 1d {} +
    diff -r "$scratch/linux-$name/db" "$scratch/wine-$name/db" || fail "vask.exe wrote other code for $name"
  done
  echo "zip layout: ok, vask.exe run under Wine"
else
  echo "zip layout: ok; vask.exe not run: no wine64 here (scripts/install-deps windows)"
fi
