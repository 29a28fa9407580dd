// Procedures driven headless issue command text that really runs: the pick,
// the typed value and the confirmation of a procedure become journal lines
// and a scripting call, which run in Python, change the model and are
// journalled. Picked geometry is written in each journal form, and each form
// read back selects the same entities.
#include <gtest/gtest.h>

#include <pybind11/embed.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "CAE_Trevlin.h"
#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "cmdK_InterruptMethod.h"
#include "dtf_HitRecord.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_Scene.h"
#include "modC_Driver.h"
#include "nex_Exception.h"
#include "omu_CommandException.h"
#include "omu_Shortcut.h"
#include "pyt_InterpreterRole.h"
#include "sesC_JournalOptions.h"
#include "tst_Model.h"
#include "tst_Support.h"
#include "uti_InterruptedException.h"
#include "vwt_Host.h"

namespace {

class vwt_InterpreterEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    setenv("PYTHONMALLOC", "malloc", 1);
    if (!Py_IsInitialized()) pybind11::initialize_interpreter();
  }
};
::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new vwt_InterpreterEnvironment);

std::string ReadFile(std::string const& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

omu_Shortcut PartPath(char const* part = "Part-1") {
  omu_Shortcut models(omu_SimpleMemShortcutImpl(omu_Shortcut(omu_SimpleTermShortcutImpl("mdb")), "models"));
  omu_Shortcut model(omu_SimpleDictShortcutImpl(models, cow_String("Model-1")));
  return omu_Shortcut(omu_SimpleDictShortcutImpl(omu_Shortcut(omu_SimpleMemShortcutImpl(model, "parts")), cow_String(part)));
}

omu_Shortcut AssemblyPath() {
  omu_Shortcut models(omu_SimpleMemShortcutImpl(omu_Shortcut(omu_SimpleTermShortcutImpl("mdb")), "models"));
  omu_Shortcut model(omu_SimpleDictShortcutImpl(models, cow_String("Model-1")));
  return omu_Shortcut(omu_SimpleMemShortcutImpl(model, "rootAssembly"));
}

class CommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    CAE_Trevlin_initialize(count_);
    vwt_BuildModel();
    vwt_InstallHost();
    journal_ = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".jnl";
    delivery().SetJournalFile(journal_.c_str());
    pyt_InterpreterRole::Instance().ResetNamespace();
    mode_ = omi_Singleton<sesC_JournalOptions>::Instance()->GetReplayGeometry();
  }
  void TearDown() override {
    omi_Singleton<sesC_JournalOptions>::Instance()->SetReplayGeometry(mode_);
    cmdC_GetWIP()->ClearInterrupt();
    vwt_RemoveHost();
    pyt_InterpreterRole::Instance().ResetNamespace();
    bas_Basis::Reset();
    CAE_Trevlin_finalize(count_);
  }
  static cmdK_CommandDeliveryRole& delivery() { return cmdK_CommandDeliveryRole::Instance(); }
  static void SetMode(sesC_GeometryJournalEnm mode) { omi_Singleton<sesC_JournalOptions>::Instance()->SetReplayGeometry(mode); }
  static cow_String Eval(char const* expression) { return pyt_InterpreterRole::Instance().Evaluate(expression); }
  static ftr_PrimaryObject const& Part() { return *bas_Basis::Current().ConstGetModel("Model-1")->ConstGetPart("Part-1"); }
  static ftr_PrimaryObject const& Assembly() { return bas_Basis::Current().ConstGetModel("Model-1")->ConstGetRootAssembly(); }

  int count_ = 0;
  std::string journal_;
  sesC_GeometryJournalEnm mode_ = sesC_MASK;
};

