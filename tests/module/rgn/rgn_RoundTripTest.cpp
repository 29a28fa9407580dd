// Region commands on a real part reached from Python: the bracket imported
// from its STEP file into mdb.models['Geom'].parts['Bracket']. The command
// writer's Set text for picked faces, delivered and run, makes the same set
// as the direct p.Set call in every journal mode; the create-set procedure
// driven headless makes the set, journals its lines and reports it; a
// cancelled or backed-up run leaves the part's sets as they were. Edges,
// vertices and side-1 surfaces round-trip as well.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_Scene.h"
#include "modC_Driver.h"
#include "omi_Singleton.h"
#include "omu_PrimTuple.h"
#include "omu_Shortcut.h"
#include "pyt_InterpreterRole.h"
#include "rgnK_CommandObj.h"
#include "rgnK_RegionToolset.h"
#include "sesC_JournalOptions.h"
#include "tst_Embed.h"
#include "tst_Support.h"

// Importing the STEP file makes the translators build one-time session
// tables that they never free (see the exchange tests); every test here
// imports it, so only those allocations are let through.
extern "C" char const* __lsan_default_suppressions() {
  return "leak:Standard_MMgrRaw\nleak:libTKXSBase.so\nleak:libTKSTEP.so\n";
}

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

std::string ReadFile(std::string const& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// mdb.models['Geom'].parts['Bracket']
omu_Shortcut BracketPath() {
  omu_Shortcut models(omu_SimpleMemShortcutImpl(omu_Shortcut(omu_SimpleTermShortcutImpl("mdb")), "models"));
  omu_Shortcut model(omu_SimpleDictShortcutImpl(models, cow_String("Geom")));
  return omu_Shortcut(
      omu_SimpleDictShortcutImpl(omu_Shortcut(omu_SimpleMemShortcutImpl(model, "parts")), cow_String("Bracket")));
}

gdy_CompositeHitSet FaceHits(std::vector<int> const& numbers) {
  gdy_CompositeHitSet set;
  auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, gdy_FACE_HIT, gdy_NO_SIDE, 1000);
  for (int n : numbers) hit->AddHit(n);
  set.AddCompositeHit(std::move(hit));
  return set;
}

std::shared_ptr<omu_PrimTuple const> SetForm(char const* name, int type) {
  auto t = std::make_shared<omu_PrimTuple>(2);
  t->Put(name);
  t->Put(type);
  return t;
}

