# The static binary needs no file of the system: in a root directory that
# holds only itself and a schema it writes the same tree as the normal
# build, the header lines aside. chroot needs root (with the right to
# chroot, which some containers withhold); other users get a user namespace
# in which they are root, if the kernel allows one. Both are tried on / first.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

if chroot / true 2>/dev/null; then
  enter=(chroot)
elif unshare --user --map-root-user chroot / true 2>/dev/null; then
  enter=(unshare --user --map-root-user chroot)
else
  echo "SKIP: the empty-root check needs root, or user namespaces to chroot as a user" >&2
  exit 77
fi

tar -xzf "$tarball" -C "$scratch" "vask-$version/bin/vask"
static="$scratch/vask-$version/bin/vask"

# Drops the header line (the version and the time of the run) of every file.
strip_headers() {
  find "$1" -type f -name '*.go' | while read -r f; do sed -i 1d "$f"; done
}

ran=0
for schema in "$source_dir"/examples/*/schema.sql; do
  name="$(basename "$(dirname "$schema")")"
  root="$scratch/root-$name"
  mkdir -p "$root"
  cp "$static" "$root/vask"
  cp "$schema" "$root/schema.sql"
  "${enter[@]}" "$root" /vask -o /out/db /schema.sql || fail "the static binary failed in an empty root on $name"
  "$vask" -o "$scratch/normal-$name/db" "$schema"
  strip_headers "$root/out"
  strip_headers "$scratch/normal-$name"
  diff -r "$scratch/normal-$name/db" "$root/out/db" || fail "the static binary wrote other code for $name"
  ran=$((ran + 1))
done
[ "$ran" -gt 0 ] || fail "no example schema under $source_dir/examples"

# Nothing in the run reaches for ICU's data file (or any other ICU file).
if command -v strace >/dev/null; then
  strace -f -e trace=%file -o "$scratch/trace" "$static" -o "$scratch/traced/db" "$schema" >/dev/null
  grep -i 'icu' "$scratch/trace" && fail "the static binary opened an ICU file"
fi
echo "empty root: ok ($ran schemas)"
