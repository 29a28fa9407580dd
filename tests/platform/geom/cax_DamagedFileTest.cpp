// Damaged body files: each read either gives a body or fails with the file
// error and a reason, never ends the process (the kernel's signals become
// exceptions inside the guard), and prints nothing on standard output.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "cax_Body.h"
#include "cax_StepEntities.h"
#include "cax_TranslatorLog.h"
#include "tst_Geometry.h"
#include "tst_Support.h"

// The leak suppressions of this executable are in cax_ExchangeTest.cpp.

namespace {


std::string Replaced(std::string text, std::string const& from, std::string const& to) {
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

struct DamagedCase {
  char const* name;
  char const* extension;
  std::string (*make)(std::string const& step);
  char const* reason;  // the start of the error text
};

std::string const kPlacement = "#33 = AXIS2_PLACEMENT_3D('',#34,#35,#36);";
std::string const kPoint = "#34 = CARTESIAN_POINT('',(0.,0.,0.));";
std::string const kDirection = "#35 = DIRECTION('',(0.,1.,0.));";
std::string const kVector = "#40 = VECTOR('',#41,1.);";

// The first rows are the kinds that ended the process inside the STEP
// translator (null dereferences in its point and direction accessors).
DamagedCase const kCases[] = {
    {"PlacementOfABrokenName", "step",
     [](std::string const& s) { return Replaced(s, kPlacement, "#33 = AXIS2_PLACEMENT_3D(A',#34,#35,#36);"); }, "the "},
    {"PlacementWithoutItsPoint", "step",
     [](std::string const& s) { return Replaced(s, kPlacement, "#33 = AXIS2_PLACEMENT_3D('',$,#35,#36);"); }, "the "},
    {"PointWithoutCoordinates", "step",
     [](std::string const& s) { return Replaced(s, kPoint, "#34 = CARTESIAN_POINT('',$);"); }, "the "},
    {"DirectionWithoutRatios", "step",
     [](std::string const& s) { return Replaced(s, kDirection, "#35 = DIRECTION('',$);"); }, "the "},
    {"VectorWithoutDirection", "step",
     [](std::string const& s) { return Replaced(s, kVector, "#40 = VECTOR('',$,1.);"); }, "the "},
    {"PlacementOnAMissingPoint", "step",
     [](std::string const& s) { return Replaced(s, kPlacement, "#33 = AXIS2_PLACEMENT_3D('',#99999,#35,#36);"); },
     "the "},
    {"ShellOfPoints", "step",
     [](std::string const& s) { return Replaced(s, "#16 = CLOSED_SHELL('',(#17,", "#16 = CLOSED_SHELL('',(#12,"); },
     "the "},
    // An entity number defined twice, or one that is not a number, made the
    // translator's parser read what it never set.
    {"EntityDefinedTwice", "step",
     [](std::string const& s) { return Replaced(s, kDirection, "#34 = DIRECTION('',(0.,1.,0.));"); },
     "the STEP reader could not parse the file: entity #34 is defined twice, at lines "},
    {"EntityNumberBroken", "step",
     [](std::string const& s) { return Replaced(s, kDirection, "#3#5 = DIRECTION('',(0.,1.,0.));"); },
     "the STEP reader could not parse the file: the instance at line "},
    // A solid of the file that the translator does not make (no
    // representation holds it) is not dropped without a word.
    {"SolidTheTranslatorDrops", "step",
     [](std::string const& s) { return Replaced(s, kPoint, kPoint + "\n#9999990 = MANIFOLD_SOLID_BREP('',#16);"); },
     "the STEP translator made 1 of the file's 2 solids"},
    // Lists and strings longer than the kernel's own parser takes.
    {"StringOfAMegabyteUnclosed", "step",
     [](std::string const& s) { return Replaced(s, kPoint, "#34 = CARTESIAN_POINT('" + std::string(1 << 20, 'a') + ",(0.,0.,0.));"); },
     "the STEP reader could not parse the file: line "},
    {"ReferenceToNothing", "step",
     [](std::string const& s) { return Replaced(s, kPlacement, "#33 = AXIS2_PLACEMENT_3D('',#34,#35,#777);"); },
     "the STEP reader could not parse the file: line 45: entity #33 refers to #777, which the file does not define"},
    {"TruncatedInTheData", "step", [](std::string const& s) { return s.substr(0, s.size() / 2); }, "the "},
    {"HeaderOnly", "step", [](std::string const& s) { return s.substr(0, s.find("DATA;")); }, "the "},
    {"EmptyFile", "step", [](std::string const&) { return std::string(); }, "the file is empty"},
    {"IgesOfText", "igs", [](std::string const&) { return std::string("not an IGES file\n"); }, "the "},
    {"BrepOfText", "brep", [](std::string const&) { return std::string("CASCADE Topology V1\nLocations -3\n"); },
     "the file is not a readable BREP file"},
};

class DamagedFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedFile, FailsWithTheReasonAndPrintsNothing) {
  tst_TempDir dir;
  std::string path = dir.File(std::string("damaged.") + GetParam().extension);
  tst_WriteFile(path, GetParam().make(tst_ReadFile(tst_DataPath("prt_LBracket.step"))));
  TopoDS_Shape shape;
  cax_ClearError();
  std::string printed = tst_Printed([&] { shape = cax_ReadBodyFile(path); });
  EXPECT_TRUE(shape.IsNull());
  EXPECT_EQ(cax_GetErrorNumber(), cax_FileError);
  ASSERT_NE(cax_GetErrorString(), nullptr);
  EXPECT_EQ(std::string(cax_GetErrorString()).rfind(GetParam().reason, 0), 0u) << cax_GetErrorString();
  EXPECT_EQ(printed, "");
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFile, ::testing::ValuesIn(kCases),
                         [](auto const& info) { return std::string(info.param.name); });

// Paths that are not a regular file are refused before any translator runs.
TEST(DamagedFiles, PathsThatAreNotRegularFiles) {
  tst_TempDir dir;
  std::string fifo = dir.File("pipe.step");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    char const* reason;
  } const cases[] = {{fifo, "it is not a regular file"},
                     {"/dev/zero", "it is not a regular file"},
                     {::testing::TempDir(), "it is not a regular file"},
                     {std::string("a\0b.step", 8), "the path holds a NUL byte"},
                     {dir.File("missing.step"), "the file cannot be found"}};
  for (Case const& c : cases) {
    cax_ClearError();
    EXPECT_TRUE(cax_ReadBodyFile(c.path).IsNull()) << c.path;
    ASSERT_NE(cax_GetErrorString(), nullptr);
    EXPECT_EQ(std::string(cax_GetErrorString()).rfind(c.reason, 0), 0u) << cax_GetErrorString();
  }
  std::remove(fifo.c_str());
}

