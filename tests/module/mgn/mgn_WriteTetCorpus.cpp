// Writes parts of the tetrahedral corpus as STEP files into a directory,
// for the benchmarks beside Gmsh:
//   mgn_write_tet_corpus DIR NAME...
// Answers the number of parts it could not write.
#include <cstdio>
#include <string>

#include "cax_Body.h"
#include "mgn_TetCorpus.h"

// The STEP translator keeps one-time session tables that it never frees.
extern "C" char const* __lsan_default_suppressions() {
  return "leak:Standard_MMgrRaw\nleak:libTKXSBase.so\nleak:libTKSTEP.so\n";
}

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DIR NAME...\n", argv[0]);
    return 2;
  }
  int failed = 0;
  for (int i = 2; i < argc; ++i) {
    bool known = false;
    for (tetcorpus::Part const& p : tetcorpus::Corpus()) known = known || p.name == std::string(argv[i]);
    TopoDS_Shape const shape = known ? tetcorpus::Build(argv[i]) : TopoDS_Shape();
    std::string const path = std::string(argv[1]) + "/" + argv[i] + ".step";
    bool const ok = !shape.IsNull() && cax_WriteStepFile(shape, path) && !tetcorpus::Read(path).IsNull();
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    failed += ok ? 0 : 1;
  }
  return failed;
}
