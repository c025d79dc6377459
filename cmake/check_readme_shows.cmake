# Fails unless the Markdown file README shows the text of the file EXPECTED as an
# indented code block: every line of it, in order, indented by four spaces (blank lines
# stay blank).
file(READ ${EXPECTED} expected)
file(READ ${README} readme)
string(REGEX REPLACE "\n+$" "" block "${expected}")
# (A "^" would match again after every replacement: the first line is indented by hand.)
string(REGEX REPLACE "\n([^\n])" "\n    \\1" block "${block}")
set(block "    ${block}")
string(FIND "${readme}" "${block}\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${README} does not show the text of ${EXPECTED}, indented by four spaces:\n${block}")
endif()
message(STATUS "${README} shows the text of ${EXPECTED}")
