# The layers' include views hold against what each layer links, too: a layer
# compiled with its own view and its own libraries cannot include a header of
# a layer above it, nor Qt where it has none. Each case is a small object
# library, never built with the rest, that includes the refused header; its
# test builds it and passes when the compiler says the header does not exist.
# The builds share the build tree's logs, so they run one at a time.
#   morvane_refuses(NAME LAYER_TARGET HEADER)
function(morvane_refuses name layer header)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/layers/${name}.cpp)
  file(WRITE ${source} "#include ${header}\n")
  add_library(refuses_${name} OBJECT EXCLUDE_FROM_ALL ${source})
  # Every folder the layer compiles with, those its libraries hand on included.
  target_include_directories(refuses_${name} PRIVATE $<TARGET_PROPERTY:${layer},INCLUDE_DIRECTORIES>)
  add_test(NAME layers_${name} COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target refuses_${name})
  set_tests_properties(layers_${name} PROPERTIES LABELS unit TIMEOUT 120
                       PASS_REGULAR_EXPRESSION "No such file or directory" RESOURCE_LOCK build_tree)
endfunction()

morvane_refuses(editorwindow_engine morvane_editor_window "\"engine/Engine.h\"")
morvane_refuses(editorwindow_commands morvane_editor_window "\"commands/Input.h\"")
morvane_refuses(ui_qt morvane_ui "<QWidget>")
morvane_refuses(ui_window morvane_ui "\"app/MainWindow.h\"")
morvane_refuses(ui_backend morvane_ui "\"platform/x11/X11Desktop.h\"")
morvane_refuses(program_qt morvane_player "<QString>")
morvane_refuses(program_window morvane_player "\"app/MainWindow.h\"")
morvane_refuses(commands_engine morvane_commands "\"engine/Engine.h\"")
