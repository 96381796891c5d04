# The placeholder art: drawn by `lark-pack art` into the build tree's generated resource
# folder, so no pictures are committed. Re-drawn when the generator changes.
set(LARK_GENERATED_RESOURCES ${PROJECT_BINARY_DIR}/generated/resources)
set(LARK_ART_STAMP ${PROJECT_BINARY_DIR}/generated/art.stamp)
add_custom_command(
  OUTPUT ${LARK_ART_STAMP}
  COMMAND lark-pack art ${LARK_GENERATED_RESOURCES}
  COMMAND ${CMAKE_COMMAND} -E touch ${LARK_ART_STAMP}
  DEPENDS lark-pack
  COMMENT "Drawing the placeholder art"
  VERBATIM)
add_custom_target(lark_art ALL DEPENDS ${LARK_ART_STAMP})

# The generator draws millions of pixels; unoptimised it takes minutes, so it is always
# compiled with optimisation, whatever the build type.
file(GLOB LARK_ART_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/tools/art/*.cpp)
set_source_files_properties(${LARK_ART_SOURCES} DIRECTORY ${PROJECT_SOURCE_DIR}/src
                            PROPERTIES COMPILE_OPTIONS -O2)
