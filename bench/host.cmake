# The engine behind the real main window's host against its default host.
# Needs the Qt layers; run by hand, never as a test.
if(TARGET qorvela_mainwindow)
  add_executable(host_bench ${CMAKE_CURRENT_LIST_DIR}/host_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BenchText.cpp ${CMAKE_CURRENT_LIST_DIR}/IconvPeer.cpp)
  target_include_directories(host_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(host_bench PRIVATE qorvela_mainwindow benchmark::benchmark)
endif()
