// The machined plate written to STEP and sketched from Python through a
// geometry file: the sketch's outline is the plate's; and a sketch exported
// from Python to STEP and IGES, read back by the kernel's own readers. A
// test program of its own, because the STEP and IGES writers keep one-time
// session tables that they never free, allocated through the kernel's
// allocator; the other sketcher tests keep the full leak check.
#include <gtest/gtest.h>

#include <pybind11/embed.h>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <IGESControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CAE_Trevlin.h"
#include "cax_Body.h"
#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "gml_GeometryTranslator.h"
#include "pyt_InterpreterRole.h"
#include "sesK_OptionDefaults.h"
#include "ske_Sketch.h"
#include "skt_Plate.h"
#include "sktK_ReposUtils.h"
#include "tst_Support.h"

extern "C" char const* __lsan_default_suppressions() {
  return "leak:Standard_MMgrRaw\nleak:libTKXSBase.so\nleak:libTKSTEP.so\nleak:libTKSTEPBase.so\n"
         "leak:libTKSTEPAttr.so\nleak:libTKSTEP209.so\nleak:libTKernel.so\nleak:libTKIGES.so\n";
}

namespace {
// The library up with an interpreter, a journal of the test's own and the
// model "M" current; all taken down again after the test.
class skt_StepPlate : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("PYTHONMALLOC", "malloc", 1);
    if (!Py_IsInitialized()) pybind11::initialize_interpreter();
    CAE_Trevlin_initialize(count_);
    cmdC_GetWIP()->GetWipReporter()->SetEcho(false);
    journal_ = tst_TempPath(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".jnl");
    cmdK_CommandDeliveryRole::Instance().SetJournalFile(journal_.c_str());
    Run("mdb.Model(name='M')");
    sesK_SessionState::Instance().SetCurrent("M", "");
  }
  void TearDown() override {
    std::remove(journal_.c_str());
    pyt_InterpreterRole::Instance().ResetNamespace();
    CAE_Trevlin_finalize(count_);
  }
  static void Run(std::string const& text) { cmdK_CommandDeliveryRole::Instance().ProcessCommand(text.c_str()); }
  int count_ = 0;
  std::string journal_;
};

TEST_F(skt_StepPlate, ASketchOfThePlatesStepFileHoldsItsOutline) {
  std::string const path = tst_TempPath("skt_plate.step");
  ASSERT_TRUE(cax_WriteStepFile(Plate(), path));
  Run("f = mdb.openGeometryFile(fileName='" + path + "')\n"
      "g = mdb.models['M'].SketchFromGeometryFile(name='G', geometryFile=f)");
  ske_Sketch const* s = sktK_GetNamedSketch("M", "G");
  ASSERT_NE(s, nullptr);
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (int i = 1; i <= s->NmrVertices(); ++i) {
    skm_Point const p = s->GetNthVertex(i)->Coords();
    x0 = std::min(x0, p.X()), y0 = std::min(y0, p.Y()), x1 = std::max(x1, p.X()), y1 = std::max(y1, p.Y());
  }
  EXPECT_NEAR(x0, 0.0, 1e-6);
  EXPECT_NEAR(y0, 0.0, 1e-6);
  EXPECT_NEAR(x1, 60.0, 1e-6);
  EXPECT_NEAR(y1, 40.0, 1e-6);
  EXPECT_NEAR(s->GetSheetSize(), 2.0 * std::sqrt(60.0 * 60.0 + 40.0 * 40.0 + 10.0 * 10.0), 1e-3);
  std::remove(path.c_str());
}

int Count(TopoDS_Shape const& shape, TopAbs_ShapeEnum kind) {
  TopTools_IndexedMapOfShape map;
  TopExp::MapShapes(shape, kind, map);
  return map.Extent();
}

// The rectangle 4 by 2 and an open chain of two lines, each written to
// STEP and IGES from Python and read back by the kernel's readers: one face
// of area 8 with four edges, and two edges without a face.
TEST_F(skt_StepPlate, ExportsReadBackWithTheSketchsCurves) {
  Run("import sketcher\n"
      "r = mdb.models['M'].Sketch(name='R', sheetSize=200.0)\n"
      "r.rectangle(point1=(0.0, 0.0), point2=(4.0, 2.0))\n"
      "c = mdb.models['M'].Sketch(name='C', sheetSize=200.0)\n"
      "c.Line(point1=(0.0, 0.0), point2=(3.0, 0.0))\n"
      "c.Line(point1=(3.0, 0.0), point2=(3.0, 5.0))");
  struct Row {
    char const* sketch;
    int faces, edges;
    double area;
  };
  for (Row const& row : {Row{"r", 1, 4, 8.0}, Row{"c", 0, 2, 0.0}}) {
    SCOPED_TRACE(row.sketch);
    std::string const step = tst_TempPath("skt_export.step"), iges = tst_TempPath("skt_export.igs");
    Run(std::string(row.sketch) + ".writeStepFile(fileName='" + step + "')");
    EXPECT_EQ(gml_GeometryTranslator::LastTranslation().format, "STEP");
    Run(std::string(row.sketch) + ".writeIgesFile(fileName='" + iges + "', flavor=sketcher.SOLIDWORKS)");
    EXPECT_EQ(gml_GeometryTranslator::LastTranslation().format, "IGES");
    EXPECT_EQ(gml_GeometryTranslator::LastTranslation().flavor, 2);
    STEPControl_Reader stepReader;
    ASSERT_EQ(stepReader.ReadFile(step.c_str()), IFSelect_RetDone);
    stepReader.TransferRoots();
    IGESControl_Reader igesReader;
    ASSERT_EQ(igesReader.ReadFile(iges.c_str()), IFSelect_RetDone);
    igesReader.TransferRoots();
    for (TopoDS_Shape const& shape : {stepReader.OneShape(), igesReader.OneShape()}) {
      EXPECT_EQ(Count(shape, TopAbs_FACE), row.faces);
      EXPECT_EQ(Count(shape, TopAbs_EDGE), row.edges);
      GProp_GProps props;
      BRepGProp::SurfaceProperties(shape, props);
      EXPECT_NEAR(props.Mass(), row.area, 1e-6);
    }
    std::remove(step.c_str());
    std::remove(iges.c_str());
  }
  Run("r.writeIgesFile(fileName='" + tst_TempPath("skt_export_0.igs") + "', flavor=sketcher.STANDARD)");
  EXPECT_EQ(gml_GeometryTranslator::LastTranslation().flavor, 0);
  std::remove(tst_TempPath("skt_export_0.igs").c_str());
}
}  // namespace
