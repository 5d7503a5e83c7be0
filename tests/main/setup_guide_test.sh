#!/usr/bin/env bash
# The README's "Set up a public screen" as a new user follows it: each block
# marked "example" is written into a scratch folder that stands in for
# /opt/kadrel7/data (string and plan files in Windows-1251 with CR LF), the
# plan is checked, the settings commands run as written, and the program
# shows the string with them. Runs under Xvfb; usage: setup_guide_test.sh SOURCE_DIR BIN_DIR
set -euo pipefail
source_dir="${1:?usage: setup_guide_test.sh SOURCE_DIR BIN_DIR}"
bin_dir="${2:?usage: setup_guide_test.sh SOURCE_DIR BIN_DIR}"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/kadrel-guide.XXXXXX")"
program=""
trap '[ -z "$program" ] || kill -9 "$program" 2>/dev/null; rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# An example block: the indented lines after its marker, the indentation taken off.
example() {
    awk -v marker="<!-- example $1 -->" '
        $0 == marker { inside = 1; next }
        inside && /^    / { print substr($0, 5); seen = 1; next }
        inside && seen { exit }' "$source_dir/README.md"
}
as_cp1251() { iconv -f UTF-8 -t CP1251 | sed 's/$/\r/'; }

# The program and the tool in a folder of their own: it is their program folder.
cp "$bin_dir/kadrel7" "$bin_dir/kadrelctl" "$scratch/"
export PATH="$scratch:$PATH" KADREL_INSTANCE="guide-$$" XDG_CONFIG_HOME="$scratch/config"
cd "$scratch"
for name in news.str day.pln; do
    example "$name" | as_cp1251 > "$name"
    [ -s "$name" ] || fail "no example $name in the README"
done

checked="$(kadrelctl plan check day.pln)" || fail "plan check: $checked"
[ "$checked" = "4 lines, no fault" ] || fail "plan check says: $checked"
shown="$(kadrelctl strings show news.str)" || fail "strings show: $shown"
grep -qF "Сегодня в 18:00 ] концерт во дворе" <<< "$shown" || fail "the string file reads: $shown"
kadrelctl plan next day.pln --at "19.12.26 11:00:00" | grep -qF "19.12.26 12:00:00|w1|00|19.12.26 12:30:00" \
    || fail "plan next: $(kadrelctl plan next day.pln --at "19.12.26 11:00:00" 2>&1)"

settings="$(example settings)"
[ "$(grep -c '^kadrelctl settings set ' <<< "$settings")" -ge 10 ] || fail "the settings example: $settings"
sed "s|/opt/kadrel7/data/|$scratch/|g" <<< "$settings" | sh -e || fail "a settings command failed"
[ "$(kadrelctl settings get SCEdit45)" = 1920 ] || fail "the string's left: $(kadrelctl settings get SCEdit45)"
[ "$(kadrelctl settings get SCEditn10)" = "$scratch/day.pln" ] || fail "the plan-file setting"

# The program starts the string at once on those settings.
kadrel7 r > "$scratch/program.log" 2>&1 &
program=$!
for _ in $(seq 120); do kadrelctl status > /dev/null 2>&1 && break; sleep 0.5; done
status="$(kadrelctl status)" || { cat "$scratch/program.log"; fail "the program does not answer"; }
grep -q '"running": true' <<< "$status" || { cat "$scratch/program.log"; fail "the string does not run: $status"; }
kadrel7 kill
wait "$program" || fail "the program ended with an error"
program=""
echo "the setup guide's examples run"
