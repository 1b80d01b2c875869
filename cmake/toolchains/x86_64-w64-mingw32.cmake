# Cross-compiling vask.exe for 64-bit Windows with Debian's mingw-w64
# compiler (g++-mingw-w64-x86-64-posix; the POSIX thread model is the one
# whose libstdc++ has std::thread and std::mutex). The libraries come from
# scripts/windows-deps, which builds them into a prefix of the build tree:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake \
#     -DCMAKE_PREFIX_PATH=BUILD/deps/prefix ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Programs run on the build machine (the Go toolchain among them); headers,
# libraries and packages are the target's, from the compiler's own tree or
# the prefix named in CMAKE_PREFIX_PATH, which is searched before the
# system's directories (scripts/windows-deps copies tl-expected there too).
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# One PE file that needs no DLL of the compiler's: the C++ runtime, libgcc
# and winpthread are linked in, so that vask.exe imports system DLLs only.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# CTest and gtest_discover_tests run the programs under wine64, in a Wine
# prefix of the build directory's own (cmake/toolchains/wine-run).
set(VASK_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH "Wine prefix in which the tests run")
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run;${VASK_WINE_PREFIX}")
