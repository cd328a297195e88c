# Find all and replace all of the find-and-replace window over a 1 Mi
# character text with thousands of matches, against a bare search of the same
# text, and over a 5 MB GBK novel with 28,710 matches, against the editing
# pane's own load of it. Run by hand, never as a test.
if(TARGET qorvela_mainwindow)
  add_executable(findform_bench ${CMAKE_CURRENT_LIST_DIR}/findform_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchText.cpp)
  target_link_libraries(findform_bench PRIVATE qorvela_mainwindow benchmark::benchmark)
endif()
