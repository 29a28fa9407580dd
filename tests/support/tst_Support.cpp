#include "tst_Support.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <unistd.h>

#include "CAE_Trevlin.h"

namespace {
int libraryCount = 0;
}

void tst_LibraryFixture::SetUpTestSuite() { CAE_Trevlin_initialize(libraryCount); }
void tst_LibraryFixture::TearDownTestSuite() { CAE_Trevlin_finalize(libraryCount); }

// TREVLIN_TEST_DATA moves the data elsewhere; without it the source tree's
// own, so that a test binary run by hand from any directory finds its files.
std::string tst_DataPath(std::string const& name) {
  char const* dir = std::getenv("TREVLIN_TEST_DATA");
  return std::string(dir && *dir ? dir : TST_DATA_DIR) + "/" + name;
}

std::string tst_ReadFile(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void tst_WriteFile(std::string const& path, std::string const& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string tst_Printed(std::function<void()> const& f) {
  std::fflush(stdout);
  std::FILE* sink = std::tmpfile();
  int saved = ::dup(1);
  ::dup2(::fileno(sink), 1);
  f();
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  std::fseek(sink, 0, SEEK_SET);
  std::string out;
  for (int c; (c = std::fgetc(sink)) != EOF;) out += char(c);
  std::fclose(sink);
  return out;
}

std::string tst_RealDataDir() {
  char const* dir = std::getenv("TREVLIN_REAL_DATA");
  return dir && *dir ? dir : TST_REAL_DATA_DIR;
}

std::string tst_RealDataPath(std::string const& name) {
  std::string path = tst_RealDataDir() + "/" + name;
  return std::ifstream(path).good() ? path : std::string();
}

std::string tst_Identifier(std::string const& text) {
  std::string out;
  bool gap = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isalnum(c)) {
      if (gap && !out.empty()) out += '_';
      gap = false;
      out += char(c);
    } else if (c == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
               (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
      if (!out.empty()) out += '_';
      gap = false;
      out += 'm';
    } else {
      gap = true;
    }
  }
  return out.empty() ? "empty" : out;
}

std::string tst_TempPath(std::string const& name) {
  return ::testing::TempDir() + "trevlin_" + std::to_string(getpid()) + "_" + name;
}

double tst_GmshVolume(std::string const& path, double size) {
  std::string const script = tst_TempPath("gmsh_volume.py");
  tst_WriteFile(script,
                "import sys, gmsh\n"
                "gmsh.initialize(['-noenv'])\n"
                "gmsh.option.setNumber('General.Terminal', 0)\n"
                "gmsh.option.setNumber('General.AbortOnError', 0)\n"
                "gmsh.merge(sys.argv[1])\n"
                "gmsh.option.setNumber('Mesh.MeshSizeMax', float(sys.argv[2]))\n"
                "gmsh.option.setNumber('Mesh.MeshSizeFromCurvature', 0)\n"
                "gmsh.model.mesh.generate(3)\n"
                "tags, xyz, _ = gmsh.model.mesh.getNodes()\n"
                "at = {int(t): i for i, t in enumerate(tags)}\n"
                "total = 0.0\n"
                "for kind, _, nodes in zip(*gmsh.model.mesh.getElements(3)):\n"
                "    if kind != 4: continue\n"
                "    for k in range(0, len(nodes), 4):\n"
                "        p = [[xyz[3 * at[int(nodes[k + j])] + i] for i in range(3)] for j in range(4)]\n"
                "        u, v, w = ([p[j][i] - p[0][i] for i in range(3)] for j in (1, 2, 3))\n"
                "        total += abs(u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0])"
                " + u[2] * (v[0] * w[1] - v[1] * w[0])) / 6\n"
                "print(total)\n");
  std::string const command =
      std::string(TST_PYTHON3) + " '" + script + "' '" + path + "' " + std::to_string(size) + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1.0;
  char line[256] = {0};
  std::string last;
  while (std::fgets(line, sizeof line, pipe)) last = line;
  int const status = pclose(pipe);
  std::remove(script.c_str());
  if (status != 0 || last.empty()) return -1.0;
  double const v = std::atof(last.c_str());
  return v > 0.0 ? v : -1.0;
}
