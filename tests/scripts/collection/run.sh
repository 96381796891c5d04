#!/usr/bin/env bash
# The collection, the announcements and the help played through the game, headless, on one data
# directory: a first start past the tutorial (--skip-tutorial); then, with brother 2's Neet
# ending cleared in the database, the start-up announcements, the collection's still shared,
# the info list and the help; and the next start, where only the announcement not ticked away
# shows. Then the share's record, the cache and the announcements' states are checked.
#
#   run.sh WORK_DIR BUILD_DIR
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
WORK=$1
BUILD=$2
rm -rf "$WORK"
mkdir -p "$WORK/shots" "$WORK/state"
fail() { echo "collection: $*" >&2; exit 1; }

"$BUILD/src/lark-devserver" --content "$BUILD/content" --state "$WORK/state" --port 0 \
  --port-file "$WORK/state/port" >"$WORK/devserver.log" 2>&1 &
SERVER=$!
trap 'kill "$SERVER" 2>/dev/null || true' EXIT
for _ in $(seq 1 200); do [ -s "$WORK/state/port" ] && break; sleep 0.05; done
[ -s "$WORK/state/port" ] || { cat "$WORK/devserver.log" >&2; fail "lark-devserver did not start"; }

# Plays SCRIPT (@SHOTS@ filled in) with the extra arguments; its output goes to WORK.
play() {
  local script=$1
  shift
  sed -e "s#@SHOTS@#$WORK/shots#g" "$HERE/$script" >"$WORK/$script"
  local rc=0
  # The released content is not what this checks: the built-in set is enough.
  SDL_AUDIODRIVER=dummy "$BUILD/src/lark" --headless --no-download --data-dir "$WORK/data" \
    --backend "http://127.0.0.1:$(cat "$WORK/state/port")/" --script "$WORK/$script" "$@" \
    >"$WORK/$script.log" 2>&1 || rc=$?
  if [ $rc -ne 0 ]; then
    grep -v AssetBundle "$WORK/$script.log" | tail -20 >&2
    fail "$script failed"
  fi
}

# shellcheck source=../db.sh
source "$HERE/../db.sh"
sql() { db_query "$BUILD/CMakeCache.txt" "$WORK/data/tmp.png" "$1"; }

play home.txt --skip-tutorial
sql "INSERT OR IGNORE INTO player_story_state (id, chara_id, count_of_lap) VALUES (2, 2, 1);
     UPDATE player_story_state SET clear_state = 1, can_show_neet_ed_from_home = 1
       WHERE chara_id = 2;" >/dev/null
play collection.txt
play again.txt

EVENTS="$WORK/data/device_events.jsonl"
grep -q '"event":"share".*"image":"[^"]*/cache/[0-9]\{14\}\.png","image_bytes":"[1-9][0-9]*"' "$EVENTS" ||
  fail "no share of a saved still in $EVENTS"
if ls "$WORK/data/cache/"*.png >/dev/null 2>&1 || ls "$WORK/data/"*.jpg >/dev/null 2>&1; then
  fail "the shared still was left behind: $(ls "$WORK/data/cache" "$WORK/data")"
fi
# id|start-up|read: the welcome ticked away and read, the spring event read but still shown at
# start-up, the update read from the list, the ended campaign never shown.
STATES=$(sql "SELECT id || '|' || boot_view || '|' || confirmation_state FROM player_announce
              WHERE id IN (1, 2, 5, 6) ORDER BY id;" | tr '\n' ' ')
[ "$STATES" = "1|0|1 2|1|1 5|0|1 6|1|0 " ] || fail "announcement states: $STATES"
echo "collection: played; screenshots in $WORK/shots"
