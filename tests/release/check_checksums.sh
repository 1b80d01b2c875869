# SHA256SUMS names exactly the tarball and the package, and matches both.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
expect_equal "files named in SHA256SUMS" "$(basename "$tarball")
$(basename "$deb")" "$(awk '{print $2}' "$dist/SHA256SUMS")"
(cd "$dist" && sha256sum --check --strict SHA256SUMS) || fail "SHA256SUMS does not match"
