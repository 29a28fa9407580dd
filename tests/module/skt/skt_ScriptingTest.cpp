// The sketcher's scripting as the host runs it: command text in the embedded
// interpreter makes and copies sketches in the model database, the creation
// methods reach the engine with what the script asked for, the dictionaries
// show the engine's items (reference items included), and the journal writer
// binds the sketch its creating statement made.
#include <gtest/gtest.h>

#include <pybind11/embed.h>

#include <BRepBndLib.hxx>
#include <TopoDS.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <Bnd_Box.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CAE_Trevlin.h"
#include "cmdC_WIP.h"
#include "gdy_Scene.h"
#include "modC_Driver.h"
#include "modC_PickMethod.h"
#include "skm_CurveOps.h"
#include "cmdK_CommandDeliveryRole.h"
#include "pyt_InterpreterRole.h"
#include "bas_MdbIntObj.h"
#include "bas_NewModel.h"
#include "cax_Body.h"
#include "cax_PersAttrib.h"
#include "ftr_PrimaryObject.h"
#include "prtF_Extrude.h"
#include "prtF_SketchOps.h"
#include "gsl_Util.h"
#include "ske_Sketch.h"
#include "ske_SketchPDO.h"
#include "skt_Plate.h"
#include "sktK_EntityIntObj.h"
#include "sktK_SketchExport.h"
#include "sktK_SketchStoreProcedures.h"
#include "sktK_FeatureSketchIntObj.h"
#include "sktK_ModelFragment.h"
#include "sktK_ReposUtils.h"
#include "sktK_SketchCmd.h"
#include "sktK_SketchDicts.h"
#include "sktK_SketchIntObj.h"
#include "omu_ArgumentReader.h"
#include "omu_PrimEnum.h"
#include "sktK_Enums.h"
#include "sktK_SketchOptionsIntObj.h"
#include "sktK_Toolset.h"
#include "sktK_VertexAnimation.h"
#include "gdy_Scene.h"
#include "typ_DebugFlags.h"
#include "tst_Embed.h"
#include "tst_Support.h"

namespace {
::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

class skt_ScriptingTest : public ::testing::Test {
protected:
  void SetUp() override {
    CAE_Trevlin_initialize(count_);
    journal_ = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".jnl";
    Delivery().SetJournalFile(journal_.c_str());
    Run("mdb.Model(name='M')");
    sesK_SessionState::Instance().SetCurrent("M", "");
    cmdC_GetWIP()->ClearRecords();
    cmdC_GetWIP()->GetWipReporter()->SetEcho(false);
  }
  void TearDown() override {
    cmdC_GetWIP()->GetWipReporter()->SetEcho(true);
    pyt_InterpreterRole::Instance().ResetNamespace();
    CAE_Trevlin_finalize(count_);
    std::remove(journal_.c_str());
  }
  static cmdK_CommandDeliveryRole& Delivery() { return cmdK_CommandDeliveryRole::Instance(); }
  static void Run(char const* text) { Delivery().ProcessCommand(text); }
  static std::string Eval(std::string const& expression) {
    return pyt_InterpreterRole::Instance().Evaluate(expression.c_str()).Std();
  }
  static ske_Sketch const* Stored(char const* name) { return sktK_GetNamedSketch("M", name); }
  static std::vector<std::string> Warnings() {
    std::vector<std::string> out;
    for (cow_String const& t : cmdC_GetWIP()->Texts(wip_Record::WARNING)) out.push_back(t.Std());
    return out;
  }
  // Stores a sketch made in C++ (for items scripts cannot make yet).
  static ske_Sketch& Store(char const* name, ske_Sketch const& sketch) {
    sktK_SketchRepository& repos = sktK_GetSketchRepos(bas_Basis::Changing(), "M");
    auto copy = std::make_unique<ske_Sketch>(sketch);
    copy->SetID(repos.LastID() + 1);
    repos.Insert(name, gml_SketchWrapper(std::move(copy)));
    return *sktK_GetNamedSketch("M", name);
  }
  // The session started on a new sketch "A" (made before the options
  // statement, which may not run yet).
  static void StartOnA(sktK_Toolset& session) {
    try {
      session.StartUpClean(cow_String("A"), 200.0, ske_VIEW_PLANAR);
    } catch (nex_Exception const&) {
    }
  }
  static bool IsIdentity(gp_Trsf const& t) {
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 4; ++c)
        if (std::abs(t.Value(r, c) - (r == c ? 1.0 : 0.0)) > 1e-12) return false;
    return true;
  }
  static omu_PrimTuple Pair(double x, double y) {
    omu_PrimTuple t;
    t.Put(x);
    t.Put(y);
    return t;
  }
  int count_ = 0;
  std::string journal_;
};

// The three forms of the model method, what each stores and what the
// session is told, with the journal holding every statement that ran.
TEST_F(skt_ScriptingTest, TheModelMethodStoresWhatEachFormAsks) {
  sktK_Toolset* session = sktK_GetToolset();
  struct Row {
    char const* text;
    char const* name;
    double sheet, grid;
    bool identity;
    double sessionSheet, sessionGrid;
  } const rows[] = {
      {"s = mdb.models['M'].Sketch(name='S', sheetSize=200.0)", "S", 200.0, -1.0, true, 200.0, -1.0},
      {"mdb.models['M'].Sketch('T')", "T", 100.0, -1.0, true, 100.0, -1.0},
      {"mdb.models['M'].Sketch('P', 30.0, 0.5)", "P", 30.0, 0.5, true, 30.0, 0.5},
      // Grid spacing exactly 1.0 leaves the session's sheet as it was.
      {"mdb.models['M'].Sketch(name='G', sheetSize=50.0, gridSpacing=1.0)", "G", 50.0, 1.0, true, 30.0, 1.0},
      {"mdb.models['M'].Sketch(name='X', sheetSize=80.0, transform=(0.0, 1.0, 0.0, -1.0, 0.0, 0.0, 0.0, 0.0, 1.0, "
       "5.0, 6.0, 7.0))",
       "X", 80.0, -1.0, false, 80.0, -1.0},
      {"mdb.models['M'].Sketch(name='E', sheetSize=10.0, transform=())", "E", 10.0, -1.0, true, 10.0, -1.0},
  };
  std::string journal = "mdb.Model(name='M')\n";
  for (Row const& r : rows) {
    SCOPED_TRACE(r.text);
    Run(r.text);
    journal += std::string(r.text) + "\n";
    ske_Sketch const* s = Stored(r.name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetSheetSize(), r.sheet);
    EXPECT_EQ(s->GetGridSize(), r.grid);
    EXPECT_EQ(IsIdentity(s->GetTransform()), r.identity);
    EXPECT_EQ(s->GetID(), sktK_ConstGetSketchRepos("M").GetID(r.name)) << "the sketch knows its identifier";
    EXPECT_EQ(session->sheetSize, r.sessionSheet);
    EXPECT_EQ(session->gridSpacing, r.sessionGrid);
    EXPECT_EQ(sktK_LastCreatedSketch().name.Std(), r.name);
  }
  // The placement: local x along world y, the origin at (5, 6, 7).
  gp_Pnt p(1.0, 0.0, 0.0);
  p.Transform(Stored("X")->GetTransform());
  EXPECT_NEAR(p.Distance(gp_Pnt(5.0, 7.0, 7.0)), 0.0, 1e-12);
  EXPECT_EQ(Eval("s"), "mdb.models['M'].sketches['S']");
  EXPECT_EQ(tst_ReadFile(journal_), journal);
  EXPECT_TRUE(Warnings().empty());

  // Refused: nothing stored, the journal unchanged.
  EXPECT_THROW_TEXT(Run("mdb.models['M'].Sketch(name='Z', sheetSize=0.0)"), nex_TextException,
                    "sheetSize must be greater than zero");
  EXPECT_THROW(Run("mdb.models['M'].Sketch(name='Z', sheetSize=5.0, transform=(1.0, 2.0))"), nex_Exception);
  EXPECT_EQ(Stored("Z"), nullptr);
  EXPECT_EQ(tst_ReadFile(journal_), journal);
  EXPECT_EQ(sktK_ConstGetSketchRepos("M").Keys().Length(), 6);
}

// A placement made on a face and an edge of a box lays the sketch on the
// face: its origin on the face's plane, its normal along the face's, its
// x axis in the face, opposite for RIGHT and LEFT; an origin off the face
// is laid onto it.
TEST_F(skt_ScriptingTest, ASketchTransformLaysTheSketchOnTheFace) {
  Run(("p = mdb.models['M'].Part(name='P')\np.ImportGeometry(fileName=" + std::string("'") +
       tst_DataPath("prt_Box.step") + "')")
          .c_str());
  Run("import sketcher\nfrom sketcher import *");
  Run("f = p.faces[0]\n"
      "ups = [e for e in p.edges if sketcher.SketchTransform(sketchPlane=f, sketchUpEdge=e) is not None]\n"
      "e = ups[0]\n"
      "c = f.pointOn[0]\n"
      "n = f.getNormal()");
  auto number = [](std::string const& expression) { return std::stod(Eval(expression)); };
  gp_Pnt const centre(number("c[0]"), number("c[1]"), number("c[2]"));
  gp_Dir const normal(number("n[0]"), number("n[1]"), number("n[2]"));
  struct Row {
    char const* statement;
    char const* name;
  } const rows[] = {
      {"mdb.models['M'].Sketch(name='R', sheetSize=200.0, transform=sketcher.SketchTransform(sketchPlane=f, "
       "sketchUpEdge=e))",
       "R"},
      {"mdb.models['M'].Sketch(name='L', sheetSize=200.0, transform=sketcher.SketchTransform(sketchPlane=f, "
       "sketchUpEdge=e, sketchOrientation=LEFT))",
       "L"},
      {"mdb.models['M'].Sketch(name='O', sheetSize=200.0, transform=sketcher.SketchTransform(sketchPlane=f, "
       "sketchUpEdge=e, origin=(c[0] + 3.0 * n[0], c[1] + 3.0 * n[1], c[2] + 3.0 * n[2])))",
       "O"},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    Run(r.statement);
    ske_Sketch const* s = Stored(r.name);
    ASSERT_NE(s, nullptr);
    gp_Trsf const t = s->GetTransform();
    ASSERT_FALSE(IsIdentity(t));
    gp_Pnt origin(0.0, 0.0, 0.0), up(0.0, 0.0, 1.0), x(1.0, 0.0, 0.0);
    origin.Transform(t);
    up.Transform(t);
    x.Transform(t);
    // On the face's plane; the given origin's foot is the point it was
    // lifted from.
    EXPECT_NEAR(gp_Vec(centre, origin).Dot(gp_Vec(normal)), 0.0, 1e-9);
    if (std::string(r.name) == "O") EXPECT_NEAR(origin.Distance(centre), 0.0, 1e-9);
    EXPECT_NEAR(gp_Vec(origin, up).Dot(gp_Vec(normal)), 1.0, 1e-9);
    // The x axis lies in the face (normal to the face's normal).
    EXPECT_NEAR(gp_Vec(origin, x).Dot(gp_Vec(normal)), 0.0, 1e-9);
  }
  // RIGHT and LEFT lay opposite x axes.
  gp_Pnt xr(1.0, 0.0, 0.0), xl(1.0, 0.0, 0.0), o(0.0, 0.0, 0.0);
  xr.Transform(Stored("R")->GetTransform());
  xl.Transform(Stored("L")->GetTransform());
  o.Transform(Stored("R")->GetTransform());
  EXPECT_NEAR(gp_Vec(o, xr).Dot(gp_Vec(o, xl)), -1.0, 1e-9);
}

// The extent in x and y of a stored sketch's vertices.
struct Extent {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  explicit Extent(ske_Sketch const& s) {
    for (int i = 1; i <= s.NmrVertices(); ++i) {
      skm_Point const p = s.GetNthVertex(i)->Coords();
      x0 = std::min(x0, p.X()), y0 = std::min(y0, p.Y());
      x1 = std::max(x1, p.X()), y1 = std::max(y1, p.Y());
    }
  }
};

// A sketch of a geometry file's edges: the plate read back from a file gives
// a sheet twice its box, the grid centred on the box (with the warning) and
// the plate's outline; the three method names behave as one; each file
// object keeps its own body, whichever was opened last; a scale scales.
TEST_F(skt_ScriptingTest, ASketchOfAGeometryFileHoldsThatFilesEdges) {
  TopoDS_Shape const plate = Plate();
  // Written as BREP text: the STEP writer keeps session tables the leak
  // check would report (STEP reading is tested on the box and real parts).
  std::string const path = tst_TempPath("skt_scripting_plate.brep");
  ASSERT_TRUE(cax_WriteBodyFile(plate, path));
  Bnd_Box kernelBox;
  BRepBndLib::AddOptimal(plate, kernelBox, false, false);
  double bx0, by0, bz0, bx1, by1, bz1;
  kernelBox.Get(bx0, by0, bz0, bx1, by1, bz1);
  double const diagonal = std::sqrt((bx1 - bx0) * (bx1 - bx0) + (by1 - by0) * (by1 - by0) + (bz1 - bz0) * (bz1 - bz0));

  Run(("f = mdb.openGeometryFile(fileName='" + path + "')").c_str());
  EXPECT_EQ(Eval("f"), "mdb.openGeometryFile(fileName='" + path + "')");
  for (char const* method : {"SketchFromGeometryFile", "SketchFromIges", "SketchFromAcis"}) {
    SCOPED_TRACE(method);
    cmdC_GetWIP()->ClearRecords();
    Run((std::string("g = mdb.models['M'].") + method + "(name='G', geometryFile=f)").c_str());
    EXPECT_EQ(Eval("g"), "mdb.models['M'].sketches['G']");
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Grid center moved to sketch center"});
    ske_Sketch const* s = Stored("G");
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->GetSheetSize(), 2.0 * diagonal, 1e-3 * diagonal);
    EXPECT_EQ(s->GetGridSize(), -1.0);
    EXPECT_EQ(s->GetDimensionPrecision(), 2);
    gp_XY const centre = s->GetSketch2GridTransform().TranslationPart();
    EXPECT_NEAR(centre.X(), 30.0, 1e-3);
    EXPECT_NEAR(centre.Y(), 20.0, 1e-3);
    Extent const e(*s);
    EXPECT_NEAR(e.x0, 0.0, 1e-6);
    EXPECT_NEAR(e.y0, 0.0, 1e-6);
    EXPECT_NEAR(e.x1, 60.0, 1e-6);
    EXPECT_NEAR(e.y1, 40.0, 1e-6);
    EXPECT_GT(s->NmrGeoms(), 12);
    EXPECT_EQ(sktK_ConstGetSketchRepos("M").Keys().Length(), 1);
  }
  // A second file opened later: each object keeps its own body.
  cax_PersAttrib_SetContext(5);
  Run(("h = mdb.openGeometryFile(fileName='" + tst_DataPath("prt_Box.step") + "')").c_str());
  Run("mdb.models['M'].SketchFromGeometryFile(name='P', geometryFile=f)\n"
      "mdb.models['M'].SketchFromGeometryFile(name='B', geometryFile=h, scale=2.0)\n"
      "mdb.models['M'].SketchFromGeometryFile(name='B1', geometryFile=h)");
  Extent const p(*Stored("P")), b(*Stored("B")), b1(*Stored("B1"));
  EXPECT_NEAR(p.x1 - p.x0, 60.0, 1e-6);
  EXPECT_NEAR(b.x1 - b.x0, 2.0 * (b1.x1 - b1.x0), 1e-6);
  EXPECT_NEAR(Stored("B")->GetSheetSize(), 2.0 * Stored("B1")->GetSheetSize(), 1e-6);
  EXPECT_GT(std::abs((b1.x1 - b1.x0) - 60.0), 1e-3) << "the box is not the plate";
  // The persistent-attribute context is cleared while the sketch is made
  // and given back.
  EXPECT_EQ(cax_PersAttrib_GetCurrentContext(), 5);
  cax_PersAttrib_SetContext(1);
  // These methods leave the last-created sketch and the session alone.
  EXPECT_NE(sktK_LastCreatedSketch().name.Std(), "B1");
  std::remove(path.c_str());

  EXPECT_THROW_TEXT(Run("mdb.openGeometryFile(fileName='no such file.step')"), nex_TextException,
                    "The geometry file no such file.step could not be read: the file cannot be found (No such file or directory).");
  EXPECT_THROW(Run("mdb.models['M'].SketchFromGeometryFile(name='X', geometryFile=mdb)"), nex_Exception);
  EXPECT_EQ(Stored("X"), nullptr);
}

