# Target helpers shared by every folder of the tree.
#
# Sources are found by globbing so that engineers can add files side by side
# without all editing the same CMakeLists.txt. CONFIGURE_DEPENDS makes the
# build re-run the glob, so a new file is picked up by the next build.

# plorimeth_collect_sources(<out-var> <dir> [EXCLUDE_DIRS <dir>...] [EXCLUDE_NAMES <regex>...])
#
# All .cpp files under <dir>, minus tests (*_test.cpp), benchmarks
# (*_benchmark.cpp), anything below one of EXCLUDE_DIRS, and files whose
# name matches one of EXCLUDE_NAMES. The result is sorted so the link order
# does not depend on the file system.
function(plorimeth_collect_sources out_var dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "EXCLUDE_DIRS;EXCLUDE_NAMES")
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(kept "")
  foreach(path IN LISTS found)
    get_filename_component(name "${path}" NAME)
    if(name MATCHES "_(test|benchmark)\\.cpp$")
      continue()
    endif()
    set(skip FALSE)
    foreach(excluded_dir IN LISTS arg_EXCLUDE_DIRS)
      cmake_path(IS_PREFIX excluded_dir "${path}" NORMALIZE under_excluded)
      if(under_excluded)
        set(skip TRUE)
      endif()
    endforeach()
    foreach(pattern IN LISTS arg_EXCLUDE_NAMES)
      if(name MATCHES "${pattern}")
        set(skip TRUE)
      endif()
    endforeach()
    if(NOT skip)
      list(APPEND kept "${path}")
    endif()
  endforeach()
  list(SORT kept)
  set(${out_var} "${kept}" PARENT_SCOPE)
endfunction()

# plorimeth_add_library(<target> SOURCES <file>... [DEPENDS <target>...]
#                       [PRECOMPILE <header>...])
#
# A static library of SOURCES with the repository root as its include root,
# so code includes headers by their path from the root
# ("protocol/codec/json.h"). A folder whose first source has not been written
# yet still has to be linkable by the folders above it, so with no SOURCES the
# target is an INTERFACE library carrying the same include root and
# dependencies; it becomes a static library as soon as a .cpp appears.
# PRECOMPILE names the headers most of its sources include (see
# plorimeth_precompile below).
function(plorimeth_add_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEPENDS;PRECOMPILE")
  if(arg_SOURCES)
    add_library(${target} STATIC ${arg_SOURCES})
    set(scope PUBLIC)
    # Precompiling pays for itself only over several sources.
    list(LENGTH arg_SOURCES source_count)
    if(source_count GREATER 3)
      plorimeth_precompile(${target} HEADERS ${arg_PRECOMPILE})
    endif()
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} "${PROJECT_SOURCE_DIR}")
  target_compile_features(${target} ${scope} cxx_std_23)
  if(arg_DEPENDS)
    target_link_libraries(${target} ${scope} ${arg_DEPENDS})
  endif()
endfunction()

# --- Precompiled headers ---------------------------------------------------
#
# Most of a library's compile is spent reading the same headers again: the
# standard library, the codec, the wire records its folder works with. Each
# library compiles the headers most of its sources include once, into a
# precompiled header of its own (one is only valid for the flags it was made
# with, and each folder reads other records). A header listed for a library is
# one most of its sources include anyway, so a change to it rebuilds little
# that it would not have rebuilt. Each test program precompiles the base
# headers with GoogleTest (tests/CMakeLists.txt). PLORIMETH_PRECOMPILE_HEADERS=OFF
# builds every source from its own includes.

set(PLORIMETH_PCH_BASE_HEADERS
  <algorithm> <array> <chrono> <cstddef> <cstdint> <cstring> <expected>
  <filesystem> <functional> <limits> <map> <memory> <mutex> <optional> <set>
  <span> <string> <string_view> <tuple> <type_traits> <unordered_map>
  <utility> <variant> <vector>
  "${PROJECT_SOURCE_DIR}/protocol/codec/codec.h"
  "${PROJECT_SOURCE_DIR}/protocol/codec/declare.h")

# plorimeth_precompile(<target> [HEADERS <header>...])
#
# The base headers and HEADERS, paths from the repository root, precompiled
# for <target>.
function(plorimeth_precompile target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS")
  if(NOT PLORIMETH_PRECOMPILE_HEADERS)
    return()
  endif()
  set(headers ${PLORIMETH_PCH_BASE_HEADERS})
  foreach(header IN LISTS arg_HEADERS)
    list(APPEND headers "${PROJECT_SOURCE_DIR}/${header}")
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
