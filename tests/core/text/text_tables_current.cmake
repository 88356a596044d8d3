# Runs the table generator into a fresh folder and compares what it writes
# with the committed tables: a table the host's ICU or iconv would now write
# differently is stale.
#   cmake -DGENERATOR=... -DCOMMITTED=... -DFRESH=... -P text_tables_current.cmake
file(REMOVE_RECURSE ${FRESH})
file(MAKE_DIRECTORY ${FRESH})
execute_process(COMMAND ${GENERATOR} ${FRESH} RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the table generator failed (${status})")
endif()
file(GLOB fresh RELATIVE ${FRESH} ${FRESH}/*)
file(GLOB committed RELATIVE ${COMMITTED} ${COMMITTED}/*)
set(stale "")
foreach(name IN LISTS fresh committed)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${FRESH}/${name} ${COMMITTED}/${name}
                  RESULT_VARIABLE differs OUTPUT_QUIET ERROR_QUIET)
  if(NOT differs EQUAL 0)
    list(APPEND stale ${name})
  endif()
endforeach()
list(REMOVE_DUPLICATES stale)
if(stale)
  message(FATAL_ERROR "stale in ${COMMITTED}: ${stale}; `make tables` writes them anew")
endif()
file(REMOVE_RECURSE ${FRESH})
