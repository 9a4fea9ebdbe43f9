# `cmake --install` puts the program folder (both programs, the reader, both libraries, tips,
# help, demos and the converter's cursor) under <prefix>/lib/korvalen, with the launchers
# korvalen and korvalendk in <prefix>/bin, a desktop entry for each, an icon and the MIME types
# of the model, selections and batch files. The installed folder
# may be read-only: the run-time files then go to each user's own data folder.
include(GNUInstallDirs)
set(KOR_INSTALL_FOLDER ${CMAKE_INSTALL_LIBDIR}/korvalen)
install(TARGETS Korvalen KorvalenDK KorvalenReader korLog korSVM
  RUNTIME DESTINATION ${KOR_INSTALL_FOLDER}
  LIBRARY DESTINATION ${KOR_INSTALL_FOLDER})
install(FILES ${CMAKE_SOURCE_DIR}/shell/tips.txt ${CMAKE_SOURCE_DIR}/converter/resources/h_point.cur
  DESTINATION ${KOR_INSTALL_FOLDER})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/help DESTINATION ${KOR_INSTALL_FOLDER})
# The demos as committed, never a folder the main job has retrained in place.
install(DIRECTORY ${KOR_DEMOS_DIR} DESTINATION ${KOR_INSTALL_FOLDER} PATTERN make_demos.py EXCLUDE)
# The launchers are links: the programs find their folder through /proc/self/exe.
file(RELATIVE_PATH _kor_from_bin /${CMAKE_INSTALL_BINDIR} /${KOR_INSTALL_FOLDER})
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${bin}\")
  file(CREATE_LINK \"${_kor_from_bin}/Korvalen\" \"\${bin}/korvalen\" SYMBOLIC)
  file(CREATE_LINK \"${_kor_from_bin}/KorvalenDK\" \"\${bin}/korvalendk\" SYMBOLIC)
  message(STATUS \"Installing: \${bin}/korvalen, \${bin}/korvalendk\")")
install(FILES ${CMAKE_SOURCE_DIR}/shell/korvalen.desktop ${CMAKE_SOURCE_DIR}/converter/resources/korvalendk.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/shell/korvalen.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The windows' icon where no icon theme has it.
install(FILES ${CMAKE_SOURCE_DIR}/shell/korvalen.svg DESTINATION ${KOR_INSTALL_FOLDER})
# The model, selections and batch files as types of their own, so a file manager offers the
# programs for them; the desktop's caches are brought up to date where the tools are.
install(FILES ${CMAKE_SOURCE_DIR}/shell/korvalen-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME korvalen.xml)
install(CODE "
  set(share \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
  find_program(KOR_UPDATE_MIME update-mime-database)
  find_program(KOR_UPDATE_DESKTOP update-desktop-database)
  if(KOR_UPDATE_MIME)
    execute_process(COMMAND \${KOR_UPDATE_MIME} \"\${share}/mime\" OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(KOR_UPDATE_DESKTOP)
    execute_process(COMMAND \${KOR_UPDATE_DESKTOP} \"\${share}/applications\" OUTPUT_QUIET ERROR_QUIET)
  endif()")

if(KOR_TESTS)
  # Installs this build into a temporary prefix and runs the installed workbench's batch job
  # from there, its folder read-only.
  add_test(NAME install_check COMMAND ${CMAKE_SOURCE_DIR}/scripts/install-check ${CMAKE_BINARY_DIR})
  set_tests_properties(install_check PROPERTIES TIMEOUT 900
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/.ci/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1")
endif()
