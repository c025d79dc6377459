# Runs PROGRAM under EMULATOR and succeeds only when it died the way it should: by
# default of an access violation. Wine ends a process killed by an unhandled exception
# with the exception's code as its exit code, of which the shell sees the low byte:
# 0xC0000005 gives 5. A program that could not start ends with 1 or 126, and one that
# returned normally with its own code.
#
# STATUS names another exit status to expect (abort() ends with 3), and ERROR_MATCHES
# a regular expression its error output must match.
if(NOT DEFINED STATUS)
  set(STATUS 5)
endif()
execute_process(COMMAND ${EMULATOR} ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "${STATUS}")
  message(FATAL_ERROR "expected the exit status ${STATUS}, got '${status}'\n${out}${err}")
endif()
if(DEFINED ERROR_MATCHES AND NOT err MATCHES "${ERROR_MATCHES}")
  message(FATAL_ERROR "the error output does not match '${ERROR_MATCHES}':\n${err}")
endif()
message(STATUS "ended as expected: ${err}")
