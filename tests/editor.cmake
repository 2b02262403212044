# Tests of the script editor: the rules without Qt (src/editor) and the window (src/editorwindow).
add_executable(morvane_editor_tests ${MORVANE_EDITOR_UNIT_TEST_SOURCES})
morvane_layer(morvane_editor_tests editor)
target_link_libraries(morvane_editor_tests PRIVATE morvane_editor GTest::gtest GTest::gtest_main)
gtest_discover_tests(morvane_editor_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit TIMEOUT 120)

add_executable(morvane_editor_gui_tests gui/main.cpp gui/EditWindowTest.cpp)
set_target_properties(morvane_editor_gui_tests PROPERTIES AUTOMOC ON)
morvane_layer(morvane_editor_gui_tests app)
target_link_libraries(morvane_editor_gui_tests PRIVATE morvane_ui morvane_editor_window morvane_fake morvane_testdoubles
                      Qt6::Test GTest::gtest)
gtest_discover_tests(morvane_editor_gui_tests DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen LABELS gui TIMEOUT 120)
