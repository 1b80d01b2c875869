# Functions for .ci/run (sourced): runs commands as a normal user in a
# Debian root of another release, the way a contributor on that release
# would, without leaving anything in the roots that the machine keeps.
#
# scripts/debian-root makes the minimal root (once per machine). From it
# this makes a prepared root, once per package list: the packages that
# scripts/test and the source package's build need, installed by
# scripts/install-deps and apt-get build-dep, and the user vaskci. It is
# kept beside the minimal one, named by a hash of scripts/install-deps and
# debian/control (and this file), so a change prepares a new one (the older one
# of that release goes). Each run works in an overlay over it (a copy where
# the kernel has no overlayfs), which it removes at the end.

ci_user=vaskci

# Mounts what programs in the root expect: /proc, /sys and /dev, the latter
# two as slaves so that unmounting them never reaches the machine's own.
root_mount() {
  local dir="$1"
  mount -t proc proc "$dir/proc"
  mount --rbind /sys "$dir/sys" && mount --make-rslave "$dir/sys"
  mount --rbind /dev "$dir/dev" && mount --make-rslave "$dir/dev"
  cp /etc/resolv.conf "$dir/etc/resolv.conf" 2>/dev/null || true
}

root_unmount() {
  local dir="$1" m
  for m in dev sys proc; do
    mountpoint -q "$dir/$m" && umount -R "$dir/$m"
  done
  return 0
}

# Prints the path of the prepared root of RELEASE, making it if needed.
root_prepared() {
  local release="$1" base roots key dir work
  base="$(scripts/debian-root "$release")" || return 1
  roots="$(dirname "$base")"
  key="$(cat scripts/install-deps debian/control .ci/debian-root.sh | sha256sum | cut -c1-12)"
  dir="$roots/$release-prepared-$key"
  if [ -f "$dir/.vask-root-complete" ]; then
    echo "$dir"
    return 0
  fi
  echo "ci: preparing the Debian $release root for this package list (once per list), in $dir" >&2
  work="$roots/.$release-prepared.new"
  root_unmount "$work"
  rm -rf "$work"
  cp -a "$base" "$work" || return 1
  rm -f "$work/.vask-root-complete"
  root_mount "$work"
  mkdir -p "$work/tmp/vask-deps"
  cp -a scripts debian "$work/tmp/vask-deps/"
  # The groups that scripts/test installs, then the source package's
  # build dependencies; what they print goes to a log beside the roots.
  local log="$roots/.$release-prepared.log"
  if {
    chroot "$work" /tmp/vask-deps/scripts/install-deps test bench release fuzz windows &&
      chroot "$work" env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq /tmp/vask-deps &&
      chroot "$work" useradd -m -s /bin/bash "$ci_user" &&
      chroot "$work" apt-get clean
  } </dev/null >"$log" 2>&1; then
    rm -rf "$work/tmp/vask-deps"
    root_unmount "$work"
    touch "$work/.vask-root-complete"
    # The older prepared roots of the release go, unless a run works over
    # one at the moment.
    local old
    for old in "$roots/$release"-prepared-*; do
      [ -d "$old" ] && ! grep -qF "lowerdir=$old," /proc/mounts && rm -rf "$old"
    done
    mv "$work" "$dir"
    echo "$dir"
    return 0
  fi
  tail -n 20 "$log" >&2
  root_unmount "$work"
  rm -rf "$work"
  echo "ci: could not prepare the Debian $release root (the log: $log)" >&2
  return 1
}

# Sets up $ci_root, a root to work in over the prepared one, with a clone of
# the checkout in the user's home (~/vask), owned by the user.
root_up() {
  local release="$1" prepared
  prepared="$(root_prepared "$release")" || return 1
  ci_scratch="$(mktemp -d /var/tmp/vask-ci-root.XXXXXX)"
  ci_root="$ci_scratch/root"
  mkdir -p "$ci_root" "$ci_scratch/upper" "$ci_scratch/work"
  if ! mount -t overlay overlay -o "lowerdir=$prepared,upperdir=$ci_scratch/upper,workdir=$ci_scratch/work" \
    "$ci_root" 2>/dev/null; then
    echo "ci: no overlayfs here; copying the prepared root instead" >&2
    rmdir "$ci_root" && cp -a "$prepared" "$ci_root" || return 1
  fi
  root_mount "$ci_root"
  # The user's home and /tmp, where the builds and tests write, are plain
  # directories rather than the overlay's: the suite writes files by the
  # hundred thousand, which an overlay makes several times slower.
  mkdir -p "$ci_scratch/home" "$ci_scratch/tmp"
  chmod 1777 "$ci_scratch/tmp"
  cp -a "$prepared/home/$ci_user/." "$ci_scratch/home/" &&
    mount --bind "$ci_scratch/home" "$ci_root/home/$ci_user" &&
    mount --bind "$ci_scratch/tmp" "$ci_root/tmp" || return 1
  git clone -q --no-hardlinks "$PWD" "$ci_root/home/$ci_user/vask" &&
    chroot "$ci_root" chown -R "$ci_user:$ci_user" "/home/$ci_user/vask"
}

# Runs a shell command as the user in the root, in ~/vask.
root_as_user() {
  chroot --userspec="$ci_user:$ci_user" "$ci_root" env -i HOME="/home/$ci_user" USER="$ci_user" \
    LOGNAME="$ci_user" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 CI=true \
    bash -c "cd ~/vask && $1" </dev/null
}

# The source package, built the Debian way in a clean clone of its own
# (dpkg-buildpackage writes its files beside the source directory).
root_build_package() {
  root_as_user 'rm -rf ~/pkg && mkdir ~/pkg && git clone -q ~/vask ~/pkg/vask && cd ~/pkg/vask &&
    dpkg-buildpackage -us -uc -j"$(nproc)" >../build.log 2>&1 || { tail -n 60 ../build.log; exit 1; }
    tail -n 3 ../build.log; ls ..'
}

root_down() {
  [ -n "${ci_root:-}" ] || return 0
  local m
  for m in "home/$ci_user" tmp; do
    mountpoint -q "$ci_root/$m" && umount "$ci_root/$m"
  done
  root_unmount "$ci_root"
  mountpoint -q "$ci_root" && umount "$ci_root"
  rm -rf "$ci_scratch"
  ci_root=""
}
