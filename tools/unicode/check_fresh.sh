#!/usr/bin/env bash
# Writes the Unicode tables again into SCRATCH and compares them with the
# committed ones, which must be the generator's output: a change to the
# generator or a hand edit of the tables without regenerating fails here.
# Usage: check_fresh.sh GENERATOR SOURCE_DIR SCRATCH [UCD_DIR]
# Exits 77 (skipped) when UCD_DIR (default /usr/share/unicode) does not hold
# the Unicode Character Database 15.0.0 (scripts/install-deps unicode).
set -euo pipefail
generator="$1" source_dir="$2" scratch="$3" ucd="${4:-/usr/share/unicode}"
if ! head -n 1 "$ucd/PropList.txt" 2>/dev/null | grep -qx '# PropList-15.0.0.txt'; then
  echo "skipped: $ucd holds no Unicode Character Database 15.0.0 (Debian 12's unicode-data package)"
  exit 77
fi
rm -rf "$scratch"
mkdir -p "$scratch"
"$generator" "$ucd" "$scratch/unicode_tables.cc" "$scratch/unicode_age_table.cc"
status=0
for f in base/unicode_tables.cc tests/go/unicode_age_table.cc; do
  if ! cmp -s "$scratch/$(basename "$f")" "$source_dir/$f"; then
    echo "$f is not what tools/unicode/generate_tables.cc writes; run scripts/generate-unicode-tables" >&2
    diff "$source_dir/$f" "$scratch/$(basename "$f")" | head -n 20 >&2 || true
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "unicode tables: the committed files are the generator's output"
exit "$status"
