// The generated code as its one consumer sees it: the trees vask writes for
// the bundled examples pass go vet and go build in a module of their own,
// against a stub of the runtime library (testdata/vaskstub) under this
// build's import path, offline.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cmd/version/build_settings.h"
#include "tests/e2e/gofmt_check.h"
#include "tests/e2e/run_vask.h"
#include "tests/e2e/temp_dir.h"
#include "tests/go/go_tools.h"

namespace vask::e2e {
namespace {

namespace fsys = std::filesystem;

// The stub as a module at dir/vask, whatever import path the build uses.
void writeStub(const TempDir& dir) {
  const fsys::path stub = fsys::path(VASK_SOURCE_DIR) / "tests/e2e/testdata/vaskstub";
  dir.writeFile("vask/vask.go", readFile((stub / "vask.go").string()));
  dir.writeFile("vask/go.mod", "module " + std::string(kImportPath) + "\n\ngo 1.19\n");
}

// The version to require a module by: a path ending in /vN (N from 2) is
// major version N.
std::string stubVersion(const std::string& modulePath) {
  const size_t slash = modulePath.rfind('/');
  const std::string last = slash == std::string::npos ? "" : modulePath.substr(slash + 1);
  const bool major = last.size() > 1 && last[0] == 'v' && last[1] != '0' && last[1] != '1' &&
                     last.find_first_not_of("0123456789", 1) == std::string::npos;
  return (major ? last : "v0") + ".0.0";
}

// A module at dir/app that uses the generated package db, as a program
// using vask would.
void writeApp(const TempDir& dir, const fsys::path& schema) {
  const std::string importPath(kImportPath);
  dir.writeFile("app/go.mod", "module example.com/app\n\ngo 1.19\n\nrequire " + importPath + " " +
                                  stubVersion(importPath) + "\n\nreplace " + importPath + " => ../vask\n");
  dir.writeFile("app/main.go",
                "package main\n\nimport (\n\t\"example.com/app/db\"\n\t\"" + importPath +
                    "\"\n)\n\nfunc main() {\n\tvar q vask.Query\n\tt := db.DerivedTable(\"recent\", q)\n"
                    "\tprintln(t.Name, t.FieldCount)\n}\n");
  dir.writeFile("app/schema.sql", readFile(schema.string()));
}

TEST(GoToolchain, ExampleTreesPassGoVetAndGoBuild) {
#ifdef _WIN32
  GTEST_SKIP() << "the go command is the build machine's, which a Windows program cannot start; the trees are "
                  "those of the Linux build, byte for byte (tests/windows, examples)";
#endif
  size_t checked = 0;
  for (const auto& example : fsys::directory_iterator(fsys::path(VASK_SOURCE_DIR) / "examples")) {
    if (!fsys::exists(example.path() / "schema.sql")) continue;
    SCOPED_TRACE(example.path().string());
    ++checked;
    TempDir dir;
    writeStub(dir);
    writeApp(dir, example.path() / "schema.sql");
    const RunResult r = runVask({"-o", "./db", "./schema.sql"}, dir.join("app"));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* command : {"vet", "build"}) {
      const gotools::ToolResult go = gotools::run({gotools::goProgram(), command, "./..."}, dir.join("app"));
      EXPECT_EQ(go.status, 0) << "go " << command << " ./...:\n" << go.out << go.err;
    }
  }
  EXPECT_GE(checked, 2u);
}

// The check that every successful run goes through: it must see a file
// that gofmt would change, and a file that does not parse, anywhere in the
// tree, but pass over a file the run did not write.
TEST(GoToolchain, GofmtCheckFindsFilesGofmtWouldChange) {
  const std::string clean = "package p\n\nvar x = 1\n";
  TempDir dir;
  dir.writeFile("db/schema.go", clean);
  dir.writeFile("db/user/users.go", clean);
  expectGofmtClean(dir.join("db"));

  dir.writeFile("db/user/users.go", "package p\n\nvar  x = 1\n");
  EXPECT_NONFATAL_FAILURE(expectGofmtClean(dir.join("db")), "users.go");
  dir.writeFile("db/user/users.go", "package p\n\nvar x = \n");
  EXPECT_NONFATAL_FAILURE(expectGofmtClean(dir.join("db")), "gofmt -l failed");

  const std::string stale = "package p\nvar  x = 1\n";
  dir.writeFile("db/user/users.go", clean);
  dir.writeFile("db/old/old.go", stale);
  expectGofmtClean(dir.join("db"), {{dir.join("db/old/old.go"), stale}});
  dir.writeFile("db/old/old.go", stale + "\n");
  EXPECT_NONFATAL_FAILURE(expectGofmtClean(dir.join("db"), {{dir.join("db/old/old.go"), stale}}), "old.go");
}

}  // namespace
}  // namespace vask::e2e
