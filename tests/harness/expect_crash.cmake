# Runs PROGRAM under EMULATOR and succeeds only when it died of an access violation.
# Wine ends a process killed by an unhandled exception with the exception's code as its
# exit code, of which the shell sees the low byte: 0xC0000005 gives 5. A program that
# could not start ends with 1 or 126, and one that returned normally with its own code.
execute_process(COMMAND ${EMULATOR} ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "5")
  message(FATAL_ERROR "expected the exit status of an access violation (5), got '${status}'\n${out}${err}")
endif()
message(STATUS "crashed as expected: ${err}")
