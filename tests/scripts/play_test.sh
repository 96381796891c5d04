#!/usr/bin/env bash
# scripts/play explains what it will not do, before it builds anything: without a display and a
# script it says how to play headless; --fresh leaves a folder the game did not make alone.
set -u
play="$1"
fail() { echo "FAIL: $*"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$play" 2>&1); rc=$?
[ $rc -eq 2 ] || fail "no display, no script: exit $rc, not 2"
grep -q -- "--headless --data-dir" <<<"$out" || fail "no display, no script: no way shown: $out"

mkdir -p "$tmp/notes" && echo keep >"$tmp/notes/mine.txt"
out=$("$play" --fresh --headless --data-dir "$tmp/notes" --script /dev/null 2>&1); rc=$?
[ $rc -eq 2 ] || fail "--fresh on someone's folder: exit $rc, not 2"
grep -q "not deleting it" <<<"$out" || fail "--fresh on someone's folder: not said: $out"
[ -f "$tmp/notes/mine.txt" ] || fail "--fresh deleted a folder the game did not make"
echo "scripts/play explained both"
