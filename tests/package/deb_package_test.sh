#!/usr/bin/env bash
# Builds the Debian package of a build folder, checks what it declares and
# holds, unpacks it into a scratch root (dpkg -x), runs its postinst there
# ($DPKG_ROOT) and runs the program and the kadrelctl found on that root's
# PATH, as root and as a member of the operators' group "kadrel" (which the
# postinst creates as an installation would). Runs as root.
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
dpkg-deb -e "$deb" "$scratch/control"
# The member below must reach the unpacked root.
chmod 0755 "$scratch" "$root"
folder="$root/opt/kadrel7"
# As an upgrade from the packages that let the group write the program folder:
# what was put beside the programs moves into data.
chmod 2775 "$folder"
printf '[Paths]\nPlugins=/tmp\n' > "$folder/qt.conf"
DPKG_ROOT="$root" sh "$scratch/control/postinst" configure || fail "postinst"
[ ! -e "$folder/qt.conf" ] && [ -f "$folder/data/qt.conf" ] || fail "postinst left a file beside the programs"
[ -x "$root/opt/kadrel7/kadrel7" ] || fail "no program in /opt/kadrel7"
[ "$(stat -c '%U:%G %a' "$folder")" = "root:root 755" ] || fail "the program folder: $(stat -c '%U:%G %a' "$folder")"
[ "$(stat -c '%U:%G %a' "$folder/data")" = "root:kadrel 2775" ] || fail "the data folder: $(stat -c '%U:%G %a' "$folder/data")"
[ -L "$root/usr/bin/kadrelctl" ] || fail "no kadrelctl on PATH"
[ -f "$root/opt/kadrel7/impress_bridge.py" ] || fail "no slide-show bridge beside the program"
[ -f "$root/opt/kadrel7/ruffle/ruffle.js" ] || fail "no Flash player beside the program"
grep -qx 'Exec=/opt/kadrel7/kadrel7' "$root/usr/share/applications/kadrel7.desktop" || fail "desktop entry"
grep -qx 'Path=/opt/kadrel7/data' "$root/usr/share/applications/kadrel7.desktop" || fail "desktop entry folder"
grep -qx 'Icon=kadrel7' "$root/usr/share/applications/kadrel7.desktop" || fail "desktop entry icon"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/kadrel7.svg" ] || fail "no icon"
# The program on PATH, its user service, its manual pages and copyright file.
[ "$(readlink "$root/usr/bin/kadrel7")" = ../../opt/kadrel7/kadrel7 ] || fail "no kadrel7 on PATH"
[ "$(env -u DISPLAY "$root/usr/bin/kadrel7" --version)" = "kadrel7 $version" ] || fail "kadrel7 --version on PATH"
unit="$root/usr/lib/systemd/user/kadrel7.service"
for line in Type=notify ExecStart=/usr/bin/kadrel7 Restart=on-failure WatchdogSec=30 WantedBy=graphical-session.target; do
    grep -qx "$line" "$unit" || fail "the user service lacks $line"
done
mkdir -m 0700 "$scratch/run"
sed "s|^ExecStart=/usr/bin/kadrel7|ExecStart=$root/usr/bin/kadrel7|" "$unit" > "$scratch/kadrel7.service"
verified="$(cd "$scratch" && XDG_RUNTIME_DIR="$scratch/run" systemd-analyze verify --user ./kadrel7.service 2>&1)" \
    && [ -z "$verified" ] || fail "systemd-analyze verify: $verified"
for page in kadrel7 kadrelctl; do
    shown="$(MANWIDTH=80 man -l "$root/usr/share/man/man1/$page.1.gz" 2>&1)" || fail "man $page: $shown"
    grep -q "EXIT STATUS" <<< "$shown" && grep -q FILES <<< "$shown" || fail "man $page lacks exit status or files"
done
for command in $(env -u DISPLAY "$root/usr/bin/kadrelctl" help | sed -n 's/^  kadrelctl \([a-z]*\).*/\1/p' | sort -u); do
    zcat "$root/usr/share/man/man1/kadrelctl.1.gz" | grep -q "^\.BR* \"\?$command\b" || fail "man kadrelctl lacks $command"
done
grep -q '^Files: \*' "$root/usr/share/doc/kadrel7/copyright" || fail "no copyright file"

