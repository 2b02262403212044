# The Windows build (MinGW-w64, see cmake/mingw-w64.cmake), after src/: the hook
# library, the Win32 windows and morvane-gui.exe (cmake/winedit.cmake,
# cmake/winui.cmake), the unit tests and the Windows tests. The layers and the
# command line (morvane.exe) come from src/CMakeLists.txt. Tests run under
# Wine, each test program once as a whole, as Wine takes seconds to start a process.

# The hook library's interface, for the program that loads it.
add_library(mrv_hook_api INTERFACE)
target_include_directories(mrv_hook_api INTERFACE ${PROJECT_SOURCE_DIR}/hook)

# The recording hook library beside morvane.exe. Only sethook and killhook are
# exported (mrv_hook.def).
add_library(mrv_hook SHARED hook/mrv_hook.h hook/win/mrv_hook_win.cpp hook/win/mrv_hook.def)
target_include_directories(mrv_hook PRIVATE ${PROJECT_SOURCE_DIR}/hook)
target_compile_definitions(mrv_hook PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
target_compile_options(mrv_hook PRIVATE ${MORVANE_WARNINGS})
target_link_libraries(mrv_hook PRIVATE user32)
set_target_properties(mrv_hook PROPERTIES PREFIX "" OUTPUT_NAME mrv_hook)

# GoogleTest from Debian's sources, built with this compiler.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

include(${PROJECT_SOURCE_DIR}/cmake/winedit.cmake)
include(${PROJECT_SOURCE_DIR}/cmake/winui.cmake)

add_library(morvane_testdoubles STATIC tests/support/ManualLoop.cpp)
morvane_layer(morvane_testdoubles core)
target_include_directories(morvane_testdoubles PUBLIC ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(morvane_testdoubles PUBLIC morvane_core)

# The unit tests that need neither Qt nor X11, the editor's among them.
include(${PROJECT_SOURCE_DIR}/tests/unit.cmake)
add_executable(morvane_unit_tests ${MORVANE_UNIT_TEST_SOURCES} ${MORVANE_EDITOR_UNIT_TEST_SOURCES})
morvane_layer(morvane_unit_tests app)
target_link_libraries(morvane_unit_tests PRIVATE morvane_ui morvane_recorder morvane_editor morvane_scheduler
                      morvane_appconfig morvane_hotkeys morvane_desktop morvane_fake morvane_testdoubles gtest gtest_main)
target_compile_definitions(morvane_unit_tests PRIVATE MORVANE_EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")
# Five rounds in one process (one Wine start): a lost wake-up in the worker's
# hand-over shows as a hang or a failure in some round.
add_test(NAME win_unit COMMAND morvane_unit_tests --gtest_repeat=5 --gtest_brief=1)
set_tests_properties(win_unit PROPERTIES LABELS unit TIMEOUT 300)

# The backend's own checks that need no display, and those of the Win32
# windows' loop and update check.
add_executable(morvane_win_tests tests/win/WinBackendTest.cpp tests/win/WinUiTest.cpp)
morvane_layer(morvane_win_tests winapp)
target_compile_definitions(morvane_win_tests PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
target_link_libraries(morvane_win_tests PRIVATE morvane_winmain morvane_win gtest gtest_main)
add_dependencies(morvane_win_tests mrv_hook)
add_test(NAME win_backend COMMAND morvane_win_tests)
set_tests_properties(win_backend PROPERTIES LABELS unit TIMEOUT 300)

# A window of our own that logs what it receives and paints a known colour,
# and a program that sends input with SendInput (for recording).
add_executable(mrv_testwin tests/win/testwin.cpp)
target_compile_definitions(mrv_testwin PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
target_compile_options(mrv_testwin PRIVATE ${MORVANE_WARNINGS})
target_link_libraries(mrv_testwin PRIVATE user32 gdi32)
add_executable(mrv_sendinput tests/win/sendinput.cpp)
target_compile_definitions(mrv_sendinput PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
target_compile_options(mrv_sendinput PRIVATE ${MORVANE_WARNINGS})
target_link_libraries(mrv_sendinput PRIVATE user32)

# The backend and the hook library against the test window on a real X display
# (Xvfb), under a Wine prefix and server of their own.
add_executable(morvane_win_desktop_tests tests/win/WinDesktopTest.cpp)
morvane_layer(morvane_win_desktop_tests app)
target_compile_definitions(morvane_win_desktop_tests PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
target_link_libraries(morvane_win_desktop_tests PRIVATE morvane_win gtest user32)
add_dependencies(morvane_win_desktop_tests mrv_testwin mrv_hook)
add_test(NAME win_desktop
         COMMAND xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
                 bash ${PROJECT_SOURCE_DIR}/tests/win/desktop.sh
                 $<TARGET_FILE:morvane_win_desktop_tests>)
set_tests_properties(win_desktop PROPERTIES LABELS x11 TIMEOUT 300 RESOURCE_LOCK xserver)

# The real morvane.exe under Wine on Xvfb: playing into the test window, in
# window mode, the pixel commands, and recording input from mrv_sendinput.
add_test(NAME win_player
         COMMAND xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
                 env BIN=$<TARGET_FILE_DIR:morvane>
                 bash ${PROJECT_SOURCE_DIR}/tests/win/player_e2e.sh)
set_tests_properties(win_player PROPERTIES LABELS e2e TIMEOUT 900 RESOURCE_LOCK xserver)

# The zip and the installer, after every program they hold.
include(${PROJECT_SOURCE_DIR}/cmake/wininstall.cmake)
