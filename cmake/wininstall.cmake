# The Windows distribution: one flat folder with both programs, the hook
# library, the sounds, the help and the examples. The program keeps config.ini,
# log.txt and screens\ beside itself, so the folder is all there is.
#   the zip:        cpack -G ZIP (in the build folder)
#   the installer:  target morvane_setup, built with all when makensis is found
install(TARGETS morvane RUNTIME DESTINATION .)
if(TARGET morvane-gui)
  install(TARGETS morvane-gui RUNTIME DESTINATION .)
endif()
install(TARGETS mrv_hook RUNTIME DESTINATION .)
install(FILES sound/play.wav sound/stop.wav sound/record.wav sound/beep.wav DESTINATION sound)
install(FILES help/help.html DESTINATION .)
install(DIRECTORY examples/ DESTINATION examples FILES_MATCHING PATTERN "*.mvs")

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VENDOR Morvane)
set(CPACK_PACKAGE_FILE_NAME morvane-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

# The installer, made by makensis from a stripped install into stage/. Its
# script is data/windows/morvane.nsi.
find_program(MAKENSIS makensis)
if(MAKENSIS AND TARGET morvane-gui)
  set(stage ${CMAKE_BINARY_DIR}/stage)
  set(setup ${CMAKE_BINARY_DIR}/morvane-${PROJECT_VERSION}-setup.exe)
  set(icon_define "")
  if(EXISTS ${PROJECT_SOURCE_DIR}/data/windows/morvane.ico)
    set(icon_define -DICON=${PROJECT_SOURCE_DIR}/data/windows/morvane.ico)
  endif()
  file(GLOB shipped_examples ${PROJECT_SOURCE_DIR}/examples/*.mvs)
  add_custom_command(
    OUTPUT ${setup}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${stage} --strip
    COMMAND ${MAKENSIS} -V2 -NOCD -DSTAGE=${stage} -DVERSION=${PROJECT_VERSION} -DOUTFILE=${setup}
            ${icon_define} ${PROJECT_SOURCE_DIR}/data/windows/morvane.nsi
    DEPENDS morvane morvane-gui mrv_hook ${PROJECT_SOURCE_DIR}/data/windows/morvane.nsi
            ${PROJECT_SOURCE_DIR}/help/help.html ${shipped_examples}
    COMMENT "Making the installer ${setup}"
    VERBATIM)
  add_custom_target(morvane_setup ALL DEPENDS ${setup})

  # Under Wine on Xvfb: installed silently, the .mvs association opening a
  # script in the windows, and both ways of uninstalling.
  add_test(NAME win_install
           COMMAND xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
                   env BIN=${CMAKE_BINARY_DIR} SETUP=${setup} DRIVER=$<TARGET_FILE:mrv_uidriver>
                   bash ${PROJECT_SOURCE_DIR}/tests/win/install_e2e.sh)
  set_tests_properties(win_install PROPERTIES LABELS e2e TIMEOUT 600 RESOURCE_LOCK xserver)
endif()
