# Helpers for the values fixed when vask is built: they are checked once at
# configure time and written into C++ sources as string literals.

# Sets OUT to VALUE as a C++ string literal, quotes included.
function(vask_cxx_literal out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

# Fails the configuration when VALUE holds a control character: every
# setting ends up on one line of output (the version banner, or the header
# comment of a generated Go file), and a line feed would break it.
function(vask_require_one_line name value)
  foreach(code RANGE 1 31)
    string(ASCII ${code} char)
    string(FIND "${value}" "${char}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${name} must not contain control characters")
    endif()
  endforeach()
  string(ASCII 127 char)
  string(FIND "${value}" "${char}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${name} must not contain control characters")
  endif()
endfunction()

# Checks the cache variables that become build settings. The import path is
# written into Go import declarations unquoted, so it is held to the
# characters that Go module paths allow.
function(vask_check_build_settings)
  vask_require_one_line(VASK_VERSION "${VASK_VERSION}")
  vask_require_one_line(VASK_HOMEPAGE "${VASK_HOMEPAGE}")
  vask_require_one_line(VASK_MODULE_VERSION "${VASK_MODULE_VERSION}")
  if(NOT VASK_IMPORT_PATH MATCHES "^[A-Za-z0-9._~+-]+(/[A-Za-z0-9._~+-]+)*$")
    message(FATAL_ERROR
      "VASK_IMPORT_PATH \"${VASK_IMPORT_PATH}\" is not an import path: use elements of "
      "ASCII letters, digits and -._~+ joined by single slashes, e.g. example.com/vask")
  endif()
endfunction()
