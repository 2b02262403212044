# The Win32 editor, scheduler and settings windows (frmEdit on RichEdit,
# frmScheduler on a list view, frmSet over config.ini): views over their logic
# in src/ui/, no Qt. The main window makes them through CreateEditWindow,
# CreateSchedulerWindow and CreateSettingsDialog.
add_library(morvane_winedit STATIC src/winui/WinEditKit.cpp src/winui/WinEditWindow.cpp src/winui/WinSchedulerWindow.cpp
                                   src/winui/WinSettingsDialog.cpp)
morvane_layer(morvane_winedit winui)
target_compile_definitions(morvane_winedit PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
target_link_libraries(morvane_winedit PUBLIC morvane_ui morvane_editor morvane_scheduler morvane_appconfig
                      PRIVATE morvane_win comctl32 comdlg32 gdi32 user32)

# Under Wine on Xvfb: a host that opens both windows over a logging fake of
# the program, and a driver that acts on them as a user would.
add_executable(mrv_winedit_host WIN32 tests/win/winedit_host.cpp)
morvane_layer(mrv_winedit_host winui)
target_compile_definitions(mrv_winedit_host PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
target_link_options(mrv_winedit_host PRIVATE -municode)
target_link_libraries(mrv_winedit_host PRIVATE morvane_winedit shell32)
add_executable(mrv_uidriver tests/win/uidriver.cpp)
target_compile_definitions(mrv_uidriver PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
target_compile_options(mrv_uidriver PRIVATE ${MORVANE_WARNINGS})
target_link_libraries(mrv_uidriver PRIVATE user32)
add_test(NAME win_windows
         COMMAND xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
                 env BIN=$<TARGET_FILE_DIR:mrv_winedit_host>
                 bash ${PROJECT_SOURCE_DIR}/tests/win/windows_e2e.sh)
set_tests_properties(win_windows PROPERTIES LABELS e2e TIMEOUT 600 RESOURCE_LOCK xserver)