# The program runs from /opt/kadrel7, keeps its files in data and writes its
# settings there on its way out; the tool on PATH reads and changes them.
export KADREL_INSTANCE="deb-test-$$" XDG_CONFIG_HOME="$scratch/config"
ctl() { PATH="$root/usr/bin:$PATH" kadrelctl "$@"; }
# Root does not start on a folder the group can write (its settings name the
# programs root would run) unless told to.
if refused="$("$folder/kadrel7" 2>&1)"; then fail "root started on a folder the group writes"; fi
grep -qF "$folder/data can be written by the group kadrel (mode 2775)" <<< "$refused" || fail "the refusal of root: $refused"
grep -qF -- "--allow-root" <<< "$refused" || fail "the refusal does not name --allow-root: $refused"
"$folder/kadrel7" --allow-root > "$scratch/program.log" 2>&1 &
program=$!
for _ in $(seq 120); do ctl status > /dev/null 2>&1 && break; sleep 0.5; done
status="$(ctl status)"
grep -qF "\"programFolder\": \"$folder/data/\"" <<< "$status" || { cat "$scratch/program.log"; fail "the program does not keep its files in /opt/kadrel7/data: $status"; }
"$folder/kadrel7" kill
wait "$program" || fail "the program ended with an error"
program=""
[ -f "$folder/data/kadrel.cfg" ] || fail "the program wrote no kadrel.cfg in its folder"
dump="$(cd "$scratch" && ctl settings dump)" || fail "kadrelctl settings dump"
grep -qx 'SpinEdit1 [0-9]*' <<< "$dump" || fail "the dump has no SpinEdit1: $(head -3 <<< "$dump")"
ctl settings set SpinEdit1 40 || fail "kadrelctl settings set"
[ "$(ctl settings get SpinEdit1)" = 40 ] || fail "the value written does not read back"

