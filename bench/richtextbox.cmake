# Setting and reading a 10 MiB text in the rich-text box, against a plain
# QTextEdit. Needs the Qt layers; run by hand, never as a test.
if(TARGET qorvela_platform)
  add_executable(richtextbox_bench ${CMAKE_CURRENT_LIST_DIR}/richtextbox_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BenchText.cpp)
  target_include_directories(richtextbox_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(richtextbox_bench PRIVATE qorvela_platform benchmark::benchmark)
endif()
