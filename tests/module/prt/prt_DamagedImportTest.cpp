// Damaged geometry files through part.ImportGeometry: truncations, deleted
// lines, duplicated chunks, huge counts, long lists and strings, swapped
// references, made from good STEP, BREP and IGES files. Every import ends
// within 10 s either with a refusal that names the file in the library's
// words, or with the part the good file gives (same cells, same volume).
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>

#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_OwnerId.h"
#include "prtF_ImportGeometry.h"
#include "tst_Geometry.h"
#include "tst_Support.h"

namespace {


// Empty when the real part is absent (its sample is then skipped).
std::string RealPath(std::string const& name) { return tst_RealDataPath(name); }

double Volume(TopoDS_Shape const& s) {
  GProp_GProps g;
  BRepGProp::VolumeProperties(s, g);
  return g.Mass();
}

int Solids(TopoDS_Shape const& s) {
  TopTools_IndexedMapOfShape m;
  TopExp::MapShapes(s, TopAbs_SOLID, m);
  return m.Extent();
}

// A good file and what it holds, measured by the kernel's own readers.
struct Sample {
  std::string name, extension, text;
  double volume = 0.0;
  int solids = 0;
};

Sample Measured(std::string name, std::string extension, std::string text, TopoDS_Shape const& shape) {
  Sample s{std::move(name), std::move(extension), std::move(text)};
  s.volume = Volume(shape);
  s.solids = Solids(shape);
  return s;
}

Sample StepSample(std::string const& name, std::string const& path) {
  if (path.empty()) return Sample{name, "step", ""};
  STEPControl_Reader r;
  EXPECT_EQ(r.ReadFile(path.c_str()), IFSelect_RetDone) << path;
  r.TransferRoots();
  return Measured(name, "step", tst_ReadFile(path), r.OneShape());
}

Sample BrepSample() {
  std::string path = RealPath("mal_tige.brep");
  if (path.empty()) return Sample{"mal_tige", "brep", ""};
  TopoDS_Shape shape;
  BRep_Builder b;
  EXPECT_TRUE(BRepTools::Read(shape, path.c_str(), b)) << path;
  return Measured("mal_tige", "brep", tst_ReadFile(path), shape);
}

Sample IgesSample() {
  tst_TempDir dir;
  std::string path = dir.File("lbracket.igs");
  IGESControl_Controller::Init();
  IGESControl_Writer w("MM", 1);  // faces as a solid (BRep entities)
  w.AddShape(tst_Body(tst_LBracket));
  w.ComputeModel();
  EXPECT_TRUE(w.Write(path.c_str()));
  return Measured("lbracket iges", "igs", tst_ReadFile(path), tst_Body(tst_LBracket));
}

std::vector<Sample> const& Samples() {
  static std::vector<Sample> const samples = [] {
    std::vector<Sample> s;
    s.push_back(StepSample("lbracket", tst_DataPath("prt_LBracket.step")));
    s.push_back(StepSample("screw", RealPath("screw.step")));
    s.push_back(BrepSample());
    s.push_back(IgesSample());
    return s;
  }();
  return samples;
}

std::vector<std::string> Lines(std::string const& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::string Joined(std::vector<std::string> const& lines) {
  std::string out;
  for (std::string const& l : lines) out += l + "\n";
  return out;
}

// Replaces the number after `word` at the start of a line by `count`.
std::string WithCount(std::string const& text, std::string const& word, char const* count) {
  std::vector<std::string> lines = Lines(text);
  for (std::string& l : lines)
    if (l.rfind(word + " ", 0) == 0) {
      l = word + " " + count;
      return Joined(lines);
    }
  return std::string();
}

struct Damaged {
  std::string name, text;
};

// The damaged files made from one sample.
std::vector<Damaged> DamagedFiles(Sample const& s) {
  std::vector<Damaged> out;
  std::size_t const n = s.text.size();
  for (int k = 1; k <= 12; ++k) {
    std::size_t cut = n * std::size_t(k) / 13;
    out.push_back({"cut at " + std::to_string(cut), s.text.substr(0, cut)});
  }
  std::vector<std::string> lines = Lines(s.text);
  for (int k = 0; k < 12; ++k) {
    std::size_t at = 1 + lines.size() * std::size_t(k) / 12;
    if (at >= lines.size()) continue;
    std::vector<std::string> fewer = lines;
    fewer.erase(fewer.begin() + std::ptrdiff_t(at));
    out.push_back({"line " + std::to_string(at + 1) + " deleted", Joined(fewer)});
  }
  for (int k = 1; k <= 12; ++k) {
    std::size_t at = n * std::size_t(k) / 13, len = std::min<std::size_t>(57, n - at);
    out.push_back({"chunk at " + std::to_string(at) + " twice", s.text.substr(0, at + len) + s.text.substr(at)});
  }
  if (s.extension == "brep") {
    for (char const* section : {"Locations", "Curve2ds", "Curves", "Polygon3D", "PolygonOnTriangulations", "Surfaces",
                                "Triangulations", "TShapes"})
      for (char const* count : {"2147483647", "-5", "99999999999"}) {
        std::string t = WithCount(s.text, section, count);
        if (!t.empty()) out.push_back({std::string(section) + " " + count, t});
      }
    // Huge counts inside a section: the nodes of a polygon, of a triangulation.
    for (char const* section : {"PolygonOnTriangulations", "Triangulations"}) {
      std::vector<std::string> l = lines;
      for (std::size_t k = 0; k + 1 < l.size(); ++k)
        if (l[k].rfind(std::string(section) + " ", 0) == 0) {
          l[k + 1] = "2147483647" + l[k + 1].substr(l[k + 1].find(' '));
          out.push_back({std::string("huge count in ") + section, Joined(l)});
          break;
        }
    }
    out.push_back({"84 bytes of locations",
                   "CASCADE Topology V1, (c) Matra-Datavision\nLocations 2147483647\n1\n 1 0 0 0 0 1 0 0 0 0 1 0 \n"});
  }
  if (s.extension == "step") {
    std::size_t data = s.text.find("DATA;") + 5;
    // Long lists and strings in an entity the translator does not take.
    for (int count : {100000}) {
      std::string list = "\n#9999990 = CARTESIAN_POINT('long list',(0.";
      for (int i = 1; i < count; ++i) list += ",0.";
      out.push_back({"list of " + std::to_string(count), s.text.substr(0, data) + list + "));" + s.text.substr(data)});
      std::string refs = "\n#9999991 = GEOMETRIC_SET('refs',(";
      for (int i = 0; i < count; ++i) refs += i ? ",#9999992" : "#9999992";
      refs += "));\n#9999992 = CARTESIAN_POINT('',(1.,2.,3.));";
      out.push_back({"references " + std::to_string(count), s.text.substr(0, data) + refs + s.text.substr(data)});
    }
    std::size_t q = s.text.find("''", data);
    if (q != std::string::npos) {
      out.push_back({"string of 100000", s.text.substr(0, q + 1) + std::string(100000, 'x') + s.text.substr(q + 1)});
      // A chunk of the file copied into a string: its quotes end and start strings.
      for (std::size_t from : {data + 40, data + 400, n / 2})
        out.push_back({"chunk in a string from " + std::to_string(from),
                       s.text.substr(0, q + 1) + s.text.substr(from, 120) + s.text.substr(q + 1)});
    }
    // Huge numbers where the file has references.
    std::size_t r = s.text.find(",#", data);
    out.push_back({"reference beyond the integers", s.text.substr(0, r + 2) + "99999999999" + s.text.substr(r + 3)});
    // Two oriented edges of a loop swapped, within one loop and across two.
    std::vector<std::size_t> loops;
    for (std::size_t at = s.text.find("EDGE_LOOP('',(", data); at != std::string::npos && loops.size() < 4;
         at = s.text.find("EDGE_LOOP('',(", at + 1))
      loops.push_back(at + 14);
    auto refAt = [&](std::size_t at, std::size_t& len) {
      len = s.text.find_first_of(",)", at) - at;
      return s.text.substr(at, len);
    };
    for (std::size_t l : loops) {
      std::size_t len1, len2;
      std::string a = refAt(l, len1);
      std::size_t second = l + len1 + 1;
      std::string b = refAt(second, len2);
      std::string t = s.text.substr(0, l) + b + "," + a + s.text.substr(second + len2);
      out.push_back({"edges swapped in a loop at " + std::to_string(l), t});
    }
    if (loops.size() >= 2) {
      std::size_t len1, len2;
      std::string a = refAt(loops[0], len1), b = refAt(loops[1], len2);
      std::string t = s.text.substr(0, loops[0]) + b + s.text.substr(loops[0] + len1, loops[1] - loops[0] - len1) + a +
                      s.text.substr(loops[1] + len2);
      out.push_back({"edges swapped between loops", t});
    }
  }
  if (s.extension == "igs") {
    std::vector<std::string> l = lines;
    // A directory entry whose parameter line count is huge.
    for (std::string& line : l)
      if (line.size() >= 73 && line[72] == 'D') {
        std::size_t next = &line - &l[0] + 1;
        if (next < l.size()) l[next].replace(24, 8, "99999999");
        break;
      }
    out.push_back({"huge parameter line count", Joined(l)});
    // Two pointers of a parameter line swapped.
    l = lines;
    for (std::string& line : l)
      if (line.size() >= 73 && line[72] == 'P' && line.find(',') != std::string::npos) {
        std::size_t a = line.find(','), b = line.find(',', a + 1), c = line.find(',', b + 1);
        if (c == std::string::npos) continue;
        std::string x = line.substr(a + 1, b - a - 1), y = line.substr(b + 1, c - b - 1);
        if (x == y) continue;
        line = line.substr(0, a + 1) + y + "," + x + line.substr(c);
        line.resize(80, ' ');
        break;
      }
    out.push_back({"swapped pointers", Joined(l)});
  }
  return out;
}

// Kernel words that must never reach a user.
bool Unclear(std::string const& text) {
  for (char const* m : {"::", "0x", "%d", "%s", "Unknown message", "DATA NOT AVAILABLE", "Standard_", "TopoDS_",
                        "NCollection", "gp_", "XSTEP_"})
    if (text.find(m) != std::string::npos) return true;
  return false;
}

std::string SampleName(int i) {
  static char const* const names[] = {"StepLBracket", "StepScrew", "BrepMalTige", "IgesLBracket"};
  return names[i];
}

class DamagedImport : public tst_LibraryFixture, public ::testing::WithParamInterface<int> {};

TEST_P(DamagedImport, EndsQuicklyRefusedOrWhole) {
  Sample const& s = Samples()[std::size_t(GetParam())];
  if (s.text.empty()) GTEST_SKIP() << "the real part " << s.name << " is not in " << tst_RealDataDir();
  ASSERT_GT(s.volume, 0.0) << s.name;
  tst_TempDir dir;
  int refused = 0, whole = 0;
  for (Damaged const& d : DamagedFiles(s)) {
    std::string path = dir.File("damaged." + s.extension);
    tst_WriteFile(path, d.text);
    ftr_FeatureList list;
    cmdC_GetWIP()->ClearRecords();
    // Processor time, not the wall clock: a loaded machine must not fail
    // the guard against a reader that loops.
    std::clock_t const start = std::clock();
    std::string error;
    std::string printed = tst_Printed([&] {
      try {
        prtF_ImportGeometry(list, cow_String(path));
      } catch (nex_TextException const& e) {
        error = e.Message().Text();
      }
    });
    EXPECT_EQ(printed, "") << s.name << ": " << d.name;
    if (error.empty()) {
      gml_GeometricModel const* model = brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID);
      ASSERT_NE(model, nullptr) << d.name;
      EXPECT_EQ(model->NumberOfCells(), s.solids) << s.name << ": " << d.name;
      EXPECT_NEAR(Volume(model->Body()), s.volume, 1e-6 * s.volume) << s.name << ": " << d.name;
      ++whole;
    } else {
      std::string const& text = error;
      EXPECT_EQ(text.rfind("The geometry ", 0), 0u) << d.name << ": " << text;
      EXPECT_NE(text.find(path), std::string::npos) << d.name << ": " << text;
      // The temporary path may hold any letters ("0x" among them).
      std::string rest = text;
      if (std::size_t const at = rest.find(path); at != std::string::npos) rest.erase(at, path.size());
      EXPECT_FALSE(Unclear(rest)) << s.name << ": " << d.name << ": " << text;
      EXPECT_EQ(list.Count(), 0) << d.name;
      ++refused;
    }
    double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    EXPECT_LT(seconds, 10.0) << s.name << ": " << d.name;
  }
  std::printf("%s: %d damaged files refused, %d read whole\n", s.name.c_str(), refused, whole);
}

INSTANTIATE_TEST_SUITE_P(Samples, DamagedImport, ::testing::Range(0, 4),
                         [](auto const& info) { return SampleName(info.param); });

}  // namespace