// A sketch exports the faces of its section, else the wires of its paths,
// through the writer it is given; the file read back holds what the sketch
// drew (area and edges counted by the kernel).
TEST(skt_SketchExport, TheSectionOrThePathsReachTheFile) {
  std::string const path = tst_TempPath("skt_export.brep");
  auto count = [](TopoDS_Shape const& s, TopAbs_ShapeEnum kind) {
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(s, kind, map);
    return map.Extent();
  };
  auto writeFile = [&](TopoDS_Shape const& body) { return cax_WriteBodyFile(body, path); };

  ske_Sketch rectangle;
  rectangle.CreateRectangle(gsl_Point(0, 0, 0), gsl_Point(4, 2, 0), 0.0, 0);
  int const geoms = rectangle.NmrGeoms();
  sktK_WriteSketchToFile(rectangle, writeFile);
  TopoDS_Shape face = cax_ReadBodyFile(path);
  ASSERT_FALSE(face.IsNull());
  EXPECT_EQ(count(face, TopAbs_FACE), 1);
  EXPECT_EQ(count(face, TopAbs_EDGE), 4);
  GProp_GProps area;
  BRepGProp::SurfaceProperties(face, area);
  EXPECT_NEAR(area.Mass(), 8.0, 1e-6);
  EXPECT_EQ(rectangle.NmrGeoms(), geoms) << "the stored sketch is left as it was";

  ske_Sketch open;
  open.CreateLine(gsl_Point(0, 0, 0), gsl_Point(3, 0, 0), 0, 0);
  open.CreateLine(gsl_Point(3, 0, 0), gsl_Point(3, 2, 0), 0, 0);
  sktK_WriteSketchToFile(open, writeFile);
  TopoDS_Shape wire = cax_ReadBodyFile(path);
  ASSERT_FALSE(wire.IsNull());
  EXPECT_EQ(count(wire, TopAbs_FACE), 0);
  EXPECT_EQ(count(wire, TopAbs_EDGE), 2);
  std::remove(path.c_str());

  ske_Sketch empty;
  EXPECT_THROW_TEXT(sktK_WriteSketchToFile(empty, writeFile), nex_TextException, "Cannot export sketch");
  EXPECT_THROW_TEXT(sktK_WriteSketchToFile(rectangle, [](TopoDS_Shape const&) { return false; }), nex_TextException,
                    "Cannot export sketch");
}

// _oldSnap switches the display's old snapping and the old display factor.
TEST_F(skt_ScriptingTest, OldSnapSwitchesBothFlags) {
  Run("import sketcher");
  for (int flag : {1, 0, 7, 0}) {
    Run(("sketcher._oldSnap(" + std::to_string(flag) + ")").c_str());
    EXPECT_EQ(ske_SketchPDO::getOldSnap(), flag != 0);
    EXPECT_EQ(gsl_Util::OldDisplayFactor(), flag != 0);
  }
  EXPECT_THROW(Run("sketcher._oldSnap(flag=1)"), nex_Exception) << "the flag is positional";
}

// CAD-made parts: the sketch of each file lies within the part's box seen
// from above, under a sheet of twice the box's diagonal or more, its grid
// centred over the part (the box measured tightly by the kernel alone).
TEST_F(skt_ScriptingTest, RealPartsSketchWithinTheirBoxes) {
  for (char const* name : {"screw.step", "linkrods.step", "mal_tige.brep"}) {
    SCOPED_TRACE(name);
    TST_REAL_PART_OR_SKIP(path, name);
    TopoDS_Shape const shape = cax_ReadBodyFile(path);
    ASSERT_FALSE(shape.IsNull());
    Bnd_Box kernelBox;
    BRepBndLib::AddOptimal(shape, kernelBox, false, false);
    double x0, y0, z0, x1, y1, z1;
    kernelBox.Get(x0, y0, z0, x1, y1, z1);
    double const diagonal = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + (z1 - z0) * (z1 - z0));
    Run(("f = mdb.openGeometryFile(fileName='" + path + "')\n"
         "mdb.models['M'].SketchFromGeometryFile(name='R', geometryFile=f)")
            .c_str());
    ske_Sketch const* s = Stored("R");
    ASSERT_NE(s, nullptr);
    EXPECT_GT(s->NmrGeoms(), 0);
    // The model's box may be looser than the kernel's tight one (B-spline
    // faces): the sheet covers twice the part at least, the grid centre lies
    // over the part.
    double const slack = 1e-3 * diagonal;
    EXPECT_GE(s->GetSheetSize(), 2.0 * diagonal - slack);
    gp_XY const centre = s->GetSketch2GridTransform().TranslationPart();
    EXPECT_GE(centre.X(), x0 - slack);
    EXPECT_LE(centre.X(), x1 + slack);
    EXPECT_GE(centre.Y(), y0 - slack);
    EXPECT_LE(centre.Y(), y1 + slack);
    Extent const e(*s);
    EXPECT_GE(e.x0, x0 - slack);
    EXPECT_GE(e.y0, y0 - slack);
    EXPECT_LE(e.x1, x1 + slack);
    EXPECT_LE(e.y1, y1 + slack);
  }
}

// The precision of a sketch's dimensions from its grid size.
TEST(skt_DimensionPrecision, FollowsTheGridSizeWithinTwoToSix) {
  struct Row {
    double grid;
    int precision;
  } const rows[] = {{0.5, 2}, {0.05, 2}, {0.01, 2}, {0.001, 3}, {0.0005, 4}, {1e-4, 4}, {1e-5, 5},
                    {1e-6, 6}, {1e-9, 6}, {0.0, 2},  {-1.0, 2},  {10.0, 2}};
  for (Row const& r : rows) EXPECT_EQ(sktK_DimensionPrecision(r.grid), r.precision) << r.grid;
}

// A part feature's profile sketch is the feature's member "sketch", a
// "FeatureSketch" that prints the sketch's five counts, copies into the
// model's sketches, and reports a sketch that is gone.
TEST_F(skt_ScriptingTest, AFeaturesSketchPrintsAndCopies) {
  Run("p = mdb.models['M'].Part(name='P')");
  ske_Sketch profile;
  profile.CreateRectangle(gsl_Point(0, 0, 0), gsl_Point(4, 2, 0), 0.0, 0);
  profile.CreateSpot(gsl_Point(1, 1, 0), 2);
  {
    ftr_FeatureList& list = bas_Basis::Changing().GetModel("M")->GetPart("P")->GetFeatureList();
    ASSERT_TRUE(list.RegenerateFeatureAndAppend(
        std::make_unique<prtF_Extrude>(ftr_OWNER_ID, bdo_THREE_D, &list, profile, gsl_Vector(0, 0, 1), 5.0)));
  }
  Run("names = p.features.keys()\nk = p.features[names[0]].sketch");
  std::string const feature = Eval("names[0]");
  EXPECT_EQ(Eval("k"), "mdb.models['M'].parts['P'].features[" + feature + "].sketch");
  auto printed = [] {
    cmdC_GetWIP()->ClearRecords();
    Run("k.Print()");
    std::vector<cow_String> const texts = cmdC_GetWIP()->Texts(wip_Record::VERBOSE);
    return texts.empty() ? std::string() : texts.back().Std();
  };
  ftr_FeatureList const& list = bas_Basis::Current().ConstGetModel("M")->ConstGetPart("P")->ConstGetFeatureList();
  auto const* extrude = dynamic_cast<gmu_Feature const*>(list.ConstGet(list.Ids()[list.Ids().Length() - 1]));
  ASSERT_NE(extrude, nullptr);
  auto const* held = dynamic_cast<ske_Sketch const*>(prtF_GetSketch(*extrude, 0));
  ASSERT_NE(held, nullptr);
  std::string const lines = "Sketch Id\t" + std::to_string(held->GetID()) + "\nNmrGeoms \t5\nNmrDims  \t0\n" +
                            "NmrVerts \t" + std::to_string(held->NmrVertices()) + "\nNmrIPs   \t" +
                            std::to_string(held->NmrInterestingPoints()) + "\n";
  EXPECT_EQ(printed(), lines);
  // Its copy prints the same.
  // The same member read in C++, down the scripting objects from the root.
  using Dict = omu_DictIntObjABC<cow_String>;
  std::vector<std::unique_ptr<omu_Primitive>> chain;
  auto step = [&](omu_Owned made) {
    chain.push_back(std::move(made));
    return dynamic_cast<omu_InterfaceObj*>(chain.back().get());
  };
  bas_MdbIntObj root;
  auto* models = dynamic_cast<Dict*>(step(root.Get("models")));
  auto* parts = dynamic_cast<Dict*>(step(dynamic_cast<omu_InterfaceObj*>(step(models->Subscript("M")))->Get("parts")));
  auto* features =
      dynamic_cast<Dict*>(step(dynamic_cast<omu_InterfaceObj*>(step(parts->Subscript("P")))->Get("features")));
  omu_InterfaceObj* extrudeObject = step(features->Subscript(cow_String(feature.substr(1, feature.size() - 2).c_str())));
  auto const* object = dynamic_cast<sktK_FeatureSketchIntObj const*>(step(extrudeObject->Get("sketch")));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->ConstGetSketch(), held);
  EXPECT_NE(object->ConstGetFeature(), nullptr);
  pyt_InterpreterRole::Instance().Bind("k", std::shared_ptr<omu_Primitive>(object->Copy()));
  EXPECT_EQ(printed(), lines);
  // The model copies the feature's sketch, telling the session the defaults.
  sktK_Toolset* session = sktK_GetToolset();
  session->SetSheetSize(300.0);
  Run("c = mdb.models['M'].Sketch(name='C', objectToCopy=k)");
  ASSERT_NE(Stored("C"), nullptr);
  EXPECT_EQ(Stored("C")->NmrGeoms(), 5);
  EXPECT_EQ(session->sheetSize, 100.0);
  EXPECT_EQ(session->gridSpacing, -1.0);
  // A feature without a sketch has no such member.
  EXPECT_THROW(Run("mdb.models['M'].parts['P'].features['no such']"), nex_Exception);
  // The feature gone: Print and the copy report the missing sketch.
  Run("del p.features[names[0]]");
  EXPECT_THROW_TEXT(Run("k.Print()"), nex_TextException, "Sketch does not exist.\n");
  EXPECT_THROW_TEXT(Run("mdb.models['M'].Sketch(name='D', objectToCopy=k)"), nex_TextException,
                    "Sketch does not exist.\n");
  EXPECT_EQ(Stored("D"), nullptr);
}

// A copy under "__edit__" keeps references and placement; under any other
// name it loses both; re-using a name leaves one entry.
TEST_F(skt_ScriptingTest, ACopyKeepsReferencesAndPlacementOnlyForEditing) {
  ske_Sketch source;
  source.CreateLine(gsl_Point(0, 0, 0), gsl_Point(2, 0, 0), 0);
  unsigned const reference = source.CreateLine(gsl_Point(0, 1, 0), gsl_Point(2, 1, 0), 1);
  ASSERT_TRUE(ske_Sketch::IsReferenceId(reference));
  gp_Trsf moved;
  moved.SetTranslation(gp_Vec(0.0, 0.0, 3.0));
  source.SetTransform(moved);
  Store("Src", source);
  for (char const* name : {"__edit__", "Copy"}) {
    SCOPED_TRACE(name);
    bool const editing = std::string(name) == "__edit__";
    std::string text = std::string("c = mdb.models['M'].Sketch(name='") + name +
                       "', objectToCopy=mdb.models['M'].sketches['Src'])";
    Run(text.c_str());
    ske_Sketch const* c = Stored(name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetGeom(reference) != nullptr, editing);
    EXPECT_EQ(IsIdentity(c->GetTransform()), !editing);
    EXPECT_EQ(c->NmrGeoms(), editing ? 2 : 1);
    EXPECT_EQ(Eval("len(c.geometry.keys()), len(c.referenceGeometry.keys())"), editing ? "(1, 1)" : "(1, 0)");
  }
  Run("mdb.models['M'].Sketch(name='Copy', sheetSize=20.0)");
  Run("mdb.models['M'].Sketch(name='Copy', objectToCopy=mdb.models['M'].sketches['Src'])");
  cow_List<cow_String> const& keys = sktK_ConstGetSketchRepos("M").Keys();
  EXPECT_EQ(keys.Length(), 3);
  EXPECT_EQ(Stored("Src")->GetGeom(reference) != nullptr, true) << "the source is untouched";
}

// A new sketch over the name the session shows warns and takes it away.
TEST_F(skt_ScriptingTest, OverwritingTheSessionSketchWarnsAndTakesItAway) {
  Run("mdb.models['M'].Sketch(name='Open', sheetSize=100.0)");
  sktK_Toolset* session = sktK_GetToolset();
  session->sketchName = "Open";
  ASSERT_NE(session->GetSketch(), nullptr);
  Run("mdb.models['M'].Sketch(name='Other', sheetSize=100.0)");
  EXPECT_TRUE(Warnings().empty());
  EXPECT_EQ(session->sketchName.Std(), "Open");
  Run("mdb.models['M'].Sketch(name='Open', sheetSize=100.0)");
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Sketcher's sketch has been lost (overwritten)"});
  EXPECT_TRUE(session->sketchName.IsEmpty());
  EXPECT_EQ(session->GetSketch(), nullptr);
}

