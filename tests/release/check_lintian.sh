# lintian finds neither an error nor a warning in the source package and the
# two binary packages (it checks what each .changes file lists), and the
# packaging brings no overrides that could hide one.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps release)"

overrides="$(find "$source_dir/debian" -name '*lintian-overrides*')"
[ -z "$overrides" ] || fail "the packaging carries lintian overrides: $overrides"
for arch in "${architectures[@]}"; do
  dpkg-deb -c "$(deb_of "$arch")" | grep -q 'lintian' && fail "the $arch package carries lintian overrides"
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
if ! report="$(cd "$work" && lintian --no-cfg --fail-on error,warning --tag-display-limit 0 "${changes[@]}" 2>"$scratch/stderr")"; then
  fail "lintian reports:
$report
$(cat "$scratch/stderr")"
fi
grep -E '^[EW]: ' <<<"$report" && fail "lintian reports errors or warnings"
echo "lintian: no errors, no warnings${report:+; other tags:
$report}"
