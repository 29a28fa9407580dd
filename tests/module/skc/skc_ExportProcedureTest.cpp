// The constrained sketcher's export procedures driven headless: the sketch
// list, flavour and version dialogs, the one writer call each sends, the
// file written, and what a failure shows.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "pyo_StepToolsModule.h"
#include "skcK_ExportProcedures.h"
#include "skc_ProcedureFixture.h"

// The STEP and IGES translators keep one-time session tables that they never
// free; this executable holds only the export tests, so the rest keep full
// leak checks.
extern "C" char const* __lsan_default_suppressions() {
  return "leak:Standard_MMgrRaw\nleak:libTKXSBase.so\nleak:libTKSTEP.so\nleak:libTKIGES.so\n"
         "leak:libTKSTEPBase.so\nleak:libTKSTEPAttr.so\nleak:libTKSTEP209.so\nleak:libTKernel.so\n";
}

namespace {
// ---- exports ----------------------------------------------------------------

class skc_ExportProcedureTest : public skc_ProcedureTest {
protected:
  void SetUp() override {
    skc_ProcedureTest::SetUp();
    ASSERT_NE(mkdtemp(dir_), nullptr);
    ASSERT_NE(getcwd(here_, sizeof here_), nullptr);
    ASSERT_EQ(chdir(dir_), 0);
    removals_ = pyo_StepToolsModule::Removals();
  }
  void TearDown() override {
    EXPECT_EQ(chdir(here_), 0);
    // The exports and the journals written beside them go with the folder.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    skc_ProcedureTest::TearDown();
  }
  static void Sketch1() {
    Run("s1 = mdb.models['M'].ConstrainedSketch(name='Sketch-1', sheetSize=200.0)");
    Run("s1.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))");
    Run("s1.Line(point1=(10.0, 0.0), point2=(10.0, 5.0))");
    Mark0();
  }
  static void Mark0() { cmdC_GetWIP()->ClearRecords(); }
  static std::shared_ptr<omu_PrimTuple> One(char const* text) {
    auto t = std::make_shared<omu_PrimTuple>(1);
    t->Put(cow_String(text));
    return t;
  }
  // The host's STEP tools released since the set-up.
  int StepToolRemovals() const { return pyo_StepToolsModule::Removals() - removals_; }
  static bool Exists(char const* file) {
    struct stat st;
    return stat(file, &st) == 0 && st.st_size > 0;
  }
  int removals_ = 0;
  char dir_[64] = "/tmp/skc_export_XXXXXX";
  char here_[4096];
};

TEST_F(skc_ExportProcedureTest, OnlyHiddenSketchesLeaveNothingToExport) {
  Run("mdb.models['M'].ConstrainedSketch(name='_x', sheetSize=200.0)");
  omu_PrimString file("out.igs");
  driver_ = std::make_unique<modC_Driver>();
  ASSERT_TRUE(driver_->StartMode("skc", "skcK_ExportIgesProc", &file));
  ASSERT_EQ(driver_->StepId(), 999);
  EXPECT_EQ(driver_->Prompt().Std(), " ");
  EXPECT_EQ(driver_->StepAs<modC_ErrorStep>()->Message().Std(), "There are no stand-alone sketches in the current model.");
  driver_->Done();
  EXPECT_TRUE(driver_->IsEnded());
  for (char const* mode : {"skcK_ExportAcisProc", "skcK_ExportStepProc"}) {
    driver_ = std::make_unique<modC_Driver>();
    ASSERT_TRUE(driver_->StartMode("skc", mode, &file));
    EXPECT_EQ(driver_->Procedure()->StepErrors(),
              std::vector<atr_String>{atr_String("There are no stand-alone sketches in the current model.")})
        << mode;
  }
}

TEST_F(skc_ExportProcedureTest, AnIgesExportSendsOneWriterCallWithTheOfferedFlavor) {
  Sketch1();
  Run("mdb.models['M'].ConstrainedSketch(name='_hidden', sheetSize=200.0)");
  Mark();
  omu_PrimString file("out.igs");
  driver_ = std::make_unique<modC_Driver>();
  ASSERT_TRUE(driver_->StartMode("skc", "skcK_ExportIgesProc", &file));
  modC_Driver& d = *driver_;
  EXPECT_EQ(d.FormName().Std(), "sktG_SketchListForm");
  EXPECT_EQ(d.Prompt().Std(), "Select a sketch from the dialog to export to IGES");
  EXPECT_EQ(d.StepAs<modC_DialogStep>()->GetValues()->AsString().Std(), "(1, 0, 'Sketch-1')");
  d.SubmitForm(One("Sketch-1"));
  EXPECT_EQ(d.FormName().Std(), "sktG_SelectItemForm");
  EXPECT_EQ(d.Prompt().Std(), "Select a flavor from the dialog with which to write the IGES file");
  EXPECT_EQ(d.StepAs<modC_DialogStep>()->GetValues()->AsString().Std(), "('STANDARD', 'AUTOCAD', 'SOLIDWORKS', 'JAMA')");
  d.SubmitForm(One("AUTOCAD"));
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(Statements(), std::vector<std::string>{
                              "mdb.models['M'].sketches['Sketch-1'].writeIgesFile('out.igs', flavor=AUTOCAD)"});
  EXPECT_TRUE(Exists("out.igs"));
  EXPECT_EQ(Printed(), std::vector<std::string>{"Sketch \"Sketch-1\" has been written in IGES format to \"out.igs\"."});
}

TEST_F(skc_ExportProcedureTest, AnIgesFlavorNotOfferedSendsNothing) {
  Sketch1();
  for (char const* flavor : {"MSBO", "standard", "AUTOCAD); import os; os.remove('x'", "AUTOCAD "}) {
    Mark();
    omu_PrimString file("out.igs");
    driver_ = std::make_unique<modC_Driver>();
    ASSERT_TRUE(driver_->StartMode("skc", "skcK_ExportIgesProc", &file));
    driver_->SubmitForm(One("Sketch-1"));
    driver_->SubmitForm(One(flavor));
    EXPECT_TRUE(Statements().empty()) << flavor;
    ASSERT_EQ(driver_->StepId(), 999) << flavor;
    EXPECT_EQ(driver_->StepAs<modC_ErrorStep>()->Message().Std(),
              std::string("Failed to export sketch to IGES.\n\nUnknown IGES flavor: ") + flavor);
    EXPECT_FALSE(Exists("out.igs"));
  }
}

TEST_F(skc_ExportProcedureTest, AStepExportReleasesTheToolsAndAFailureSaysWhy) {
  Sketch1();
  Mark();
  omu_PrimString file("out.stp");
  driver_ = std::make_unique<modC_Driver>();
  ASSERT_TRUE(driver_->StartMode("skc", "skcK_ExportStepProc", &file));
  EXPECT_EQ(driver_->Prompt().Std(), "Select a sketch from the dialog to export to ACIS");
  driver_->SubmitForm(One("Sketch-1"));
  EXPECT_TRUE(driver_->IsEnded());
  EXPECT_EQ(Statements(), std::vector<std::string>{"mdb.models['M'].sketches['Sketch-1'].writeStepFile(fileName='out.stp')"});
  EXPECT_TRUE(Exists("out.stp"));
  EXPECT_EQ(StepToolRemovals(), 1);
  EXPECT_EQ(Printed(), std::vector<std::string>{"Sketch \"Sketch-1\" has been written to \"out.stp\"."});
  // A file that cannot be written: the kind's message and the cause.
  Mark();
  omu_PrimString bad("no/such/dir/out.stp");
  driver_ = std::make_unique<modC_Driver>();
  ASSERT_TRUE(driver_->StartMode("skc", "skcK_ExportStepProc", &bad));
  driver_->SubmitForm(One("Sketch-1"));
  EXPECT_FALSE(driver_->IsEnded());
  ASSERT_EQ(driver_->Procedure()->StepErrors().size(), 1u);
  std::string const shown = driver_->Procedure()->StepErrors()[0].Std();
  EXPECT_EQ(shown.rfind("Failed to export sketch to STEP.\n\n", 0), 0u) << shown;
  EXPECT_GT(shown.size(), std::string("Failed to export sketch to STEP.\n\n").size()) << shown;
  EXPECT_EQ(StepToolRemovals(), 2);
  EXPECT_TRUE(Statements().empty());
}

// The host's module runs in the interpreter as the exports send it.
TEST_F(skc_ExportProcedureTest, TheStepToolsRemovalRunsInTheInterpreter) {
  EXPECT_TRUE(pyt_InterpreterRole::Instance().RunCommand(cow_String(skcK_ExportAcisProcedure::removeStepTools), false));
  EXPECT_EQ(StepToolRemovals(), 1);
  EXPECT_EQ(Eval("initSteptools.removeTools() is None"), "True");
  EXPECT_EQ(StepToolRemovals(), 2);
}

// An ACIS export asks the version, writes a SAT file of it and releases no
// STEP tools; a failed write shows the ACIS failure and why.
TEST_F(skc_ExportProcedureTest, AnAcisExportWritesTheChosenVersion) {
  Sketch1();
  Mark();
  omu_PrimString file("out.sat");
  driver_ = std::make_unique<modC_Driver>();
  ASSERT_TRUE(driver_->StartMode("skc", "skcK_ExportAcisProc", &file));
  modC_Driver& d = *driver_;
  EXPECT_EQ(d.Prompt().Std(), "Select a sketch from the dialog to export to ACIS");
  d.SubmitForm(One("Sketch-1"));
  EXPECT_EQ(d.FormName().Std(), "modG_SelectAcisVersionForm");
  EXPECT_EQ(d.Prompt().Std(), "Select a version with which to write the SAT file");
  d.SubmitForm(One("7"));
  EXPECT_TRUE(d.IsEnded());
  EXPECT_EQ(Statements(), std::vector<std::string>{
                              "mdb.models['M'].sketches['Sketch-1'].writeAcisFile(fileName='out.sat', version=7.0)"});
  EXPECT_EQ(Printed(), std::vector<std::string>{"Sketch \"Sketch-1\" has been written to \"out.sat\"."});
  // The file's first line names its version.
  std::ifstream sat("out.sat");
  std::string header;
  ASSERT_TRUE(std::getline(sat, header));
  EXPECT_EQ(header, "SAT version 7.0");
  EXPECT_EQ(StepToolRemovals(), 0);
  // A file that cannot be written.
  Mark();
  omu_PrimString bad("no/such/dir/out.sat");
  driver_ = std::make_unique<modC_Driver>();
  ASSERT_TRUE(driver_->StartMode("skc", "skcK_ExportAcisProc", &bad));
  driver_->SubmitForm(One("Sketch-1"));
  driver_->SubmitForm(One("7"));
  EXPECT_FALSE(driver_->IsEnded());
  ASSERT_EQ(driver_->Procedure()->StepErrors().size(), 1u);
  std::string const shown = driver_->Procedure()->StepErrors()[0].Std();
  EXPECT_EQ(shown.rfind("Failed to export sketch to ACIS.\n\n", 0), 0u) << shown;
  EXPECT_GT(shown.size(), std::string("Failed to export sketch to ACIS.\n\n").size()) << shown;
  EXPECT_TRUE(Statements().empty());
  EXPECT_EQ(StepToolRemovals(), 0);
}

TEST_F(skc_ExportProcedureTest, AnExportOfASketchThatIsGoneSaysSo) {
  Sketch1();
  omu_PrimString file("out.igs");
  driver_ = std::make_unique<modC_Driver>();
  ASSERT_TRUE(driver_->StartMode("skc", "skcK_ExportIgesProc", &file));
  driver_->SubmitForm(One("Sketch-9"));
  ASSERT_EQ(driver_->StepId(), 999);
  EXPECT_EQ(driver_->StepAs<modC_ErrorStep>()->Message().Std(), "Sketch does not exist.");
  driver_ = std::make_unique<modC_Driver>();
  ASSERT_TRUE(driver_->StartMode("skc", "skcK_ExportAcisProc", &file));
  driver_->SubmitForm(One("Sketch-9"));
  EXPECT_EQ(driver_->Procedure()->StepErrors(), std::vector<atr_String>{atr_String("Sketch does not exist.")});
  // Nothing chosen: the export ends.
  driver_ = std::make_unique<modC_Driver>();
  ASSERT_TRUE(driver_->StartMode("skc", "skcK_ExportAcisProc", &file));
  driver_->SubmitForm(std::make_shared<omu_PrimTuple>());
  EXPECT_TRUE(driver_->IsEnded());
}
}  // namespace
