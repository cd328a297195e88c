# The main road through the real window (offscreen): opening a 10 MiB GBK
# text and converting it to BIG5, against the bare engine and the pane's own
# load on the same text. Run by hand, never as a test.
if(TARGET qorvela_mainwindow)
  add_executable(window_bench ${CMAKE_CURRENT_LIST_DIR}/window_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BenchText.cpp)
  target_include_directories(window_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(window_bench PRIVATE qorvela_mainwindow benchmark::benchmark)
endif()
