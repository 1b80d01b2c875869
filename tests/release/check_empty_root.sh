# The static binaries need no file of the system: in a root directory that
# holds only the binary and a schema (and, for arm64, the emulator, which is
# static too) each writes the same tree as the normal build, the header
# lines aside. chroot needs root (with the right to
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

# Drops the header line (the version and the time of the run) of every file.
strip_headers() {
  find "$1" -type f -name '*.go' | while read -r f; do sed -i 1d "$f"; done
}

ran=0
for schema in "$source_dir"/examples/*/schema.sql; do
  name="$(basename "$(dirname "$schema")")"
  "$vask" -o "$scratch/normal-$name/db" "$schema"
  strip_headers "$scratch/normal-$name"
done
for arch in "${architectures[@]}"; do
  tar -xzf "$(tarball_of "$arch")" -C "$scratch" "vask-$version/bin/vask"
  static="$scratch/$arch-vask"
  mv "$scratch/vask-$version/bin/vask" "$static"
  for schema in "$source_dir"/examples/*/schema.sql; do
    name="$(basename "$(dirname "$schema")")"
    root="$scratch/root-$arch-$name"
    mkdir -p "$root"
    cp "$static" "$root/vask"
    cp "$schema" "$root/schema.sql"
    run=(/vask)
    if [ "$arch" = arm64 ]; then
      cp "$(command -v qemu-aarch64-static)" "$root/qemu"
      run=(/qemu /vask)
    fi
    "${enter[@]}" "$root" "${run[@]}" -o /out/db /schema.sql || fail "the $arch binary failed in an empty root on $name"
    strip_headers "$root/out"
    diff -r "$scratch/normal-$name/db" "$root/out/db" || fail "the $arch binary wrote other code for $name"
    ran=$((ran + 1))
  done
done
[ "$ran" -gt 0 ] || fail "no example schema under $source_dir/examples"

# Nothing in a native run reaches for ICU's data file (or any other ICU
# file): vask's Unicode tables are compiled in. Under the emulator strace
# would watch the emulator instead.
if command -v strace >/dev/null; then
  strace -f -e trace=%file -o "$scratch/trace" "$scratch/amd64-vask" -o "$scratch/traced/db" "$schema" >/dev/null
  grep -i 'icu' "$scratch/trace" && fail "the static binary opened an ICU file"
fi
echo "empty root: ok ($ran runs: ${architectures[*]})"
