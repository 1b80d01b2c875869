# lintian finds neither an error nor a warning in the source package and the
# two binary packages (it checks what each .changes file lists). The only
# overrides are those the packaging names, each with the reason above it:
# the static binary's, which only the release packages carry, and the
# source's for Debian 12's lintian, which knows Standards-Version 4.6.2 at
# most.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps release)"

overrides="$(cd "$source_dir" && find debian -name '*lintian-overrides*' | LC_ALL=C sort)"
expect_equal "lintian overrides of the packaging" "debian/source/lintian-overrides
debian/static.lintian-overrides" "$overrides"
for f in $overrides; do
  # Every override follows a comment.
  awk '/^#/ { said = 1; next } /^[^ ]/ && !said { bad = 1 } /^$/ { said = 0 } END { exit bad }' "$source_dir/$f" ||
    fail "$f holds an override that does not say why"
done
for arch in "${architectures[@]}"; do
  expect_equal "lintian overrides in the $arch package" "./usr/share/lintian/overrides/vask" \
    "$(dpkg-deb -c "$(deb_of "$arch")" | awk '{print $6}' | grep lintian/overrides/.)"
done

# lintian gets the .changes files by names relative to the work directory,
# which hold only ASCII: it encodes the non-ASCII bytes of a path that it is
# handed once more, so in a checkout whose path holds a letter such as é it
# would find none of the files that the .changes files list.
changes=()
for arch in "${architectures[@]}"; do changes+=("$(changes_of "$arch")"); done
changes=("${changes[@]#"$work/"}")
grep -q '^ .*vask_'"$version"'\.dsc$' "$work/${changes[0]}" || fail "the amd64 .changes does not list the source package"
# --no-cfg: a user's lintian configuration must not change the verdict.
# Standard error is kept apart: as root lintian warns about running as root.
if ! report="$(cd "$work" && lintian --no-cfg --pedantic --display-info --fail-on error,warning \
  --tag-display-limit 0 "${changes[@]}" 2>"$scratch/stderr")"; then
  fail "lintian reports:
$report
$(cat "$scratch/stderr")"
fi
! grep -q '^Skipping' "$scratch/stderr" || fail "lintian skipped a .changes file: $(cat "$scratch/stderr")"
grep -E '^[EW]: ' <<<"$report" && fail "lintian reports errors or warnings"
echo "lintian: no errors, no warnings${report:+; other tags:
$report}"
