# morvane-gui.exe, the windows on Windows (included from cmake/windows.cmake):
# frmMain as a Win32 view of MainWindowLogic (src/winui/WinMainWindow), the
# engine's loop on its message loop (WinUiLoop), the tray icon (WinTray), the
# log window (WinLogWindow) and the update check over WinHTTP (WinUpdateCheck),
# over the editor, scheduler and settings windows of morvane_winedit. A GUI
# program (no console) with its icon, version and manifest; morvane.exe starts
# it when no command-line mode is asked for.
enable_language(RC)

add_library(morvane_winmain STATIC src/winui/WinUiLoop.cpp src/winui/WinTray.cpp src/winui/WinLogWindow.cpp
            src/winui/WinUpdateCheck.cpp src/winui/WinMainWindow.cpp)
morvane_layer(morvane_winmain winapp PUBLIC)
target_compile_definitions(morvane_winmain PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
target_link_libraries(morvane_winmain PUBLIC morvane_winedit morvane_ui morvane_recorder morvane_scheduler
                      morvane_appconfig morvane_hotkeys morvane_desktop
                      PRIVATE morvane_win winhttp comctl32 comdlg32 gdi32 user32 shell32)

add_executable(morvane-gui WIN32 src/winui/WinGuiMain.cpp src/winui/morvane-gui.rc)
morvane_layer(morvane-gui winapp)
target_compile_definitions(morvane-gui PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
target_link_options(morvane-gui PRIVATE -municode)
target_link_libraries(morvane-gui PRIVATE morvane_winmain morvane_win winmm comctl32 shell32)
set_source_files_properties(src/winui/morvane-gui.rc PROPERTIES
  COMPILE_DEFINITIONS "MORVANE_VERSION_MAJOR=${PROJECT_VERSION_MAJOR};MORVANE_VERSION_MINOR=${PROJECT_VERSION_MINOR}"
  OBJECT_DEPENDS "${PROJECT_SOURCE_DIR}/data/windows/morvane.ico;${PROJECT_SOURCE_DIR}/src/winui/morvane-gui.manifest")
target_include_directories(morvane-gui PRIVATE ${PROJECT_SOURCE_DIR}/data/windows)
add_dependencies(morvane morvane-gui)

# morvane-gui.exe under Wine on Xvfb, driven by mrv_uidriver as a user would:
# a script played into mrv_testwin, the stop hotkey, the companions, the tray
# (screenshots in bin/screenshots-gui).
add_test(NAME win_gui
         COMMAND xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
                 env BIN=$<TARGET_FILE_DIR:morvane-gui>
                 bash ${PROJECT_SOURCE_DIR}/tests/win/gui_e2e.sh)
set_tests_properties(win_gui PROPERTIES LABELS e2e TIMEOUT 600 RESOURCE_LOCK xserver)
