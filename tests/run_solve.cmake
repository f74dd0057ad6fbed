# Solves one level and compares the plan the solver writes with the level's
# solution in tests/solutions, which make test plays in the game: a level or
# rules edit that changes the par shows here, and the solution is written again
# with `goblin-floor --solve NAME --script tests/solutions/NAME.gfs`.
get_filename_component(dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
execute_process(COMMAND "${GAME}" --solve "${LEVEL}" --script "${OUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${LEVEL}: the solver exited with status ${status}")
endif()
file(READ "${OUT}" got)
file(READ "${SOLUTION}" want)
if(NOT got STREQUAL want)
  message(FATAL_ERROR "${LEVEL}: the solver's plan differs from ${SOLUTION}; "
                      "write it again with: goblin-floor --solve ${LEVEL} --script ${SOLUTION}")
endif()
