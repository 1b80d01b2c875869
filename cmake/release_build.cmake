# Build options that scripts/release turns on. This file has to be included
# before the libraries are looked up.

# VASK_STATIC builds the vask binary without any shared library, for the
# release tarball that must run on every Linux distribution: the static
# archive of RE2 is found instead of the shared one. (vask's Unicode tables
# are its own, so no character data is linked in from the system.)
option(VASK_STATIC "Link the vask binary fully statically" OFF)
if(VASK_STATIC)
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
endif()

# VASK_MAP_PATHS keeps the source and build directories out of the objects,
# so that builds in different places give the same bytes. The build
# directory comes last, as the last matching map wins and it may lie inside
# the source directory.
option(VASK_MAP_PATHS "Replace the source and build paths in compiled files by ." OFF)
if(VASK_MAP_PATHS)
  add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
endif()

# Applies the static link to TARGET, and writes the linker map next to it:
# release/notices reads the map to learn which system libraries went in.
function(vask_link_static target)
  if(VASK_STATIC)
    target_link_options(${target} PRIVATE -static "-Wl,-Map=$<TARGET_FILE:${target}>.map")
  endif()
endfunction()