// What the creation methods hand the engine: draw types, the sense of the
// centre-and-ends arc, the angle defaults, one undo mark per call, and the
// session's last result (0 when the engine refuses).
TEST_F(skt_ScriptingTest, CreationMethodsReachTheEngineAsAsked) {
  Run("s = mdb.models['M'].Sketch(name='S', sheetSize=200.0)");
  sktK_Toolset* session = sktK_GetToolset();
  struct Row {
    char const* call;
    int drawType;
  } const rows[] = {
      {"Line(point1=(0.0, 0.0), point2=(1.0, 0.0))", 0},
      {"CircleByCenterPerimeter(center=(0.0, 0.0), point1=(1.0, 0.0))", 0},
      {"EllipseByCenterPerimeter(center=(0.0, 0.0), axisPoint1=(2.0, 0.0), axisPoint2=(0.0, 1.0))", 0},
      {"rectangle(point1=(0.0, 0.0), point2=(2.0, 1.0))", 0},
      {"ArcByStartEndTangent(point1=(1.0, 0.0), point2=(0.0, 1.0), vector=(0.0, 1.0))", 0},
      {"Arc3Points(point1=(1.0, 0.0), point2=(-1.0, 0.0), point3=(0.0, 1.0))", 0},
      {"Spline(points=((0.0, 0.0), (1.0, 1.0), (2.0, 0.0)))", 0},
      {"Spot(point=(3.0, 3.0))", 2},
      {"ConstructionCircleByCenterPerimeter(center=(0.0, 0.0), point1=(1.0, 0.0))", 2},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.call);
    int const marks = Stored("S")->NmrUndoMarks();
    std::string const result = Eval(std::string("s.") + r.call);
    ske_Sketch const* s = Stored("S");
    EXPECT_EQ(s->NmrUndoMarks(), marks + 1);
    ASSERT_GT(session->lastResult, 0);
    EXPECT_EQ(result, "mdb.models['M'].sketches['S'].geometry[" + std::to_string(session->lastResult) + "]");
    ASSERT_NE(s->GetGeom(unsigned(session->lastResult)), nullptr);
    EXPECT_EQ(s->GetGeom(unsigned(session->lastResult))->GetDrawType(), r.drawType);
  }
  // The start tangent (0, -1, 0) turns the arc clockwise; its negation the other way.
  for (char const* direction : {"CLOCKWISE", "COUNTERCLOCKWISE"}) {
    SCOPED_TRACE(direction);
    Eval(std::string("s.ArcByCenterEnds(center=(0.0, 0.0), point1=(1.0, 0.0), point2=(0.0, 1.0), direction=") +
         direction + ")");
    ske_Geom const* arc = Stored("S")->GetGeom(unsigned(session->lastResult));
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->CounterClockwise(), std::string(direction) == "COUNTERCLOCKWISE");
  }
  Eval("s.ArcByCenterEnds(center=(0.0, 0.0), point1=(1.0, 0.0), point2=(0.0, 1.0))");
  EXPECT_FALSE(Stored("S")->GetGeom(unsigned(session->lastResult))->CounterClockwise()) << "CLOCKWISE by default";

  // A refusal: None, last result 0, the undo mark stays, nothing added.
  int const geoms = Stored("S")->NmrGeoms();
  int const marks = Stored("S")->NmrUndoMarks();
  EXPECT_EQ(Eval("s.Line(point1=(1.0, 1.0), point2=(1.0, 1.0))"), "None");
  EXPECT_EQ(session->lastResult, 0);
  EXPECT_EQ(Stored("S")->NmrGeoms(), geoms);
  EXPECT_EQ(Stored("S")->NmrUndoMarks(), marks + 1);
  // A range error comes before anything is marked.
  EXPECT_THROW_TEXT(Run("s.AngularConstructionLine(point=(0.0, 0.0), angle=360.5)"), nex_TextException,
                    "angle value out of valid range: -360.0 to 360.0");
  EXPECT_EQ(Stored("S")->NmrUndoMarks(), marks + 1);
}

// The held form refuses every editing method after reading its arguments.
TEST_F(skt_ScriptingTest, TheHeldFormRefusesEditingAfterItsArguments) {
  ske_Sketch held;
  sktK_SketchIntObj object(omu_Shortcut(omu_SimpleTermShortcutImpl("f")), &held);
  // Scripts see Print alone.
  omu_Arguments none;
  EXPECT_THROW_TEXT(object.Call("Line", none), omu_AttributeErrorException,
                    "'FeatureSketch' object has no attribute 'Line'");
  // Called from C++, an argument error still comes first.
  omu_Arguments line;
  line.Put(Pair(0.0, 0.0), "point1");
  line.Put(Pair(1.0, 2.0), "point2");
  omu_Arguments badLine(line);
  badLine.Put(7, "extra");
  EXPECT_THROW(object.Line(badLine), nex_Exception);
  EXPECT_THROW_TEXT(object.Line(line), nex_TextException,
                    "Sketch object belongs to a feature.\nCannot change this Sketch object.\n");
  bas_Mdb mdb = bas_Basis::Fetch();
  EXPECT_THROW_TEXT(object.GetSketch(mdb), nex_TextException,
                    "Sketch object belongs to a feature.\nCannot change this Sketch object.\n");
  omu_Arguments spot;
  spot.Put(Pair(0.0, 0.0), "point");
  EXPECT_THROW_TEXT(object.Spot(spot), nex_TextException,
                    "Sketch object belongs to a feature.\nCannot change this Sketch object.\n");
  // The four exports read their arguments, then refuse: no file is made.
  std::string const target = tst_TempPath("skt_held_export");
  struct Export {
    char const* method;
    bool flavor;
  } const exports[] = {{"writeAcisFile", false}, {"writeIgesFile", true}, {"writeVdaFile", false},
                       {"writeStepFile", false}};
  for (Export const& e : exports) {
    SCOPED_TRACE(e.method);
    omu_Arguments args;
    args.Put(cow_String(target.c_str()), "fileName");
    if (e.flavor) args.Put(omu_PrimEnum<sktK_IgesFlavorEnm, 1>(sktK_SOLIDWORKS), "flavor");
    omu_InterfaceObj::methodTable const* entry = sktK_SketchIntObj::methods;
    while (entry->name && std::string(entry->name) != e.method) ++entry;
    ASSERT_NE(entry->name, nullptr);
    omu_ArgumentReader::Check(entry->name, entry->arguments, args);
    EXPECT_THROW_TEXT((object.*(entry->method))(args), nex_TextException,
                      "Sketch object belongs to a feature.\nCannot change this Sketch object.\n");
    EXPECT_NE(access(target.c_str(), F_OK), 0);
  }
  EXPECT_EQ(held.NmrGeoms(), 0);
  EXPECT_EQ(held.NmrUndoMarks(), 0);
}

// Three regular lines and one reference item: lengths count both, keys
// split by range, a regular dictionary subscripted with a reference
// identifier gives that item, reference vertices are found again.
TEST_F(skt_ScriptingTest, DictionariesShowRegularAndReferenceItems) {
  ske_Sketch sketch;
  std::vector<unsigned> lines;
  for (int i = 0; i < 3; ++i) lines.push_back(sketch.CreateLine(gsl_Point(0, i, 0), gsl_Point(1, i, 0), 0));
  unsigned const spot = sketch.CreateSpot(gsl_Point(4, 5, 0), 1);
  unsigned const dimension = sketch.CreateDimHor(sketch.GetGeom(lines[0])->Vertex(0),
                                                 sketch.GetGeom(lines[0])->Vertex(1), gsl_Point(0.5, -1, 0));
  ASSERT_TRUE(ske_Sketch::IsReferenceId(spot));
  ASSERT_GT(dimension, 0u);
  ske_Sketch const& stored = Store("S", sketch);
  Run("s = mdb.models['M'].sketches['S']");
  int const geoms = stored.NmrGeoms(), vertices = stored.NmrVertices();
  EXPECT_EQ(Eval("len(s.geometry), len(s.referenceGeometry)"),
            "(" + std::to_string(geoms) + ", " + std::to_string(geoms) + ")");
  EXPECT_EQ(Eval("len(s.vertices), len(s.referenceVertices)"),
            "(" + std::to_string(vertices) + ", " + std::to_string(vertices) + ")");
  EXPECT_EQ(Eval("s.geometry.keys()"), "[" + std::to_string(lines[0]) + ", " + std::to_string(lines[1]) + ", " +
                                           std::to_string(lines[2]) + "]");
  unsigned referenceGeom = 0;
  for (int i = 1; i <= stored.NmrGeoms(); ++i)
    if (ske_Sketch::IsReferenceId(stored.GetNthGeom(i)->GetID())) referenceGeom = stored.GetNthGeom(i)->GetID();
  ASSERT_NE(referenceGeom, 0u);
  std::string const key = std::to_string(referenceGeom - 10000000);
  EXPECT_EQ(Eval("s.referenceGeometry.keys()"), "[" + key + "]");
  EXPECT_EQ(Eval("repr(s.referenceGeometry[" + key + "]) == repr(s.geometry[" + std::to_string(referenceGeom) + "])"),
            "True");
  EXPECT_EQ(Eval("s.dimensions.keys()"), "[" + std::to_string(dimension) + "]");
  EXPECT_EQ(Eval("s.dimensions[" + std::to_string(dimension) + "]"),
            "mdb.models['M'].sketches['S'].dimensions[" + std::to_string(dimension) + "]");
  for (int i = 1; i <= stored.NmrVertices(); ++i) {
    unsigned const id = stored.GetNthVertex(i)->GetID();
    if (ske_Sketch::IsReferenceId(id)) continue;
    EXPECT_EQ(Eval("s.vertices[" + std::to_string(id) + "]"),
              "mdb.models['M'].sketches['S'].vertices[" + std::to_string(id) + "]");
  }

  // The reference vertex: written by point and occurrence, found by them.
  unsigned const vertex = stored.GetGeom(referenceGeom)->Vertex(0);
  ASSERT_TRUE(ske_Sketch::IsReferenceId(vertex));
  std::string const vkey = std::to_string(vertex - 10000000);
  std::string const written = Eval("s.referenceVertices[" + vkey + "]");
  gsl_Point at;
  int occurrence = -1;
  ASSERT_TRUE(stored.ConvertIdToIndicativePoint(vertex, at, occurrence));
  std::string const pair = "(4.0,5.0)," + std::to_string(occurrence);
  EXPECT_EQ(written, "mdb.models['M'].sketches['S'].referenceVertices.findAt(" + pair + ")");
  EXPECT_EQ(Eval("repr(s.referenceVertices.findAt(" + pair + ")) == repr(s.referenceVertices[" + vkey + "])"),
            "True");
  EXPECT_EQ(Eval("s.referenceVertices.findAt((40.0, 5.0), 0)"), "None");
  setenv("VXM_USE_IDS", "1", 1);
  EXPECT_EQ(Eval("s.referenceVertices[" + vkey + "]"),
            "mdb.models['M'].sketches['S'].referenceVertices[" + vkey + "]");
  unsetenv("VXM_USE_IDS");
  sktK_RefVertDictIntObj const dict(omu_Shortcut(omu_SimpleTermShortcutImpl("d")), "M",
                                    sktK_ConstGetSketchRepos("M").GetID("S"));
  EXPECT_FALSE(dict.ShouldJournal("findAt"));
  EXPECT_TRUE(dict.ShouldJournal("keys"));
}

// The session's clean start-up runs its four statements in the
// interpreter: the sketch is created and bound by name with its three item
// variables, its options set, and setPrimaryObject shows it on the scene
// in a view fitted to it. ShutDown's unsetPrimaryObject takes it off and
// gives the camera back. The journal holds the journalled lines in
// order, neither primary-object call among them.
TEST_F(skt_ScriptingTest, ACleanStartUpRunsItsStatementsAndShutDownClearsTheScene) {
  sktK_Toolset* session = sktK_GetToolset();
  double const animation = session->animationTime;
  session->animationTime = 0.0;
  gdy_Scene scene;
  gdy_Scene* const before = gcu_SetCurrentScene(&scene);
  g3d_Camera oblique;
  oblique.SetLocation(g3d_Point{10.f, -3.f, 4.f}, g3d_Point{0.f, 0.f, 0.f}, g3d_Vector(0.f, 0.f, 1.f));
  scene.SetCamera(oblique);
  g3d_Camera const start = scene.GetCamera();
  EXPECT_TRUE(session->StartUpClean(cow_String("__profile__"), 150.0, ske_VIEW_PLANAR));
  ske_Sketch const* s = Stored("__profile__");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetSheetSize(), 150.0);
  EXPECT_EQ(s->GetGridFrequency(), 1);
  EXPECT_EQ(s->GetDimensionTextHeight(), 12.0);
  EXPECT_EQ(Eval("sketch"), "mdb.models['M'].sketches['__profile__']");
  EXPECT_EQ(Eval("geometry, vertices, dimensions"), "(mdb.models['M'].sketches['__profile__'].geometry, "
                                                    "mdb.models['M'].sketches['__profile__'].vertices, "
                                                    "mdb.models['M'].sketches['__profile__'].dimensions)");
  EXPECT_EQ(session->sketchName.Std(), "__profile__");
  EXPECT_NE(session->SketchPDO(), nullptr);
  // STANDALONE shows the sketch in a parallel view fitted to it, the
  // camera of before kept for the way back.
  EXPECT_FALSE(session->inSketchView);
  g3d_Camera const shown = scene.GetCamera();
  EXPECT_FALSE(shown.IsPerspective());
  EXPECT_EQ(session->savedCamera, start);
  EXPECT_NE(shown, start);
  auto sight = [](g3d_Camera const& c) {
    return gp_Vec(c.Reference().x - c.Eye().x, c.Reference().y - c.Eye().y, c.Reference().z - c.Eye().z)
        .Normalized();
  };

  session->ShutDown();
  EXPECT_EQ(session->sketchName.Std(), "");
  EXPECT_EQ(session->SketchPDO(), nullptr);
  // The camera of before, fitted to the scene: its direction and projection.
  g3d_Camera const after = scene.GetCamera();
  EXPECT_LT(sight(after).Angle(sight(start)), 1e-5);
  EXPECT_EQ(after.IsPerspective(), start.IsPerspective());
  EXPECT_NE(Stored("__profile__"), nullptr) << "the sketch stays in the model";
  gcu_SetCurrentScene(before);
  session->animationTime = animation;
  EXPECT_EQ(tst_ReadFile(journal_),
            "mdb.Model(name='M')\n"
            "sketch = mdb.models['M'].Sketch(name='__profile__', sheetSize=150.0)\n"
            "geometry,vertices,dimensions = sketch.geometry,sketch.vertices,sketch.dimensions\n"
            "sketch.sketchOptions.setValues(gridFrequency=1, dimensionTextHeight=12.0)\n");
}

