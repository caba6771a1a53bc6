# Runs the credits' generator on a bad notices file: it must fail, say EXPECTED, and write
# no header.
file(REMOVE "${OUT}")
execute_process(COMMAND ${CMAKE_COMMAND} -DNOTICES=${NOTICES} -DOUT=${OUT} -P ${SCRIPT}
                RESULT_VARIABLE rc ERROR_VARIABLE said OUTPUT_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "the generator accepted ${NOTICES}")
endif()
# CMake wraps its messages: compare with every run of spaces and line breaks as one space.
string(REGEX REPLACE "[ \t\r\n]+" " " flat "${said}")
string(FIND "${flat}" "${EXPECTED}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the generator did not say '${EXPECTED}'; it said:\n${said}")
endif()
if(EXISTS "${OUT}")
  message(FATAL_ERROR "the generator wrote ${OUT} from a bad table")
endif()
