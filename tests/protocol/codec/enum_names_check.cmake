# An enumeration's wire names must match its enumerators one for one.
# Compiles three small sources against codec.h: names spelled by the
# enumerators (a trailing underscore dropped), a complete explicit list, and
# an explicit list with one name missing, which must be refused.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(prelude "#include \"protocol/codec/codec.h\"\n")
file(WRITE "${WORK_DIR}/spelled.cpp" "${prelude}
PLORIMETH_ENUM(Shape, scalar, enum_, bytes);
static_assert(codec::EnumSpec<Shape>::names.size() == 3);
static_assert(codec::wire_name(Shape::enum_) == \"enum\");
static_assert(codec::wire_name(Shape::bytes) == \"bytes\");
static_assert(codec::EnumSpec<Shape>::type_name == \"Shape\");
")
file(WRITE "${WORK_DIR}/complete.cpp" "${prelude}
PLORIMETH_ENUM_NAMED(Rate, \"Rate\", (low, high), \"low-rate\", \"high-rate\");
static_assert(codec::wire_name(Rate::high) == \"high-rate\");
")
file(WRITE "${WORK_DIR}/missing.cpp" "${prelude}
PLORIMETH_ENUM_NAMED(Rate, \"Rate\", (low, high, extreme), \"low-rate\", \"high-rate\");
")
foreach(name spelled complete missing)
  execute_process(
    COMMAND "${CXX}" -std=c++2b -fsyntax-only -I "${SOURCE_DIR}" "${WORK_DIR}/${name}.cpp"
    RESULT_VARIABLE result
    ERROR_VARIABLE errors)
  if(name STREQUAL "missing")
    if(result EQUAL 0)
      message(FATAL_ERROR "an enumeration with a wire name missing compiled")
    endif()
    string(FIND "${errors}" "one wire name per enumerator of Rate" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "the missing wire name was refused for another reason:\n${errors}")
    endif()
  elseif(NOT result EQUAL 0)
    message(FATAL_ERROR "${name}.cpp did not compile:\n${errors}")
  endif()
endforeach()
