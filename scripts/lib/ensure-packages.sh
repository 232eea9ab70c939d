# Sourced by the scripts: ensure_packages PACKAGE... installs, from Debian's packages, whichever
# of them is not installed yet (with sudo when not root). Another install that holds the package
# lock is waited for, up to 20 minutes, and said so; the lock is never broken.

package_lock_minutes=20

# apt-get with the given words, its output kept unless it fails. While another install holds a
# lock, it says so once and tries again until the deadline: apt waits for dpkg's lock itself
# (DPkg::Lock::Timeout), but not for the lock of its lists during an update.
apt_get_in_turn() {
  local deadline=$((SECONDS + package_lock_minutes * 60)) said="" output
  while :; do
    if output=$($sudo env DEBIAN_FRONTEND=noninteractive apt-get -qq \
      -o DPkg::Lock::Timeout=$((package_lock_minutes * 60)) "$@" 2>&1 >/dev/null); then
      return 0
    fi
    if grep -qE 'Could not get lock|Unable to lock|Unable to acquire' <<<"$output" &&
      [ "$SECONDS" -lt "$deadline" ]; then
      [ -n "$said" ] || echo "another install holds the package lock: waiting for it to finish"
      said=1
      sleep 2
      continue
    fi
    printf '%s\n' "$output" >&2
    return 1
  done
}

# Says that apt is about to wait, when a process holds dpkg's lock (fuser, where there is one).
say_if_dpkg_busy() {
  command -v fuser >/dev/null || return 0
  $sudo fuser -s /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock 2>/dev/null || return 0
  echo "another install holds the package lock: waiting up to $package_lock_minutes minutes"
}

ensure_packages() {
  local package missing=() sudo=""
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  apt_get_in_turn update
  say_if_dpkg_busy
  apt_get_in_turn install -y "${missing[@]}"
}