TEST_F(skt_ScriptingTest, TheWriterBindsTheSketchItsStatementMade) {
  sktK_SketchCmd cmd(cow_String("__profile__"), 200.0, -1.0);
  ASSERT_NE(cmd.GetSketch(), nullptr);
  EXPECT_EQ(cmd.GetSketch(), Stored("__profile__"));
  EXPECT_EQ(cmd.GetSketch()->GetSheetSize(), 200.0);
  cmd.CreateTempVars();
  EXPECT_EQ(tst_ReadFile(journal_),
            "mdb.Model(name='M')\n"
            "sketch = mdb.models['M'].Sketch(name='__profile__', sheetSize=200.0)\n"
            "geometry,vertices,dimensions = sketch.geometry,sketch.vertices,sketch.dimensions\n");
  EXPECT_EQ(Eval("type(sketch).__name__, repr(sketch)"),
            "('InterfaceObj', \"mdb.models['M'].sketches['__profile__']\")");
  EXPECT_EQ(Eval("geometry, vertices, dimensions"), "(mdb.models['M'].sketches['__profile__'].geometry, "
                                                    "mdb.models['M'].sketches['__profile__'].vertices, "
                                                    "mdb.models['M'].sketches['__profile__'].dimensions)");
  // A statement that makes no sketch leaves the writer unbound.
  EXPECT_THROW(sktK_SketchCmd(cow_String("Bad"), 0.0, -1.0), nex_TextException);
  EXPECT_TRUE(sktK_LastCreatedSketch().IsEmpty());
}
}  // namespace

// ---- editing methods -------------------------------------------------------

namespace {
std::vector<std::string> TextsOf(wip_Record::Kind kind) {
  std::vector<std::string> out;
  for (cow_String const& t : cmdC_GetWIP()->Texts(kind)) out.push_back(t.Std());
  return out;
}
gp_Pnt2d VertexAt(ske_Sketch const& s, unsigned geom, int end) {
  return s.GetVert(s.GetGeom(geom)->Vertices()[std::size_t(end)])->Point();
}
// The geometries added after `before` (ids in order).
std::vector<unsigned> NewGeoms(ske_Sketch const& s, unsigned before) {
  std::vector<unsigned> out;
  for (int i = 1; i <= s.NmrGeoms(); ++i)
    if (s.GetNthGeom(i)->GetID() > before && !ske_Sketch::IsReferenceId(s.GetNthGeom(i)->GetID()))
      out.push_back(s.GetNthGeom(i)->GetID());
  return out;
}
unsigned LastId(ske_Sketch const& s) { return s.NmrGeoms() ? s.GetNthGeom(s.NmrGeoms())->GetID() : 0; }
}  // namespace

// The refusals of trim, extend and break come before the undo mark: the
// text on the error channel, the sketch and its marks as they were.
TEST_F(skt_ScriptingTest, CurveEditsRefuseBeforeTheirUndoMark) {
  Run("s = mdb.models['M'].Sketch(name='S', sheetSize=200.0)");
  Run("h = s.HorizontalConstructionLine(point=(0.0, 3.0))");
  Run("c = s.Line(point1=(0.0, -8.0), point2=(0.0, 8.0))");
  Run("s.assignCenterline(line=c)");
  Run("a = s.Line(point1=(-10.0, 0.0), point2=(10.0, 0.0))");
  Run("b = s.Line(point1=(5.0, -10.0), point2=(5.0, 10.0))");
  Run("f = s.FilletByRadius(radius=2.0, curve1=a, nearPoint1=(0.0, 0.0), curve2=b, nearPoint2=(5.0, 5.0))");
  Run("k = s.CircleByCenterPerimeter(center=(40.0, 0.0), point1=(42.0, 0.0))");
  Run("kc = s.ConstructionCircleByCenterPerimeter(center=(60.0, 0.0), point1=(62.0, 0.0))");
  ASSERT_EQ(Eval("f is None"), "False");
  struct Row {
    char const* call;
    char const* error;
  } const rows[] = {
      {"s.autoTrimCurve(curve=h, parameter1=0.5)", "Can't trim a construction entity"},
      {"s.autoTrimCurve(curve=c, parameter1=0.5)", "Can't trim a construction entity"},
      {"s.autoTrimCurve(curve=f, parameter1=0.5)", "Can't trim a fillet arc"},
      {"s.trimExtendCurve(curve1=f, parameter1=0.5, curve2=a, parameter2=0.5)", "Can't extend a fillet arc"},
      {"s.trimExtendCurve(curve1=h, parameter1=0.5, curve2=a, parameter2=0.5)",
       "Can't extend a construction entity"},
      {"s.trimExtendCurve(curve1=k, parameter1=0.5, curve2=a, parameter2=0.5)", "Can't extend a circle"},
      {"s.trimExtendCurve(curve1=kc, parameter1=0.5, curve2=a, parameter2=0.5)", "Can't extend a circle"},
      {"s.breakCurve(curve1=f, parameter1=0.5, curve2=a, parameter2=0.5)", "Can't break a fillet arc"},
      {"s.breakCurve(curve1=c, parameter1=0.5, curve2=a, parameter2=0.5)", "Can't break a construction entity"},
  };
  auto s = [] { return Stored("S"); };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.call);
    cmdC_GetWIP()->ClearRecords();
    int const marks = s()->NmrUndoMarks(), geoms = s()->NmrGeoms();
    sktK_GetToolset()->lastResult = -7;
    Run(r.call);
    EXPECT_EQ(TextsOf(wip_Record::ERROR), std::vector<std::string>{r.error});
    EXPECT_EQ(s()->NmrUndoMarks(), marks);
    EXPECT_EQ(s()->NmrGeoms(), geoms);
    EXPECT_EQ(sktK_GetToolset()->lastResult, -7);
  }
  // A circle as the second curve is the engine's to judge.
  cmdC_GetWIP()->ClearRecords();
  Run("s.trimExtendCurve(curve1=a, parameter1=0.9, curve2=k, parameter2=0.5)");
  EXPECT_TRUE(TextsOf(wip_Record::ERROR).empty());
}

// Engine refusals warn and take the change back; what the engine does is
// measured on the sketch.
TEST_F(skt_ScriptingTest, CurveEditsReachTheEngine) {
  Run("s = mdb.models['M'].Sketch(name='S', sheetSize=200.0)");
  Run("a = s.Line(point1=(-10.0, 0.0), point2=(10.0, 0.0))");
  Run("b = s.Line(point1=(0.0, -10.0), point2=(0.0, 10.0))");
  Run("far = s.Line(point1=(50.0, 50.0), point2=(60.0, 50.0))");
  auto s = [] { return Stored("S"); };
  sktK_Toolset* session = sktK_GetToolset();

  // A break the engine cannot do: the lines do not meet.
  int geoms = s()->NmrGeoms(), marks = s()->NmrUndoMarks();
  Run("s.breakCurve(curve1=a, parameter1=0.5, curve2=far, parameter2=0.5)");
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Cannot break the curve"});
  EXPECT_EQ(s()->NmrGeoms(), geoms);
  EXPECT_EQ(s()->NmrUndoMarks(), marks);
  EXPECT_EQ(session->lastResult, 0);

  // Radius bounds: the lower bound is accepted, below it message 16 with
  // sketch and last result untouched.
  session->lastResult = -7;
  EXPECT_THROW_TEXT(Run("s.FilletByRadius(radius=0.000009, curve1=a, nearPoint1=(5.0, 0.0), curve2=b, "
                        "nearPoint2=(0.0, 5.0))"),
                    nex_TextException, "radius value out of valid range: 1e-05 to 1000000.0");
  EXPECT_EQ(s()->NmrGeoms(), geoms);
  EXPECT_EQ(session->lastResult, -7);
  EXPECT_THROW_TEXT(Run("s.FilletByRadius(radius=1000000.5, curve1=a, nearPoint1=(5.0, 0.0), curve2=b, "
                        "nearPoint2=(0.0, 5.0))"),
                    nex_TextException, "radius value out of valid range: 1e-05 to 1000000.0");

  // Two crossing lines give one arc of the radius, tangent to both at the
  // radius from the corner (a right angle).
  unsigned const before = LastId(*s());
  Run("f = s.FilletByRadius(radius=2.0, curve1=a, nearPoint1=(5.0, 0.0), curve2=b, nearPoint2=(0.0, 5.0))");
  std::vector<unsigned> made = NewGeoms(*s(), before);
  ASSERT_EQ(made.size(), 1u);
  ske_Geom const* arc = s()->GetGeom(made[0]);
  EXPECT_TRUE(arc->IsA(ske_Blend::TypeId));
  EXPECT_EQ(session->lastResult, int(made[0]));
  EXPECT_EQ(Eval("f"), "mdb.models['M'].sketches['S'].geometry[" + std::to_string(made[0]) + "]");
  gp_Pnt2d const e1 = VertexAt(*s(), made[0], 0), e2 = VertexAt(*s(), made[0], 1);
  for (gp_Pnt2d const& e : {e1, e2}) EXPECT_NEAR(e.Distance(gp_Pnt2d(0.0, 0.0)), 2.0, 1e-6);
  EXPECT_NEAR(e1.Distance(e2), 2.0 * std::sqrt(2.0), 1e-6);

  // A radius the fillet cannot take: warning 8, the fillet as it was, the
  // undo mark left behind.
  marks = s()->NmrUndoMarks();
  Warnings();
  cmdC_GetWIP()->ClearRecords();
  Run("s.setFilletRadius(curve=f, radius=500.0)");
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Cannot set fillet to given radius"});
  EXPECT_EQ(s()->NmrUndoMarks(), marks + 1);
  EXPECT_EQ(session->lastResult, 0);
  EXPECT_NEAR(VertexAt(*s(), made[0], 0).Distance(gp_Pnt2d(0.0, 0.0)), 2.0, 1e-6);
  Run("s.setFilletRadius(curve=f, radius=3.0)");
  EXPECT_EQ(session->lastResult, 1);
  EXPECT_NEAR(VertexAt(*s(), made[0], 0).Distance(gp_Pnt2d(0.0, 0.0)), 3.0, 1e-6);

  // The trim of a line crossed by another: the engine's result, kept.
  Run("t = s.Line(point1=(-5.0, 20.0), point2=(5.0, 20.0))");
  Run("u = s.Line(point1=(0.0, 15.0), point2=(0.0, 25.0))");
  cmdC_GetWIP()->ClearRecords();
  Run("s.autoTrimCurve(curve=t, parameter1=0.9)");
  EXPECT_TRUE(Warnings().empty());
  EXPECT_NE(session->lastResult, 0);
}

TEST_F(skt_ScriptingTest, CentreLinesDeletionAndPasting) {
  Run("s = mdb.models['M'].Sketch(name='S', sheetSize=50.0)");
  Run("l = s.Line(point1=(0.0, 0.0), point2=(1.0, 0.0))");
  Run("cc = s.ConstructionCircleByCenterPerimeter(center=(5.0, 0.0), point1=(6.0, 0.0))");
  Run("arc = s.ArcByCenterEnds(center=(9.0, 0.0), point1=(10.0, 0.0), point2=(9.0, 1.0))");
  Run("p = s.Spot(point=(3.0, 3.0))");
  auto s = [] { return Stored("S"); };
  auto idOf = [&](char const* name) { return unsigned(std::stoul(Eval("repr(" + std::string(name) + ")").substr(
                                          Eval("repr(" + std::string(name) + ")").rfind('[') + 1))); };
  Run("s.assignCenterline(line=l)");
  EXPECT_EQ(s()->GetGeom(idOf("l"))->GetDrawType(), 5);
  Run("s.assignCenterline(line=cc)");
  EXPECT_EQ(s()->GetGeom(idOf("cc"))->GetDrawType(), 5);
  EXPECT_THROW_TEXT(Run("s.assignCenterline(line=arc)"), nex_TextException, "Not a construction line");
  EXPECT_EQ(s()->GetGeom(idOf("arc"))->GetDrawType(), 0);
  Run("s.assignCenterOfTwist(point=p)");
  EXPECT_EQ(s()->GetGeom(idOf("p"))->GetDrawType(), 6);
  EXPECT_THROW_TEXT(Run("s.assignCenterOfTwist(point=arc)"), nex_TextException, "Not a construction point");

  // delete: an empty sequence deletes nothing; geometry goes, others stay.
  int const geoms = s()->NmrGeoms();
  Run("s.delete(objectList=())");
  EXPECT_EQ(s()->NmrGeoms(), geoms);
  Run("s.delete(objectList=(arc, p))");
  EXPECT_EQ(s()->NmrGeoms(), geoms - 2);
  EXPECT_EQ(s()->GetGeom(idOf("arc")), nullptr);
  EXPECT_NE(s()->GetGeom(idOf("l")), nullptr);

  // retrieveSketch of a larger sketch into a fixed smaller sheet: pasted,
  // with the hint naming the other size; an automatic sheet gives none.
  Run("o = mdb.models['M'].Sketch(name='O', sheetSize=200.0)");
  Run("o.rectangle(point1=(0.0, 0.0), point2=(4.0, 2.0))");
  sktK_GetNamedSketch("M", "S")->SetSheetAuto(false);
  cmdC_GetWIP()->ClearRecords();
  int const before = s()->NmrGeoms();
  Run("s.retrieveSketch(sketch=o)");
  EXPECT_EQ(s()->NmrGeoms(), before + 4);
  EXPECT_EQ(TextsOf(wip_Record::VERBOSE), std::vector<std::string>{"Info: Consider increasing sheet size to 200.0"});
  sktK_GetNamedSketch("M", "S")->SetSheetAuto(true);
  cmdC_GetWIP()->ClearRecords();
  Run("s.retrieveSketch(sketch=o)");
  EXPECT_EQ(s()->NmrGeoms(), before + 8);
  EXPECT_TRUE(TextsOf(wip_Record::VERBOSE).empty());
}

// Copies: each new line's ends computed here from the source line's.
TEST_F(skt_ScriptingTest, CopiesMoveRotateMirrorAndScale) {
  Run("s = mdb.models['M'].Sketch(name='S', sheetSize=200.0)");
  Run("l = s.Line(point1=(1.0, 0.0), point2=(3.0, 0.0))");
  Run("m = s.ObliqueConstructionLine(point1=(0.0, -1.0), point2=(0.0, 1.0))");
  auto s = [] { return Stored("S"); };
  auto p = [](double x, double y) { return gp_Pnt2d(x, y); };
  struct Row {
    char const* call;
    gp_Pnt2d a, b;
  } const rows[] = {
      {"s.copyMove(vector=(3.0, 4.0), objectList=(l,))", p(4.0, 4.0), p(6.0, 4.0)},
      {"s.copyRotate(centerPoint=(0.0, 0.0), angle=90.0, objectList=(l,))", p(0.0, 1.0), p(0.0, 3.0)},
      {"s.copyMirror(mirrorLine=m, objectList=(l,))", p(-1.0, 0.0), p(-3.0, 0.0)},
      {"s.copyScale(scaleValue=2.0, scaleCenter=(1.0, 0.0), objectList=(l,))", p(1.0, 0.0), p(5.0, 0.0)},
      {"s.copyScale(scaleValue=-1.0, scaleCenter=(0.0, 0.0), objectList=(l,))", p(-1.0, 0.0), p(-3.0, 0.0)},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.call);
    unsigned const before = LastId(*s());
    Run(r.call);
    std::vector<unsigned> made = NewGeoms(*s(), before);
    ASSERT_EQ(made.size(), 1u);
    gp_Pnt2d const a = VertexAt(*s(), made[0], 0), b = VertexAt(*s(), made[0], 1);
    bool const same = a.Distance(r.a) < 1e-9 && b.Distance(r.b) < 1e-9;
    bool const swapped = a.Distance(r.b) < 1e-9 && b.Distance(r.a) < 1e-9;
    EXPECT_TRUE(same || swapped) << a.X() << "," << a.Y() << " " << b.X() << "," << b.Y();
  }
  // A scale of 0 is accepted (what it makes is the engine's); an empty
  // selection copies nothing.
  EXPECT_NO_THROW(Run("s.copyScale(scaleValue=0.0, scaleCenter=(0.0, 0.0), objectList=(l,))"));
  int const geoms = s()->NmrGeoms();
  Run("s.copyMove(vector=(3.0, 4.0), objectList=())");
  EXPECT_EQ(s()->NmrGeoms(), geoms);
  EXPECT_THROW_TEXT(Run("s.copyRotate(centerPoint=(0.0, 0.0), angle=400.0, objectList=(l,))"), nex_TextException,
                    "angle value out of valid range: -360.0 to 360.0");
  EXPECT_EQ(s()->NmrGeoms(), geoms);
}

