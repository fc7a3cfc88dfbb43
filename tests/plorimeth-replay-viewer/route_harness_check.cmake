# Runs the route harness over a short request sequence and checks its
# printed answers: the page, the inputs document, a route failure and the
# replay token check, in the order sent.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(WRITE "${WORK_DIR}/requests.txt"
"# method uri [body file]
GET viewer://app/
POST /inputs
GET /no-such-asset
POST /replay/read/0 ${WORK_DIR}/requests.txt
")
execute_process(
  COMMAND "${HARNESS}" --library "${WORK_DIR}/Plorimeth Replay/Library" --input "${WORK_DIR}/a.rcrd"
          --verify --test-stage save "${WORK_DIR}/requests.txt"
  OUTPUT_VARIABLE output
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "route-harness failed (${result}):\n${output}")
endif()

set(expected
  "=== GET viewer://app/\nstatus: 200\nCache-Control: no-store\nContent-Type: text/html\nX-Content-Type-Options: nosniff\n"
  "=== POST /inputs\nstatus: 200\n"
  "{\"names\":[\"a.rcrd\"],\"testStage\":\"save\",\"verify\":true}"
  "=== GET /no-such-asset\nstatus: 400\nCache-Control: no-store\nContent-Type: text/plain\nX-Content-Type-Options: nosniff\nbody-length: 16\n\nUnknown resource\n"
  "=== POST /replay/read/0\nstatus: 400\n"
  "No recording is open.")
set(position 0)
foreach(piece IN LISTS expected)
  string(SUBSTRING "${output}" ${position} -1 rest)
  string(FIND "${rest}" "${piece}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "route-harness output lacks, in order:\n${piece}\n--- output ---\n${output}")
  endif()
  string(LENGTH "${piece}" piece_length)
  math(EXPR position "${position} + ${found} + ${piece_length}")
endforeach()
