#include "cmd/parse/parse.h"

namespace vask {

Result<std::vector<TableInfo>> parse(std::string_view scheam) {
  (void)scheam;
  return std::vector<TableInfo>{};
}

}  // namespace vask