// Pick, typed value and confirmation: the procedure sends one command (the
// journal lines of the picked faces and the call), which runs in Python,
// adds a feature to the part and is journalled as sent.
TEST_F(CommandTest, ProcedureCommandRunsChangesModelAndIsJournalled) {
  SetMode(sesC_INDEX);
  int delivered = delivery().Delivered().Length();
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("vwt", "vwtK_MarkFacesProc"));
  EXPECT_EQ(d.StepId(), 1);
  d.Pick(vwt_Hits(gdy_FACE_HIT, {1, 6}));
  EXPECT_EQ(d.StepKind(), modC_KEYIN_STEP);
  d.Type("2.5");
  EXPECT_EQ(d.StepKind(), modC_WARNING_STEP);
  EXPECT_EQ(delivery().Delivered().Length(), delivered);
  d.Yes();
  ASSERT_TRUE(d.IsEnded());
  EXPECT_EQ(d.Procedure()->CommandsSent(), 1);

  char const* expected =
      "p = mdb.models['Model-1'].parts['Part-1']\n"
      "f = p.faces\n"
      "faces = f[0:1]+f[5:6]\n"
      "p.MarkFaces(faces=faces, depth=2.5)";
  ASSERT_EQ(delivery().Journalled().Length(), 1);
  EXPECT_STREQ(delivery().Journalled()[0].Text(), expected);
  EXPECT_EQ(ReadFile(journal_), std::string(expected) + "\n");
  ASSERT_EQ(vwt_Marks().size(), 1u);
  EXPECT_EQ(vwt_Marks()[0].faces, (std::vector<int>{0, 5}));
  EXPECT_EQ(vwt_Marks()[0].depth, 2.5);
  EXPECT_DOUBLE_EQ(tst_ToyVolume(Part().ConstGetFeatureList()), 2.5);
}

// session.viewports holds the current scene's viewport by its name; its
// view's fitView() fits the camera to what the scene shows, the direction
// kept, and the scene records the camera set. A name that is no viewport
// is a key error.
TEST_F(CommandTest, AViewportsViewFitsItsCameraToTheScene) {
  gdy_Scene scene;
  gdy_Scene* const before = gcu_SetCurrentScene(&scene);
  scene.SetExtent(g3d_Sphere{{1.f, 2.f, 3.f}, 5.f});
  g3d_Camera camera;
  camera.SetLocation({0.f, 0.f, 10.f}, {0.f, 0.f, 0.f}, g3d_Vector(0.f, 1.f, 0.f));
  camera.SetWindow(4.f, 2.f);
  scene.SetCamera(camera);
  EXPECT_EQ(Eval("list(session.viewports.keys())").Std(), "['Viewport: 1']");
  EXPECT_EQ(Eval("session.viewports['Viewport: 1'].name").Std(), "'Viewport: 1'");
  std::size_t const set = scene.CameraHistory().size();
  ASSERT_TRUE(pyt_InterpreterRole::Instance().RunCommand("session.viewports['Viewport: 1'].view.fitView()"));
  ASSERT_EQ(scene.CameraHistory().size(), set + 1);
  g3d_Camera const& fitted = scene.GetCamera();
  EXPECT_EQ(fitted.Reference(), (g3d_Point{1.f, 2.f, 3.f}));
  // Looking down -z from three radii away, the window twice the radius
  // high at the camera's aspect of 2.
  EXPECT_EQ(fitted.Eye(), (g3d_Point{1.f, 2.f, 18.f}));
  EXPECT_FLOAT_EQ(fitted.Height(), 10.f);
  EXPECT_FLOAT_EQ(fitted.Width(), 20.f);
  EXPECT_EQ(Eval("'Viewport: 2' in session.viewports").Std(), "False");
  EXPECT_EQ(Eval("session.viewports.get('Viewport: 2') is None").Std(), "True");
  gcu_SetCurrentScene(before);
}

