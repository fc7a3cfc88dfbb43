# Runs sample-recordings as a user would, in an empty folder: "--help"
# prints the usage and exits 0, an unknown option prints it on standard
# error and exits 2, and neither writes anything.
#   cmake -DTOOL=<sample-recordings> -DWORK=<empty folder> -P refuses_options.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

execute_process(COMMAND "${TOOL}" --help WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE help_status OUTPUT_VARIABLE help_out ERROR_VARIABLE help_err)
if(NOT help_status EQUAL 0 OR NOT help_out STREQUAL "usage: sample-recordings <folder>\n" OR NOT help_err STREQUAL "")
  message(FATAL_ERROR "--help: exit ${help_status}, stdout '${help_out}', stderr '${help_err}'")
endif()

execute_process(COMMAND "${TOOL}" --output WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE bad_status OUTPUT_VARIABLE bad_out ERROR_VARIABLE bad_err)
if(NOT bad_status EQUAL 2 OR NOT bad_out STREQUAL "" OR NOT bad_err STREQUAL "usage: sample-recordings <folder>\n")
  message(FATAL_ERROR "--output: exit ${bad_status}, stdout '${bad_out}', stderr '${bad_err}'")
endif()

file(GLOB left RELATIVE "${WORK}" "${WORK}/*" "${WORK}/.*")
if(left)
  message(FATAL_ERROR "the options wrote: ${left}")
endif()
file(REMOVE_RECURSE "${WORK}")
