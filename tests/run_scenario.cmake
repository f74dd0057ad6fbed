# Plays one scenario as a player starting out: from an empty save folder, or
# from the saved progress the scenario keeps next to itself (NAME.progress.json
# beside NAME.gfs, copied in as the progress file). The test passes when the
# program exits 0.
file(REMOVE_RECURSE "${SAVES}")
file(MAKE_DIRECTORY "${SAVES}")
if(EXISTS "${PROGRESS}")
  file(COPY_FILE "${PROGRESS}" "${SAVES}/progress.json")
endif()
execute_process(COMMAND "${GAME}" --headless --script "${SCRIPT}" --save-dir "${SAVES}" --scenes-dir "${FIXTURES}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCRIPT}: the program exited with status ${status}")
endif()
