# SHA256SUMS names exactly the tarballs and the packages of both
# architectures and the Windows zip, and matches them.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
expected=""
for arch in "${architectures[@]}"; do
  expected+="$(basename "$(tarball_of "$arch")")
$(basename "$(deb_of "$arch")")
"
done
expected+="$(basename "$(zip_of)")
"
expect_equal "files named in SHA256SUMS" "${expected%$'\n'}" "$(awk '{print $2}' "$dist/SHA256SUMS")"
(cd "$dist" && sha256sum --check --strict SHA256SUMS) || fail "SHA256SUMS does not match"
