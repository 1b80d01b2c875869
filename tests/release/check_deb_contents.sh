# The release's Debian packages of both architectures: their files, owners
# and modes, their control fields, and the static binary of the release's
# tarball, which depends on no library and reports the version.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# The documentation holds the examples of the source tree as they are.
# dh_compress compresses the documents of over 4 KiB, as the project's
# changelog is once it has a few releases.
changelog_doc=CHANGELOG.md
[ "$(wc -c <"$source_dir/CHANGELOG.md")" -le 4096 ] || changelog_doc=CHANGELOG.md.gz
examples="$(cd "$source_dir" && find examples -mindepth 1 \( -type d -printf './usr/share/doc/vask/%p/\n' \) -o -printf './usr/share/doc/vask/%p\n')"
expected_files="$(LC_ALL=C sort <<EOF_FILES
./
./usr/
./usr/bin/
./usr/bin/vask
./usr/share/
./usr/share/doc/
./usr/share/doc/vask/
./usr/share/doc/vask/$changelog_doc
./usr/share/doc/vask/README.md.gz
./usr/share/doc/vask/THIRD-PARTY-NOTICES.gz
./usr/share/doc/vask/changelog.gz
./usr/share/doc/vask/copyright
./usr/share/doc/vask/examples/
$examples
./usr/share/lintian/
./usr/share/lintian/overrides/
./usr/share/lintian/overrides/vask
./usr/share/man/
./usr/share/man/man1/
./usr/share/man/man1/vask.1.gz
EOF_FILES
)"
# The changelog entry names the Debian release the packages were built on.
distribution="$(. /etc/os-release && echo "${VERSION_CODENAME:-unstable}")"

for arch in "${architectures[@]}"; do
  deb="$(deb_of "$arch")"
  listing="$(dpkg-deb -c "$deb")"
  expect_equal "files of the $arch package" "$expected_files" "$(awk '{print $6}' <<<"$listing" | LC_ALL=C sort)"
  [ "$(awk '{print $2}' <<<"$listing" | sort -u)" = "root/root" ] || fail "files not owned by root:
$listing"
  expect_equal "mode of /usr/bin/vask ($arch)" "-rwxr-xr-x" "$(awk '$6 == "./usr/bin/vask" {print $1}' <<<"$listing")"

  field() { dpkg-deb -f "$deb" "$1"; }
  expect_equal "Package ($arch)" "vask" "$(field Package)"
  expect_equal "Version ($arch)" "$version" "$(field Version)"
  expect_equal "Architecture" "$arch" "$(field Architecture)"
  expect_equal "Section ($arch)" "devel" "$(field Section)"
  expect_equal "Multi-Arch ($arch)" "foreign" "$(field Multi-Arch)"
  # No relation to any other package: it installs wherever dpkg does.
  for relation in Depends Pre-Depends Recommends; do
    expect_equal "$relation ($arch)" "" "$(field "$relation")"
  done
  [[ "$(field Description)" == *' Go '* ]] || fail "the description does not say what vask does"

  root="$scratch/root-$arch"
  dpkg-deb -x "$deb" "$root"
  doc="$root/usr/share/doc/vask"
  cmp "$source_dir/debian/copyright" "$doc/copyright"
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
    fail "the copyright file is not machine-readable"
  expect_equal "first line of the changelog ($arch)" "vask ($version) $distribution; urgency=medium" \
    "$(zcat "$doc/changelog.gz" | sed -n 1p)"
  if [ "$changelog_doc" = CHANGELOG.md ]; then
    cmp "$source_dir/CHANGELOG.md" "$doc/CHANGELOG.md"
  else
    zcat "$doc/CHANGELOG.md.gz" | cmp - "$source_dir/CHANGELOG.md"
  fi
  zcat "$doc/README.md.gz" | cmp - "$source_dir/README.md"
  zcat "$root/usr/share/man/man1/vask.1.gz" | cmp - "$source_dir/man/vask.1"
  cmp "$source_dir/debian/static.lintian-overrides" "$root/usr/share/lintian/overrides/vask"

  # The tarball's static binary and notices, byte for byte.
  tar -xzf "$(tarball_of "$arch")" -C "$scratch" "vask-$version/bin/vask" "vask-$version/THIRD-PARTY-NOTICES"
  cmp "$scratch/vask-$version/bin/vask" "$root/usr/bin/vask" || fail "the $arch package's vask is not the tarball's"
  zcat "$doc/THIRD-PARTY-NOTICES.gz" | cmp - "$scratch/vask-$version/THIRD-PARTY-NOTICES"
  rm -rf "$scratch/vask-$version"
  readelf -lW "$root/usr/bin/vask" | grep -q 'INTERP' && fail "the packaged vask ($arch) is not static"
  expect_equal "first line of -version ($arch)" "vask v$version" "$(run_on "$arch" "$root/usr/bin/vask" -version | sed -n 1p)"
  echo "deb contents ($arch): ok"
done
