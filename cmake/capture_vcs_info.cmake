# Captures the version-control state of the source tree. It runs at every
# build (cmake -P, from the vask_vcs_info target) rather than at configure
# time, so that a commit made since the last configure shows in the next
# build. OUTPUT is rewritten only when its content changes; otherwise nothing
# is recompiled.
#
# Inputs: SOURCE_DIR, OUTPUT, GIT_EXECUTABLE (may be empty).
#
# The tree counts as a git checkout only when SOURCE_DIR itself holds .git:
# an unpacked source tarball that happens to lie inside some other repository
# must not report that repository's revision.

include(${CMAKE_CURRENT_LIST_DIR}/build_settings.cmake)

set(checkout FALSE)
set(settings "")
if(GIT_EXECUTABLE AND EXISTS "${SOURCE_DIR}/.git")
  # safe.directory: a root CI job building a checkout owned by another user
  # would otherwise lose its metadata. The build already runs this tree's own
  # CMake code, so trusting its git configuration adds no risk.
  set(git "${GIT_EXECUTABLE}" -c "safe.directory=${SOURCE_DIR}" -C "${SOURCE_DIR}")
  # --no-optional-locks: a build must not take .git/index.lock away from a
  # concurrent commit in the same tree.
  execute_process(COMMAND ${git} --no-optional-locks status --porcelain
    RESULT_VARIABLE status_rc OUTPUT_VARIABLE status_out ERROR_QUIET)
  if(status_rc EQUAL 0)
    set(checkout TRUE)
    execute_process(COMMAND ${git} rev-parse --verify --quiet HEAD
      RESULT_VARIABLE rev_rc OUTPUT_VARIABLE revision ERROR_QUIET
      OUTPUT_STRIP_TRAILING_WHITESPACE)
    # A repository without any commit has no revision to record.
    if(rev_rc EQUAL 0 AND NOT revision STREQUAL "")
      vask_cxx_literal(revision_literal "${revision}")
      string(APPEND settings "      {\"vcs.revision\", ${revision_literal}},\n")
    endif()
    if(status_out STREQUAL "")
      set(modified false)
    else()
      set(modified true)
    endif()
    string(APPEND settings "      {\"vcs.modified\", \"${modified}\"},\n")
  endif()
endif()

if(checkout)
  set(body "  return std::vector<BuildSetting>{\n${settings}  };")
else()
  set(body "  return std::nullopt;")
endif()

set(content "// Generated at build time by cmake/capture_vcs_info.cmake; do not edit.
#include \"cmd/version/build_info.h\"

namespace vask {

std::optional<std::vector<BuildSetting>> capturedVcsSettings() {
${body}
}

}  // namespace vask
")

set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL content)
  file(WRITE "${OUTPUT}" "${content}")
endif()
