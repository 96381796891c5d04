# Packs the sample master tables into the archives the local backend serves: the first release
# under master/prd, and each later one (content/releases/NAME/master, the tables it changes)
# under master/releases/NAME.
file(GLOB LARK_MASTER_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/master/*.json)
set(LARK_MASTER_OUT ${PROJECT_BINARY_DIR}/content/master/prd)
add_custom_command(
  OUTPUT ${LARK_MASTER_OUT}/version.json.encrypted.zip ${LARK_MASTER_OUT}/game.json.encrypted.zip
  COMMAND lark-pack master --source ${PROJECT_SOURCE_DIR}/content/master --out ${LARK_MASTER_OUT}
  DEPENDS lark-pack ${LARK_MASTER_SOURCES}
  COMMENT "Packing the master data"
  VERBATIM)
set(LARK_MASTER_OUTPUTS ${LARK_MASTER_OUT}/version.json.encrypted.zip
                        ${LARK_MASTER_OUT}/game.json.encrypted.zip)
file(GLOB LARK_MASTER_RELEASES LIST_DIRECTORIES true CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/content/releases/*)
foreach(release_dir IN LISTS LARK_MASTER_RELEASES)
  if(NOT IS_DIRECTORY ${release_dir}/master)
    continue()
  endif()
  get_filename_component(release ${release_dir} NAME)
  file(GLOB release_sources CONFIGURE_DEPENDS ${release_dir}/master/*.json)
  set(out ${PROJECT_BINARY_DIR}/content/master/releases/${release})
  add_custom_command(
    OUTPUT ${out}/version.json.encrypted.zip ${out}/game.json.encrypted.zip
    COMMAND lark-pack master --source ${PROJECT_SOURCE_DIR}/content/master
            --override ${release_dir}/master --out ${out}
    DEPENDS lark-pack ${LARK_MASTER_SOURCES} ${release_sources}
    COMMENT "Packing the master data of release ${release}"
    VERBATIM)
  list(APPEND LARK_MASTER_OUTPUTS ${out}/version.json.encrypted.zip ${out}/game.json.encrypted.zip)
endforeach()
add_custom_target(lark_master_content ALL DEPENDS ${LARK_MASTER_OUTPUTS})
