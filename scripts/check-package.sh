#!/usr/bin/env bash
# Builds the Debian package and checks it as a user's machine would see it: lintian with no
# errors, the menu entries and the metadata valid, and the package installed, played,
# read with man, and purged without a trace. Runs as root (CI) and leaves the machine as
# it found it, but for a storyloom package installed before, which it purges first.
# Usage: scripts/check-package.sh
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/scripts/deps.sh"
storyloom_install lintian desktop-file-utils appstream man-db
"$here/scripts/package.sh"
deb="$(ls "$here"/build/package/storyloom_*.deb)"

echo "== lintian"
lintian --fail-on error --info --display-info "$deb"

echo "== menu entries and metadata"
data="$(mktemp -d)"
brought=""
# Whatever happens, the machine is left without the package and what it brought.
cleanup() {
  rm -rf "$data"
  if dpkg-query -W -f='${Status}' storyloom 2>/dev/null | grep -q "install ok"; then apt-get purge -y -qq storyloom >/dev/null; fi
  if [ -n "$brought" ]; then apt-get purge -y -qq $brought >/dev/null; fi
}
trap cleanup EXIT
dpkg-deb -x "$deb" "$data"
desktop-file-validate "$data"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$data"/usr/share/metainfo/*.metainfo.xml

echo "== installing"
export DEBIAN_FRONTEND=noninteractive
if dpkg-query -W -f='${Status}' storyloom 2>/dev/null | grep -q "install ok"; then apt-get purge -y -qq storyloom; fi
installed() { dpkg -l | awk '/^ii/ {print $2}' | sort; }
packages_before="$(installed)"
dirs_before="$(mktemp)"
find /usr /etc -xdev -type d 2>/dev/null | sort > "$dirs_before"
# The full soundfont is only recommended; CI saves the large download.
apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
files="$(dpkg -L storyloom)"
# What the installation brought besides the package: its dependencies, removed again below.
brought="$(comm -13 <(echo "$packages_before") <(installed) | grep -v '^storyloom$' || true)"

echo "== playing the installed demo"
played="$(mktemp -d)"
# A user's PATH holds /usr/games; root's does not.
(cd "$played" && PATH="$PATH:/usr/games" XDG_CONFIG_HOME="$played" storyrun --headless --frames 600 --screenshot 600:shot.png)
test -s "$played/shot.png"
rm -rf "$played"
man -w storyrun | grep -q '/usr/share/man/man6/storyrun.6.gz'
MANWIDTH=80 man storyrun 2>/dev/null | grep -q -- '--game DIR'
man -w storyloom-scrubber >/dev/null

echo "== removing"
apt-get purge -y -qq storyloom >/dev/null
left=0
while read -r path; do
  if [ -e "$path" ] && [ ! -d "$path" ]; then
    echo "left behind: $path"
    left=1
  elif [ -d "$path" ] && [ -z "$(ls -A "$path")" ] && ! grep -qxF "$path" "$dirs_before"; then
    echo "folder left behind: $path"
    left=1
  fi
done <<<"$files"
rm -f "$dirs_before"
[ "$left" -eq 0 ]
echo "== package checks passed: $(basename "$deb")"
