# The Debian packages of both architectures: their files, owners and modes,
# their control fields, and a binary that runs and reports the version.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

for arch in "${architectures[@]}"; do
  deb="$(deb_of "$arch")"
  listing="$(dpkg-deb -c "$deb")"
  expect_equal "files of the $arch package" "./
./usr/
./usr/bin/
./usr/bin/vask
./usr/share/
./usr/share/doc/
./usr/share/doc/vask/
./usr/share/doc/vask/changelog.gz
./usr/share/doc/vask/copyright
./usr/share/man/
./usr/share/man/man1/
./usr/share/man/man1/vask.1.gz" "$(awk '{print $6}' <<<"$listing")"
  [ "$(awk '{print $2}' <<<"$listing" | sort -u)" = "root/root" ] || fail "files not owned by root:
$listing"
  expect_equal "mode of /usr/bin/vask ($arch)" "-rwxr-xr-x" "$(awk '$6 == "./usr/bin/vask" {print $1}' <<<"$listing")"

  field() { dpkg-deb -f "$deb" "$1"; }
  expect_equal "Package ($arch)" "vask" "$(field Package)"
  expect_equal "Version ($arch)" "$version" "$(field Version)"
  expect_equal "Architecture" "$arch" "$(field Architecture)"
  expect_equal "Section ($arch)" "devel" "$(field Section)"
  # Depends comes from dpkg-shlibdeps: one entry per library package, each
  # with a lowest version.
  depends="$(field Depends)"
  for lib in libc6 libgcc-s1 'libre2-[0-9]+' libstdc\\+\\+6; do
    grep -Eq "(^|, )$lib \(>= [^)]+\)(,|$)" <<<"$depends" || fail "Depends ($arch) lacks $lib: $depends"
  done
  # vask's Unicode tables are its own.
  grep -q 'libicu' <<<"$depends" && fail "Depends ($arch) names ICU: $depends"
  [[ "$(field Description)" == *' Go '* ]] || fail "the description does not say what vask does"

  root="$scratch/root-$arch"
  dpkg-deb -x "$deb" "$root"
  doc="$root/usr/share/doc/vask"
  cmp "$source_dir/debian/copyright" "$doc/copyright"
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
    fail "the copyright file is not machine-readable"
  [[ "$(zcat "$doc/changelog.gz" | sed -n 1p)" == "vask ($version) "* ]] || fail "the changelog does not start with $version"
  zcat "$root/usr/share/man/man1/vask.1.gz" | cmp - "$source_dir/man/vask.1"
  # The package's binary is dynamically linked, for Debian's libraries.
  readelf -lW "$root/usr/bin/vask" | grep -q 'INTERP' || fail "the packaged vask ($arch) is not dynamically linked"
  expect_equal "first line of -version ($arch)" "vask v$version" "$(run_on "$arch" "$root/usr/bin/vask" -version | sed -n 1p)"
  echo "deb contents ($arch): ok (Depends: $depends)"
done
