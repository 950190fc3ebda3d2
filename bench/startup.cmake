# Start-up and memory against the floor of a minimal Qt Widgets program (bench/startup.sh).
find_package(X11 REQUIRED)
add_executable(first_window first_window.cpp)
target_link_libraries(first_window PRIVATE X11::X11)
add_executable(minimal_qt minimal_qt.cpp)
target_link_libraries(minimal_qt PRIVATE Qt6::Widgets)

# One Calculate in the window against the formulas alone.
add_executable(bench_calculate calculate_bench.cpp)
target_link_libraries(bench_calculate PRIVATE palvenor_dialog palvenor_framework_qt benchmark::benchmark)
