// The machined plate written to STEP and sketched from Python through a
// geometry file: the sketch's outline is the plate's; and a sketch exported
// from Python to STEP and IGES, read back by the kernel's own readers, and
// the export procedures' writes. A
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

#include <unistd.h>

#include <memory>
#include <vector>

#include "CAE_Trevlin.h"
#include "nex_Exception.h"
#include "modC_Driver.h"
#include "omu_PrimTuple.h"
#include "sktK_Toolset.h"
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
#include "tst_RecordingDelivery.h"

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
omu_PrimTuple Names(std::vector<char const*> const& names) {
  omu_PrimTuple t;
  for (char const* n : names) t.Put(cow_String(n));
  return t;
}

// The export procedures list the stand-alone sketches, send the writer
// call and report, or show their failure message.
TEST_F(skt_StepPlate, ExportsListTheSketchesAndWriteTheChosenOne) {
  sktK_GetToolset();
  Run("mdb.models['M'].Sketch(name='_a', sheetSize=200.0)");
  auto start = [](modC_Driver& d, char const* mode, std::string const& file) {
    omu_PrimString const name(file.c_str());
    ASSERT_TRUE(d.StartMode("skt", mode, &name)) << mode;
  };
  {
    modC_Driver d;
    start(d, "sktK_ExportAcisProc", "unused");
    ASSERT_EQ(d.StepId(), 999);
    EXPECT_EQ(d.FormName(), "modG_ErrorForm");
    EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(), "There are no stand-alone sketches in the current model.");
    d.Done();
    EXPECT_TRUE(d.IsEnded());
  }
  Run("s1 = mdb.models['M'].Sketch(name='S1', sheetSize=200.0)\n"
      "s1.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))\n"
      "s1.CircleByCenterPerimeter(center=(30.0, 0.0), point1=(35.0, 0.0))\n"
      "mdb.models['M'].Sketch(name='S2', sheetSize=200.0)");
  struct Row {
    char const* mode;
    char const* extension;
    char const* method;
  } const rows[] = {{"sktK_ExportAcisProc", ".sat", "writeAcisFile"},
                    {"sktK_ExportStepProc", ".stp", "writeStepFile"}};
  for (Row const& r : rows) {
    SCOPED_TRACE(r.mode);
    std::string const file = tst_TempPath("skt_export") + r.extension;
    std::remove(file.c_str());
    cmdC_GetWIP()->ClearRecords();
    modC_Driver d;
    start(d, r.mode, file);
    ASSERT_EQ(d.StepId(), 1);
    EXPECT_EQ(d.FormName(), "sktG_SketchListForm");
    EXPECT_EQ(d.Prompt().Std(), "Select a sketch from the dialog to export");
    omu_PrimTuple expected;
    expected.Put(2);
    expected.Put(0);
    expected.Put(cow_String("S1"));
    expected.Put(0);
    expected.Put(cow_String("S2"));
    ASSERT_TRUE(d.StepAs<modC_DialogStep>()->GetInitialValues());
    EXPECT_EQ(d.StepAs<modC_DialogStep>()->GetInitialValues()->AsString(0), expected.AsString(0));
    d.SubmitForm(std::make_shared<omu_PrimTuple>(Names({"S1"})));
    EXPECT_TRUE(d.IsEnded());
    EXPECT_EQ(access(file.c_str(), F_OK), 0) << file;
    std::vector<std::string> verbose;
    for (cow_String const& t : cmdC_GetWIP()->Texts(wip_Record::VERBOSE)) verbose.push_back(t.Std());
    EXPECT_NE(std::find(verbose.begin(), verbose.end(), "Sketch \"S1\" has been written to \"" + file + "\"."),
              verbose.end());
    std::string const journal = tst_ReadFile(journal_);
    EXPECT_NE(journal.find("mdb.models['M'].sketches['S1']." + std::string(r.method) + "(fileName='" + file + "')"),
              std::string::npos)
        << journal;
    std::remove(file.c_str());
  }
  // An unwritable file: the format's failure message, then the end.
  {
    modC_Driver d;
    start(d, "sktK_ExportStepProc", "/nonexistent-directory/f.stp");
    d.SubmitForm(std::make_shared<omu_PrimTuple>(Names({"S1"})));
    ASSERT_EQ(d.StepId(), 999);
    EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(), "Failed to export sketch to STEP");
    d.Done();
    EXPECT_TRUE(d.IsEnded());
  }
  // A sketch that does not exist.
  {
    modC_Driver d;
    start(d, "sktK_ExportAcisProc", "f");
    d.SubmitForm(std::make_shared<omu_PrimTuple>(Names({"S9"})));
    ASSERT_EQ(d.StepId(), 999);
    EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(), "Sketch does not exist");
  }
  // IGES: the flavour chosen goes bare; none leaves it out (the method
  // then misses it); anything but a listed flavour sends nothing.
  std::string const injected = tst_TempPath("skt_injected_by_flavor");
  std::remove(injected.c_str());
  std::string const hostile = "STANDARD) or open('" + injected + "', 'w') #";
  struct Flavor {
    char const* answer;
    bool written;
    char const* failure;
  } const flavors[] = {{"AUTOCAD", true, nullptr},
                       {"", false, "Failed to export sketch to IGES"},
                       {hostile.c_str(), false, "Failed to export sketch to IGES"}};
  for (Flavor const& f : flavors) {
    SCOPED_TRACE(f.answer);
    std::string const file = tst_TempPath("skt_export") + ".igs";
    std::remove(file.c_str());
    std::string const before = tst_ReadFile(journal_);
    cmdC_GetWIP()->ClearRecords();
    modC_Driver d;
    start(d, "sktK_ExportIgesProc", file);
    d.SubmitForm(std::make_shared<omu_PrimTuple>(Names({"S1"})));
    ASSERT_EQ(d.StepId(), 2);
    EXPECT_EQ(d.FormName(), "sktG_SelectItemForm");
    EXPECT_EQ(d.Prompt().Std(), "Select a flavor from the dialog with which to write the IGES file");
    EXPECT_EQ(d.StepAs<modC_DialogStep>()->GetInitialValues()->AsString(0),
              Names({"STANDARD", "AUTOCAD", "SOLIDWORKS", "JAMA"}).AsString(0));
    d.SubmitForm(std::make_shared<omu_PrimTuple>(Names({f.answer})));
    EXPECT_EQ(access(file.c_str(), F_OK) == 0, f.written);
    std::string const journal = tst_ReadFile(journal_);
    if (f.written) {
      EXPECT_TRUE(d.IsEnded());
      EXPECT_NE(journal.find("mdb.models['M'].sketches['S1'].writeIgesFile('" + file + "', flavor=AUTOCAD)"),
                std::string::npos)
          << journal;
      std::vector<std::string> verbose;
      for (cow_String const& t : cmdC_GetWIP()->Texts(wip_Record::VERBOSE)) verbose.push_back(t.Std());
      EXPECT_NE(std::find(verbose.begin(), verbose.end(),
                          "Sketch \"S1\" has been written in IGES format to \"" + file + "\"."),
                verbose.end());
    } else {
      ASSERT_EQ(d.StepId(), 999);
      EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(), f.failure);
      EXPECT_EQ(journal, before);
      d.Done();
      EXPECT_TRUE(d.IsEnded());
    }
    std::remove(file.c_str());
  }
  EXPECT_NE(access(injected.c_str(), F_OK), 0);
  // No flavour: the call goes without one and the method itself reports
  // the argument it misses; the procedure then shows its failure.
  {
    std::string const file = tst_TempPath("skt_export_unflavoured") + ".igs";
    std::remove(file.c_str());
    cmdK_CommandDeliveryRole& interpreter = cmdK_CommandDeliveryRole::Instance();
    tst_RecordingDelivery recording;
    std::string report;
    recording.SetCallback([&](std::string const& text) {
      try {
        interpreter.ProcessCommand(text.c_str());
      } catch (nex_Exception const& e) {
        report = e.AsString().Text();
        throw;
      }
    });
    modC_Driver d;
    start(d, "sktK_ExportIgesProc", file);
    d.SubmitForm(std::make_shared<omu_PrimTuple>(Names({"S1"})));
    d.SubmitForm(std::make_shared<omu_PrimTuple>(Names({""})));
    EXPECT_EQ(recording.Sent(), "mdb.models['M'].sketches['S1'].writeIgesFile('" + file + "')");
    EXPECT_NE(report.find("writeIgesFile() missing required argument 'flavor'"), std::string::npos) << report;
    ASSERT_EQ(d.StepId(), 999);
    EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(), "Failed to export sketch to IGES");
    EXPECT_NE(access(file.c_str(), F_OK), 0);
    d.Done();
  }
}

}  // namespace
