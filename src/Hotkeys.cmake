# Global hotkeys, kept apart from the other targets.
#   morvane_hotkeys       key names to codes, the composition from the settings,
#                         the handler of a press, and the keys and buttons a
#                         stopped script left down (standard C++ only)
#   morvane_hotkeys_fake  a pretend hotkey service for tests
#   morvane_x11_hotkeys   the X11 hotkey service (its own display connection)
add_library(morvane_hotkeys STATIC
  platform/HotkeyNames.cpp
  app/Hotkeys.cpp
  commands/HeldInput.cpp
)
target_include_directories(morvane_hotkeys PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_options(morvane_hotkeys PRIVATE ${MORVANE_WARNINGS})

add_library(morvane_hotkeys_fake STATIC platform/fake/FakeHotkeys.cpp)
target_link_libraries(morvane_hotkeys_fake PUBLIC morvane_hotkeys)
target_compile_options(morvane_hotkeys_fake PRIVATE ${MORVANE_WARNINGS})

# Key codes to keysyms come from the X11 backend's tables.
add_library(morvane_x11_hotkeys STATIC platform/x11/X11Hotkeys.cpp)
target_link_libraries(morvane_x11_hotkeys PUBLIC morvane_hotkeys PRIVATE morvane_x11 X11::X11)
target_compile_options(morvane_x11_hotkeys PRIVATE ${MORVANE_WARNINGS})
