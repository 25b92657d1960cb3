# Run after a test program is built: writes one ctest entry per test function of
# PROGRAM into OUTPUT, each named NAME.function and running that function alone.
# EXTRA_ENV, when set, is one more VAR=value for the entries' environment.
execute_process(COMMAND ${PROGRAM} -functions
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} -functions failed (${status})")
endif()
string(REGEX MATCHALL "[A-Za-z_][A-Za-z_0-9]*\\(\\)" functions "${listing}")
if(NOT functions)
  message(FATAL_ERROR "${PROGRAM} lists no test function")
endif()
set(environment "QT_QPA_PLATFORM=offscreen")
if(EXTRA_ENV)
  string(APPEND environment ";${EXTRA_ENV}")
endif()
set(entries "")
foreach(function IN LISTS functions)
  string(REPLACE "()" "" function "${function}")
  string(APPEND entries
    "add_test(\"${NAME}.${function}\" \"${PROGRAM}\" \"${function}\")\n"
    "set_tests_properties(\"${NAME}.${function}\" PROPERTIES ENVIRONMENT \"${environment}\" TIMEOUT 300)\n")
endforeach()
file(WRITE "${OUTPUT}" "${entries}")