// Linear and radial patterns over every count 2..12: the copies' ends
// computed here; the checks in the stated order; no mark when refused.
TEST_F(skt_ScriptingTest, PatternsPlaceEveryCopy) {
  Run("s = mdb.models['M'].Sketch(name='S', sheetSize=5000.0)");
  Run("l = s.Line(point1=(1.0, 0.0), point2=(2.0, 0.0))");
  auto s = [] { return Stored("S"); };
  double const pi = std::acos(-1.0);
  for (int n = 2; n <= 12; ++n) {
    SCOPED_TRACE(n);
    unsigned const before = LastId(*s());
    Run(("s.linearPattern(objectList=(l,), number1=" + std::to_string(n) + ", spacing1=10.0, angle1=30.0)").c_str());
    std::vector<unsigned> made = NewGeoms(*s(), before);
    ASSERT_EQ(int(made.size()), n - 1);
    std::vector<bool> found(std::size_t(n), false);
    for (unsigned g : made) {
      gp_Pnt2d const a = VertexAt(*s(), g, 0), b = VertexAt(*s(), g, 1);
      gp_Pnt2d const start = a.X() < b.X() ? a : b;
      double const along = std::hypot(start.X() - 1.0, start.Y());
      int const k = int(std::lround(along / 10.0));
      EXPECT_NEAR(along, 10.0 * k, 1e-9);
      EXPECT_NEAR(std::atan2(start.Y(), start.X() - 1.0), 30.0 * pi / 180.0, 1e-9);
      EXPECT_NEAR(a.Distance(b), 1.0, 1e-9);
      ASSERT_TRUE(k >= 1 && k < n);
      EXPECT_FALSE(found[std::size_t(k)]) << "two copies at one place";
      found[std::size_t(k)] = true;
    }
  }
  for (int n = 2; n <= 12; ++n) {
    SCOPED_TRACE(n);
    unsigned const before = LastId(*s());
    Run(("s.radialPattern(objectList=(l,), number=" + std::to_string(n) + ", totalAngle=360.0, "
         "centerPoint=(0.0, 0.0))").c_str());
    std::vector<unsigned> made = NewGeoms(*s(), before);
    ASSERT_EQ(int(made.size()), n - 1);
    std::vector<bool> found(std::size_t(n), false);
    for (unsigned g : made) {
      gp_Pnt2d const a = VertexAt(*s(), g, 0), b = VertexAt(*s(), g, 1);
      gp_Pnt2d const inner = a.Distance(gp_Pnt2d(0, 0)) < b.Distance(gp_Pnt2d(0, 0)) ? a : b;
      gp_Pnt2d const outer = inner.IsEqual(a, 0.0) ? b : a;
      EXPECT_NEAR(inner.Distance(gp_Pnt2d(0, 0)), 1.0, 1e-9);
      EXPECT_NEAR(outer.Distance(gp_Pnt2d(0, 0)), 2.0, 1e-9);
      double turn = std::atan2(inner.Y(), inner.X()) * 180.0 / pi;
      if (turn < 0) turn += 360.0;
      int const k = int(std::lround(turn * n / 360.0));
      EXPECT_NEAR(turn, 360.0 * k / n, 1e-7);
      ASSERT_TRUE(k >= 1 && k < n);
      EXPECT_FALSE(found[std::size_t(k)]);
      found[std::size_t(k)] = true;
    }
  }
  // One direction only: number2 1, spacing2 and angle2 defaulted.
  unsigned const before = LastId(*s());
  Run("s.linearPattern(objectList=(l,), number1=3, spacing1=10.0, angle1=0.0)");
  EXPECT_EQ(NewGeoms(*s(), before).size(), 2u);
  Run("s.linearPattern(objectList=(l,), number1=2, spacing1=10.0, angle1=0.0, number2=2)");
  EXPECT_EQ(NewGeoms(*s(), before).size(), 5u) << "a 2 x 2 grid adds three";

  struct Row {
    char const* call;
    char const* text;
  } const rows[] = {
      {"s.linearPattern(objectList=(l,), number1=1, spacing1=10.0, angle1=0.0)",
       "Number must be greater than 1 for at least one direction"},
      {"s.linearPattern(objectList=(l,), number1=1001, spacing1=0.0, angle1=0.0, number2=1)",
       "number1 value out of valid range: 1 to 1000"},
      {"s.linearPattern(objectList=(l,), number1=2, spacing1=10.0, angle1=0.0, number2=0)",
       "number2 value out of valid range: 1 to 1000"},
      {"s.linearPattern(objectList=(l,), number1=1, spacing1=0.0, angle1=0.0, number2=1)",
       "Number must be greater than 1 for at least one direction"},
      {"s.linearPattern(objectList=(l,), number1=2, spacing1=0.0, angle1=0.0)",
       "spacing1 value out of valid range: 1e-05 to 1000000.0"},
      {"s.linearPattern(objectList=(l,), number1=2, spacing1=10.0, angle1=0.0, spacing2=0.0)",
       "spacing2 value out of valid range: 1e-05 to 1000000.0"},
      {"s.radialPattern(objectList=(l,), number=1, totalAngle=90.0, centerPoint=(0.0, 0.0))",
       "number value out of valid range: 2 to 1000"},
      {"s.radialPattern(objectList=(l,), number=3, totalAngle=361.0, centerPoint=(0.0, 0.0))",
       "totalAngle value out of valid range: -360.0 to 360.0"},
      {"s.linearPattern(objectList=(), number1=3, spacing1=10.0, angle1=0.0)",
       "Cannot create a pattern from these entities"},
      {"s.radialPattern(objectList=(), number=3, totalAngle=90.0, centerPoint=(0.0, 0.0))",
       "Cannot create a pattern from these entities"},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.call);
    int const geoms = s()->NmrGeoms(), marks = s()->NmrUndoMarks();
    EXPECT_THROW_TEXT(Run(r.call), nex_TextException, r.text);
    EXPECT_EQ(s()->NmrGeoms(), geoms);
    EXPECT_EQ(s()->NmrUndoMarks(), marks);
  }
}

// Offsets: TOP and BOTTOM go the way of LEFT, RIGHT the other way (the
// offset rectangle one unit larger or smaller on every side); a selection
// that gives no offset pastes nothing.
TEST_F(skt_ScriptingTest, OffsetsGoLeftForEverySideButRight) {
  Run("import sketcher");
  Run("s = mdb.models['M'].Sketch(name='S', sheetSize=200.0)");
  Run("s.rectangle(point1=(0.0, 0.0), point2=(10.0, 4.0))");
  Run("r = [s.geometry[k] for k in s.geometry.keys()]");
  Run("p = s.Spot(point=(50.0, 50.0))");
  auto s = [] { return Stored("S"); };
  // The box of the new geometry's vertices: min x, min y, max x, max y.
  auto box = [&](std::vector<unsigned> const& made) {
    std::vector<double> b{1e9, 1e9, -1e9, -1e9};
    for (unsigned g : made)
      for (unsigned v : s()->GetGeom(g)->Vertices()) {
        gp_Pnt2d const q = s()->GetVert(v)->Point();
        b = {std::min(b[0], q.X()), std::min(b[1], q.Y()), std::max(b[2], q.X()), std::max(b[3], q.Y())};
      }
    return b;
  };
  std::vector<std::vector<double>> boxes;
  for (char const* side : {"LEFT", "TOP", "BOTTOM", "RIGHT"}) {
    SCOPED_TRACE(side);
    unsigned const before = LastId(*s());
    Run((std::string("s.offset(side=sketcher.") + side + ", distance=1.0, objectList=r)").c_str());
    std::vector<unsigned> made = NewGeoms(*s(), before);
    ASSERT_FALSE(made.empty());
    boxes.push_back(box(made));
  }
  for (int i = 1; i < 3; ++i)
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(boxes[std::size_t(i)][std::size_t(k)], boxes[0][std::size_t(k)], 1e-9);
  std::vector<double> const larger{-1.0, -1.0, 11.0, 5.0}, smaller{1.0, 1.0, 9.0, 3.0};
  bool const leftLarger = std::abs(boxes[0][0] + 1.0) < 1e-9;
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(boxes[0][std::size_t(k)], (leftLarger ? larger : smaller)[std::size_t(k)], 1e-9);
    EXPECT_NEAR(boxes[3][std::size_t(k)], (leftLarger ? smaller : larger)[std::size_t(k)], 1e-9);
  }
  int const geoms = s()->NmrGeoms();
  EXPECT_THROW_TEXT(Run("s.offset(side=sketcher.LEFT, distance=1.0, objectList=(p,))"), nex_TextException,
                    "Cannot create offset curves from given entities");
  EXPECT_EQ(s()->NmrGeoms(), geoms);
}

TEST(skt_VertexAnimation, StepsFollowTheGeometryCountAndHalveWhilePainting) {
  struct Row {
    int geoms;
    int steps, painting;
  } const rows[] = {{0, 9, 4},   {49, 9, 4},  {50, 7, 3},  {99, 7, 3},  {100, 5, 2},
                    {120, 5, 2}, {199, 5, 2}, {200, 3, 1}, {250, 3, 1}, {100000, 3, 1}};
  for (Row const& r : rows) {
    EXPECT_EQ(sktK_AnimationSteps(r.geoms, false), r.steps) << r.geoms;
    EXPECT_EQ(sktK_AnimationSteps(r.geoms, true), r.painting) << r.geoms;
  }
}

// The a - 1 shares add up to the whole, rise to the middle and fall again,
// every count 2..12; none for fewer than two steps.
TEST(skt_VertexAnimation, SharesEaseInAndOutAndAddUpToTheWhole) {
  EXPECT_TRUE(sktK_EasedShares(1).empty());
  EXPECT_TRUE(sktK_EasedShares(0).empty());
  for (int a = 2; a <= 12; ++a) {
    SCOPED_TRACE(a);
    std::vector<double> const s = sktK_EasedShares(a);
    ASSERT_EQ(int(s.size()), a - 1);
    double sum = 0.0;
    for (double x : s) sum += x;
    EXPECT_NEAR(sum, 1.0, 1e-12);
    for (int i = 0; i < a - 1; ++i) {
      EXPECT_NEAR(s[std::size_t(i)], s[std::size_t(a - 2 - i)], 1e-12) << "symmetric";
      if (2 * (i + 1) <= a - 1) EXPECT_LE(s[std::size_t(i)], s[std::size_t(i + 1)] + 1e-15);
    }
  }
  std::vector<double> const nine = sktK_EasedShares(9);
  EXPECT_NEAR(nine[3] * 10.0, 10.0 * (4.0 / 9 * 5.0 / 9) / (120.0 / 81.0), 1e-12) << "the largest in the middle";
  EXPECT_GT(nine[3], nine[0]);
}

// The vertex methods through the scripting road: the moved vertices
// measured on the engine sketch, animated or not; refusals warn and leave
// the sketch as it was.
TEST_F(skt_ScriptingTest, VertexMethodsMoveTheGroupOnce) {
  Run("s = mdb.models['M'].Sketch(name='S', sheetSize=200.0)");
  Run("l = s.Line(point1=(0.0, 0.0), point2=(4.0, 0.0))");
  Run("m = s.ObliqueConstructionLine(point1=(10.0, -1.0), point2=(10.0, 1.0))");
  auto s = [] { return Stored("S"); };
  unsigned const line = s()->GetNthGeom(1)->GetID();
  unsigned const end = s()->GetGeom(line)->Vertices()[1];
  Run(("v = s.vertices[" + std::to_string(end) + "]").c_str());
  auto at = [&] { return s()->GetVert(end)->Point(); };
  // The session shows the sketch on a scene, so refreshes are counted.
  gdy_Scene scene;
  gdy_Scene* const before = gcu_SetCurrentScene(&scene);
  sktK_GetToolset()->Orgasm("S", false);
  for (bool animate : {false, true}) {
    SCOPED_TRACE(animate);
    if (animate) setenv("VXM_ANIMATE", "1", 1);
    gp_Pnt2d const from = at();
    sktK_Toolset::ResetRefreshCount();
    int const marks = s()->NmrUndoMarks();
    Run("s.moveVertices(vector=(10.0, 0.0), vertexList=(v,))");
    EXPECT_NEAR(at().X(), from.X() + 10.0, 1e-9);
    EXPECT_NEAR(at().Y(), from.Y(), 1e-9);
    EXPECT_EQ(s()->NmrUndoMarks(), marks + 1);
    EXPECT_TRUE(s()->Group().empty());
    EXPECT_EQ(sktK_Toolset::GetRefreshCount(), animate ? 9 : 1) << "eight shown steps, then the end";
    Run("s.moveVertices(vector=(-10.0, 0.0), vertexList=(v,))");
    EXPECT_NEAR(at().X(), from.X(), 1e-9);
    unsetenv("VXM_ANIMATE");
  }
  // While the session paints, 9 steps halve to 4: three shown steps.
  setenv("VXM_ANIMATE", "1", 1);
  sktK_GetToolset()->painting = true;
  sktK_Toolset::ResetRefreshCount();
  Run("s.moveVertices(vector=(10.0, 0.0), vertexList=(v,))");
  EXPECT_EQ(sktK_Toolset::GetRefreshCount(), 4);
  Run("s.moveVertices(vector=(-10.0, 0.0), vertexList=(v,))");
  sktK_GetToolset()->painting = false;
  unsetenv("VXM_ANIMATE");
  // Rotation, mirror and scale of the end about the start, each measured.
  Run("s.rotateVertices(centerPoint=(0.0, 0.0), angle=90.0, vertexList=(v,))");
  EXPECT_NEAR(at().X(), 0.0, 1e-9);
  EXPECT_NEAR(at().Y(), 4.0, 1e-9);
  Run("s.rotateVertices(centerPoint=(0.0, 0.0), angle=-90.0, vertexList=(v,))");
  Run("s.scaleVertices(scaleValue=2.0, scaleCenter=(0.0, 0.0), vertexList=(v,))");
  EXPECT_NEAR(at().X(), 8.0, 1e-9);
  setenv("VXM_ANIMATE", "1", 1);
  Run("s.mirrorVertices(mirrorLine=m, vertexList=(v,))");
  EXPECT_NEAR(at().X(), 12.0, 1e-9);
  Run("s.scaleVertices(scaleValue=0.5, scaleCenter=(0.0, 0.0), vertexList=(v,))");
  EXPECT_NEAR(at().X(), 6.0, 1e-9);
  unsetenv("VXM_ANIMATE");

  EXPECT_THROW_TEXT(Run("s.rotateVertices(centerPoint=(0.0, 0.0), angle=400.0, vertexList=(v,))"),
                    nex_TextException, "angle value out of valid range: -360.0 to 360.0");
  EXPECT_NEAR(at().X(), 6.0, 1e-9);

  // A merge the engine refuses: the warning, the sketch and marks as before.
  int const marks = s()->NmrUndoMarks(), vertices = s()->NmrVertices();
  cmdC_GetWIP()->ClearRecords();
  Run("s.mergeVertices(value=-1.0, vertexList=(v,))");
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Invalid modification ignored"});
  EXPECT_EQ(s()->NmrUndoMarks(), marks);
  EXPECT_EQ(s()->NmrVertices(), vertices);
  gcu_SetCurrentScene(before);
}

