# Installs the build at BUILD_DIR into a scratch PREFIX and checks that the
# binary and the man page land in the standard places.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(file bin/vask share/man/man1/vask.1)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "cmake --install did not install ${file}")
  endif()
endforeach()
execute_process(COMMAND "${PREFIX}/bin/vask" -version RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^vask v")
  message(FATAL_ERROR "the installed vask -version gave status ${rc} and: ${out}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
