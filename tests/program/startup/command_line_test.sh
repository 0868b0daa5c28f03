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
  grep -q '^satchel --dump <file>' <<<"$out" || fail "$switch: no --dump"
  grep -q '^satchel --list <file>' <<<"$out" || fail "$switch: no --list"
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
out=$(cd "$work" && "$satchel" "-c$work/a/satchel.cfg" none.pkt 2>&1) || true
grep -q 'Error' <<<"$out" && fail "-c with the written file: $out"

# A missing file is reported and the defaults go on.
out=$("$satchel" -c/nonexistent "$work/none.pkt" 2>&1) || true
grep -qx '■ Error open config file /nonexistent' <<<"$out" || fail "no open message: $out"

# -c alone reads no file at all.
out=$(cd "$work" && "$satchel" -c none.pkt 2>&1) || true
grep -q 'Error.*config file' <<<"$out" && fail "-c alone read a file: $out"

# satchel.cfg in the current directory is the one read.
mkdir "$work/bad"
printf 'Satchel/2 Config\003\000\000\000' >"$work/bad/satchel.cfg"
head -c 800 /dev/zero >>"$work/bad/satchel.cfg"
out=$(cd "$work/bad" && "$satchel" none.pkt 2>&1) || true
grep -qx "■ Error version config file $work/bad/satchel.cfg" <<<"$out" || fail "current directory's file not read: $out"

# Without any satchel.cfg the defaults hold silently; the user's own file under
# $XDG_CONFIG_HOME (else ~/.config) is read when the current directory has none.
mkdir -p "$work/empty" "$work/home" "$work/xdg/satchel"
out=$(cd "$work/empty" && HOME="$work/home" XDG_CONFIG_HOME= "$satchel" none.pkt 2>&1) || true
grep -q 'config' <<<"$out" && fail "no configuration anywhere, still reported: $out"
cp "$work/bad/satchel.cfg" "$work/xdg/satchel/satchel.cfg"
out=$(cd "$work/empty" && XDG_CONFIG_HOME="$work/xdg" "$satchel" none.pkt 2>&1) || true
grep -qx "■ Error version config file $work/xdg/satchel/satchel.cfg" <<<"$out" \
  || fail "user's configuration not read: $out"
mkdir -p "$work/home/.config/satchel"
cp "$work/bad/satchel.cfg" "$work/home/.config/satchel/satchel.cfg"
out=$(cd "$work/empty" && HOME="$work/home" XDG_CONFIG_HOME= "$satchel" none.pkt 2>&1) || true
grep -qx "■ Error version config file $work/home/.config/satchel/satchel.cfg" <<<"$out" \
  || fail "~/.config not read: $out"

# (The runs above name a file that cannot be opened: they end before the screen is taken.)
# Without a file the file browser needs the screen: with no terminal, one line on standard
# error and exit 1. (Packets and the file browser are shown on the screen; the terminal
# tests look at them.)
status=0
err=$(cd "$work" && "$satchel" -c 2>&1 >/dev/null </dev/null) || status=$?
[ "$status" = 1 ] || fail "no file without a terminal exited $status"
[ "$err" = "satchel: the screen needs a terminal on standard input and output" ] ||
  fail "no file without a terminal: $err"
# A file that cannot be opened is told on standard error with the system's reason, exit 1,
# before the screen is taken.
for name in none.pkt none.msg; do
  rc=0; err=$(cd "$work" && "$satchel" -c "$name" 2>&1 >/dev/null) || rc=$?
  [ $rc = 1 ] || fail "missing $name exited $rc"
  [ "$err" = "satchel: cannot open '$name': No such file or directory" ] || fail "missing $name: $err"
done
touch "$work/locked.pkt"; chmod 000 "$work/locked.pkt"
if ! [ -r "$work/locked.pkt" ]; then  # root reads anything
  rc=0; err=$("$satchel" -c "$work/locked.pkt" 2>&1 >/dev/null) || rc=$?
  [ $rc = 1 ] && grep -q "cannot open '.*locked.pkt': Permission denied" <<<"$err" \
    || fail "unreadable file: $rc $err"
fi
echo "command line ok"
