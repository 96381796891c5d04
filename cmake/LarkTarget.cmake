# Common flags for every target of ours.
add_library(lark_options INTERFACE)
target_compile_options(lark_options INTERFACE -Wall -Wextra)
# GCC 12 at -O2 warns about its own std::string (a false -Wrestrict where operator+ is inlined).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(lark_options INTERFACE -Wno-restrict)
endif()
if(LARK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "LARK_FUZZ needs clang (libFuzzer); configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  set(LARK_SANITIZE ON)
endif()
if(LARK_SANITIZE)
  target_compile_options(lark_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                -fno-sanitize-recover=undefined)
  target_link_options(lark_options INTERFACE -fsanitize=address,undefined)
endif()
if(LARK_FUZZ)
  # Coverage for libFuzzer in every target of ours. clang 14 cannot emit the function-type check
  # beside coverage in coroutine frames ("Cannot represent a difference across sections"), so
  # that one check of UBSan is left out here.
  target_compile_options(lark_options INTERFACE -fsanitize=fuzzer-no-link -fno-sanitize=function)
  target_link_options(lark_options INTERFACE -fno-sanitize=function)
endif()

# lark_glob_sources(OUT DIRS...) collects the sources under the given folders of src/.
function(lark_glob_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# lark_layer_include(NAME DIRS...) makes an include root holding only the given folders of src/,
# as links, so a target sees its own layer and those below it and nothing else.
function(lark_layer_include name)
  set(root ${PROJECT_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${root})
  foreach(dir IN LISTS ARGN)
    get_filename_component(parent ${root}/${dir} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${root}/${dir})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${dir} ${root}/${dir} SYMBOLIC)
    endif()
  endforeach()
endfunction()
