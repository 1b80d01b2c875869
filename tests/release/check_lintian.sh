# lintian finds neither an error nor a warning in the package, and the
# package brings no overrides that could hide one.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps release)"

dpkg-deb -c "$deb" | grep -q 'lintian' && fail "the package carries lintian overrides"
# --no-cfg: a user's lintian configuration must not change the verdict.
# Standard error is kept apart: as root lintian warns about running as root.
if ! report="$(lintian --no-cfg --fail-on error,warning --tag-display-limit 0 "$deb" 2>"$scratch/stderr")"; then
  fail "lintian reports:
$report
$(cat "$scratch/stderr")"
fi
grep -E '^[EW]: ' <<<"$report" && fail "lintian reports errors or warnings"
echo "lintian: no errors, no warnings${report:+; other tags:
$report}"
