# Runs sample-recordings as a user would, in an empty folder: "--help" and
# "-h" print the usage and exit 0, an unknown option (long or short) prints
# it on standard error and exits 2, and none of them writes anything.
#   cmake -DTOOL=<sample-recordings> -DWORK=<empty folder> -P refuses_options.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(usage "usage: sample-recordings <folder>\n")

foreach(option --help -h)
  execute_process(COMMAND "${TOOL}" ${option} WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out STREQUAL usage OR NOT err STREQUAL "")
    message(FATAL_ERROR "${option}: exit ${status}, stdout '${out}', stderr '${err}'")
  endif()
endforeach()

foreach(option --output -x)
  execute_process(COMMAND "${TOOL}" ${option} WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 2 OR NOT out STREQUAL "" OR NOT err STREQUAL usage)
    message(FATAL_ERROR "${option}: exit ${status}, stdout '${out}', stderr '${err}'")
  endif()
endforeach()

file(GLOB left RELATIVE "${WORK}" "${WORK}/*" "${WORK}/.*")
if(left)
  message(FATAL_ERROR "the options wrote: ${left}")
endif()
file(REMOVE_RECURSE "${WORK}")
