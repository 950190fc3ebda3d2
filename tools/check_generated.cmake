# Runs GENERATOR and fails unless its output is the file EXPECTED, byte for byte.
#   cmake -DGENERATOR=prog -DEXPECTED=file -P check_generated.cmake
execute_process(COMMAND ${GENERATOR} OUTPUT_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed: ${status}")
endif()
file(READ ${EXPECTED} expected)
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "${EXPECTED} is not what ${GENERATOR} writes now: regenerate it with\n"
                      "  ${GENERATOR} > ${EXPECTED}")
endif()
