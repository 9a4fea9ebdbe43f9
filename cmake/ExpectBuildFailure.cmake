# cmake -DBUILD_DIR=... -DTARGET=... -DEXPECT=regex -P ExpectBuildFailure.cmake
# Passes when building TARGET fails with output matching EXPECT (the reason it must fail).
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "${TARGET} was built, and it must not be:\n${out}")
endif()
if(NOT out MATCHES "${EXPECT}")
  message(FATAL_ERROR "${TARGET} failed to build, but not for the reason expected (${EXPECT}):\n${out}")
endif()
message(STATUS "${TARGET} failed to build, as it must")