// Cancelling, backing up to the first step and then cancelling, and
// declining the confirmation send nothing and leave the model alone.
TEST_F(CommandTest, CancelBackupAndNoIssueNothing) {
  int delivered = delivery().Delivered().Length();
  {
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("vwt", "vwtK_MarkFacesProc"));
    d.Pick(vwt_Hits(gdy_FACE_HIT, {2}));
    d.Cancel();
    EXPECT_TRUE(d.WasCancelled());
  }
  {
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("vwt", "vwtK_MarkFacesProc"));
    d.Pick(vwt_Hits(gdy_FACE_HIT, {2}));
    d.Type("1.0");
    EXPECT_TRUE(d.Backup());
    EXPECT_EQ(d.StepId(), 2);
    EXPECT_TRUE(d.Backup());
    EXPECT_EQ(d.StepId(), 1);
    EXPECT_FALSE(d.Backup());
    d.Cancel();
  }
  {
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("vwt", "vwtK_MarkFacesProc"));
    d.Pick(vwt_Hits(gdy_FACE_HIT, {2}));
    d.Type("1.0");
    d.No();
    EXPECT_TRUE(d.IsEnded());
    EXPECT_EQ(d.Procedure()->CommandsSent(), 0);
  }
  {
    // A driver destroyed mid-procedure cancels it.
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("vwt", "vwtK_MarkFacesProc"));
    d.Pick(vwt_Hits(gdy_FACE_HIT, {2}));
  }
  EXPECT_EQ(delivery().Delivered().Length(), delivered);
  EXPECT_EQ(delivery().Journalled().Length(), 0);
  EXPECT_TRUE(vwt_Marks().empty());
  EXPECT_EQ(tst_ToyVolume(Part().ConstGetFeatureList()), 0.0);
}

// The sequence of picked faces in each journal mode: the text has the
// mode's form, and run through Python it selects the picked faces.
struct ModeCase {
  sesC_GeometryJournalEnm mode;
  char const* sequenceLine;  // the start of the sequence line
};

class JournalModeTest : public CommandTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(JournalModeTest, EachFormSelectsThePickedFaces) {
  SetMode(GetParam().mode);
  gcu_GeomCommandObj part(&Part(), PartPath());
  cow_String lines = vwt_SequenceLines(part, vwt_Hits(gdy_FACE_HIT, {2, 5, 6}), gdy_FACE_HIT, "faces");
  EXPECT_TRUE(lines.StartsWith("p = mdb.models['Model-1'].parts['Part-1']\nf = p.faces\n")) << lines;
  std::string text = lines.Std();
  EXPECT_NE(text.find(GetParam().sequenceLine), std::string::npos) << text;
  ASSERT_TRUE(pyt_InterpreterRole::Instance().RunCommand(lines));
  EXPECT_STREQ(Eval("sorted(x.index for x in faces)").Text(), "[1, 4, 5]");
  EXPECT_STREQ(Eval("type(faces).__name__").Text(), "'InterfaceObj'");
  EXPECT_STREQ(Eval("len(faces)").Text(), "3");

  // Faces of the second instance through the assembly.
  gcu_GeomCommandObj assembly(&Assembly(), AssemblyPath());
  cow_String instanceLines =
      vwt_SequenceLines(assembly, vwt_Hits(gdy_FACE_HIT, {3}, vwt_Instance(2)), gdy_FACE_HIT, "faces2");
  EXPECT_NE(instanceLines.Std().find("f = a.instances['Part-1-2'].faces\n"), std::string::npos) << instanceLines;
  ASSERT_TRUE(pyt_InterpreterRole::Instance().RunCommand(instanceLines));
  EXPECT_STREQ(Eval("[(x.index, x.instanceName) for x in faces2]").Text(), "[(2, 'Part-1-2')]");
  // Sequences of two instances join.
  EXPECT_STREQ(Eval("len(faces + faces2)").Text(), "4");
}

INSTANTIATE_TEST_SUITE_P(Modes, JournalModeTest,
                         ::testing::Values(ModeCase{sesC_COORDINATE, "faces = f.findAt((("},
                                           ModeCase{sesC_INDEX, "faces = f[1:2]+f[4:6]\n"},
                                           ModeCase{sesC_MASK, "faces = f.getSequenceFromMask(mask='#32')\n"}),
    [](auto const& i) { return std::string(i.param.mode == sesC_COORDINATE ? "Coordinates" : i.param.mode == sesC_INDEX ? "Index" : "Mask"); });

