# The batch run through the real batch window, against the bare engine and
# against plain reading and writing of the same files. Run by hand.
if(TARGET qorvela_batch)
  add_executable(batch_bench ${CMAKE_CURRENT_LIST_DIR}/batch_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchText.cpp)
  target_include_directories(batch_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(batch_bench PRIVATE qorvela_batch qorvela_mainwindow benchmark::benchmark)
endif()