# A member of the group (no account needed: setpriv takes the numbers).
member=64242
kadrel_gid="$(getent group kadrel | cut -d: -f3)"
home="$scratch/member"
install -d -o "$member" -g "$kadrel_gid" -m 0700 "$home" "$home/run"
member_run=(setpriv --reuid="$member" --regid="$kadrel_gid" --groups="$kadrel_gid" env HOME="$home"
    XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" PATH="$root/usr/bin:$PATH")
as_member() { "${member_run[@]}" "$@"; }
# The member runs the program and changes its settings; they read clean.
as_member kadrelctl settings set SpinEdit1 41 || fail "a member cannot change the settings"
"${member_run[@]}" "$folder/kadrel7" > "$scratch/member-program.log" 2>&1 &
program=$!
for _ in $(seq 120); do as_member kadrelctl status > /dev/null 2>&1 && break; sleep 0.5; done
status="$(as_member kadrelctl status)" || { cat "$scratch/member-program.log"; fail "the program does not run for a member"; }
grep -qF "\"programFolder\": \"$folder/data/\"" <<< "$status" || fail "the member's program folder: $status"
as_member "$folder/kadrel7" kill
wait "$program" || { cat "$scratch/member-program.log"; fail "the member's program ended with an error"; }
program=""
[ "$(stat -c %u "$folder/data/kadrel.cfg")" = "$member" ] || fail "the member's settings are not the member's file"
[ "$(ctl settings get SpinEdit1)" = 41 ] || fail "the member's value does not read back"
(cd "$scratch" && ctl settings dump > /dev/null) || fail "the settings a member wrote do not read clean"
# A member names a script of theirs as the external player and plans a clip
# for it; root's program, told to run on the group's folder, refuses the
# script, logs once whose folder it is, and the script never runs.
as_member sh -c 'printf "#!/bin/sh\ntouch %s/ran-as-root\n" "$2" > "$1/player.sh" && chmod 0755 "$1/player.sh"' sh "$folder/data" "$home"
plan_from_now() { # the member's plan: the clip in a few seconds
    local now="$(date +%s)"
    local line="$(date -d "@$((now + 3))" '+%d.%m.%y %H:%M:%S')|b1|00|$(date -d "@$((now + 120))" '+%d.%m.%y %H:%M:%S')"
    as_member sh -c 'printf "%s\r\n" "$2" > "$1/plan.pln"' sh "$folder/data" "$line"
}
plan_from_now
for setting in "SCEdit9 $folder/data/player.sh" "SCEdit49 $folder/data/clip.mp4" "SCEditn10 $folder/data/plan.pln" "SCCheckbox19 True"; do
    as_member kadrelctl settings set ${setting%% *} "${setting#* }" || fail "the member cannot set ${setting%% *}"
done
"$folder/kadrel7" --allow-root > "$scratch/planted.log" 2>&1 &
program=$!
for _ in $(seq 120); do ctl status > /dev/null 2>&1 && break; sleep 0.5; done
plan_from_now
ctl dispatcher start > /dev/null || { cat "$scratch/planted.log"; fail "the dispatcher does not start"; }
for _ in $(seq 60); do grep -q "external player not started" "$scratch/planted.log" && break; sleep 0.5; done
"$folder/kadrel7" kill
wait "$program" || { cat "$scratch/planted.log"; fail "the program ended with an error"; }
program=""
[ ! -e "$home/ran-as-root" ] || fail "root ran the member's script"
[ "$(grep -c "external player not started" "$scratch/planted.log")" = 1 ] || { cat "$scratch/planted.log"; fail "the refused player is not logged once"; }
grep -qF "$folder/data can be written by the group kadrel" "$scratch/planted.log" || fail "the log does not say whose folder: $(grep "external player" "$scratch/planted.log")"

# ... and replaces no program, no part of one, nor puts anything beside them.
programs() { (cd "$root" && find opt/kadrel7 usr/bin -path opt/kadrel7/data -prune -o -printf '%p %y %U:%G %m %l\n' | sort && find opt/kadrel7 usr/bin -path opt/kadrel7/data -prune -o -type f -print0 | xargs -0 sha256sum | sort); }
before="$(programs)"
while IFS= read -r -d '' path; do
    [ "$path" = "$folder/data" ] && continue
    if [ -d "$path" ] && [ ! -L "$path" ]; then
        ! as_member sh -c 'echo planted > "$1/qt.conf"' sh "$path" 2> /dev/null || fail "a member can add files to $path"
        [ "$path" = "$folder" ] && continue
    else
        ! as_member sh -c 'echo planted >> "$1"' sh "$path" 2> /dev/null || fail "a member can change $path"
    fi
    ! as_member mv -f "$path" "$home/taken" 2> /dev/null || fail "a member can move $path away"
    ! as_member rm -rf "$path" 2> /dev/null || fail "a member can remove $path"
    ! as_member ln -sfn "$home/evil" "$path" 2> /dev/null || fail "a member can replace $path with a link"
done < <(find "$folder" "$root/usr/bin" -path "$folder/data" -prune -o -print0)
[ ! -e "$home/taken" ] || fail "a member moved a program away"
[ "$(programs)" = "$before" ] || fail "a member changed the programs: $(diff <(echo "$before") <(programs))"

# A member's link in place of the settings file: root's kadrelctl refuses to
# write through it, and the file it points to stays as it was.
cp "$folder/data/kadrel.cfg" "$scratch/root-file"
before="$(sha256sum < "$scratch/root-file")"
as_member ln -sfn "$scratch/root-file" "$folder/data/kadrel.cfg" || fail "the member cannot plant a link"
if refused="$(ctl settings set SpinEdit1 42 2>&1)"; then fail "root wrote through a member's link"; fi
grep -qF "is a symbolic link of another user (uid $member); it is not followed" <<< "$refused" || fail "the refusal: $refused"
[ "$(sha256sum < "$scratch/root-file")" = "$before" ] || fail "root's file was changed through the link"
[ -L "$folder/data/kadrel.cfg" ] || fail "the link was replaced"

# Run as root on a folder of another user, kadrelctl says so and writes nothing.
as_member mkdir "$home/own" || fail "the member's folder"
if refused="$(ctl settings set SpinEdit1 42 --file "$home/own/kadrel.cfg" 2>&1)"; then fail "root wrote in a member's folder"; fi
grep -qF "$home/own belongs to uid $member, not to root" <<< "$refused" || fail "the refusal of the member's folder: $refused"
[ ! -e "$home/own/kadrel.cfg" ] || fail "root wrote in a member's folder"
echo "package $(basename "$deb") ok; Depends: $depends"
