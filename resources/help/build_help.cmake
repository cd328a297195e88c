# Compiles the help pages into one CHM file:
#   cmake -DSOURCE=<pages> -DWORK=<scratch folder> -DOUTPUT=<file.chm>
#         -DCHMCMD=<chmcmd> -DICONV=<iconv> -P build_help.cmake
# The pages are kept in UTF-8; the help is for a system whose code page is
# 936, and its viewers take the pages' text, contents and title in that code
# page, so they are written out in GBK before compiling.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB pages RELATIVE ${SOURCE} ${SOURCE}/*.html ${SOURCE}/*.hhc ${SOURCE}/*.hhp)
foreach(page ${pages})
  file(READ ${SOURCE}/${page} text)
  string(REPLACE "charset=utf-8" "charset=gb2312" text "${text}")
  file(WRITE ${WORK}/${page}.utf8 "${text}")
  execute_process(COMMAND ${ICONV} -f UTF-8 -t GBK ${WORK}/${page}.utf8
                  OUTPUT_FILE ${WORK}/${page} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${page}: not representable in GBK")
  endif()
  file(REMOVE ${WORK}/${page}.utf8)
endforeach()
file(COPY ${SOURCE}/style.css DESTINATION ${WORK})
# chmcmd writes the file named in the project into the folder it runs in.
execute_process(COMMAND ${CHMCMD} --verbosity 0 qorvela.hhp WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed OR NOT EXISTS ${WORK}/qorvela-help.chm)
  message(FATAL_ERROR "chmcmd could not compile the help")
endif()
file(COPY_FILE ${WORK}/qorvela-help.chm ${OUTPUT})
