# Cross-compiling for IBM Z (s390x, big-endian) Linux with Debian's cross toolchain
# (crossbuild-essential-s390x) and the s390x libraries installed beside the
# native ones (dpkg --add-architecture s390x; libre2-dev:s390x ...).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/s390x-linux-gnu.cmake ...
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_LIBRARY_ARCHITECTURE s390x-linux-gnu)

set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)

# Programs run on the build machine (the Go toolchain among them); libraries,
# headers and packages are the target's, which Debian keeps in the
# multiarch directories under /usr.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# pkg-config reads the target's .pc files, unless the caller chose others.
if(NOT DEFINED ENV{PKG_CONFIG_LIBDIR})
  set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/s390x-linux-gnu/pkgconfig:/usr/share/pkgconfig")
endif()

# CTest and gtest_discover_tests run the target's programs through QEMU's
# user-mode emulator, when it is installed (qemu-user-static).
find_program(VASK_QEMU_S390X qemu-s390x-static)
if(VASK_QEMU_S390X)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VASK_QEMU_S390X})
endif()
