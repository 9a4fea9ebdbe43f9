# The demos as committed, for the tests and the program folder: the main job retrains the models
# in demos/ in place, and a user may work there, so nothing else reads that folder.
set(KOR_DEMOS_DIR ${CMAKE_BINARY_DIR}/pristine/demos)
file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/pristine)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/pristine)
find_package(Git QUIET)
set(_kor_demos_from_git FALSE)
if(GIT_FOUND AND EXISTS ${CMAKE_SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} archive --format=tar HEAD demos
                  OUTPUT_FILE ${CMAKE_BINARY_DIR}/pristine/demos.tar RESULT_VARIABLE _kor_rc ERROR_QUIET)
  if(_kor_rc EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf demos.tar
                    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/pristine RESULT_VARIABLE _kor_rc)
    file(REMOVE ${CMAKE_BINARY_DIR}/pristine/demos.tar)
    if(_kor_rc EQUAL 0 AND EXISTS ${KOR_DEMOS_DIR})
      set(_kor_demos_from_git TRUE)
    endif()
  endif()
endif()
if(NOT _kor_demos_from_git)
  # Not a checkout (a source archive): the files as they stand are the shipped ones.
  file(COPY ${CMAKE_SOURCE_DIR}/demos DESTINATION ${CMAKE_BINARY_DIR}/pristine)
endif()
