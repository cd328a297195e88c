# Loading and saving a 5 MiB RTF document, against Qt's HTML of the same
# document. Needs the Qt layers; run by hand, never as a test.
if(TARGET qorvela_platform)
  add_executable(rtf_bench ${CMAKE_CURRENT_LIST_DIR}/rtf_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchText.cpp)
  target_include_directories(rtf_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(rtf_bench PRIVATE qorvela_platform benchmark::benchmark)
endif()
