# Build settings: hosts and keys live here, never as literals in code.
# Each is a cache entry so a release build can override it on the command line.
set(LARK_APP_VERSION "1.0.0" CACHE STRING "Application version name")
set(LARK_APP_ID "lark" CACHE STRING "Application ID used in storage paths")
set(LARK_BACKEND_URL "http://127.0.0.1:8080/" CACHE STRING "Default base of every server the game talks to")

# Key of the content bundles' scrambling (a 32-bit integer); packed into the bundles by lark-pack
# and read by the game.
set(LARK_AB_CRYPT_KEY "1466738219" CACHE STRING "Scrambling key of content bundles")

set(LARK_SETTINGS_HEADER ${PROJECT_BINARY_DIR}/generated/lark/BuildSettings.h)
configure_file(${PROJECT_SOURCE_DIR}/cmake/BuildSettings.h.in ${LARK_SETTINGS_HEADER} @ONLY)