// changeDimension drives the dimension on this object's sketch; the value
// test compares with the absolute value, spares angles and a second value.
TEST_F(skt_ScriptingTest, ChangeDimensionDrivesTheValueOrTakesItBack) {
  Run("s = mdb.models['M'].Sketch(name='S', sheetSize=200.0)");
  Run("l = s.Line(point1=(0.0, 0.0), point2=(4.0, 3.0))");
  Run("h = s.Line(point1=(0.0, 10.0), point2=(4.0, 10.0))");
  auto s = [] { return Stored("S"); };
  ske_Sketch* e = sktK_GetNamedSketch("M", "S");
  ske_Geom const* g = e->GetNthGeom(1);
  ske_Geom const* k = e->GetNthGeom(2);
  unsigned const obl = e->CreateDimObl(g->Vertices()[0], g->Vertices()[1], gsl_Point(2.0, 2.0, 0.0));
  unsigned const hor = e->CreateDimHor(k->Vertices()[0], k->Vertices()[1], gsl_Point(2.0, 12.0, 0.0));
  ASSERT_TRUE(obl && hor);
  Run(("d = s.dimensions[" + std::to_string(obl) + "]").c_str());
  Run(("dh = s.dimensions[" + std::to_string(hor) + "]").c_str());
  sktK_Toolset* session = sktK_GetToolset();
  for (bool animate : {false, true}) {
    SCOPED_TRACE(animate);
    if (animate) setenv("VXM_ANIMATE", "1", 1);
    session->lastResult = -7;
    Run(animate ? "s.changeDimension(dimension=d, value=9.0)" : "s.changeDimension(dimension=d, value=7.5)");
    EXPECT_EQ(session->lastResult, 0);
    EXPECT_NEAR(s()->GetDim(obl)->GetValue(), animate ? 9.0 : 7.5, 1e-6);
    ske_Geom const* line = s()->GetNthGeom(1);
    gp_Pnt2d const a = s()->GetVert(line->Vertices()[0])->Point(), b = s()->GetVert(line->Vertices()[1])->Point();
    EXPECT_NEAR(a.Distance(b), animate ? 9.0 : 7.5, 1e-6) << "the geometry follows";
    unsetenv("VXM_ANIMATE");
  }
  Run("s.changeDimension(dimension=dh, value=-5.0)");
  EXPECT_NE(session->lastResult, 1);
  if (session->lastResult == 0) EXPECT_NEAR(s()->GetDim(hor)->GetValue(), 5.0, 1e-6);
  EXPECT_THROW_TEXT(Run("s.changeDimension(dimension=d, value=1000001.0)"), nex_TextException,
                    "value value out of valid range: -1000000.0 to 1000000.0");
  EXPECT_THROW_TEXT(Run("s.changeDimension(dimension=d, value=1.0, value2=-1000001.0)"), nex_TextException,
                    "value2 value out of valid range: -1000000.0 to 1000000.0");
}

// The five dimension methods: each answers its "SketchDimension" at the
// dimensions path, measuring what the vertices give; a refused one is None
// with one more undo mark.
TEST_F(skt_ScriptingTest, DimensionMethodsAnswerTheirDimension) {
  Run("s = mdb.models['M'].Sketch(name='S', sheetSize=200.0)");
  Run("l = s.Line(point1=(1.0, 2.0), point2=(4.0, 6.0))");
  Run("k = s.Line(point1=(1.0, 2.0), point2=(6.0, 2.0))");
  Run("c = s.CircleByCenterPerimeter(center=(20.0, 0.0), point1=(23.0, 0.0))");
  auto s = [] { return Stored("S"); };
  std::vector<unsigned> const ends = s()->GetNthGeom(1)->Vertices();
  Run(("a = s.vertices[" + std::to_string(ends[0]) + "]").c_str());
  Run(("b = s.vertices[" + std::to_string(ends[1]) + "]").c_str());
  double const pi = std::acos(-1.0);
  struct Row {
    char const* call;
    double value;
  } const rows[] = {
      {"d = s.HorizontalDimension(vertex1=a, vertex2=b, textPoint=(2.0, 0.0))", 3.0},
      {"d = s.VerticalDimension(vertex1=a, vertex2=b, textPoint=(0.0, 4.0))", 4.0},
      {"d = s.ObliqueDimension(vertex1=a, vertex2=b, textPoint=(3.0, 3.0))", 5.0},
      {"d = s.AngularDimension(line1=k, line2=l, textPoint=(3.0, 2.5))", std::atan2(4.0, 3.0) * 180.0 / pi},
      {"d = s.RadialDimension(curve=c, textPoint=(22.0, 2.0))", 3.0},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.call);
    int const dims = s()->NmrDimensions();
    Run(r.call);
    ASSERT_EQ(s()->NmrDimensions(), dims + 1);
    unsigned const id = s()->GetNthDim(s()->NmrDimensions())->GetID();
    EXPECT_EQ(Eval("d"), "mdb.models['M'].sketches['S'].dimensions[" + std::to_string(id) + "]");
    EXPECT_EQ(sktK_GetToolset()->lastResult, int(id));
    EXPECT_NEAR(s()->GetDim(id)->GetValue(), r.value, 1e-6);
  }
  int const marks = s()->NmrUndoMarks(), dims = s()->NmrDimensions();
  Run("d = s.RadialDimension(curve=l, textPoint=(0.0, 0.0))");
  EXPECT_EQ(Eval("d is None"), "True");
  EXPECT_EQ(s()->NmrDimensions(), dims);
  EXPECT_EQ(s()->NmrUndoMarks(), marks + 1);
  Run("o = mdb.models['M'].Sketch(name='O', sheetSize=20.0)");
  Run("ol = o.Line(point1=(0.0, 0.0), point2=(1.0, 0.0))");
  EXPECT_THROW(Run("o.RadialDimension(curve=c, textPoint=(0.0, 0.0))"), nex_Exception);
}

// Undo, options, world points, Print's debug lines and the members.
TEST_F(skt_ScriptingTest, SessionOptionAndQueryMethods) {
  Run("s = mdb.models['M'].Sketch(name='S', sheetSize=200.0)");
  auto s = [] { return Stored("S"); };
  sktK_Toolset* session = sktK_GetToolset();
  Run("s.Line(point1=(0.0, 0.0), point2=(3.0, 0.0))");
  Run("s.undo()");
  EXPECT_EQ(s()->NmrGeoms(), 0);
  EXPECT_EQ(session->lastResult, 1);
  Run("s.undo()");
  EXPECT_EQ(session->lastResult, 0) << "nothing more to undo at that mark";

  Run("s.setOptions(50.0, 2.0, False, 3, False, 4.0, 5)");
  EXPECT_EQ(s()->GetSheetSize(), 50.0);
  EXPECT_EQ(s()->view, int(ske_VIEW_PLANAR));
  EXPECT_EQ(session->sheetSize, 50.0);
  EXPECT_EQ(session->gridSpacing, 2.0);
  EXPECT_FALSE(session->grid);
  EXPECT_EQ(session->gridFrequency, 3);
  EXPECT_FALSE(session->constructionGeometry);
  EXPECT_EQ(session->dimensionTextHeight, 4.0);
  EXPECT_EQ(session->decimalPlaces, 5);
  Run("import sketcher");
  Run("s.setOptions(60.0, 2.0, True, 1, True, 4.0, 2, sketcher.AXISYM)");
  EXPECT_EQ(s()->view, int(ske_VIEW_AXISYMMETRIC));

  EXPECT_EQ(Eval("s.convertFromWorld((3.5, -2.0))"), "(3.5, -2.0)");
  // A tilted sketch: a point of its plane, carried to the world here, comes
  // back as its plane coordinates when its height is given.
  Run("t = mdb.models['M'].Sketch(name='T', sheetSize=80.0, transform=(0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0, "
      "0.0, 5.0, 6.0, 7.0))");
  gp_Pnt const w = gp_Pnt(2.0, 3.0, 0.0).Transformed(Stored("T")->GetTransform());
  ASSERT_GT(std::abs(w.Z()), 1e-6);
  Run(("uv = t.convertFromWorld((" + std::to_string(w.X()) + ", " + std::to_string(w.Y()) + ", " +
       std::to_string(w.Z()) + "))").c_str());
  EXPECT_NEAR(std::stod(Eval("uv[0]")), 2.0, 1e-5);
  EXPECT_NEAR(std::stod(Eval("uv[1]")), 3.0, 1e-5);

  // Print: zero counts, no mean under flag 1 for an empty sketch; the
  // refresh count under a flag above 1, reset after.
  Run("e = mdb.models['M'].Sketch(name='E', sheetSize=10.0)");
  typ_DebugFlags::SetDebugFlags(717, 1);
  cmdC_GetWIP()->ClearRecords();
  Run("e.Print()");
  std::vector<std::string> printed = TextsOf(wip_Record::VERBOSE);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_NE(printed[0].find("NmrGeoms \t0\n"), std::string::npos);
  Run("e.Line(point1=(1.0, 1.0), point2=(3.0, 5.0))");
  cmdC_GetWIP()->ClearRecords();
  Run("e.Print()");
  printed = TextsOf(wip_Record::VERBOSE);
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed[1], "Vertex point average: 2,3");
  typ_DebugFlags::SetDebugFlags(717, 2);
  sktK_Toolset::ResetRefreshCount();
  cmdC_GetWIP()->ClearRecords();
  Run("e.Print()");
  Run("e.Print()");
  printed = TextsOf(wip_Record::VERBOSE);
  ASSERT_EQ(printed.size(), 4u);
  EXPECT_EQ(printed[1], "Refresh was called 0 times since last visit.");
  typ_DebugFlags::SetDebugFlags(717, 0);

  EXPECT_EQ(Eval("e.name"), "'E'");
  EXPECT_EQ(Eval("e.numGeoms"), std::to_string(Stored("E")->NmrVisibleGeoms()));
  EXPECT_EQ(Eval("e.numVertices"), std::to_string(Stored("E")->NmrVisibleVertices()));
  EXPECT_EQ(Eval("e.numGeoms"), "1");
}

// setPrimaryObject: only STANDALONE (with a scene) and SUPERIMPOSE show the
// sketch; unsetPrimaryObject takes it off; none of them, nor resetView, is
// journalled.
TEST_F(skt_ScriptingTest, PrimaryObjectMethodsShowTheSketchUnjournalled) {
  Run("import sketcher");
  Run("s = mdb.models['M'].Sketch(name='S', sheetSize=200.0)");
  sktK_Toolset* session = sktK_GetToolset();
  session->sketchName = "";
  for (char const* option : {"REGULAR", "AXISYM", "STANDALONENOSHOW", "STANDALONE"}) {
    Run((std::string("s.setPrimaryObject(option=sketcher.") + option + ")").c_str());
    EXPECT_EQ(session->sketchName.Std(), "") << option << " without a scene";
  }
  gdy_Scene scene;
  gdy_Scene* const before = gcu_SetCurrentScene(&scene);
  Run("s.setPrimaryObject(option=sketcher.STANDALONE)");
  EXPECT_EQ(session->sketchName.Std(), "S");
  Run("s.resetView()");
  Run("s.unsetPrimaryObject()");
  gcu_SetCurrentScene(before);
  std::string const journal = tst_ReadFile(journal_);
  for (char const* m : {"setPrimaryObject", "unsetPrimaryObject", "resetView"})
    EXPECT_EQ(journal.find(m), std::string::npos) << m;
  EXPECT_NE(journal.find("Sketch(name='S'"), std::string::npos);
}