// The coordinate form names each face by a point on it and its normal; the
// three forms of the same pick select the same faces, of every face kind.
TEST_F(CommandTest, CoordinateFormReadsBackEveryEntityKind) {
  SetMode(sesC_COORDINATE);
  gcu_GeomCommandObj part(&Part(), PartPath());
  struct Kind {
    int kind;
    std::vector<int> numbers;
    char const* expected;
  } kinds[] = {{gdy_CELL_HIT, {1}, "[0]"},
               {gdy_FACE_HIT, {1, 2, 3, 4, 5, 6}, "[0, 1, 2, 3, 4, 5]"},
               {gdy_EDGE_HIT, {1, 7, 12}, "[0, 6, 11]"},
               {gdy_VERTEX_HIT, {8, 1}, "[0, 7]"}};
  for (Kind const& k : kinds) {
    cow_String lines = vwt_SequenceLines(part, vwt_Hits(k.kind, k.numbers), k.kind, "picked");
    EXPECT_NE(lines.Std().find("picked = "), std::string::npos);
    ASSERT_TRUE(pyt_InterpreterRole::Instance().RunCommand(lines)) << lines;
    EXPECT_STREQ(Eval("sorted(x.index for x in picked)").Text(), k.expected) << lines;
  }
}

// The primary-object line writes names as escaped literals; sequence and
// variable names must be identifiers; journal numbers and positions check
// that the entity exists.
TEST_F(CommandTest, CommandObjectTextsAreSafe) {
  gcu_GeomCommandObj part(&Part(), PartPath("it's\n"));
  EXPECT_STREQ(part.GetPrimObjString().Text(), "p = mdb.models['Model-1'].parts['it\\'s\\n']");
  EXPECT_EQ(part.Type(), ftr_PART_KIND);
  cow_List<omu_PrimTuple> none;
  EXPECT_THROW(part.CreateGeomSequence(none, "faces = 1; x", "f"), omu_ValueErrorException);
  EXPECT_THROW(part.CreateGeomSequence(none, "faces", "f.x"), omu_ValueErrorException);
  EXPECT_STREQ(part.CreateGeomSequence(none, "faces", "f").Text(), "faces = f.findAt()");

  int number = -1;
  EXPECT_TRUE(part.GetGeomJournalNum(brp_HitRecord(brp_HitRecord::brp_FACE, 1000, 6), nullptr, number));
  EXPECT_EQ(number, 5);
  EXPECT_FALSE(part.GetGeomJournalNum(brp_HitRecord(brp_HitRecord::brp_FACE, 1000, 7), nullptr, number));
  EXPECT_THROW(part.GetGeomPosition(brp_HitRecord(brp_HitRecord::brp_EDGE, 1000, 13), nullptr, false),
               omu_ValueErrorException);
  // The top face: a point on z = 3 and the normal +z.
  omu_PrimTuple top = part.GetGeomPosition(brp_HitRecord(brp_HitRecord::brp_FACE, 1000, 6), nullptr, false);
  ASSERT_EQ(top.Length(), 2);
  EXPECT_EQ(top.ItemAt(1)->AsString(), "(0.0, 0.0, 1.0)");
  EXPECT_NE(top.ItemAt(0)->AsString().Std().find(", 3.0)"), std::string::npos);
  // The pick point is used when asked for and on the entity.
  omu_PrimTuple picked = part.GetGeomPosition(
      brp_HitRecord(brp_HitRecord::brp_FACE, 1000, 6, {0.25, 0.5, 3.0}), nullptr, true);
  EXPECT_EQ(picked.ItemAt(0)->AsString(), "(0.25, 0.5, 3.0)");
  omu_Arguments args;
  part.GetGeomPosition(brp_HitRecord(brp_HitRecord::brp_VERTEX, 1000, 1), nullptr, args, "coordinates", "normal");
  EXPECT_EQ(args.Length(), 1);
  EXPECT_EQ(args.KeywordAt(0), "coordinates");

  gcu_GeomCommandObj assembly(&Assembly(), AssemblyPath());
  EXPECT_EQ(assembly.Type(), ftr_ROOT_ASSEMBLY_KIND);
  EXPECT_STREQ(assembly.GetPrimObjString().Text(), "a = mdb.models['Model-1'].rootAssembly");
  EXPECT_STREQ(assembly.GetPartInstName(unsigned(vwt_Instance(1))).Text(), "Part-1-1");
  EXPECT_STREQ(assembly.GetDPartInstName(unsigned(vwt_Instance(1))).Text(), "Part-1");
  EXPECT_TRUE(assembly.GetPartInstName(1000).IsEmpty());
  EXPECT_TRUE(part.GetPartInstName(unsigned(vwt_Instance(1))).IsEmpty());
}

