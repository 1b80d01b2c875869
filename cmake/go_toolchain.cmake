# The Go toolchain as the test suite's oracle: go/format is the reference for
# vask's formatter, and go vet, go build and gofmt are the real consumers of
# the generated code. vask itself never needs Go; without it these tests are
# simply not registered.
option(VASK_GO_TESTS "Register the tests that use the Go toolchain, when it is found" ON)

set(VASK_HAVE_GO OFF)
if(VASK_GO_TESTS)
  find_program(VASK_GO_EXECUTABLE go)
  find_program(VASK_GOFMT_EXECUTABLE gofmt)
  if(VASK_GO_EXECUTABLE AND VASK_GOFMT_EXECUTABLE)
    set(VASK_HAVE_GO ON)
    message(STATUS "Go toolchain for the tests: ${VASK_GO_EXECUTABLE}, ${VASK_GOFMT_EXECUTABLE}")
  else()
    message(STATUS "Go toolchain not found (go, gofmt): the tests that compare with go/format and build the "
                   "generated code are not registered; scripts/install-deps test installs golang-go")
  endif()
else()
  message(STATUS "VASK_GO_TESTS is OFF: the tests that use the Go toolchain are not registered")
endif()

# Everything the Go tools keep between runs stays in the build directory, and
# nothing is downloaded: the tests must not depend on the user's environment
# (a HOME that is unset or not writable included) or on the network; the go
# of the system is the one that runs (GOTOOLCHAIN=local: from Go 1.21 on, a
# go.mod asking for a newer release would make it fetch one).
# tests/go/go_tools.cc sets the same variables.
set(VASK_GO_STATE_DIR ${PROJECT_BINARY_DIR}/go-state)
set(VASK_GO_ENV
  GOCACHE=${VASK_GO_STATE_DIR}/cache
  GOPATH=${VASK_GO_STATE_DIR}/path
  HOME=${VASK_GO_STATE_DIR}/home
  GOPROXY=off GOSUMDB=off GOFLAGS=-mod=mod GO111MODULE=on GOWORK=off GOTOOLCHAIN=local CGO_ENABLED=0)
