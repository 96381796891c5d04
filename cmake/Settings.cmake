# Build settings: hosts and keys live here, never as literals in code.
# Each is a cache entry so a release build can override it on the command line.
set(LARK_APP_VERSION "1.0.0" CACHE STRING "Application version name")
set(LARK_APP_ID "lark" CACHE STRING "Application ID used in storage paths")
set(LARK_BACKEND_URL "http://127.0.0.1:8080/" CACHE STRING "Default base of every server the game talks to")

set(LARK_SETTINGS_HEADER ${PROJECT_BINARY_DIR}/generated/lark/BuildSettings.h)
configure_file(${PROJECT_SOURCE_DIR}/cmake/BuildSettings.h.in ${LARK_SETTINGS_HEADER} @ONLY)

# Master data and server time (start-up). The scrambling value must equal the publisher's; the
# server-time key and IV are shared with the time server.
set(LARK_MASTER_SCRAMBLE_KEY "90" CACHE STRING "8-bit value (0-255) the master data text is scrambled with")
set(LARK_SERVER_TIME_KEY "3f1c9a7e5b2d4c6a8e0f1a3b5c7d9e2f4a6b8c0d1e3f5a7b9c2d4e6f8a0b1c3d"
    CACHE STRING "Server-time AES-256 key, 64 hex digits")
set(LARK_SERVER_TIME_IV "7a3e9c1b5d2f4a6c8e0b1d3f5a7c9e2b" CACHE STRING "Server-time AES IV, 32 hex digits")
set(LARK_MASTER_SETTINGS_HEADER ${PROJECT_BINARY_DIR}/generated/lark/MasterSettings.h)
configure_file(${PROJECT_SOURCE_DIR}/cmake/MasterSettings.h.in ${LARK_MASTER_SETTINGS_HEADER} @ONLY)
