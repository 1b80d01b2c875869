#include "base/rewrite_in_place_windows.h"

#include <optional>

#include "base/handle_io_windows.h"
#include "base/hidden_file_windows.h"
#include "base/os_error_windows.h"
#include "base/signal_cleanup_windows.h"
#include "base/wide_path_windows.h"

namespace vask::fs {

Status rewriteInPlace(const std::string& path, HANDLE h, bool readable, std::string_view data) {
  const std::string copyPath = copyPathOf(path);
  const std::optional<std::wstring> copyWide = systemPath(copyPath);
  std::string earlier;
  const char* failedOp = "read";
  bool haveCopy = false;  // the copy on disk holds earlier
  if (const DWORD err = readIfThere(copyPath, earlier, haveCopy, failedOp); err != 0) {
    return fail(pathError(failedOp, copyPath, err));
  }
  if (haveCopy) {
    (void)removeIfThere(newPathOf(path));  // an unfinished one of a still earlier kill
  } else if (readable) {
    if (const DWORD err = readAll(h, earlier); err != 0) return fail(pathError("read", path, err));
  }
  const bool haveEarlier = haveCopy || readable;

  // The copy is written marked for deletion, so that a kill while it is
  // written leaves nothing; where the directory takes none, the one in
  // memory alone is kept.
  PendingFile copy(path);
  const bool copyWritten =
      !haveCopy && readable && copyWide && copy.create() == 0 && writeAll(copy.handle(), earlier) == 0;
  // One step from naming the copy to its removal: a console event finds
  // the file and the copy whole, and no copy left behind.
  const cleanup::Step step;
  if (copyWritten) {
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = FILE_ATTRIBUTE_HIDDEN;
    haveCopy = copy.place(*copyWide, basic, false) == 0;
  }
  copy.close();  // a copy not named goes with its mark

  bool truncated = false;
  const DWORD err = overwrite(h, data, truncated);
  if (err == 0) {
    if (!haveCopy) return {};
    if (const DWORD removeErr = removeIfThere(copyPath); removeErr != 0) {
      return fail(pathError("remove", copyPath, removeErr));
    }
    return {};
  }
  const std::string message = pathError(truncated ? "truncate" : "write", path, err).message();
  if (!haveEarlier) return fail(message);
  const bool restored = overwrite(h, earlier, truncated) == 0;
  if (restored && (!haveCopy || removeIfThere(copyPath) == 0)) return fail(message);
  if (!haveCopy) return fail(message + "; the earlier content could not be put back");
  return fail(message + "; the earlier content is kept in " + copyPath);
}

}  // namespace vask::fs
