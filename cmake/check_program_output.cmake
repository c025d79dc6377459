# Runs PROGRAM under EMULATOR in WORKING_DIRECTORY and fails unless it ends with status 0
# and what it writes to standard output is the text of the file EXPECTED. A Windows
# program ends its lines with CR LF; they are compared as LF. What the program wrote is
# kept in ACTUAL, for a diff against EXPECTED when they differ.
execute_process(COMMAND ${EMULATOR} ${PROGRAM} WORKING_DIRECTORY ${WORKING_DIRECTORY}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\r\n" "\n" out "${out}")
file(WRITE ${ACTUAL} "${out}")
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${PROGRAM} ended with status '${status}'\n${out}${err}")
endif()
file(READ ${EXPECTED} expected)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "the output of ${PROGRAM} is not that of ${EXPECTED}; see: diff ${EXPECTED} ${ACTUAL}\n${out}${err}")
endif()
message(STATUS "the output is that of ${EXPECTED}")
