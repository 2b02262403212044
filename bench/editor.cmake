# The script editor on a large script (offscreen unless $DISPLAY is set).
add_executable(morvane_bench_editor bench_editor.cpp)
morvane_layer(morvane_bench_editor app)
target_link_libraries(morvane_bench_editor PRIVATE morvane_editor_window morvane_engine benchmark::benchmark)

# The readouts' cost on a real display (prints the CPU share; run under Xvfb).
add_executable(morvane_bench_editor_readouts bench_editor_readouts.cpp)
morvane_layer(morvane_bench_editor_readouts app)
target_link_libraries(morvane_bench_editor_readouts PRIVATE morvane_ui morvane_editor_window morvane_x11 morvane_testdoubles)
