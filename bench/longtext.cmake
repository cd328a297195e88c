# Texts of tens of megabytes of short lines through the real window: load from
# the file list, "GBK简→BIG5", find all, against a bare QPlainTextEdit given
# the same text; and a 10 MiB RTF document's load and conversion. Run by hand,
# never as a test.
if(TARGET qorvela_mainwindow)
  add_executable(longtext_bench ${CMAKE_CURRENT_LIST_DIR}/longtext_bench.cpp)
  target_link_libraries(longtext_bench PRIVATE qorvela_mainwindow benchmark::benchmark)
endif()
