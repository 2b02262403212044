# The Win32 editor and scheduler windows (frmEdit on RichEdit, frmScheduler on
# a list view): views over their logic in src/ui/, no Qt. The main window
# makes them through CreateEditWindow and CreateSchedulerWindow.
add_library(morvane_winedit STATIC src/winui/WinEditKit.cpp src/winui/WinEditWindow.cpp src/winui/WinSchedulerWindow.cpp)
morvane_layer(morvane_winedit winui PUBLIC)
target_compile_definitions(morvane_winedit PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
target_link_libraries(morvane_winedit PUBLIC morvane_ui morvane_editor morvane_scheduler
                      PRIVATE morvane_win comctl32 comdlg32 gdi32 user32)