// The scan of entity numbers reads past strings and comments, takes every
// data section, and names the lines.
TEST(DamagedFiles, EntityNumbersAreScannedWithTheirLines) {
  struct Case {
    char const* name;
    char const* text;
    char const* fault;
  } const cases[] = {
      {"sound", "ISO-10303-21;\nHEADER;\nFILE_NAME('#1 = x;');\nENDSEC;\nDATA;\n#1 = A('');\n#2=B(#1);\nENDSEC;\n", ""},
      {"header numbers are not data", "HEADER;\n#1 = X();\n#1 = X();\nENDSEC;\nDATA;\n#1 = A();\nENDSEC;\n", ""},
      {"semicolon and quote in a string", "DATA;\n#1 = A('it''s; #1 = B');\n#2 = C();\nENDSEC;\n", ""},
      {"comment between instances", "DATA;\n/* #1 = A(); */\n#1 = A();\nENDSEC;\n", ""},
      {"twice", "DATA;\n#1 = A();\n\n#1 = B();\nENDSEC;\n", "entity #1 is defined twice, at lines 2 and 4"},
      {"twice across data sections", "DATA;\n#7 = A();\nENDSEC;\nDATA('b',());\n#7 = B();\nENDSEC;\n",
       "entity #7 is defined twice, at lines 2 and 5"},
      {"line after a string of two lines", "DATA;\n#1 = A('a\nb');\n#1 = B();\nENDSEC;\n",
       "entity #1 is defined twice, at lines 2 and 4"},
      {"no number", "DATA;\n# = A();\nENDSEC;\n", "the instance at line 2 does not start with an entity number"},
      {"number broken", "DATA;\n#1#2 = A();\nENDSEC;\n", "the instance at line 2 does not start with an entity number"},
      {"no equals sign", "DATA;\n#1 A();\nENDSEC;\n", "the instance at line 2 does not start with an entity number"},
      {"number too long", "DATA;\n#123456789012345678901 = A();\nENDSEC;\n",
       "the instance at line 2 does not start with an entity number"},
  };
  for (Case const& c : cases) EXPECT_EQ(cax_StepEntityFault(c.text), c.fault) << c.name;
}

// Single changed bytes all over a valid file (a fixed seed): each read ends
// with a body or the file error, and the process lives on.
TEST(DamagedFiles, ChangedBytesNeverEndTheProcess) {
  tst_TempDir dir;
  std::string good = tst_ReadFile(tst_DataPath("prt_LBracket.step"));
  std::string path = dir.File("changed.step");
  std::mt19937 random(25);
  std::string const alphabet = "#$(),.;'=0123456789ABCDEFZ_ \n";
  int read = 0, refused = 0;
  for (int k = 0; k < 120; ++k) {
    std::string bad = good;
    std::size_t at = random() % bad.size();
    bad[at] = alphabet[random() % alphabet.size()];
    tst_WriteFile(path, bad);
    cax_ClearError();
    if (cax_ReadBodyFile(path).IsNull()) {
      ++refused;
      EXPECT_EQ(cax_GetErrorNumber(), cax_FileError) << "byte " << at;
      EXPECT_NE(cax_GetErrorString(), nullptr);
    } else {
      ++read;
    }
  }
  EXPECT_EQ(read + refused, 120);
  std::printf("changed STEP files: %d read, %d refused\n", read, refused);
}

}  // namespace

namespace {
// The kernel's texts that say nothing to a user never become a reason;
// the translators' own sentences about the file's entities do.
TEST(DamagedFiles, KernelJargonIsToldFromReasons) {
  struct Case {
    char const* text;
    bool jargon;
  } const cases[] = {
      {"NCollection_IndexedMap::FindKey", true},
      {"TopoDS_Builder::Add", true},
      {"gp_Trsf::SetValues, null determinant", true},
      {"NCollection_AliasedArray, stride and length should be positive", true},
      {"Unknown message invoked with the keyword XSTEP_220", true},
      {"DATA NOT AVAILABLE FOR CHECK", true},
      {"Parameter n0.%d is not an entity", true},
      {"failure at 0x55d0c0ffee10", true},
      {"entity #34 is defined twice, at lines 46 and 47", false},
      {"#16: CLOSED_SHELL has no faces", false},
      {"D7: Parameter Data : parameter 3  (Reference Direction) is incorrect", false},
      {"the BREP file is cut short: it ends before its last shape", false},
  };
  for (Case const& c : cases) EXPECT_EQ(cax_IsKernelJargon(c.text), c.jargon) << c.text;
}
}  // namespace