class RoundTripTest : public tst_LibraryFixture {
protected:
  void SetUp() override {
    bas_Basis::Reset();
    if (!omi_Singleton<rgnK_RegionToolset>::Peek()) omi_Singleton<rgnK_RegionToolset>::Instance();
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : test)
      if (c == '/') c = '_';
    journal_ = tst_TempPath("rgn_roundtrip_") + test + ".jnl";
    delivery().SetJournalFile(journal_.c_str());
    pyt_InterpreterRole::Instance().ResetNamespace();
    mode_ = omi_Singleton<sesC_JournalOptions>::Instance()->GetReplayGeometry();
    std::string path = pybind11::repr(pybind11::str(tst_DataPath("prt_LBracket.step")));
    std::string text =
        "import trevlin\n"
        "mdb.Model(name='Geom')\n"
        "p = mdb.models['Geom'].Part(name='Bracket')\n"
        "p.ImportGeometry(fileName=" + path + ")\n";
    ASSERT_TRUE(Run(text));
    ASSERT_GE(std::stoi(Eval("len(mdb.models['Geom'].parts['Bracket'].faces)")), 8);
    command_ = std::make_unique<gcu_GeomCommandObj>(nullptr, BracketPath());
    scene_.SetCommandObject(command_.get());
    Bind();
    gcu_SetCurrentScene(&scene_);
    cmdC_GetWIP()->ClearRecords();
  }
  void TearDown() override {
    gcu_SetCurrentScene(nullptr);
    omi_Singleton<sesC_JournalOptions>::Instance()->SetReplayGeometry(mode_);
    pyt_InterpreterRole::Instance().ResetNamespace();
    std::remove(journal_.c_str());
    bas_Basis::Reset();
  }

  static cmdK_CommandDeliveryRole& delivery() { return cmdK_CommandDeliveryRole::Instance(); }
  static bool Run(std::string const& text) { return pyt_InterpreterRole::Instance().RunCommand(text.c_str()); }
  static std::string Eval(std::string const& expression) {
    return pyt_InterpreterRole::Instance().Evaluate(expression.c_str()).Std();
  }
  static std::string SetNames() { return Eval("mdb.models['Geom'].parts['Bracket'].sets.keys()"); }
  // The face indices of a set, and the points on them.
  static std::string SetFaces(char const* name) {
    return Eval(std::string("sorted(f.index for f in mdb.models['Geom'].parts['Bracket'].sets['") + name +
                "'].faces)");
  }
  static std::string SetPoints(char const* name) {
    return Eval(std::string("sorted(str(f.pointOn) for f in mdb.models['Geom'].parts['Bracket'].sets['") + name +
                "'].faces)");
  }
  // Points the scene and its command object at the part as it is now (each
  // change of the model replaces the part object).
  void Bind() {
    ftr_PrimaryObject const* part = bas_Basis::Current().ConstGetModel("Geom")->ConstGetPart("Bracket");
    ASSERT_NE(part, nullptr);
    command_->SetPrimaryObject(part, BracketPath());
    scene_.SetPrimaryObject(const_cast<ftr_PrimaryObject*>(part));
  }

  gdy_Scene scene_;
  std::unique_ptr<gcu_GeomCommandObj> command_;
  std::string journal_;
  sesC_GeometryJournalEnm mode_ = sesC_MASK;
};

// The writer's Set text for two picked faces, delivered, makes the set the
// direct scripting call makes for the same faces, in each journal mode.
struct ModeCase {
  sesC_GeometryJournalEnm mode;
  char const* name;
  char const* sequenceLine;  // the start of the sequence line
};

class WriterSetTest : public RoundTripTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(WriterSetTest, DeliveredSetHoldsTheFacesOfTheDirectCall) {
  omi_Singleton<sesC_JournalOptions>::Instance()->SetReplayGeometry(GetParam().mode);
  ASSERT_TRUE(Run("p = mdb.models['Geom'].parts['Bracket']\n"
                  "p.Set(faces=p.faces[1:2]+p.faces[4:5], name='Direct')"));
  Bind();
  int delivered = delivery().Delivered().Length();
  int journalled = delivery().Journalled().Length();
  gdy_CompositeHitSet hits = FaceHits({2, 5});
  rgnK_CommandObj writer;
  writer.Set("Picked", &hits, nullptr);
  ASSERT_EQ(delivery().Delivered().Length(), delivered + 2);
  std::string const lines = delivery().Delivered()[delivered].Std();
  EXPECT_EQ(lines.rfind("p = mdb.models['Geom'].parts['Bracket']\nf = p.faces\n", 0), 0u) << lines;
  EXPECT_NE(lines.find(GetParam().sequenceLine), std::string::npos) << lines;
  EXPECT_EQ(delivery().Delivered()[delivered + 1].Std(), "p.Set(faces=faces, name='Picked')");
  EXPECT_EQ(delivery().Journalled().Length(), journalled + 2);

  EXPECT_EQ(SetNames(), "['Direct', 'Picked']");
  EXPECT_EQ(SetFaces("Picked"), "[1, 4]");
  EXPECT_EQ(SetFaces("Picked"), SetFaces("Direct"));
  EXPECT_EQ(SetPoints("Picked"), SetPoints("Direct"));
}

