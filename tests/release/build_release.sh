# Runs scripts/release VERSION as a release runs it: in a commit whose
# CHANGELOG.md's top section is VERSION's. The checkout's files (tracked and
# new ones, those scripts/release packs) are committed in a repository of
# their own, CHECKOUT, with CHANGELOG.md's top section named VERSION and the
# checkout's latest commit time, so that the suite also tests uncommitted
# work and never changes the checkout.
# Usage: build_release.sh SOURCE_DIR CHECKOUT OUT_DIR WORK_DIR VERSION
set -euo pipefail
source_dir="$1" checkout="$2" out="$3" work="$4" version="$5"
git=(git -c "safe.directory=$source_dir" -C "$source_dir")
"${git[@]}" rev-parse --git-dir >/dev/null 2>&1 || { echo "FAIL: $source_dir is not a git checkout" >&2; exit 1; }

rm -rf "$checkout"
mkdir -p "$checkout"
"${git[@]}" ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do
    if [ -e "$source_dir/$f" ] || [ -L "$source_dir/$f" ]; then printf '%s\0' "$f"; fi
  done |
  tar -C "$source_dir" --null --files-from=- --create --file=- | tar -C "$checkout" --extract --file=-
sed -i "0,/^## .*/s//## $version/" "$checkout/CHANGELOG.md"

date="$("${git[@]}" log -1 --format=%cI)"
git -C "$checkout" init --quiet
git -C "$checkout" add --all
GIT_AUTHOR_DATE="$date" GIT_COMMITTER_DATE="$date" \
  git -C "$checkout" -c user.name="vask tests" -c user.email=tests@vask.invalid -c commit.gpgsign=false \
  commit --quiet --message "Release $version"
exec "$checkout/scripts/release" --out "$out" --work "$work" "$version"
