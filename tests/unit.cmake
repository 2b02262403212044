# The unit tests that need neither Qt nor X11: one list for the Linux build
# (tests/CMakeLists.txt, tests/editor.cmake) and the Windows build
# (cmake/windows.cmake), each file with its full path.
set(MORVANE_UNIT_TEST_SOURCES
  unit/TestSupport.cpp
  unit/ValuesTest.cpp
  unit/ExecuteLineTest.cpp
  unit/RunControlTest.cpp
  unit/InputTest.cpp
  unit/PixelTest.cpp
  unit/LogTest.cpp
  unit/WindowModeTest.cpp
  unit/ScriptFileTest.cpp
  unit/IniFileTest.cpp
  unit/BadInputTest.cpp
  unit/PlatformTablesTest.cpp
  unit/RecorderTest.cpp
  unit/WinCodesTest.cpp
  unit/ReleaseOnStopTest.cpp
  unit/SchedulerTest.cpp
  unit/SchedulerFileTest.cpp
  unit/InputLimitsTest.cpp
  unit/CheckerTest.cpp
  unit/SafeSaveTest.cpp
  unit/StopCompletionTest.cpp
  unit/MainWindowLogicTest.cpp
  unit/SettingsDialogLogicTest.cpp
  unit/SchedulerWindowLogicTest.cpp
  unit/EditWindowLogicTest.cpp
)
# The editor's rules without Qt (src/editor), a test program of their own on Linux.
set(MORVANE_EDITOR_UNIT_TEST_SOURCES
  unit/ScriptTokenizerTest.cpp
  unit/ScriptTemplatesTest.cpp
  unit/EditHistoryTest.cpp
)
list(TRANSFORM MORVANE_UNIT_TEST_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
list(TRANSFORM MORVANE_EDITOR_UNIT_TEST_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
