#!/usr/bin/env bash
# satchel's command line as a user meets it: help, -s, -c, the configuration's place, a packet.
set -euo pipefail
satchel="$SATCHEL_BIN_DIR/satchel"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Help requests print the banner and the usage, and exit 0.
for switch in '-?' -h -H --help '?'; do
  out=$("$satchel" "$switch") || fail "$switch exited $?"
  grep -q '^Satchel/2 v0\.24\.pre-release' <<<"$out" || fail "$switch: no banner"
  grep -q '^satchel \[<filename.ext>\] \[\[-switch\]\[data\]\]$' <<<"$out" || fail "$switch: no usage"
  grep -q '^      s: create config file$' <<<"$out" || fail "$switch: usage cut"
done
out=$("$satchel" --version) || fail "--version exited $?"
grep -q '^Satchel/2 v0\.24' <<<"$out" || fail "--version: no banner"
grep -q 'switch' <<<"$out" && fail "--version printed the usage"

# -s writes satchel.cfg in the current directory, the same every time, and touches nothing else.
mkdir "$work/a" "$work/b"
(cd "$work/a" && "$satchel" -s -q >/dev/null) || fail "-s exited $?"
(cd "$work/b" && "$satchel" -S >/dev/null) || fail "-S exited $?"
[ -f "$work/a/satchel.cfg" ] || fail "-s wrote no satchel.cfg"
cmp -s "$work/a/satchel.cfg" "$work/b/satchel.cfg" || fail "two -s runs differ"
[ "$(ls -A "$work/a")" = satchel.cfg ] || fail "-s left other files: $(ls -A "$work/a")"
[ "$(head -c 16 "$work/a/satchel.cfg")" = "Satchel/2 Config" ] || fail "no signature"

# -c reads it back without complaint.
out=$(cd "$work" && "$satchel" "-c$work/a/satchel.cfg" none.pkt 2>&1) || fail "-c exited $?"
grep -q 'Error' <<<"$out" && fail "-c with the written file: $out"

# A missing file is reported and the defaults go on.
out=$("$satchel" -c/nonexistent "$work/none.pkt" 2>&1) || fail "-c/nonexistent exited $?"
grep -qx '■ Error open config file /nonexistent' <<<"$out" || fail "no open message: $out"

# -c alone reads no file at all.
out=$(cd "$work" && "$satchel" -c none.pkt 2>&1) || fail "-c exited $?"
grep -q 'Error.*config file' <<<"$out" && fail "-c alone read a file: $out"

# satchel.cfg in the current directory is the one read.
mkdir "$work/bad"
printf 'Satchel/2 Config\003\000\000\000' >"$work/bad/satchel.cfg"
head -c 800 /dev/zero >>"$work/bad/satchel.cfg"
out=$(cd "$work/bad" && "$satchel" none.pkt 2>&1) || fail "bad config exited $?"
grep -qx "■ Error version config file $work/bad/satchel.cfg" <<<"$out" || fail "current directory's file not read: $out"

# (The runs above name a file that cannot be opened: they end before the screen is taken.)
# Without a file the file browser needs the screen: with no terminal, one line on standard
# error and exit 1. A file that cannot be opened ends the run quietly. (Packets and the file
# browser are shown on the screen; the terminal tests look at them.)
status=0
err=$(cd "$work" && "$satchel" -c 2>&1 >/dev/null </dev/null) || status=$?
[ "$status" = 1 ] || fail "no file without a terminal exited $status"
[ "$(grep -c . <<<"$err")" = 1 ] || fail "no file without a terminal: $err"
out=$("$satchel" -c "$work/none.pkt" 2>&1) || fail "missing packet exited $?"
[ "$(grep -cv '^$' <<<"$out")" = 1 ] || fail "missing packet printed more than the banner: $out"
echo "command line ok"
