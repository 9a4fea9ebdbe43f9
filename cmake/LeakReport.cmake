# Runs the deliberate leaks of platform/testing/LeakInSlot.cpp (cmake -DPROGRAM=... -P
# LeakReport.cmake) with LSAN_OPTIONS as CTest sets it: passes when LeakSanitizer reports
# every one of them.
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(report "${out}${err}")
set(missing)
foreach(where leakInClickedSlot leakInTimerLambda leakInPaintEvent)
  string(FIND "${report}" "${where}" at)
  if(at EQUAL -1)
    list(APPEND missing ${where})
  endif()
endforeach()
if(status EQUAL 0 OR missing)
  message(FATAL_ERROR "LeakSanitizer did not report the leak in: ${missing} (exit status ${status})\n${report}")
endif()
message(STATUS "each deliberate leak was reported")