INSTANTIATE_TEST_SUITE_P(Modes, WriterSetTest,
                         ::testing::Values(ModeCase{sesC_COORDINATE, "Coordinates", "faces = f.findAt((("},
                                           ModeCase{sesC_INDEX, "Index", "faces = f[1:2]+f[4:5]\n"},
                                           ModeCase{sesC_MASK, "Mask", "faces = f.getSequenceFromMask(mask='#12')\n"}),
                         [](::testing::TestParamInfo<ModeCase> const& info) { return std::string(info.param.name); });

// Edges and vertices in one set, and side-1 faces as a surface: the
// delivered text makes what the direct calls make, in each journal mode.
class WriterKindsTest : public RoundTripTest, public ::testing::WithParamInterface<ModeCase> {
protected:
  static std::string Members(char const* repository, char const* name, char const* kind) {
    return Eval(std::string("sorted(x.index for x in mdb.models['Geom'].parts['Bracket'].") + repository + "['" +
                name + "']." + kind + ")");
  }
};

TEST_P(WriterKindsTest, EdgesVerticesAndSurfacesMatchTheDirectCalls) {
  omi_Singleton<sesC_JournalOptions>::Instance()->SetReplayGeometry(GetParam().mode);
  ASSERT_TRUE(Run("p = mdb.models['Geom'].parts['Bracket']\n"
                  "p.Set(edges=p.edges[0:1]+p.edges[2:3], vertices=p.vertices[1:2], name='DirectEV')\n"
                  "p.Surface(side1Faces=p.faces[1:2]+p.faces[4:5], name='DirectS')"));
  Bind();
  gdy_CompositeHitSet hits;
  auto edges = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, gdy_EDGE_HIT, gdy_NO_SIDE, 1000);
  edges->AddHit(1);
  edges->AddHit(3);
  hits.AddCompositeHit(std::move(edges));
  auto vertex = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, gdy_VERTEX_HIT, gdy_NO_SIDE, 1000);
  vertex->AddHit(2);
  hits.AddCompositeHit(std::move(vertex));
  rgnK_CommandObj writer;
  int delivered = delivery().Delivered().Length();
  writer.Set("PickedEV", &hits, nullptr);
  ASSERT_EQ(delivery().Delivered().Length(), delivered + 2);
  EXPECT_EQ(delivery().Delivered()[delivered + 1].Std(), "p.Set(vertices=verts,edges=edges, name='PickedEV')");
  EXPECT_EQ(Members("sets", "PickedEV", "edges"), "[0, 2]");
  EXPECT_EQ(Members("sets", "PickedEV", "edges"), Members("sets", "DirectEV", "edges"));
  EXPECT_EQ(Members("sets", "PickedEV", "vertices"), Members("sets", "DirectEV", "vertices"));

  Bind();
  gdy_CompositeHitSet sided;
  auto faces = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, gdy_FACE_HIT, gdy_SIDE1, 1000);
  faces->AddHit(2);
  faces->AddHit(5);
  sided.AddCompositeHit(std::move(faces));
  rgnK_CommandObj surfaceWriter;
  delivered = delivery().Delivered().Length();
  surfaceWriter.GeometrySurface("PickedS", &sided);
  ASSERT_EQ(delivery().Delivered().Length(), delivered + 2);
  EXPECT_EQ(delivery().Delivered()[delivered + 1].Std(), "p.Surface(side1Faces=side1Faces, name='PickedS')");
  EXPECT_EQ(Members("surfaces", "PickedS", "faces"), "[1, 4]");
  EXPECT_EQ(Members("surfaces", "PickedS", "faces"), Members("surfaces", "DirectS", "faces"));
  EXPECT_EQ(Eval("str(mdb.models['Geom'].parts['Bracket'].surfaces['PickedS'].sides)"),
            Eval("str(mdb.models['Geom'].parts['Bracket'].surfaces['DirectS'].sides)"));
}

