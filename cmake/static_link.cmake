# VASK_STATIC builds the vask binary without any shared library, for the
# release tarball that must run on every Linux distribution. It has to be
# included before the libraries are looked up: the static archives of RE2 and
# ICU are then found instead of the shared ones. ICU's character properties
# are compiled into libicuuc.a itself, so libicudata is not needed.
option(VASK_STATIC "Link the vask binary fully statically" OFF)
if(VASK_STATIC)
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
endif()

# Applies the static link to TARGET, and writes the linker map next to it:
# scripts/release reads the map to learn which system libraries went in.
function(vask_link_static target)
  if(VASK_STATIC)
    target_link_options(${target} PRIVATE -static "-Wl,-Map=$<TARGET_FILE:${target}>.map")
  endif()
endfunction()
