# The script editor on a large script (offscreen unless $DISPLAY is set).
add_executable(morvane_bench_editor bench_editor.cpp)
target_link_libraries(morvane_bench_editor PRIVATE morvane_editor benchmark::benchmark)
target_compile_options(morvane_bench_editor PRIVATE ${MORVANE_WARNINGS})