// A part's edges projected from Python into a sketch of the model: the
// references tied to the edges, with the copies the call asks for, one undo
// mark and the display refreshed; no edges is refused; a bound feature
// leaves out the edges it or a later feature made, and says so in the
// session's last result.
TEST_F(skt_ScriptingTest, APartsEdgesProjectIntoAScriptSketch) {
  Run(("p = mdb.models['M'].Part(name='P')\np.ImportGeometry(fileName='" + tst_DataPath("prt_Box.step") + "')")
          .c_str());
  // The box is 1 by 2 by 3; the sketch lies in the world x-y plane, where
  // the four edges along z are seen edge-on and make nothing.
  Run("import sketcher\nflat = (p.edges[1], p.edges[5])");
  gdy_Scene scene;
  gdy_Scene* const before = gcu_SetCurrentScene(&scene);
  sktK_Toolset* session = sktK_GetToolset();
  auto drawn = [](ske_Sketch const& sketch, int drawType) {
    int n = 0;
    for (auto const& g : sketch.Geoms()) n += g->GetDrawType() == drawType;
    return n;
  };
  struct Row {
    char const* name;
    char const* call;
    int copyDrawType;  // -1: no copies
  } const rows[] = {
      {"A", "p.projectEdgesOntoSketch(sketch=s, edges=flat)", 0},
      {"B", "p.projectEdgesOntoSketch(sketch=s, edges=flat, constrainToBackground=True)", 0},
      {"C", "p.projectEdgesOntoSketch(sketch=s, edges=(p.edges[1], p.edges[5]), constrainToBackground=False)", 7},
      {"D", "p.projectReferencesOntoSketch(sketch=s, edges=p.edges.findAt(((0.0, 1.0, 0.0),), ((1.0, 1.0, 0.0),)))",
       -1},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.call);
    Run((std::string("s = mdb.models['M'].Sketch(name='") + row.name + "', sheetSize=200.0)").c_str());
    session->Orgasm(row.name, false);
    sktK_Toolset::ResetRefreshCount();
    Run(row.call);
    ske_Sketch const& sketch = *Stored(row.name);
    EXPECT_EQ(drawn(sketch, 1), 2);
    EXPECT_EQ(sketch.NmrGeoms(), row.copyDrawType < 0 ? 2 : 4);
    if (row.copyDrawType >= 0) EXPECT_EQ(drawn(sketch, row.copyDrawType), 2);
    EXPECT_EQ(sketch.NmrUndoMarks(), 1);
    EXPECT_GE(sktK_Toolset::GetRefreshCount(), 1);
    EXPECT_EQ(session->lastResult, 0);
  }
  for (char const* call : {"p.projectEdgesOntoSketch(sketch=s)", "p.projectEdgesOntoSketch(sketch=s, edges=())"}) {
    SCOPED_TRACE(call);
    int const geoms = Stored("D")->NmrGeoms();
    EXPECT_THROW_TEXT(Run(call), nex_TextException, "Some edges must be specified");
    EXPECT_EQ(Stored("D")->NmrGeoms(), geoms);
  }
  // An edge along x at z = 0 split in two: 13 edges, 9 of them off z. The
  // halves are newer than the partition's feature as a bound: left out,
  // last result 42; without the bound, all 9.
  Run("p.PartitionEdgeByParam(edges=(p.edges[8],), parameter=0.25)\n"
      "bound = p.features[p.features.keys()[-1]]\n"
      "n = len(p.edges)");
  ASSERT_EQ(Eval("n"), "13");
  Run("s = mdb.models['M'].Sketch(name='E', sheetSize=200.0)");
  Run("p.projectReferencesOntoSketch(sketch=s, edges=p.edges, upToFeature=bound)");
  EXPECT_EQ(session->lastResult, 42);
  EXPECT_EQ(drawn(*Stored("E"), 1), 7);
  Run("s = mdb.models['M'].Sketch(name='F', sheetSize=200.0)");
  Run("p.projectReferencesOntoSketch(sketch=s, edges=p.edges)");
  EXPECT_EQ(session->lastResult, 0);
  EXPECT_EQ(drawn(*Stored("F"), 1), 9);

  // The machined plate: every edge but those along z (seen edge-on, and
  // counted in the warning) becomes a reference with its tied copy, all
  // within the plate's outline.
  std::string const brep = tst_TempPath("skt_plate_project.brep");
  TopoDS_Shape const plate = Plate();
  ASSERT_TRUE(cax_WriteBodyFile(plate, brep));
  Run(("q = mdb.models['M'].Part(name='Q')\nq.ImportGeometry(fileName='" + brep + "')\n"
       "t = mdb.models['M'].Sketch(name='T', sheetSize=200.0)")
          .c_str());
  std::remove(brep.c_str());
  TopTools_IndexedMapOfShape plateEdges;
  TopExp::MapShapes(plate, TopAbs_EDGE, plateEdges);
  // Edge-on: the edge's tight box has no extent in x and y.
  int alongZ = 0;
  for (int i = 1; i <= plateEdges.Extent(); ++i) {
    Bnd_Box box;
    BRepBndLib::AddOptimal(plateEdges(i), box, false, false);
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    alongZ += x1 - x0 < 1e-6 && y1 - y0 < 1e-6;
  }
  ASSERT_EQ(Eval("len(q.edges)"), std::to_string(plateEdges.Extent()));
  session->Orgasm("T", false);
  sktK_Toolset::ResetRefreshCount();
  cmdC_GetWIP()->ClearRecords();
  Run("q.projectEdgesOntoSketch(sketch=t, edges=q.edges)");
  ske_Sketch const& t = *Stored("T");
  int const projected = plateEdges.Extent() - alongZ;
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0].rfind(std::to_string(alongZ) + " edges failed to project.", 0), 0u) << Warnings()[0];
  EXPECT_EQ(drawn(t, 1), projected);
  EXPECT_EQ(drawn(t, 0), projected);
  EXPECT_GE(sktK_Toolset::GetRefreshCount(), 1);
  for (int i = 1; i <= t.NmrVertices(); ++i) {
    gp_Pnt2d const p = t.GetNthVertex(i)->Point();
    EXPECT_TRUE(p.X() > -1e-6 && p.X() < 60 + 1e-6 && p.Y() > -1e-6 && p.Y() < 40 + 1e-6) << p.X() << " " << p.Y();
  }
  gcu_SetCurrentScene(before);
}

// setValues on the sketch the session shows: the grid transformation
// rebuilt from the origin and angle (a rotation by the angle, the origin as
// its translation), the session's options given the values with the
// preselection box's sign, and one immediate refresh.
TEST_F(skt_ScriptingTest, SketchOptionsReachTheSketchTheSessionAndTheScreen) {
  Run("s = mdb.models['M'].Sketch(name='S', sheetSize=200.0)");
  gdy_Scene scene;
  gdy_Scene* const before = gcu_SetCurrentScene(&scene);
  sktK_Toolset* session = sktK_GetToolset();
  session->Orgasm("S", false);
  struct Row {
    char const* call;
    double angle, x, y;
    bool preselection;
  } const rows[] = {
      {"s.sketchOptions.setValues(gridOrigin=(3.0, 4.0), gridAngle=30.0, preselection=False)", 30.0, 3.0, 4.0,
       false},
      {"s.sketchOptions.setValues()", 30.0, 3.0, 4.0, false},
      {"s.sketchOptions.setValues(gridAngle=-90.0, preselection=True, sheetSize=80.0)", -90.0, 3.0, 4.0, true},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.call);
    sktK_Toolset::ResetRefreshCount();
    Run(row.call);
    EXPECT_EQ(sktK_Toolset::GetRefreshCount(), 1);
    gp_Trsf2d const& t = Stored("S")->GetSketch2GridTransform();
    double const a = row.angle * M_PI / 180.0;
    gp_Pnt2d const p = gp_Pnt2d(1.0, 0.0).Transformed(t);
    EXPECT_NEAR(p.X(), row.x + std::cos(a), 1e-12);
    EXPECT_NEAR(p.Y(), row.y + std::sin(a), 1e-12);
    EXPECT_EQ(session->GetPreselection(), row.preselection);
    EXPECT_EQ(session->GetPreselectionBox(), row.preselection ? 2.0f : -2.0f);
    EXPECT_EQ(session->sheetSize, Stored("S")->GetSheetSize());
  }
  EXPECT_EQ(Stored("S")->GetSheetSize(), 80.0);
  gcu_SetCurrentScene(before);
}

// The sketch object's tables hold the 55 methods and nine members in their
// registration order.
TEST(skt_SketchRegistration, MethodsAndMembersStandInTheirOrder) {
  std::vector<std::string> const all = {
      "Line", "CircleByCenterPerimeter", "EllipseByCenterPerimeter", "rectangle", "ArcByStartEndTangent",
      "ArcByCenterEnds", "Arc3Points", "Spline", "ObliqueConstructionLine", "HorizontalConstructionLine",
      "VerticalConstructionLine", "AngularConstructionLine", "ConstructionCircleByCenterPerimeter", "Spot",
      "setPrimaryObject", "unsetPrimaryObject", "undo", "HorizontalDimension", "VerticalDimension",
      "ObliqueDimension", "RadialDimension", "AngularDimension", "retrieveSketch", "autoTrimCurve",
      "trimExtendCurve", "breakCurve", "FilletByRadius", "setFilletRadius", "delete", "copyMove", "copyRotate",
      "copyMirror", "copyScale", "moveVertices", "rotateVertices", "mirrorVertices", "scaleVertices",
      "mergeVertices", "changeDimension", "assignCenterline", "assignCenterOfTwist", "offset", "Print", "onIPs",
      "offIPs", "setOptions", "writeAcisFile", "writeIgesFile", "writeVdaFile", "writeStepFile",
      "convertFromWorld", "resetView", "constraintReferences", "linearPattern", "radialPattern"};
  ASSERT_EQ(all.size(), 55u);
  std::vector<std::string> table;
  for (auto const* m = sktK_SketchIntObj::methods; m->name; ++m) table.push_back(m->name);
  EXPECT_EQ(table, all);
  std::vector<std::string> members;
  for (auto const* m = sktK_SketchIntObj::members; m->name; ++m) members.push_back(m->name);
  EXPECT_EQ(members, (std::vector<std::string>{"name", "geometry", "dimensions", "vertices", "referenceGeometry",
                                               "referenceVertices", "sketchOptions", "numGeoms",
                                               "numVertices"}));
  std::vector<std::string> options, optionMethods;
  for (auto const* m = sktK_SketchOptionsIntObj::members; m->name; ++m) options.push_back(m->name);
  for (auto const* m = sktK_SketchOptionsIntObj::methods; m->name; ++m) optionMethods.push_back(m->name);
  EXPECT_EQ(optionMethods, std::vector<std::string>{"setValues"});
  EXPECT_EQ(options, (std::vector<std::string>{"sheetSize", "sheetAuto", "gridSpacing", "gridAuto", "grid",
                                               "gridFrequency", "dimensionTextHeight", "decimalPlaces",
                                               "displayDimensions", "constructionGeometry", "gridSnap",
                                               "preselection", "viewStyle", "gridOrigin", "gridAngle"}));
}

namespace {
// A sketch's geometry as kinds and rounded corner coordinates, in a fixed
// order, for comparing two sketches made by different roads.
std::vector<std::string> GeometryOf(ske_Sketch const& s) {
  std::vector<std::string> out;
  for (auto const& g : s.Geoms()) {
    std::string row = std::to_string(int(g->Kind())) + ":";
    for (int k = 0; k <= 8; ++k) {
      gp_Pnt2d p;
      if (!skm_CurveOps::PointFromParam(s, *g, k / 8.0, p)) continue;
      char xy[64];
      std::snprintf(xy, sizeof xy, " (%.6f, %.6f)", p.X() + 0.0, p.Y() + 0.0);
      row += xy;
    }
    out.push_back(row);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(skt_ScriptingTest, ProceduresMakeWhatTheirStatementsTypedInPythonMake) {
  sktK_Toolset* session = sktK_GetToolset();
  gdy_Scene scene;
  gdy_Scene* before = gcu_SetCurrentScene(&scene);
  try {
    session->StartUpClean(cow_String("A"), 200.0, ske_VIEW_PLANAR);
  } catch (nex_Exception const&) {
    // The options statement may not run yet; the sketch is made before it.
  }
  ASSERT_NE(Stored("A"), nullptr);
  session->Orgasm(session->sketchName, false);
  // Typed values, then Done until the procedure ends.
  auto run = [](char const* mode, std::vector<char const*> const& typed, int dones = 1) {
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("skt", mode)) << mode;
    for (char const* p : typed) d.Type(p);
    for (int i = 0; i < dones; ++i) d.Done();
    EXPECT_TRUE(d.IsEnded()) << mode;
  };
  run("sktK_LineProc", {"0,0", "10,0", "10,10", "0,0"});
  run("sktK_CircleProc", {"30,0", "35,0"});
  run("sktK_RectangleProc", {"-20,-20", "-10,-5"});
  run("sktK_Arc3PointsProc", {"0,20", "10,20", "5,25"});
  run("sktK_ArcCSEProc", {"40,40", "45,40", "40,45"});
  run("sktK_SpotProc", {"7,-3", "8,-4"});
  run("sktK_LineProc", {"50,0", "60,0"}, 2);
  run("sktK_SplineProc", {"0,-30", "5,-25", "10,-30"}, 2);
  run("sktK_EllipseProc", {"-40,0", "-30,0", "-40,4"});
  run("sktK_CircleConsProc", {"-40,30", "-37,34"});
  run("sktK_LineConsHorProc", {"0,50"});
  run("sktK_LineConsVerProc", {"50,50"});
  run("sktK_LineCons2ptsProc", {"1,60", "5,62"});
  run("sktK_LineConsAngProc", {"30", "0,70"});
  {
    // An arc started on the open line's end follows it.
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("skt", "sktK_ArcSEProc"));
    d.PickPoint(60.5, 0.5);
    d.Type("70,10");
    d.Done();
    EXPECT_TRUE(d.IsEnded());
  }
  gcu_SetCurrentScene(before);

  Run("b = mdb.models['M'].Sketch(name='B', sheetSize=200.0)\n"
      "b.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))\n"
      "b.Line(point1=(10.0, 0.0), point2=(10.0, 10.0))\n"
      "b.Line(point1=(10.0, 10.0), point2=(0.0, 0.0))\n"
      "b.CircleByCenterPerimeter(center=(30.0, 0.0), point1=(35.0, 0.0))\n"
      "b.rectangle(point1=(-20.0, -20.0), point2=(-10.0, -5.0))\n"
      "b.Arc3Points(point1=(0.0, 20.0), point2=(10.0, 20.0), point3=(5.0, 25.0))\n"
      "b.ArcByCenterEnds(center=(40.0, 40.0), point1=(45.0, 40.0), point2=(40.0, 45.0), direction=CLOCKWISE)\n"
      "b.Spot(point=(7.0, -3.0))\n"
      "b.Spot(point=(8.0, -4.0))\n"
      "b.Line(point1=(50.0, 0.0), point2=(60.0, 0.0))\n"
      "b.Spline(points=((0.0, -30.0), (5.0, -25.0), (10.0, -30.0)))\n"
      "b.EllipseByCenterPerimeter(center=(-40.0, 0.0), axisPoint1=(-30.0, 0.0), axisPoint2=(-40.0, 4.0))\n"
      "b.ConstructionCircleByCenterPerimeter(center=(-40.0, 30.0), point1=(-37.0, 34.0))\n"
      "b.HorizontalConstructionLine(point=(0.0, 50.0))\n"
      "b.VerticalConstructionLine(point=(50.0, 50.0))\n"
      "b.ObliqueConstructionLine(point1=(1.0, 60.0), point2=(5.0, 62.0))\n"
      "b.AngularConstructionLine(point=(0.0, 70.0), angle=30.0)\n"
      "b.ArcByStartEndTangent(point1=(60.0, 0.0), point2=(70.0, 10.0), vector=(1.0, 0.0))");
  ske_Sketch const* a = Stored("A");
  ske_Sketch const* b = Stored("B");
  ASSERT_TRUE(a && b);
  std::vector<std::string> const made = GeometryOf(*a);
  EXPECT_EQ(made.size(), 3u + 1u + 4u + 1u + 1u + 2u + 1u + 1u + 1u + 1u + 4u + 1u);
  EXPECT_EQ(made, GeometryOf(*b));
  EXPECT_EQ(a->Vertices().Count(), b->Vertices().Count());
}
}  // namespace

namespace {
// The same figure drawn in sketches "A" (the session's) and "B": a line
// crossed at its middle, a corner of two lines, a circle and two lines
// whose ends nearly meet.
char const* const figure =
    ".Line(point1=(0.0, 0.0), point2=(10.0, 0.0))\n"
    "_.Line(point1=(5.0, -5.0), point2=(5.0, 5.0))\n"
    "_.Line(point1=(20.0, 0.0), point2=(30.0, 0.0))\n"
    "_.Line(point1=(30.0, 0.0), point2=(30.0, 10.0))\n"
    "_.CircleByCenterPerimeter(center=(50.0, 0.0), point1=(55.0, 0.0))\n"
    "_.Line(point1=(0.0, 30.0), point2=(10.0, 30.0))\n"
    "_.Line(point1=(10.0005, 30.0), point2=(10.0, 40.0))\n";

std::string Figure(std::string const& var) {
  std::string text = var + figure;
  for (std::size_t at = text.find("\n_."); at != std::string::npos; at = text.find("\n_.", at))
    text.replace(at + 1, 1, var);
  return text;
}
}  // namespace

