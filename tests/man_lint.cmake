# Fails when mandoc reports anything about the manual page PAGE in the
# folder DIR (run there, so that the pages' references to each other are
# found).
execute_process(COMMAND ${MANDOC} -T lint ${PAGE} WORKING_DIRECTORY ${DIR}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  message(FATAL_ERROR "mandoc -T lint ${PAGE}:\n${out}${err}")
endif()
