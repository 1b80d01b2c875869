/*
 * Joins operation, path and a fixed English text into the expected error line, leaving the path as
 * given.
 */
#include "tests/e2e/os_error_text.h"

namespace vask::e2e {
namespace {

const char* textOf(OsFailure failure) {
  switch (failure) {
    case OsFailure::NoSuchFile:
      return "no such file or directory";
    case OsFailure::NotADirectory:
      return "not a directory";
    case OsFailure::ReadOfADirectory:
      return "is a directory";
    case OsFailure::NameTooLong:
      return "file name too long";
  }
  // Only a value outside the four enumerators gets here.
  return "";
}

}  // namespace

std::string pathErrorText(const std::string& op, const std::string& path, OsFailure failure) {
  return op + " " + path + ": " + textOf(failure);
}

}  // namespace vask::e2e
