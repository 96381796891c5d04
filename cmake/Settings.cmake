# Build settings: hosts and keys live here, never as literals in code.
# Each is a cache entry so a release build can override it on the command line.
set(LARK_APP_VERSION "1.0.0" CACHE STRING "Application version name")
set(LARK_APP_ID "lark" CACHE STRING "Application ID used in storage paths")
set(LARK_BACKEND_URL "http://127.0.0.1:8080/" CACHE STRING "Default base of every server the game talks to")
set(LARK_POLICY_URL "https://lark.example.invalid/policy" CACHE STRING "The game's policy page (terms popup)")
set(LARK_TWITTER_URL "https://lark.example.invalid/twitter" CACHE STRING "The game's Twitter account page")
set(LARK_LINE_URL "https://lark.example.invalid/line" CACHE STRING "The game's LINE official account page")
# Data transfer: the storage bucket and regions, the anonymous identity pool, and where the storage
# endpoint answers (the local S3 peer by default; `lark --storage URL` overrides it).
set(LARK_STORAGE_URL "http://127.0.0.1:4569/" CACHE STRING "Default storage endpoint")
set(LARK_STORAGE_BUCKET "lark-storage" CACHE STRING "Storage bucket of the data-transfer backups")
set(LARK_STORAGE_REGION "ap-northeast-1" CACHE STRING "Storage region")
set(LARK_IDENTITY_REGION "ap-northeast-1" CACHE STRING "Region of the anonymous identity pool")
set(LARK_IDENTITY_POOL_ID "ap-northeast-1:5d3e8a2c-7f41-4b9e-a0c6-1e2f3a4b5c6d" CACHE STRING
    "The anonymous identity pool (a region code, a colon and a UUID)")
set(LARK_INQUIRY_MAIL_ADDRESS "support@lark.example.invalid" CACHE STRING
    "Recipient of the inquiry mail before the master data is loaded")
set(LARK_INQUIRY_MAIL_DOMAIN "lark.example.invalid" CACHE STRING
    "Domain the inquiry mail's answers come from")
set(LARK_PACKAGE_DIR "${PROJECT_BINARY_DIR}/package" CACHE PATH
    "The application package folder boot copies packaged files from (Data/Data.bytes)")

# Build keys. The game reads them from the packaged data file (Data.bytes), which `lark-pack
# datafile` writes from these entries; only the data-file password is compiled into the game.
# The defaults are for development builds only.
set(LARK_DATAFILE_PASSWORD "dev-datafile-pass" CACHE STRING "Password of the packaged data file's entries")
set(LARK_DB_KEY "dev-db-key-change-me" CACHE STRING "Key of the encrypted game database")
set(LARK_DB_HASH_KEY "Dev4Token2Xy" CACHE STRING "Initial 12-character database consistency token")
set(LARK_USERID_PASSWORD "Dev8Pass" CACHE STRING "8-character password of the user-ID entry")
set(LARK_SERVER_TIME_KEY "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"
    CACHE STRING "Server-time AES-256 key, 64 hexadecimal digits")
set(LARK_SERVER_TIME_IV "0f0e0d0c0b0a09080706050403020100" CACHE STRING
    "Server-time AES initialisation vector, 32 hexadecimal digits")
set(LARK_AB_CRYPT_KEY "173" CACHE STRING
    "Scrambling key of the content bundles, a 32-bit integer (ABCryptKey): lark-pack scrambles the bundles with it and the game reads it from Data.bytes")
set(LARK_MASTER_SCRAMBLE "90" CACHE STRING "8-bit value the master-data text is scrambled with")

if(NOT LARK_DB_HASH_KEY MATCHES "^[A-Za-z0-9]+$" OR NOT LARK_USERID_PASSWORD MATCHES "^[A-Za-z0-9]+$")
  message(FATAL_ERROR "LARK_DB_HASH_KEY and LARK_USERID_PASSWORD must be letters and digits")
endif()
string(LENGTH "${LARK_DB_HASH_KEY}" _lark_len)
if(NOT _lark_len EQUAL 12)
  message(FATAL_ERROR "LARK_DB_HASH_KEY must have 12 characters")
endif()
string(LENGTH "${LARK_USERID_PASSWORD}" _lark_len)
if(NOT _lark_len EQUAL 8)
  message(FATAL_ERROR "LARK_USERID_PASSWORD must have 8 characters")
endif()
if(NOT LARK_SERVER_TIME_KEY MATCHES "^[0-9a-fA-F]+$" OR NOT LARK_SERVER_TIME_IV MATCHES "^[0-9a-fA-F]+$")
  message(FATAL_ERROR "LARK_SERVER_TIME_KEY and LARK_SERVER_TIME_IV must be hexadecimal")
endif()
if(NOT LARK_AB_CRYPT_KEY MATCHES "^-?[0-9]+$" OR NOT LARK_MASTER_SCRAMBLE MATCHES "^[0-9]+$")
  message(FATAL_ERROR "LARK_AB_CRYPT_KEY and LARK_MASTER_SCRAMBLE must be integers")
endif()

# A second cache entry of the same name is silently ignored (the first wins): refuse it.
file(STRINGS ${CMAKE_CURRENT_LIST_FILE} _lark_sets REGEX "^set\\(LARK_[A-Z0-9_]+ ")
set(_lark_seen)
foreach(_lark_line IN LISTS _lark_sets)
  string(REGEX MATCH "LARK_[A-Z0-9_]+" _lark_name "${_lark_line}")
  if(_lark_name IN_LIST _lark_seen)
    message(FATAL_ERROR "${_lark_name} is set twice in cmake/Settings.cmake")
  endif()
  list(APPEND _lark_seen ${_lark_name})
endforeach()

set(LARK_SETTINGS_HEADER ${PROJECT_BINARY_DIR}/generated/lark/BuildSettings.h)
configure_file(${PROJECT_SOURCE_DIR}/cmake/BuildSettings.h.in ${LARK_SETTINGS_HEADER} @ONLY)
# The keys themselves are visible to the packing tools only.
set(LARK_PACK_KEYS_HEADER ${PROJECT_BINARY_DIR}/generated-tools/lark/PackKeys.h)
configure_file(${PROJECT_SOURCE_DIR}/cmake/PackKeys.h.in ${LARK_PACK_KEYS_HEADER} @ONLY)
