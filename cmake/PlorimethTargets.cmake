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