TEST_F(skt_ScriptingTest, EditingProceduresMakeWhatTheirStatementsTypedInPythonMake) {
  sktK_Toolset* session = sktK_GetToolset();
  gdy_Scene scene;
  gdy_Scene* before = gcu_SetCurrentScene(&scene);
  try {
    session->StartUpClean(cow_String("A"), 200.0, ske_VIEW_PLANAR);
  } catch (nex_Exception const&) {
  }
  ASSERT_NE(Stored("A"), nullptr);
  Run(("a = mdb.models['M'].sketches['A']\n" + Figure("a")).c_str());
  session->Orgasm(session->sketchName, false);
  session->LoadSketchPDO(sktK_DO_REFRESH);
  auto start = [&](modC_Driver& d, char const* mode) {
    d.SetPlane(session->GetSketch()->GetTransform());
    ASSERT_TRUE(d.StartMode("skt", mode)) << mode;
  };
  {
    // Trim the crossed line's right half.
    modC_Driver d;
    start(d, "sktK_TrimCurveProc");
    d.PickAt(8, 0);
    d.Done();
    EXPECT_TRUE(d.IsEnded());
  }
  {
    modC_Driver d;
    start(d, "sktK_BlendProc");
    d.Type("2");
    d.PickAt(28, 0);
    d.PickAt(30, 2);
    d.Done();
    EXPECT_TRUE(d.IsEnded());
  }
  {
    // The two nearly meeting ends merged.
    modC_Driver d;
    start(d, "sktK_MergeCurveProc");
    d.PickAt(10, 30);
    d.PickAt(10.0005, 30, modC_PICK_ADD);
    d.Done();
    d.Type("0.01");
    d.Done();
    EXPECT_TRUE(d.IsEnded());
  }
  {
    modC_Driver d;
    start(d, "sktK_DimRadProc");
    d.PickAt(45, 0);
    d.Type("60,8");
    d.Done();
    EXPECT_TRUE(d.IsEnded());
  }
  gcu_SetCurrentScene(before);

  ske_Sketch const* a = Stored("A");
  ASSERT_TRUE(a);
  Run(("b = mdb.models['M'].Sketch(name='B', sheetSize=200.0)\n" + Figure("b")).c_str());
  ske_Sketch const* b = Stored("B");
  // The ids of B's items are A's: both were made in the same order.
  auto geometryAt = [](ske_Sketch const& s, double x, double y) {
    for (auto const& g : s.Geoms()) {
      gp_Pnt2d on;
      double u = 0, d = 0;
      if (skm_CurveOps::Closest(s, *g, gp_Pnt2d(x, y), on, u, d) && d < 1e-6) return g->GetID();
    }
    return 0u;
  };
  auto vertexAt = [](ske_Sketch const& s, double x, double y) {
    for (auto const& v : s.Vertices())
      if (v->Point().Distance(gp_Pnt2d(x, y)) < 1e-9) return v->GetID();
    return 0u;
  };
  std::string const crossed = std::to_string(geometryAt(*b, 8, 0));
  std::string const first = std::to_string(geometryAt(*b, 28, 0)), second = std::to_string(geometryAt(*b, 30, 2));
  std::string const circle = std::to_string(geometryAt(*b, 45, 0));
  std::string const left = std::to_string(vertexAt(*b, 10, 30)), right = std::to_string(vertexAt(*b, 10.0005, 30));
  Run(("b.autoTrimCurve(curve=b.geometry[" + crossed + "], parameter1=0.8)\n" +
       "b.FilletByRadius(radius=2.0, curve1=b.geometry[" + first + "], nearPoint1=(28.0, 0.0), curve2=b.geometry[" +
       second + "], nearPoint2=(30.0, 2.0))\n" + "b.mergeVertices(value=0.01, vertexList=(b.vertices[" + left +
       "], b.vertices[" + right + "]))\n" + "b.RadialDimension(curve=b.geometry[" + circle +
       "], textPoint=(60.0, 8.0))")
          .c_str());
  a = Stored("A");
  b = Stored("B");
  ASSERT_TRUE(a && b);
  std::vector<std::string> const made = GeometryOf(*a);
  // The figure's seven curves and the fillet.
  EXPECT_EQ(made.size(), 8u);
  EXPECT_EQ(made, GeometryOf(*b));
  EXPECT_EQ(a->Vertices().Count(), b->Vertices().Count());
  // Each procedure changed the figure: trimmed, filleted and one vertex
  // fewer for the merge.
  Run(("c = mdb.models['M'].Sketch(name='C', sheetSize=200.0)\n" + Figure("c")).c_str());
  ske_Sketch const* c = Stored("C");
  ASSERT_TRUE(c);
  EXPECT_EQ(geometryAt(*c, 8, 0) != 0, true);
  EXPECT_EQ(geometryAt(*a, 8, 0), 0u);
  EXPECT_NE(vertexAt(*c, 10.0005, 30) * vertexAt(*c, 10, 30), 0u);
  EXPECT_EQ(vertexAt(*a, 10.0005, 30) * vertexAt(*a, 10, 30), 0u);
  EXPECT_EQ(a->NmrDimensions(), 1);
  EXPECT_EQ(b->NmrDimensions(), 1);
}

// The first transformation copies, the second moves the copy: the source
// stays, and the copy ends where copyMove then moveVertices typed on the
// same figure put it.
TEST_F(skt_ScriptingTest, ACopyIsMadeOnceAndThenItsVerticesMove) {
  sktK_Toolset* session = sktK_GetToolset();
  gdy_Scene scene;
  gdy_Scene* before = gcu_SetCurrentScene(&scene);
  StartOnA(*session);
  ASSERT_NE(Stored("A"), nullptr);
  char const* const triangle =
      ".Line(point1=(0.0, 0.0), point2=(10.0, 0.0))\n"
      "_.Line(point1=(10.0, 0.0), point2=(10.0, 10.0))\n"
      "_.Line(point1=(10.0, 10.0), point2=(0.0, 0.0))\n";
  auto drawn = [&](std::string const& var) {
    std::string text = var + triangle;
    for (std::size_t at = text.find("\n_."); at != std::string::npos; at = text.find("\n_.", at))
      text.replace(at + 1, 1, var);
    return text;
  };
  Run(("a = mdb.models['M'].sketches['A']\n" + drawn("a")).c_str());
  session->Orgasm(session->sketchName, false);
  session->LoadSketchPDO(sktK_DO_REFRESH);
  std::vector<std::string> const source = GeometryOf(*Stored("A"));
  {
    modC_Driver d;
    d.SetPlane(session->GetSketch()->GetTransform());
    ASSERT_TRUE(d.StartMode("skt", "sktK_CopyProc"));
    d.PickAt(5, 0);
    d.PickAt(10, 5, modC_PICK_ADD);
    d.PickAt(4, 4, modC_PICK_ADD);
    d.Done();
    ASSERT_EQ(d.StepId(), 2);
    d.Press(0);  // Translate
    d.Type("0,0");
    d.Type("100,0");
    ASSERT_EQ(d.Procedure()->InstallerMessages().size(), 1u);
    EXPECT_EQ(d.Procedure()->InstallerMessages()[0].Std(), "Info: 3 entities copied\n");
    ASSERT_EQ(d.StepId(), 3);
    d.Press(1);  // Translate the copy
    d.Type("0,0");
    d.Type("0,50");
    EXPECT_EQ(d.Procedure()->InstallerMessages().size(), 1u);
    d.Press(0);  // Done
    EXPECT_EQ(d.StepId(), 1);
    d.Done();
    EXPECT_TRUE(d.IsEnded());
  }
  gcu_SetCurrentScene(before);
  Run(("b = mdb.models['M'].Sketch(name='B', sheetSize=200.0)\n" + drawn("b") +
       "b.copyMove(vector=(100.0, 0.0), objectList=tuple(b.geometry.values()))")
          .c_str());
  std::string moved;
  for (auto const& v : Stored("B")->Vertices())
    if (v->Point().X() > 50.0) moved += "b.vertices[" + std::to_string(v->GetID()) + "], ";
  Run(("b.moveVertices(vector=(0.0, 50.0), vertexList=(" + moved + "))").c_str());
  ske_Sketch const* a = Stored("A");
  ske_Sketch const* b = Stored("B");
  ASSERT_TRUE(a && b);
  std::vector<std::string> const made = GeometryOf(*a);
  ASSERT_EQ(made.size(), 6u);
  EXPECT_EQ(made, GeometryOf(*b));
  // The three source lines are where they were.
  for (std::string const& line : source) EXPECT_NE(std::find(made.begin(), made.end(), line), made.end()) << line;
}

// Retrieve adds another sketch's geometry through PasteSketch and moves
// exactly the vertices that were not there before.
TEST_F(skt_ScriptingTest, RetrieveAddsASketchAndRepositionsTheNewVertices) {
  sktK_RetrieveProcedure::remembered = {};
  sktK_Toolset* session = sktK_GetToolset();
  gdy_Scene scene;
  gdy_Scene* before = gcu_SetCurrentScene(&scene);
  StartOnA(*session);
  ASSERT_NE(Stored("A"), nullptr);
  session->Orgasm(session->sketchName, false);
  Run("o = mdb.models['M'].Sketch(name='Other', sheetSize=200.0)\n"
      "o.Line(point1=(10.0, 10.0), point2=(30.0, 10.0))\n"
      "o.Line(point1=(30.0, 10.0), point2=(30.0, 20.0))");
  std::set<unsigned> const had = [&] {
    std::set<unsigned> ids;
    for (auto const& v : Stored("A")->Vertices()) ids.insert(v->GetID());
    return ids;
  }();
  cmdC_GetWIP()->ClearRecords();
  std::string const journalBefore = tst_ReadFile(journal_);
  omu_PrimString const other("Other");
  {
    modC_Driver d;
    d.SetPlane(session->GetSketch()->GetTransform());
    ASSERT_TRUE(d.StartMode("skt", "sktK_RetrieveProc", &other));
    // Into an empty sketch: the grid moves to the other sketch's centre.
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Grid center moved to sketch center"});
    std::string const journal = tst_ReadFile(journal_).substr(journalBefore.size());
    EXPECT_NE(journal.find("gridOrigin=(20.0, 15.0)"), std::string::npos) << journal;
    EXPECT_NE(journal.find("retrieveSketch(sketch=mdb.models['M'].sketches['Other'])"), std::string::npos) << journal;
    std::vector<std::string> verbose;
    for (cow_String const& t : cmdC_GetWIP()->Texts(wip_Record::VERBOSE)) verbose.push_back(t.Std());
    EXPECT_NE(std::find(verbose.begin(), verbose.end(), "Info: 2 entities copied from Other"), verbose.end());
    // The added vertices are exactly the new ones, and the group.
    auto* p = static_cast<sktK_RetrieveProcedure*>(d.Procedure());
    std::vector<int> fresh;
    for (auto const& v : Stored("A")->Vertices())
      if (!had.count(v->GetID())) fresh.push_back(int(v->GetID()));
    EXPECT_EQ(p->AddedVertices(), fresh);
    EXPECT_EQ(fresh.size(), 3u);
    ASSERT_EQ(d.StepName(), "choiceStep");
    EXPECT_EQ(d.Prompt().Std(), "How do you want to reposition the new entities ?");
    EXPECT_EQ(d.StepAs<modC_YesNoStep>()->DefaultButton(), 1);
    d.Press(1);  // Translate
    EXPECT_EQ(d.Prompt().Std(), "Pick a start point for the translation vector--or enter X,Y:");
    d.Type("0,0");
    EXPECT_EQ(d.Prompt().Std(), "Pick an end point for the translation vector--or enter X,Y:");
    d.Type("5,0");
    EXPECT_EQ(d.StepAs<modC_YesNoStep>()->DefaultButton(), 2);
    d.Press(2);  // Rotate
    d.Type("0,0");
    EXPECT_DOUBLE_EQ(d.StepAs<modC_FloatStep>()->DefaultValue(), 45.0);
    d.Type("90");
    d.Press(2);
    d.Type("0,0");
    EXPECT_DOUBLE_EQ(d.StepAs<modC_FloatStep>()->DefaultValue(), 90.0);
    d.Type("-90");
    d.Press(3);  // Mirror, ended with nothing
    cmdC_GetWIP()->ClearRecords();
    d.Done();
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Cannot continue yet--complete the step or cancel the procedure."});
    EXPECT_EQ(d.Prompt().Std(), "Pick the mirror line");
    d.Cancel();
  }
  // The pasted lines moved by 5 in x; the sketch's own none.
  ske_Sketch const* a = Stored("A");
  ASSERT_EQ(a->NmrGeoms(), 2);
  std::vector<std::string> const made = GeometryOf(*a);
  Run("c = mdb.models['M'].Sketch(name='C', sheetSize=200.0)\n"
      "c.Line(point1=(15.0, 10.0), point2=(35.0, 10.0))\n"
      "c.Line(point1=(35.0, 10.0), point2=(35.0, 20.0))");
  EXPECT_EQ(made, GeometryOf(*Stored("C")));
  {
    // Into a sketch with geometry: the grid stays; through the list the
    // choice offers "Done"; a name that is no sketch adds nothing.
    cmdC_GetWIP()->ClearRecords();
    std::string const mark = tst_ReadFile(journal_);
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("skt", "sktK_RetrieveProc"));
    ASSERT_EQ(d.StepName(), "SketchListStep");
    EXPECT_EQ(d.Prompt().Std(), "Select a sketch from the dialog to add");
    omu_PrimTuple pick;
    pick.Put(cow_String("Other"));
    d.SubmitForm(std::make_shared<omu_PrimTuple>(pick));
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(tst_ReadFile(journal_).substr(mark.size()).find("gridOrigin"), std::string::npos);
    ASSERT_EQ(d.StepId(), 2);
    EXPECT_EQ(d.StepAs<modC_YesNoStep>()->DefaultButton(), 1);
    d.Press(0);
    EXPECT_TRUE(d.IsEnded());
  }
  {
    cmdC_GetWIP()->ClearRecords();
    std::string const mark = tst_ReadFile(journal_);
    omu_PrimString const none("Nope");
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("skt", "sktK_RetrieveProc", &none));
    EXPECT_TRUE(d.IsEnded());
    EXPECT_EQ(tst_ReadFile(journal_), mark);
    std::vector<std::string> verbose;
    for (cow_String const& t : cmdC_GetWIP()->Texts(wip_Record::VERBOSE)) verbose.push_back(t.Std());
    EXPECT_NE(std::find(verbose.begin(), verbose.end(), "Info: 0 entities copied from Nope"), verbose.end());
  }
  gcu_SetCurrentScene(before);
}
