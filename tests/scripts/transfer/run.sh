#!/usr/bin/env bash
# The data transfer through the game itself, headless, with three data directories: device A
# starts and has some progress, backs up and sees its own ID refused; device B types a wrong pair,
# then A's pair, and becomes A's player; device C is refused the used backup; A is told its data
# has moved. Then both databases are read with the game's key and compared.
#
#   run.sh WORK_DIR BUILD_DIR          the binaries of BUILD_DIR, one backend for all runs
#   run.sh WORK_DIR --play             each device through scripts/play (LARK_PLAY_STATE)
#
# The database key comes from BUILD_DIR's CMake cache (build/play's with --play). Screenshots go to
# WORK_DIR/shots.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../../.." && pwd)"
WORK=$1
MODE=$2
rm -rf "$WORK"
mkdir -p "$WORK/shots" "$WORK/state"
fail() { echo "transfer: $*" >&2; exit 1; }

if [ "$MODE" = --play ]; then
  CACHE="$ROOT/build/play/CMakeCache.txt"
else
  BUILD=$MODE
  CACHE="$BUILD/CMakeCache.txt"
  MODULES="$ROOT/build/node/node_modules"
  [ -f "$MODULES/s3rver/package.json" ] || fail "s3rver is not installed under $MODULES; run scripts/setup"
  node "$ROOT/src/tools/s3peer/peer.js" --modules "$MODULES" --dir "$WORK/state/s3" \
    --info-file "$WORK/state/s3peer.json" --parent-pid $$ >"$WORK/s3peer.log" 2>&1 &
  PEER=$!
  trap 'kill "${SERVER:-0}" "$PEER" 2>/dev/null || true' EXIT
  for _ in $(seq 1 300); do [ -s "$WORK/state/s3peer.json" ] && break; sleep 0.05; done
  [ -s "$WORK/state/s3peer.json" ] || { cat "$WORK/s3peer.log" >&2; fail "the S3 peer did not start"; }
  ENDPOINT=$(sed -n 's/.*"endpoint":"\([^"]*\)".*/\1/p' "$WORK/state/s3peer.json")
  "$BUILD/src/lark-devserver" --content "$BUILD/content" --state "$WORK/state" --port 0 \
    --port-file "$WORK/state/port" --storage-info "$WORK/state/s3peer.json" >"$WORK/devserver.log" 2>&1 &
  SERVER=$!
  for _ in $(seq 1 200); do [ -s "$WORK/state/port" ] && break; sleep 0.05; done
  [ -s "$WORK/state/port" ] || { cat "$WORK/devserver.log" >&2; fail "lark-devserver did not start"; }
fi

# Plays SCRIPT (with @NAME@ filled in) on the device DIR; its output goes to DIR.log.
play() {
  local dir=$1 script=$2
  sed -e "s#@SHOTS@#$WORK/shots#g" -e "s#@USER_A@#${USER_A:-}#g" -e "s#@PASS_A@#${PASS_A:-}#g" \
    "$HERE/$script" >"$WORK/$script"
  local rc=0
  if [ "$MODE" = --play ]; then
    LARK_PLAY_STATE="$WORK/state" "$ROOT/scripts/play" --headless --no-download --data-dir "$WORK/$dir" \
      --script "$WORK/$script" >"$WORK/$dir-$script.log" 2>&1 || rc=$?
  else
    SDL_AUDIODRIVER=dummy "$BUILD/src/lark" --headless --no-download --data-dir "$WORK/$dir" \
      --backend "http://127.0.0.1:$(cat "$WORK/state/port")/" --storage "$ENDPOINT" \
      --script "$WORK/$script" >"$WORK/$dir-$script.log" 2>&1 || rc=$?
  fi
  if [ $rc -ne 0 ]; then
    grep -v AssetBundle "$WORK/$dir-$script.log" | tail -20 >&2
    fail "$script on device $dir failed"
  fi
}

# One value from a device's database, opened with the game's key (read from the CMake cache,
# which scripts/play writes with its first build).
# shellcheck source=../db.sh
source "$HERE/../db.sh"
sql() { db_query "$CACHE" "$WORK/$1/tmp.png" "$2"; }

play A start.txt
# Give A's player something to carry over: names and story progress (chips and the tutorial
# follow the key-value store during the tutorial, so they stay as the start-up set them).
sql A "UPDATE player_info SET last_name = '山田', first_name = '花子' WHERE id = 1;
       INSERT INTO player_story (id, chara_id, chapter_id, scene_id, chapter_state, neet_point,
         star_point, lap, purchase_type, created_at, updated_at)
       VALUES (1, 1, 1, 1, 2, 3, 1, 1, 1, 1700000000, 1700000000),
              (2, 1, 1, 2, 2, 6, 0, 1, 1, 1700000100, 1700000100),
              (3, 2, 1, 1, 1, 0, 4, 1, 1, 1700000200, 1700000200);" >/dev/null

play A backup.txt
USER_A=$(grep -o 'UserIdText text="[^"]*"' "$WORK/A-backup.txt.log" | head -1 | sed 's/.*text="\(.*\)"/\1/')
PASS_A=$(grep -o 'PasswordText text="[^"]*"' "$WORK/A-backup.txt.log" | head -1 | sed 's/.*text="\(.*\)"/\1/')
[ -n "$USER_A" ] && [ -n "$PASS_A" ] || fail "device A showed no user ID and password"
export USER_A PASS_A
play A own_id.txt
play B import.txt
play C used.txt
play A moved.txt

# Both databases, read with the key: B holds A's player, without a migration ID of its own, and
# A knows that its data has moved.
PLAYER="SELECT user_id, chip_count, last_name, first_name, tutorial_phase FROM player_info WHERE id = 1;"
STORY="SELECT group_concat(id || ':' || chara_id || ':' || chapter_id || ':' || scene_id || ':' ||
         chapter_state || ':' || neet_point || ':' || star_point, ',') FROM
         (SELECT * FROM player_story ORDER BY id);"
A_PLAYER=$(sql A "$PLAYER"); B_PLAYER=$(sql B "$PLAYER")
A_STORY=$(sql A "$STORY"); B_STORY=$(sql B "$STORY")
case "$A_PLAYER" in "$USER_A|"*"|山田|花子|"*) ;; *) fail "device A's player is '$A_PLAYER'" ;; esac
[ "$B_PLAYER" = "$A_PLAYER" ] || fail "device B's player '$B_PLAYER' is not A's '$A_PLAYER'"
[ "$B_STORY" = "$A_STORY" ] && [ -n "$A_STORY" ] || fail "device B's story '$B_STORY' is not A's '$A_STORY'"
[ "$(sql B 'SELECT migration_id || "|" || is_finished FROM player_data_migration;')" = "|0" ] ||
  fail "device B kept a migration record"
[ "$(sql A 'SELECT is_finished FROM player_data_migration;')" = "1" ] || fail "device A is not marked finished"
[ "$(sql B 'PRAGMA integrity_check;')" = "ok" ] || fail "device B's database is damaged"
echo "transfer: device B is A's player ($B_PLAYER; story $B_STORY); A knows its data moved"
echo "1 passed, 0 failed"
