#!/usr/bin/env bash
# Builds the Debian package of a build folder, checks what it declares and
# holds, unpacks it into a scratch root (dpkg -x) and runs the kadrelctl found
# on that root's PATH.
# Usage: deb_package_test.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: deb_package_test.sh BUILD_DIR}"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/kadrel-deb.XXXXXX")"
program=""
trap '[ -z "$program" ] || kill -9 "$program" 2>/dev/null; rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch/out" > "$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack"; }
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
deb="$scratch/out/kadrel7_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$scratch/out")"

depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libqt6core6 libqt6widgets6 libqt6webengine libmpv libcurl libsodium libpulse qt6-qpa-plugins mpv libreoffice-impress python3-uno; do
    grep -q "$needed" <<< "$depends" || fail "Depends lacks $needed: $depends"
done
dpkg-deb --ctrl-tarfile "$deb" | tar -tf - | grep -q '^\./postinst$' || fail "no postinst"

root="$scratch/root"
dpkg -x "$deb" "$root"
[ -x "$root/opt/kadrel7/kadrel7" ] || fail "no program in /opt/kadrel7"
[ -L "$root/usr/bin/kadrelctl" ] || fail "no kadrelctl on PATH"
[ -f "$root/opt/kadrel7/impress_bridge.py" ] || fail "no slide-show bridge beside the program"
[ -f "$root/opt/kadrel7/ruffle/ruffle.js" ] || fail "no Flash player beside the program"
grep -qx 'Exec=/opt/kadrel7/kadrel7' "$root/usr/share/applications/kadrel7.desktop" || fail "desktop entry"
grep -qx 'Icon=kadrel7' "$root/usr/share/applications/kadrel7.desktop" || fail "desktop entry icon"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/kadrel7.svg" ] || fail "no icon"

# The program runs from its folder and writes its settings there on its way
# out; the tool on PATH reads and changes them.
export KADREL_INSTANCE="deb-test-$$" XDG_CONFIG_HOME="$scratch/config"
ctl() { PATH="$root/usr/bin:$PATH" kadrelctl "$@"; }
"$root/opt/kadrel7/kadrel7" > "$scratch/program.log" 2>&1 &
program=$!
for _ in $(seq 120); do ctl status > /dev/null 2>&1 && break; sleep 0.5; done
status="$(ctl status)"
grep -qF "\"programFolder\": \"$root/opt/kadrel7/\"" <<< "$status" || { cat "$scratch/program.log"; fail "the program does not run from /opt/kadrel7: $status"; }
"$root/opt/kadrel7/kadrel7" kill
wait "$program" || fail "the program ended with an error"
program=""
[ -f "$root/opt/kadrel7/kadrel.cfg" ] || fail "the program wrote no kadrel.cfg in its folder"
dump="$(cd "$scratch" && ctl settings dump)" || fail "kadrelctl settings dump"
grep -qx 'SpinEdit1 [0-9]*' <<< "$dump" || fail "the dump has no SpinEdit1: $(head -3 <<< "$dump")"
ctl settings set SpinEdit1 40 || fail "kadrelctl settings set"
[ "$(ctl settings get SpinEdit1)" = 40 ] || fail "the value written does not read back"
echo "package $(basename "$deb") ok; Depends: $depends"
