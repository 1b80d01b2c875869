# scripts/release refuses, before building anything, a version that is not
# MAJOR.MINOR.PATCH (status 2), a checkout with uncommitted changes and one
# whose CHANGELOG.md's top section is not the version's: "Unreleased" or
# another version (status 1). It runs in a clone of HEAD, which it then
# changes.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
[ -e "$source_dir/.git" ] || { echo "SKIP: $source_dir is not a git checkout" >&2; exit 77; }

clone="$scratch/clone"
git -c "safe.directory=$source_dir" clone --quiet "$source_dir" "$clone"

# Runs scripts/release in the clone and fails unless it ends with STATUS,
# without having written anything.
expect_refusal() {
  local status="$1" rc=0
  shift
  "$clone/scripts/release" --out "$scratch/dist" --work "$scratch/work" "$@" 2>"$scratch/stderr" || rc=$?
  [ "$rc" -eq "$status" ] || fail "scripts/release $* ended with $rc, not $status: $(cat "$scratch/stderr")"
  [ -z "$(ls -A "$scratch/dist" 2>/dev/null)" ] || fail "scripts/release $* wrote into dist/"
  [ -z "$(ls -A "$scratch/work" 2>/dev/null)" ] || fail "scripts/release $* built something"
}

for bad in 1.0 v1.0.0 1.0.0-rc1 1.0.0.1 '' x.y.z; do
  expect_refusal 2 "$bad"
done
expect_refusal 2 1.0.0 2.0.0

echo "a local change" >> "$clone/README.md"
expect_refusal 1 1.0.0
grep -q 'uncommitted changes' "$scratch/stderr" || fail "the refusal does not name the uncommitted changes"
git -C "$clone" checkout --quiet README.md

# Commits CHANGELOG.md with TITLE as its top section's.
top_section() {
  sed -i "0,/^## .*/s//## $1/" "$clone/CHANGELOG.md"
  git -C "$clone" -c user.name="vask tests" -c user.email=tests@vask.invalid -c commit.gpgsign=false \
    commit --quiet --allow-empty --all --message "CHANGELOG: $1"
}
top_section Unreleased
expect_refusal 1 "$version"
grep -q "top section is \"Unreleased\"" "$scratch/stderr" || fail "the refusal does not name the Unreleased section: $(cat "$scratch/stderr")"
top_section 1.0.1
expect_refusal 1 "$version"
grep -q "top section is \"1.0.1\", not $version" "$scratch/stderr" ||
  fail "the refusal does not name the other version: $(cat "$scratch/stderr")"
echo "refusals: ok"
