# The fuzz build: every target of the tree is compiled with libFuzzer's
# coverage instrumentation and with AddressSanitizer and UBSan, so that the
# fuzzers see into the code under test and any fault ends the run at once.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VASK_BUILD_FUZZ needs clang++ (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
