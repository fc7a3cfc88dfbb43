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

# plorimeth_add_library(<target> SOURCES <file>... [DEPENDS <target>...])
#
# A static library of SOURCES with the repository root as its include root,
# so code includes headers by their path from the root
# ("protocol/codec/json.h"). A folder whose first source has not been written
# yet still has to be linkable by the folders above it, so with no SOURCES the
# target is an INTERFACE library carrying the same include root and
# dependencies; it becomes a static library as soon as a .cpp appears.
function(plorimeth_add_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEPENDS")
  if(arg_SOURCES)
    add_library(${target} STATIC ${arg_SOURCES})
    set(scope PUBLIC)
    plorimeth_use_pch(${target} plorimeth_pch_library)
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
# Most of a compile is spent reading the same standard, codec and test
# framework headers again. They are compiled once per build: one small
# object library per set owns the precompiled header, and every library or
# program made with the same flags reuses it (a precompiled header is only
# valid for the flags it was made with, so the test programs, which define
# PLORIMETH_SOURCE_DIR and see GoogleTest, have a set of their own).
# PLORIMETH_PRECOMPILE_HEADERS=OFF builds every source from its own includes.

set(PLORIMETH_PCH_LIBRARY_HEADERS
  <algorithm> <array> <chrono> <cstddef> <cstdint> <cstring> <expected>
  <filesystem> <functional> <limits> <map> <memory> <mutex> <optional> <set>
  <span> <string> <string_view> <tuple> <type_traits> <unordered_map>
  <utility> <variant> <vector>
  "${PROJECT_SOURCE_DIR}/protocol/codec/codec.h"
  "${PROJECT_SOURCE_DIR}/protocol/codec/declare.h")
set(PLORIMETH_PCH_TEST_HEADERS
  ${PLORIMETH_PCH_LIBRARY_HEADERS}
  <gtest/gtest.h> <gmock/gmock.h>)

# plorimeth_pch_owner(<owner target> <set: LIBRARY or TEST>)
# The object library that owns one set's precompiled header; its only source
# is an empty file, so the header is ready before the first real compile.
function(plorimeth_pch_owner owner set)
  set(anchor "${PROJECT_BINARY_DIR}/precompiled/${owner}.cpp")
  file(CONFIGURE OUTPUT "${anchor}" CONTENT "// Owns the precompiled header of ${owner}.\n")
  add_library(${owner} OBJECT "${anchor}")
  target_include_directories(${owner} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_features(${owner} PRIVATE cxx_std_23)
  target_precompile_headers(${owner} PRIVATE ${PLORIMETH_PCH_${set}_HEADERS})
endfunction()

# plorimeth_use_pch(<target> <owner target>)
function(plorimeth_use_pch target owner)
  if(PLORIMETH_PRECOMPILE_HEADERS AND TARGET ${owner})
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${owner})
  endif()
endfunction()

if(PLORIMETH_PRECOMPILE_HEADERS)
  plorimeth_pch_owner(plorimeth_pch_library LIBRARY)
endif()
