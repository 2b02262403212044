# The script editor on a large script (offscreen unless $DISPLAY is set).
add_executable(morvane_bench_editor bench_editor.cpp)
target_link_libraries(morvane_bench_editor PRIVATE morvane_editor benchmark::benchmark)
target_compile_options(morvane_bench_editor PRIVATE ${MORVANE_WARNINGS})

# The readouts' cost on a real display (prints the CPU share; run under Xvfb).
add_executable(morvane_bench_editor_readouts bench_editor_readouts.cpp)
target_link_libraries(morvane_bench_editor_readouts PRIVATE morvane_editor morvane_x11)
target_compile_options(morvane_bench_editor_readouts PRIVATE ${MORVANE_WARNINGS})
