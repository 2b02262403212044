# The Windows build (MinGW-w64, see cmake/mingw-w64.cmake): the Qt-free core,
# the recording fake, the Windows desktop backend, the hook library, the unit
# tests and the test programs. The windows need Qt for Windows and are not
# built here. Tests run under Wine, each test program once as a whole.

find_package(Threads REQUIRED)
enable_testing()

# The core: engine, commands, recorder, script files and settings.
add_library(morvane_core STATIC
  src/platform/KeyCodes.cpp
  src/platform/Cp1251.cpp
  src/engine/ManualLoop.cpp
  src/engine/StdLoop.cpp
  src/engine/Values.cpp
  src/engine/WakeSignal.cpp
  src/engine/Worker.cpp
  src/engine/Engine.cpp
  src/engine/Dispatcher.cpp
  src/commands/Input.cpp
  src/commands/WindowMode.cpp
  src/commands/Snapshot.cpp
  src/commands/Bitmap.cpp
  src/commands/Log.cpp
  src/editor/ScriptFile.cpp
  src/recorder/Recorder.cpp
  src/app/IniFile.cpp
  src/app/AppSettings.cpp
)
target_include_directories(morvane_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_options(morvane_core PRIVATE ${MORVANE_WARNINGS})
target_link_libraries(morvane_core PUBLIC Threads::Threads)
set_source_files_properties(src/commands/Snapshot.cpp PROPERTIES COMPILE_OPTIONS "-O3")

add_library(morvane_fake STATIC src/platform/fake/FakePlatform.cpp)
target_link_libraries(morvane_fake PUBLIC morvane_core)
target_compile_options(morvane_fake PRIVATE ${MORVANE_WARNINGS})

# The Windows desktop: user32, gdi32 and winmm. Only these sources include <windows.h>.
add_library(morvane_win STATIC
  src/platform/win/WinText.cpp
  src/platform/win/WinInput.cpp
  src/platform/win/WinWindows.cpp
  src/platform/win/WinCapture.cpp
  src/platform/win/WinSystem.cpp
  src/platform/win/WinHookLoader.cpp
  src/platform/win/WinPlatform.cpp
)
target_link_libraries(morvane_win PUBLIC morvane_core PRIVATE user32 gdi32 winmm shell32)
target_compile_definitions(morvane_win PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
target_compile_options(morvane_win PRIVATE ${MORVANE_WARNINGS})

# The recording hook library. Only sethook and killhook are exported (mrv_hook.def).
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

set(MORVANE_WIN_UNIT_TESTS
  tests/unit/TestSupport.cpp
  tests/unit/ValuesTest.cpp
  tests/unit/DispatcherTest.cpp
  tests/unit/RunControlTest.cpp
  tests/unit/InputTest.cpp
  tests/unit/PixelTest.cpp
  tests/unit/LogTest.cpp
  tests/unit/WindowModeTest.cpp
  tests/unit/ScriptFileTest.cpp
  tests/unit/IniFileTest.cpp
  tests/unit/BadInputTest.cpp
  tests/unit/PlatformTablesTest.cpp
  tests/unit/RecorderTest.cpp
)
add_executable(morvane_unit_tests ${MORVANE_WIN_UNIT_TESTS})
target_link_libraries(morvane_unit_tests PRIVATE morvane_core morvane_fake gtest gtest_main)
target_compile_options(morvane_unit_tests PRIVATE ${MORVANE_WARNINGS})
# One Wine start for the whole program: Wine takes seconds to start a process.
add_test(NAME win_unit COMMAND morvane_unit_tests)
set_tests_properties(win_unit PROPERTIES LABELS unit TIMEOUT 300)

# The backend's own checks that need no display.
add_executable(morvane_win_tests tests/win/WinBackendTest.cpp)
target_link_libraries(morvane_win_tests PRIVATE morvane_win gtest gtest_main)
target_compile_options(morvane_win_tests PRIVATE ${MORVANE_WARNINGS})
add_dependencies(morvane_win_tests mrv_hook)
add_test(NAME win_backend COMMAND morvane_win_tests)
set_tests_properties(win_backend PROPERTIES LABELS unit TIMEOUT 300)

# A window of our own that logs what it receives and paints a known colour.
add_executable(mrv_testwin tests/win/testwin.cpp)
target_compile_definitions(mrv_testwin PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
target_compile_options(mrv_testwin PRIVATE ${MORVANE_WARNINGS})
target_link_libraries(mrv_testwin PRIVATE user32 gdi32)

# The backend and the hook library against the test window on a real X display
# (Xvfb), under a Wine prefix and server of their own.
add_executable(morvane_win_desktop_tests tests/win/WinDesktopTest.cpp)
target_link_libraries(morvane_win_desktop_tests PRIVATE morvane_win gtest)
target_compile_options(morvane_win_desktop_tests PRIVATE ${MORVANE_WARNINGS})
target_compile_definitions(morvane_win_desktop_tests PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
target_link_libraries(morvane_win_desktop_tests PRIVATE user32)
add_dependencies(morvane_win_desktop_tests mrv_testwin mrv_hook)
add_test(NAME win_desktop
         COMMAND xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
                 bash ${PROJECT_SOURCE_DIR}/tests/win/desktop.sh
                 $<TARGET_FILE:morvane_win_desktop_tests>)
set_tests_properties(win_desktop PROPERTIES LABELS x11 TIMEOUT 300 RESOURCE_LOCK xserver)
