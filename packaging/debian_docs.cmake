# Run by CPack after it has staged the files and before it packs them: compresses the manual pages
# and adds the changelog, compressed, beside the copyright, as Debian wants them (gzip -9n: no name
# or time stamp in the file, so the package is the same from one build to the next).
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man*/*.[1-9]")
file(GLOB_RECURSE copyrights "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/zovkcal/copyright")
if(NOT pages OR NOT copyrights)
  message(FATAL_ERROR "no manual page or copyright file staged in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
list(GET copyrights 0 copyright)
get_filename_component(docdir ${copyright} DIRECTORY)
file(COPY_FILE ${CPACK_ZOVK_CHANGELOG} ${docdir}/changelog)
foreach(file ${pages} ${docdir}/changelog)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endforeach()
