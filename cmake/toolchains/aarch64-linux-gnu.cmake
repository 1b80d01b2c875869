# Cross-compiling for 64-bit Arm Linux with Debian's cross toolchain
# (crossbuild-essential-arm64) and the arm64 libraries installed beside the
# native ones (dpkg --add-architecture arm64; libre2-dev:arm64 ...).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake ...
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Programs run on the build machine (the Go toolchain among them); libraries,
# headers and packages are the target's, which Debian keeps in the
# multiarch directories under /usr.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# pkg-config reads the target's .pc files, unless the caller chose others.
if(NOT DEFINED ENV{PKG_CONFIG_LIBDIR})
  set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
endif()

# CTest and gtest_discover_tests run the target's programs through QEMU's
# user-mode emulator, when it is installed (qemu-user-static).
find_program(VASK_QEMU_AARCH64 qemu-aarch64-static)
if(VASK_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VASK_QEMU_AARCH64})
endif()
