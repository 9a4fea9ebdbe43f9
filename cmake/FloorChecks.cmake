# Each floor's library linked whole against the floors below, with nothing left undefined: a
# test program pulls in only the objects its tests need, and a higher floor's objects would
# otherwise satisfy an upward call. The check libraries are built by the floor_links test.
set(KOR_FLOORS kor_platform kor_weightsfile kor_facade kor_core kor_data kor_training kor_inspect
  kor_summary kor_workbench kor_monitor kor_viewer3d kor_shell korconverter_core)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/floor_links/empty.cpp CONTENT "// The floor's objects are the whole library.\n")
set(_kor_floor_checks)
foreach(floor IN LISTS KOR_FLOORS)
  add_library(${floor}_whole SHARED EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/floor_links/empty.cpp)
  target_link_libraries(${floor}_whole PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${floor}>")
  target_link_options(${floor}_whole PRIVATE -Wl,--no-undefined)
  set_target_properties(${floor}_whole PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/floor_links
    UNITY_BUILD OFF)
  list(APPEND _kor_floor_checks ${floor}_whole)
endforeach()
add_custom_target(kor_floor_links)
add_dependencies(kor_floor_links ${_kor_floor_checks})
if(KOR_TESTS)
  add_test(NAME floor_links COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target kor_floor_links)
  set_tests_properties(floor_links PROPERTIES TIMEOUT 900)
  # No include runs upward between the floors (they share one include root).
  add_test(NAME layer_check COMMAND ${CMAKE_SOURCE_DIR}/scripts/layer-check WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  # No workbench engine file reaches a Qt Widgets header through its includes, but those
  # scripts/widget-reach.list names as still on the window; and the check itself, on its fixture.
  get_target_property(_kor_widget_headers Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
  list(FILTER _kor_widget_headers INCLUDE REGEX "/QtWidgets$")
  add_test(NAME widget_reach COMMAND ${CMAKE_SOURCE_DIR}/scripts/widget-reach --widgets ${_kor_widget_headers}
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  # Every build ./run and the README make compiles only what this build compiles too.
  add_test(NAME build_configurations COMMAND ${CMAKE_SOURCE_DIR}/scripts/build-config-check ${CMAKE_BINARY_DIR}
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(build_configurations PROPERTIES TIMEOUT 900)
  add_test(NAME widget_reach_self_test COMMAND ${CMAKE_SOURCE_DIR}/scripts/widget-reach --self-test
           --widgets ${_kor_widget_headers} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
endif()

# An engine test program that reaches a widget does not build: not by a widget header's short
# name (not on its include path), nor by its full path (Qt Widgets is not on its link line).
if(KOR_TESTS AND TARGET kor_workbench_engines)
  foreach(probe header link)
    add_executable(kor_engine_probe_${probe} EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/cmake/EngineWidgetProbe.cpp)
    target_link_libraries(kor_engine_probe_${probe} PRIVATE kor_workbench_engines kor_engine_test_main GTest::gtest)
    set_target_properties(kor_engine_probe_${probe} PROPERTIES UNITY_BUILD OFF
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/floor_links)
  endforeach()
  target_compile_definitions(kor_engine_probe_header PRIVATE KOR_PROBE_HEADER)
  add_test(NAME engine_tests_refuse_widgets_header COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
    -DTARGET=kor_engine_probe_header "-DEXPECT=QPushButton: No such file" -P ${CMAKE_SOURCE_DIR}/cmake/ExpectBuildFailure.cmake)
  add_test(NAME engine_tests_refuse_widgets_link COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
    -DTARGET=kor_engine_probe_link "-DEXPECT=undefined reference to[^\n]*QWidget" -P ${CMAKE_SOURCE_DIR}/cmake/ExpectBuildFailure.cmake)
  set_tests_properties(engine_tests_refuse_widgets_header engine_tests_refuse_widgets_link PROPERTIES TIMEOUT 900)
endif()
