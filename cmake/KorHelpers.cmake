# Sources of one folder (not its subfolders): every .cpp except tests and program entry points.
function(kor_folder_sources out dir)
  file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  list(FILTER found EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER found EXCLUDE REGEX "/main\\.cpp$")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# One test executable per folder, from its *_test.cpp files, run by CTest.
# kor_folder_tests(NAME LIBS lib... [QT] [SOURCES shared test sources...] [DEPENDS target...]);
# QT links the test main that creates a QApplication; DEPENDS are built before the tests run.
# The folder's *InMain_test.cpp files test its windows inside the real main window: they go
# into a second program, NAME with "_tests" replaced by "_inmain_tests", which links the top
# floor, so the folder's own program still links only its floor and those below.
# The folder's *Engine_test.cpp files test its engines without a window: they go into a third
# program, NAME with "_tests" replaced by "_engine_tests", whose main makes no QApplication and
# which neither compiles against nor links Qt Widgets (see kor_engine_library), so an engine test
# that reaches a widget does not build.
function(kor_folder_tests name)
  if(NOT KOR_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "QT" "" "LIBS;SOURCES;DEPENDS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  set(inmain ${tests})
  list(FILTER inmain INCLUDE REGEX "InMain_test\\.cpp$")
  list(FILTER tests EXCLUDE REGEX "InMain_test\\.cpp$")
  set(engine ${tests})
  list(FILTER engine INCLUDE REGEX "Engine_test\\.cpp$")
  list(FILTER tests EXCLUDE REGEX "Engine_test\\.cpp$")
  set(qt)
  if(ARG_QT)
    set(qt QT)
  endif()
  if(tests)
    kor_test_program(${name} "${tests};${ARG_SOURCES}" "${ARG_LIBS}" ${qt})
    if(ARG_DEPENDS)
      add_dependencies(${name} ${ARG_DEPENDS})
    endif()
  endif()
  if(inmain)
    # The folder's fixture sources (test files without tests of their own) serve both programs.
    set(support)
    foreach(file IN LISTS tests)
      file(STRINGS ${file} cases REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
      if(NOT cases)
        list(APPEND support ${file})
      endif()
    endforeach()
    string(REGEX REPLACE "_tests$" "_inmain_tests" inmain_name ${name})
    kor_test_program(${inmain_name} "${inmain};${support};${ARG_SOURCES}" "kor_shell;${ARG_LIBS}" QT)
    if(ARG_DEPENDS)
      add_dependencies(${inmain_name} ${ARG_DEPENDS})
    endif()
  endif()
  if(engine)
    string(REGEX REPLACE "_tests$" "_engine_tests" engine_name ${name})
    set(engine_libs)
    foreach(lib IN LISTS ARG_LIBS)
      kor_engine_library(shared ${lib})
      list(APPEND engine_libs ${shared})
    endforeach()
    kor_test_program(${engine_name} "${engine}" "${engine_libs}" ENGINE)
    if(ARG_DEPENDS)
      add_dependencies(${engine_name} ${ARG_DEPENDS})
    endif()
  endif()
endfunction()

# A floor and every floor below it as one shared library, FLOOR_engines, for the engine test
# programs. Linked to it, a program sees the floors' code but not what the floors link: Qt
# Widgets stays off its compile and its link line, and the linker refuses a widget symbol that
# only the library's own dependencies could give ("DSO missing from command line").
function(kor_engine_library out floor)
  set(shared ${floor}_engines)
  set(${out} ${shared} PARENT_SCOPE)
  if(TARGET ${shared})
    return()
  endif()
  # The floor's own static libraries and those below it, each taken whole, so that a test
  # reaches any of their functions, not only those the floor above happens to call.
  set(archives)
  set(todo ${floor})
  while(todo)
    list(POP_FRONT todo lib)
    if(NOT TARGET ${lib} OR lib IN_LIST archives)
      continue()
    endif()
    get_target_property(type ${lib} TYPE)
    get_target_property(imported ${lib} IMPORTED)
    if(NOT type STREQUAL "STATIC_LIBRARY" OR imported)
      continue()
    endif()
    list(APPEND archives ${lib})
    get_target_property(below ${lib} LINK_LIBRARIES)
    if(below)
      list(APPEND todo ${below})
    endif()
  endwhile()
  set(whole)
  foreach(lib IN LISTS archives)
    list(APPEND whole $<TARGET_FILE:${lib}>)
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/engine_libs/empty.cpp
       CONTENT "// The library's objects are the floors' own.\n")
  add_library(${shared} SHARED ${CMAKE_BINARY_DIR}/engine_libs/empty.cpp)
  # The archives again, as a normal dependency: they are built first, and what they link (Qt
  # Widgets among it) goes on this library's link line only.
  target_link_libraries(${shared} PRIVATE ${floor})
  target_link_options(${shared} PRIVATE -Wl,--whole-archive ${whole} -Wl,--no-whole-archive
                      -Wl,--no-undefined)
  set_target_properties(${shared} PROPERTIES UNITY_BUILD OFF
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/engine_libs)
  # What the floors' headers need to compile, Qt Widgets left out.
  target_include_directories(${shared} INTERFACE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${shared} INTERFACE Qt6::Core Qt6::Gui Qt6::Network Qt6::Sql PkgConfig::KOR_EXT)
endfunction()

function(kor_test_program name tests libs)
  cmake_parse_arguments(ARG "QT;ENGINE" "" "" ${ARGN})
  add_executable(${name} ${tests})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  if(ARG_ENGINE)
    target_link_libraries(${name} PRIVATE ${libs} kor_engine_test_main GTest::gtest GTest::gmock)
  elseif(ARG_QT)
    target_link_libraries(${name} PRIVATE ${libs} kor_test_main kor_qtest GTest::gtest GTest::gmock)
    kor_precompile(${name} WIDGETS GTEST)
  else()
    target_link_libraries(${name} PRIVATE ${libs} GTest::gtest_main GTest::gmock)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/scripts/own-databases ${name} $<TARGET_FILE:${name}>
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KOR_PROGRAM_DIR=${KOR_BIN_DIR};KOR_DEMOS_DIR=${KOR_DEMOS_DIR};KOR_TESTDATA=${CMAKE_SOURCE_DIR}/../shared/testdata;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/.ci/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1"
    TIMEOUT 900)