// A failing command is thrown to the procedure's writer and not journalled.
TEST_F(CommandTest, FailingCommandIsNotJournalled) {
  gcu_GeomCommandObj part(&Part(), PartPath());
  omu_Arguments args;
  args.Put(std::make_unique<omu_PrimExpr>("p.faces[0:1]"), "faces");
  args.Put(-1.0, "depth");
  EXPECT_THROW_TEXT(part.SendMethodCall(cow_String(), "MarkFaces", args), omu_ValueErrorException,
                    "MarkFaces() argument 'depth' must be positive");
  EXPECT_EQ(delivery().Journalled().Length(), 0);
  args = omu_Arguments();
  args.Put(std::make_unique<omu_PrimExpr>("p.faces[0:1]"), "faces");
  args.Put(1.0, "depth");
  part.SendMethodCall(cow_String(), "MarkFaces", args);
  ASSERT_EQ(delivery().Journalled().Length(), 1);
  EXPECT_STREQ(delivery().Journalled()[0].Text(),
               "p = mdb.models['Model-1'].parts['Part-1']\np.MarkFaces(faces=p.faces[0:1], depth=1.0)");
}

// Calls through cmdK_InterruptMethod run without being journalled; an
// interruption scheduled for the 3rd check ends the loop of milestones.
TEST_F(CommandTest, InterruptMethodRunsUnjournalledAndStopsWhenInterrupted) {
  cmdK_InterruptMethod quiet("p = mdb.models['Model-1'].parts['Part-1']\np._milestones(count=2)", false);
  EXPECT_TRUE(quiet.RunCommand());
  EXPECT_EQ(delivery().Journalled().Length(), 0);

  cmdC_GetWIP()->ClearRecords();
  cmdC_GetWIP()->ScheduleInterrupt(3);
  cmdK_InterruptMethod loop("p._milestones(count=10)", false);
  EXPECT_FALSE(loop.RunCommand());
  EXPECT_TRUE(loop.WasInterrupted());
  EXPECT_EQ(cmdC_GetWIP()->Texts(wip_Record::MILESTONE).size(), 2u);
  EXPECT_EQ(delivery().Journalled().Length(), 0);

  // Run directly, the interruption arrives as itself.
  cmdC_GetWIP()->ScheduleInterrupt(1);
  EXPECT_THROW(pyt_InterpreterRole::Instance().RunCommand("p._milestones(count=3)"), uti_InterruptedException);

  cmdK_InterruptMethod journalled("x = 1", true);
  EXPECT_TRUE(journalled.RunCommand());
  EXPECT_EQ(delivery().Journalled().Length(), 1);
}

// Hit records of features and datums keep their ids through copies.
TEST(FeatureHitRecordTest, CopiesKeepIdsAndKinds) {
  dtf_HitRecord axis(dtf_HitRecord::dtf_AXIS, 7, 12, 1);
  axis.SetInstanceId(13);
  std::unique_ptr<gdy_HitRecord> copy(axis.CopyRecord());
  auto* d = dynamic_cast<dtf_HitRecord*>(copy.get());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->DatumKind(), 2);
  EXPECT_EQ(d->FeatureId(), 7);
  EXPECT_EQ(d->InstanceId(), 13);
  EXPECT_EQ(d->Index(), 1);
  EXPECT_TRUE(*d == axis);
  EXPECT_FALSE(*d == dtf_HitRecord(dtf_HitRecord::dtf_PLANE, 7, 13, 1));
}

}  // namespace
