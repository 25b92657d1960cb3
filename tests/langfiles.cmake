# Run by ctest: the generator of the support text files (tools/langfiles/make_langfiles.py)
# remakes every file it writes byte for byte as support/ ships it. A shipped file edited
# by hand, or a generator edited without remaking the files, fails here, so the next run
# of the generator cannot quietly undo an edit.
# PYTHON, SOURCE (the source tree) and WORK (a folder of the build) come from the
# command line; each run makes its files in a folder of its own, as two copies of the
# suite may run at once.
string(RANDOM LENGTH 12 run)
set(made "${WORK}/langfiles-${run}")
execute_process(COMMAND "${PYTHON}" "${SOURCE}/tools/langfiles/make_langfiles.py" "${made}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE_RECURSE "${made}")
  message(FATAL_ERROR "the generator failed (${status})")
endif()
file(GLOB names RELATIVE "${made}" "${made}/*")
set(differing "")
foreach(name IN LISTS names)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${made}/${name}" "${SOURCE}/support/${name}"
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    list(APPEND differing "support/${name}")
  endif()
endforeach()
file(REMOVE_RECURSE "${made}")
if(NOT names)
  message(FATAL_ERROR "the generator wrote no file")
endif()
if(differing)
  list(JOIN differing ", " shown)
  message(FATAL_ERROR "not what the generator makes: ${shown}")
endif()
message(STATUS "the generator remakes ${names}")
