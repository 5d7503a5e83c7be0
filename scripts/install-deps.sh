#!/usr/bin/env bash
# Installs what building, running and testing Kadrel needs on Debian 12.
# Only missing packages are installed; a machine that has them all is left alone.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev clang-format
    qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev libxcb1-dev libxcb-shm0-dev libxcb-shape0-dev libxcb-screensaver0-dev libxcb-dpms0-dev libxcb-xfixes0-dev qt6-image-formats-plugins
    libsodium-dev libjemalloc-dev googletest libgtest-dev
    libcurl4-openssl-dev python3-pyftpdlib vsftpd python3-dbusmock dbus-daemon
    xvfb xauth weston xwayland xcompmgr openbox trayer xdotool x11-utils x11-apps x11-xserver-utils python3-xlib imagemagick fonts-dejavu-core
    libmpv-dev mpv ffmpeg dvdauthor libpulse-dev pulseaudio pulseaudio-utils
    libreoffice-impress python3-uno
    qt6-webengine-dev qt6-webengine-dev-tools
    dpkg-dev file chromium man-db systemd
)
# The build fetches the Flash player with npm; a Node.js that brings its own npm is kept.
command -v npm >/dev/null 2>&1 || packages+=(npm)
if [ "${1:-}" = bench ]; then
    packages+=(chromium python3-xlib)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