INSTANTIATE_TEST_SUITE_P(Modes, WriterKindsTest,
                         ::testing::Values(ModeCase{sesC_COORDINATE, "Coordinates", ""},
                                           ModeCase{sesC_INDEX, "Index", ""}, ModeCase{sesC_MASK, "Mask", ""}),
                         [](::testing::TestParamInfo<ModeCase> const& info) { return std::string(info.param.name); });

// The create-set procedure on the part: the typed name and the picked faces
// become a set of exactly those faces, journalled as sent, and reported.
TEST_F(RoundTripTest, CreateSetProcedureMakesTheSetAndJournalsIt) {
  omi_Singleton<sesC_JournalOptions>::Instance()->SetReplayGeometry(sesC_INDEX);
  int journalled = delivery().Journalled().Length();
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("rgn", "rgnK_CreateSetProc"));
  EXPECT_EQ(d.StepId(), 0);
  EXPECT_EQ(d.Prompt().Std(), "Fill out the Create Set dialog");
  d.SubmitForm(SetForm("Flange", 0));
  EXPECT_EQ(d.Prompt().Std(), "Select the geometry for the set");
  d.Pick(FaceHits({2, 3, 7}));
  ASSERT_TRUE(d.IsEnded());
  EXPECT_FALSE(d.WasCancelled());

  EXPECT_EQ(SetNames(), "['Flange']");
  EXPECT_EQ(SetFaces("Flange"), "[1, 2, 6]");
  ASSERT_TRUE(Run("p = mdb.models['Geom'].parts['Bracket']\n"
                  "p.Set(faces=p.faces[1:3]+p.faces[6:7], name='Typed')"));
  EXPECT_EQ(SetFaces("Flange"), SetFaces("Typed"));

  std::string const lines =
      "p = mdb.models['Geom'].parts['Bracket']\n"
      "f = p.faces\n"
      "faces = f[1:3]+f[6:7]\n";
  std::string const call = "p.Set(faces=faces, name='Flange')";
  ASSERT_EQ(delivery().Journalled().Length(), journalled + 2);
  EXPECT_EQ(delivery().Journalled()[journalled].Std(), lines);
  EXPECT_EQ(delivery().Journalled()[journalled + 1].Std(), call);
  EXPECT_NE(ReadFile(journal_).find(lines + call + "\n"), std::string::npos) << ReadFile(journal_);
  std::vector<std::string> reports;
  for (cow_String const& t : cmdC_GetWIP()->Texts(wip_Record::VERBOSE)) reports.push_back(t.Std());
  EXPECT_EQ(reports, (std::vector<std::string>{"The set 'Flange' has been created (3 faces)."}));
}

// Cancelling at the pick, backing up to the dialog and cancelling, and a
// driver dropped mid-run send nothing and leave the part's sets alone.
TEST_F(RoundTripTest, CancelledRunsLeaveTheSetsUnchanged) {
  ASSERT_TRUE(Run("p = mdb.models['Geom'].parts['Bracket']\np.Set(faces=p.faces[0:1], name='Keep')"));
  Bind();
  std::string const before = SetNames();
  std::string const keep = SetFaces("Keep");
  int delivered = delivery().Delivered().Length();
  {
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rgn", "rgnK_CreateSetProc"));
    d.SubmitForm(SetForm("Gone", 0));
    d.Cancel();
    EXPECT_TRUE(d.WasCancelled());
  }
  {
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rgn", "rgnK_CreateSetProc"));
    d.SubmitForm(SetForm("Gone", 0));
    ASSERT_TRUE(d.Backup());
    EXPECT_EQ(d.StepId(), 0);
    d.Cancel();
  }
  {
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("rgn", "rgnK_CreateSetProc"));
    d.SubmitForm(SetForm("Gone", 0));
  }
  EXPECT_EQ(delivery().Delivered().Length(), delivered);
  EXPECT_EQ(SetNames(), before);
  EXPECT_EQ(SetFaces("Keep"), keep);
}

}  // namespace
