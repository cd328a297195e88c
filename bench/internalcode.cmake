# "字符→内码" through the real window (offscreen) on GBK documents of 1, 2 and
# 4 MiB: the click until the pane is laid out and idle, against the pane's own
# load of the 4 MiB document. Run by hand, never as a test.
if(TARGET qorvela_mainwindow)
  add_executable(internalcode_bench ${CMAKE_CURRENT_LIST_DIR}/internalcode_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BenchText.cpp)
  target_include_directories(internalcode_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(internalcode_bench PRIVATE qorvela_mainwindow benchmark::benchmark)
endif()