endfunction()

# Precompiled headers: the Qt and standard headers nearly every file includes, parsed once per
# target instead of once per file (most of a cold build's time otherwise).
option(KOR_PCH "Precompile the common Qt headers" ON)
set(KOR_PCH_HEADERS <algorithm> <cmath> <cstdint> <functional> <memory> <string> <vector>
    <QString> <QStringList> <QList> <QHash> <QVariant> <QFile> <QDir> <QFileInfo>)
set(KOR_PCH_WIDGET_HEADERS <QWidget> <QApplication> <QDialog> <QLabel> <QPushButton>
    <QLineEdit> <QCheckBox> <QComboBox> <QPainter> <QImage>)
# The test programs all share one header, precompiled once by a small program of their kind
# (an executable, so position-independence flags match): a precompiled header is about 200 MB
# in the sanitizer build, one per test program would fill a small disk.
function(kor_precompile target)
  if(NOT KOR_PCH)
    return()
  endif()
  cmake_parse_arguments(ARG "WIDGETS;GTEST" "" "" ${ARGN})
  if(ARG_WIDGETS AND ARG_GTEST)
    if(NOT TARGET kor_test_pch)
      add_executable(kor_test_pch ${CMAKE_SOURCE_DIR}/cmake/TestPch.cpp)
      target_link_libraries(kor_test_pch PRIVATE Qt6::Widgets kor_qtest GTest::gtest GTest::gmock)
      target_precompile_headers(kor_test_pch PRIVATE ${KOR_PCH_HEADERS} ${KOR_PCH_WIDGET_HEADERS}
                                <gtest/gtest.h>)
    endif()
    target_precompile_headers(${target} REUSE_FROM kor_test_pch)
    return()
  endif()
  set(headers ${KOR_PCH_HEADERS})
  if(ARG_WIDGETS)
    list(APPEND headers ${KOR_PCH_WIDGET_HEADERS})
  endif()
  if(ARG_GTEST)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# Sources compiled on their own in a unity build: weak default definitions, and files whose
# file-local names would collide with a neighbour's. Paths from the source root.
function(kor_unity_separate)
  set(dirs ${CMAKE_SOURCE_DIR})
  set(todo ${CMAKE_SOURCE_DIR})
  while(todo)
    list(POP_FRONT todo dir)
    get_property(subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subs})
    list(APPEND todo ${subs})
  endwhile()
  list(TRANSFORM ARGN PREPEND ${CMAKE_SOURCE_DIR}/)
  set_source_files_properties(${ARGN} DIRECTORY ${dirs} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# The text-fit and screen-fit tests of a window test program, run again on an X server of
# their own (scripts/on-xvfb) at a small screen and at Xvfb's default size, as NAME_xvfb_1024x768
# and NAME_xvfb_default. FILTER is a gtest filter choosing those tests.
function(kor_display_tests name filter)
  if(NOT KOR_TESTS OR NOT TARGET ${name})
    return()
  endif()
  foreach(screen 1024x768 default)
    add_test(NAME ${name}_xvfb_${screen}
             COMMAND ${CMAKE_SOURCE_DIR}/scripts/on-xvfb ${screen} $<TARGET_FILE:${name}> --gtest_filter=${filter}
             WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    # The entry's own platform wins over a QT_QPA_PLATFORM that ./test sets for every test.
    set_tests_properties(${name}_xvfb_${screen} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=xcb;KOR_TEST_PLATFORM=xcb;KOR_PROGRAM_DIR=${KOR_BIN_DIR};KOR_DEMOS_DIR=${KOR_DEMOS_DIR};KOR_TESTDATA=${CMAKE_SOURCE_DIR}/../shared/testdata;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/.ci/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1"
      TIMEOUT 900)
  endforeach()
endfunction()
