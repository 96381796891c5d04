# Packs the sample master tables into the archives the local backend serves.
file(GLOB LARK_MASTER_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/master/*.json)
set(LARK_MASTER_OUT ${PROJECT_BINARY_DIR}/content/master/prd)
add_custom_command(
  OUTPUT ${LARK_MASTER_OUT}/version.json.encrypted.zip ${LARK_MASTER_OUT}/game.json.encrypted.zip
  COMMAND lark-pack master --source ${PROJECT_SOURCE_DIR}/content/master --out ${LARK_MASTER_OUT}
  DEPENDS lark-pack ${LARK_MASTER_SOURCES}
  COMMENT "Packing the master data"
  VERBATIM)
add_custom_target(lark_master_content ALL
  DEPENDS ${LARK_MASTER_OUT}/version.json.encrypted.zip ${LARK_MASTER_OUT}/game.json.encrypted.zip)
