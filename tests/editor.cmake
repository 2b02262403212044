# Tests of the script editor (src/editor).
add_executable(morvane_editor_tests
  unit/ScriptTokenizerTest.cpp
  unit/ScriptTemplatesTest.cpp
)
target_link_libraries(morvane_editor_tests PRIVATE morvane_editor_core GTest::gtest GTest::gtest_main)
target_compile_options(morvane_editor_tests PRIVATE ${MORVANE_WARNINGS})
gtest_discover_tests(morvane_editor_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit TIMEOUT 120)

add_executable(morvane_editor_gui_tests gui/main.cpp gui/EditWindowTest.cpp)
set_target_properties(morvane_editor_gui_tests PROPERTIES AUTOMOC ON)
target_link_libraries(morvane_editor_gui_tests PRIVATE morvane_editor morvane_fake Qt6::Test GTest::gtest)
target_compile_options(morvane_editor_gui_tests PRIVATE ${MORVANE_WARNINGS})
gtest_discover_tests(morvane_editor_gui_tests DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen LABELS gui TIMEOUT 120)
