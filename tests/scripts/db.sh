# Sourced by the play-through scripts: db_query CMAKE_CACHE DATABASE SQL runs SQL on a game
# database, opened with the game's key read from the build's CMake cache.
db_query() {
  local key
  key=$(sed -n 's/^LARK_DB_KEY:STRING=//p' "$1")
  [ -n "$key" ] || fail "no LARK_DB_KEY in $1"
  printf "PRAGMA key='%s';\n.headers off\n%s\n" "${key//\'/\'\'}" "$3" | sqlcipher "$2"
}
