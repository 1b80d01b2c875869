# The release packages install with apt where users install them: both in a
# Debian 12 root (the arm64 one runs there through QEMU's binfmt_misc
# entry) and the amd64 one in a Debian 13 root. In each, vask -version and
# the packaged example run, and removing the package leaves the root's files
# as they were. The roots come from scripts/debian-root and are copied
# first: the kept root is never changed. What cannot be had here (a root,
# the right to chroot, the emulator) is skipped with the reason.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

if ! chroot / true 2>/dev/null; then
  echo "SKIP: installing into Debian roots needs chroot, which takes root" >&2
  exit 77
fi

skipped=()
mounted=()
cleanup() {
  local m
  for m in "${mounted[@]}"; do umount "$m" 2>/dev/null || true; done
}
trap cleanup EXIT

# The names of the root's files, with the type and mode of each, less what
# apt and dpkg keep about their own runs (logs, caches, backups of their
# state, and the directory in which apt lists local .deb files), which
# changes with every install.
files_of() {
  (cd "$1" && find . -xdev \( -path ./proc -o -path ./var/log -o -path ./var/cache \
    -o -path ./var/lib/apt/extended_states -o -path './var/lib/dpkg/*-old' \
    -o -path ./var/lib/dpkg/triggers -o -path ./var/lib/apt/lists/auxfiles \
    -o -path ./tmp/debs \) -prune -o -printf '%y %m %p\n' |
    LC_ALL=C sort)
}

# Installs the release package for ARCH with apt in ROOT, runs it and
# removes it again. RUNS is false where programs of ARCH cannot run here.
try_package() {
  local root="$1" name="$2" arch="$3" runs="$4" deb
  deb="$(deb_of "$arch")"
  mkdir -p "$root/tmp/debs"
  cp "$deb" "$root/tmp/debs/"
  files_of "$root" >"$scratch/$name-$arch.before"
  in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
  in_root apt-get install -y -q "/tmp/debs/$(basename "$deb")" >"$scratch/$name-$arch.install" 2>&1 ||
    fail "apt could not install the $arch package on $name: $(tail -n 20 "$scratch/$name-$arch.install")"
  if $runs; then
    expect_equal "first line of -version ($arch, $name)" "vask v$version" \
      "$(in_root vask -version | sed -n 1p)"
    local example=/usr/share/doc/vask/examples/mysql
    in_root vask -o /tmp/example/db "$example/schema.sql" >/dev/null ||
      fail "the $arch package's vask failed on its example on $name"
    # The generated files match the packaged output but for the header
    # line, which holds the time of the run.
    local f
    while IFS= read -r f; do
      [ "$(sed 1d "$root$example/db/$f")" = "$(sed 1d "$root/tmp/example/db/$f")" ] ||
        fail "the $arch package's vask wrote another $f on $name"
    done < <(cd "$root$example/db" && find . -type f -name '*.go')
    [ "$(cd "$root$example/db" && find . | sort)" = "$(cd "$root/tmp/example/db" && find . | sort)" ] ||
      fail "the $arch package's vask wrote other files than its example's on $name"
    rm -rf "$root/tmp/example"
  fi
  in_root apt-get purge -y -q vask >"$scratch/$name-$arch.remove" 2>&1 ||
    fail "apt could not remove the $arch package on $name: $(tail -n 20 "$scratch/$name-$arch.remove")"
  files_of "$root" >"$scratch/$name-$arch.after"
  diff "$scratch/$name-$arch.before" "$scratch/$name-$arch.after" >&2 ||
    fail "installing and removing the $arch package changed the files of the $name root"
  echo "apt install ($arch, $name): ok$($runs || echo ", not run")"
}

# Sets copy to a copy of the kept root of RELEASE under the scratch
# directory, with /proc mounted, or to nothing when there is none, with the
# reason noted.
root_copy() {
  local release="$1" kept
  copy=""
  if ! kept="$("$source_dir/scripts/debian-root" "$release" 2>"$scratch/$release.reason")"; then
    skipped+=("Debian $release: $(tail -n 1 "$scratch/$release.reason")")
    return 0
  fi
  copy="$scratch/root-$release"
  cp -a "$kept" "$copy"
  mount -t proc proc "$copy/proc"
  mounted+=("$copy/proc")
}

# The arm64 binary runs in a root through binfmt_misc, whose Debian entry
# opens the emulator at once, so it need not be inside the root.
arm64_runs=true
if ! reason="$("$source_dir/scripts/enable-emulation" arm64 2>&1)"; then
  arm64_runs=false
  skipped+=("running the arm64 package: $reason")
fi

root_copy bookworm
if [ -n "$copy" ]; then
  try_package "$copy" bookworm amd64 true
  chroot "$copy" dpkg --add-architecture arm64
  try_package "$copy" bookworm arm64 "$arm64_runs"
fi
root_copy trixie
if [ -n "$copy" ]; then
  try_package "$copy" trixie amd64 true
fi

cleanup
mounted=()
rm -rf "$scratch"/root-*
if [ "${#skipped[@]}" -gt 0 ]; then
  printf 'SKIP: %s\n' "${skipped[@]}" >&2
  exit 77
fi
echo "apt install: ok"
