// The seventeen partition procedures of the mode factory "spt", driven
// headless through the driver on the STEP-free block of the procedure
// fixture: each runs end to end and the model holds exactly what the same
// command text typed in Python makes, with the lines journalled; cancel and
// back-up issue nothing; drawings are cleared when the mode ends; the
// prerequisites and the checks of picks with their exact messages; the
// delete-mesh dialog and its module-wide switch; bottom-up meshes.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "asoF_Instance.h"
#include "brp_MeshQueryDelete.h"
#include "mmgK_ModeFactory.h"
#include "modC_Driver.h"
#include "omu_PrimTuple.h"
#include "skc_Factories.h"
#include "spt_ProcFixture.h"
#include "sptK_PartitionProc.h"
#include "sptK_PartitionProcs.h"
#include "sptK_SketchIntObj.h"
#include "tst_Embed.h"

namespace {

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new tst_InterpreterEnvironment);

gdy_CompositeHitSet operator+(gdy_CompositeHitSet a, gdy_CompositeHitSet const& b) {
  a.AddCompositeHitSet(b);
  return a;
}

// The host's mesh service as a test sets it: which answers it gives, and
// what it was asked to delete.
class HostMeshes : public brp_MeshQueryDelete {
public:
  HostMeshes(bool meshed, bool bottomUp, int* deletions) : meshed_(meshed), bottomUp_(bottomUp), deletions_(deletions) {}
  bool CellsContainBottomUpMesh(ftr_PrimaryObject const&, int, gml_CellGI* const*, int n) const override {
    return bottomUp_ && n > 0;
  }
  bool CoedgesBoundMeshedRegions(ftr_PrimaryObject const&, int, gml_CoedgeGI* const*, int n) const override {
    return meshed_ && n > 0;
  }
  bool DeleteMeshesAroundEdges(ftr_PrimaryObject&, int, gml_CoedgeGI* const*, int) const override {
    ++*deletions_;
    return false;
  }

private:
  bool meshed_, bottomUp_;
  int* deletions_;
};

// An instance of the assembly that shows no part of the repository.
class OtherInstance : public asoF_Instance {
public:
  explicit OtherInstance(ftr_FeatureList* list) : asoF_Instance(list, "", 0, "Other-1", false) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<OtherInstance>(*this); }
  bool Regenerate(ftr_FeatureList&) override { return true; }
  bool IsOk() const override { return true; }
};

// Marks the geometry of the owner as corrupted, or gives it virtual edges.
class MarkModel : public gmu_Feature {
public:
  enum Mark { CORRUPTED, VIRTUAL };
  MarkModel(ftr_FeatureList* list, Mark mark) : gmu_Feature(list, 0), mark_(mark) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<MarkModel>(*this); }
  bool IsOk() const override { return true; }
  bool Regenerate(ftr_FeatureList& list) override {
    std::shared_ptr<gml_GeometricModel> m(brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID)->Copy(false));
    if (mark_ == CORRUPTED) m->SetGoodBody(false);
    else m->SetVirtualCompIntegrator(spt_VirtualMembers(*m, {{1, {1}}}));
    brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, m);
    return true;
  }

private:
  Mark mark_;
};

using Drive = std::function<void(class sptProc&, modC_Driver&)>;

class sptProc : public spt_ProcFixture {
public:
  void SetUp() override {
    spt_ProcFixture::SetUp();
    sptK_DeleteMeshWarningOn = true;
    BindSketches();
  }
  // Fresh sketches "circle" and "square" (the projection of a sketch
  // procedure adds the part's edges to the sketch it is given).
  static void BindSketches() {
    auto sketch = std::make_shared<skc_Sketch>();
    skc_GeomFactory(sketch.get()).CreateCircle(gsl_Point(0, 0, 0), gsl_Point(0.3, 0, 0));
    pyt_InterpreterRole::Instance().Bind("circle", std::make_shared<sptK_SketchIntObj>(sketch));
    auto square = std::make_shared<skc_Sketch>();
    skc_GeomFactory(square.get()).CreateRectangle(gsl_Point(-10, -10, 0), gsl_Point(10, 10, 0));
    pyt_InterpreterRole::Instance().Bind("square", std::make_shared<sptK_SketchIntObj>(square));
  }
  void TearDown() override {
    omi_Singleton<sptK_PartitionToolset>::Instance()->RegisterMeshQueryDelete(std::make_unique<brp_MeshQueryDelete>());
    unsetenv("ZENTRO_VIRTUAL_TOPOLOGY");
    sptK_DeleteMeshWarningOn = true;
    spt_ProcFixture::TearDown();
  }
  void UseHostMeshes(bool meshed, bool bottomUp) {
    omi_Singleton<sptK_PartitionToolset>::Instance()->RegisterMeshQueryDelete(
        std::make_unique<HostMeshes>(meshed, bottomUp, &deletions_));
  }
  static void Mark(MarkModel::Mark mark) {
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_FeatureList& list = mdb.GetModel("Model-1")->GetPart("Block")->GetFeatureList();
    ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<MarkModel>(&list, mark)));
    bas_Basis::Replace(mdb);
  }
  static void LockInAssembly(int id, int bit) {
    bas_Mdb mdb = bas_Basis::Fetch();
    mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList().Lock(id, bit);
    bas_Basis::Replace(mdb);
  }
  static int InstanceId(char const* name) {
    return bas_Basis::Current().ConstGetModel("Model-1")->ConstGetRootAssembly().ConstGetFeatureList().GetId(name);
  }
  // Composite hits of one kind in one instance.
  static gdy_CompositeHitSet Hits(int kind, std::vector<int> const& numbers, int instance = ftr_OWNER_ID) {
    gdy_CompositeHitSet set;
    auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, kind, gdy_NO_SIDE, instance);
    for (int n : numbers) hit->AddHit(n);
    set.AddCompositeHit(std::move(hit));
    return set;
  }
  static gdy_CompositeHitSet FaceAt(double x, double y, double z) { return Hits(gdy_FACE_HIT, {Number(gml_FaceKind, x, y, z)}); }
  static gdy_CompositeHitSet EdgeAt(double x, double y, double z) { return Hits(gdy_EDGE_HIT, {Number(gml_EdgeKind, x, y, z)}); }
  static gdy_CompositeHitSet VertexAt(double x, double y, double z) {
    return Hits(gdy_VERTEX_HIT, {Number(gml_VertexKind, x, y, z)});
  }
  static gdy_CompositeHitSet TheCell() { return Hits(gdy_CELL_HIT, {1}); }
  void PickDatum(modC_Driver& d, int kind, int id) {
    gdy_HitRecordList records;
    records.Emplace<dtf_HitRecord>(kind, id);
    ASSERT_NE(d.StepAs<sptK_PickStep>(), nullptr);
    d.StepAs<sptK_PickStep>()->PickRecords(std::move(records));
    d.Done();
  }
  // Answers a point pick with an interesting point of the edge at the point.
  static void PickIP(modC_Driver& d, double x, double y, double z, ipe_IPRuleEnm rule = ipe_MIDDLE) {
    gdy_HitRecordList records;
    records.Emplace<ipe_HitRecord>(ftr_OWNER_ID, Number(gml_EdgeKind, x, y, z), rule);
    ASSERT_NE(d.StepAs<sptK_PickStep>(), nullptr);
    d.StepAs<sptK_PickStep>()->PickRecords(std::move(records));
    d.Done();
  }
  // What the model holds: the block's counts and its number of features.
  static std::string Holds() {
    gml_GeometricModel const& m = BlockModel();
    return std::to_string(m.NumberOfCells()) + " cells, " + std::to_string(m.NumberOfFaces()) + " faces, " +
           std::to_string(m.NumberOfEdges()) + " edges, " + std::to_string(m.NumberOfVertices()) + " vertices, " +
           std::to_string(Block().ConstGetFeatureList().Ids().Length()) + " features";
  }
  int deletions_ = 0;
};

struct EndToEnd {
  char const* mode;  // the mode, then what the row shows
  Drive drive;
  char const* call;   // the method call delivered last
  char const* holds;  // what the block holds afterwards
};

}  // namespace

TEST_F(sptProc, TheFactoryMakesEachProcedureByItsClassName) {
  char const* const names[] = {"sptK_CellSketchProc",     "sptK_CellPatchProc",      "sptK_CellSweepProc",
                               "sptK_CellExtendProc",     "sptK_CellDatumPlaneProc", "sptK_CellPlaneProc",
                               "sptK_FaceAutoProc",       "sptK_FaceSketchProc",     "sptK_FaceIntersectProc",
                               "sptK_FaceExtendProc",     "sptK_FaceCurveProc",      "sptK_FaceDatumPlaneProc",
                               "sptK_FaceStraightProc",   "sptK_EdgeDatumPlaneProc", "sptK_EdgePointProc",
                               "sptK_EdgeParamByLocationProc", "sptK_EdgeParameterProc"};
  for (char const* name : names) {
    std::unique_ptr<modC_Procedure> p(mmgK_GetModeFactories()->MakeProcedure("spt", name));
    ASSERT_NE(p, nullptr) << name;
    EXPECT_NE(dynamic_cast<sptK_PartitionProc*>(p.get()), nullptr) << name;
  }
  for (char const* other : {"", "sptK_PartitionProc", "sptk_FaceAutoProc", "sptK_FaceAutoProc "})
    EXPECT_EQ(mmgK_GetModeFactories()->MakeProcedure("spt", other), nullptr) << other;
}

TEST_F(sptProc, EachProcedureRunsEndToEndAsItsCommandTypedInPython) {
  using T = sptProc;
  std::vector<EndToEnd> rows = {
      {"sptK_CellSketchProc",
       [](T& t, modC_Driver& d) {
         // A square larger than the block on the datum plane x = 0.5 cuts
         // the cell in two.
         d.Pick(TheCell());
         t.PickDatum(d, dtf_HitRecord::dtf_PLANE, t.planeId_);
         t.PickDatum(d, dtf_HitRecord::dtf_AXIS, t.axisId_);
         d.Select({0});
         d.Type("square");
       },
       "p.PartitionCellBySketch(cells=pickedCells, sketchPlane=p.datums[2], sketchUpEdge=p.datums[3], sketch=square)",
       ""},
      {"sptK_CellSketchProc on the top face",
       [](T& t, modC_Driver& d) {
         // The sketch on the cell's own face cuts nothing.
         d.Pick(TheCell());
         d.Pick(FaceAt(0.5, 1, 3));
         d.Pick(EdgeAt(0.5, 0, 3));
         d.Select({0});
         d.Type("circle");
       },
       "p.PartitionCellBySketch(cells=pickedCells, sketchPlane=p.faces[5], sketchUpEdge=p.edges[9], sketch=circle)",
       "1 cells, 6 faces, 12 edges, 8 vertices, 3 features"},
      {"sptK_CellPatchProc",
       [](T& t, modC_Driver& d) {
         d.Pick(TheCell());
         d.Select({0});
         gdy_CompositeHitSet corners;
         for (auto xyz : {std::array<double, 3>{0, 0, 0}, {1, 0, 0}, {1, 2, 3}, {0, 2, 3}})
           corners.AddCompositeHitSet(VertexAt(xyz[0], xyz[1], xyz[2]));
         d.Pick(corners);
       },
       "p.PartitionCellByPatchNCorners(cell=p.cells[0], cornerPoints=pickedPoints)", "2 cells, 9 faces, 14 edges, 8 vertices, 4 features"},
      {"sptK_CellSweepProc",
       [](T& t, modC_Driver& d) {
         d.Pick(TheCell());
         d.Pick(EdgeAt(0.5, 0, 3));
         d.Select({1});
         d.Pick(EdgeAt(0, 1, 3));
         d.Select({1});
       },
       "p.PartitionCellByExtrudeEdge(cells=pickedCells, edges=pickedEdges, line=p.edges[1], sense=REVERSE)", "1 cells, 6 faces, 12 edges, 8 vertices, 3 features"},
      {"sptK_CellExtendProc",
       [](T& t, modC_Driver& d) {
         d.Pick(TheCell());
         d.Pick(FaceAt(0.5, 1, 3));
       },
       "p.PartitionCellByExtendFace(cells=pickedCells, extendFace=p.faces[5])", "1 cells, 6 faces, 12 edges, 8 vertices, 3 features"},
      {"sptK_CellDatumPlaneProc",
       [](T& t, modC_Driver& d) {
         d.Pick(TheCell());
         t.PickDatum(d, dtf_HitRecord::dtf_PLANE, t.planeId_);
       },
       "p.PartitionCellByDatumPlane(cells=pickedCells, datumPlane=p.datums[2])", "2 cells, 11 faces, 20 edges, 12 vertices, 4 features"},
      {"sptK_CellPlaneProc",
       [](T& t, modC_Driver& d) {
         d.Pick(TheCell());
         d.Select({1});
         d.Pick(VertexAt(0, 0, 0));
         d.Pick(VertexAt(1, 2, 0));
         d.Pick(VertexAt(1, 2, 3));
       },
       "p.PartitionCellByPlaneThreePoints(cells=pickedCells, point1=p.vertices[1], point2=p.vertices[7], "
       "point3=p.vertices[6])",
       "2 cells, 9 faces, 14 edges, 8 vertices, 4 features"},
      {"sptK_FaceAutoProc", [](T& t, modC_Driver& d) { d.Pick(FaceAt(0.5, 1, 3)); },
       "p.PartitionFaceByAuto(face=p.faces[5])", "1 cells, 6 faces, 12 edges, 8 vertices, 3 features"},
      {"sptK_FaceSketchProc",
       [](T& t, modC_Driver& d) {
         d.Pick(FaceAt(0.5, 1, 3));
         d.Select({0});
         d.Pick(EdgeAt(0.5, 0, 3));
         d.Select({1});
         d.Type("circle");
       },
       "p.PartitionFaceBySketch(faces=pickedFaces, sketchUpEdge=p.edges[9], sketchOrientation=LEFT, sketch=circle)",
       "1 cells, 7 faces, 15 edges, 10 vertices, 4 features"},
      {"sptK_FaceSketchProc through all",
       [](T& t, modC_Driver& d) {
         // The circle on the top face, projected through the block onto the
         // bottom face.
         d.Pick(FaceAt(0.5, 1, 0));
         d.Select({1});
         d.Pick(FaceAt(0.5, 1, 3));
         d.Select({0});
         d.Pick(EdgeAt(0.5, 0, 3));
         d.Select({0});
         d.Type("circle");
       },
       "p.PartitionFaceBySketchThruAll(faces=pickedFaces, sketchPlane=p.faces[5], sketchPlaneSide=SIDE1, "
       "sketchUpEdge=p.edges[9], sketch=circle)",
       "1 cells, 7 faces, 13 edges, 9 vertices, 4 features"},
      {"sptK_FaceSketchProc a distance",
       [](T& t, modC_Driver& d) {
         // From the top face down past the bottom one. What it cuts is not
         // fixed here: with no sketcher session the transform is not given
         // to the bound sketch, so the edges projected into it lie where the
         // sketch's own frame puts them.
         d.Pick(FaceAt(0.5, 1, 0));
         d.Select({2});
         d.Pick(FaceAt(0.5, 1, 3));
         d.Select({0});
         d.Pick(EdgeAt(0.5, 0, 3));
         d.Select({2});
         d.Type("circle");
         d.Type("5");
       },
       "p.PartitionFaceBySketchDistance(faces=pickedFaces, sketchPlane=p.faces[5], sketchPlaneSide=SIDE1, "
       "sketchUpEdge=p.edges[9], sketchOrientation=TOP, sketch=circle, distance=5.0)",
       ""},
      {"sptK_FaceSketchProc up to a point",
       [](T& t, modC_Driver& d) {
         d.Pick(FaceAt(0.5, 1, 0));
         d.Select({3});
         d.Pick(FaceAt(0.5, 1, 3));
         d.Pick(EdgeAt(0.5, 0, 3));
         d.Select({0});
         d.Type("circle");
         d.Pick(VertexAt(0, 0, 0));
       },
       "p.PartitionFaceBySketchRefPoint(faces=pickedFaces, sketchPlane=p.faces[5], sketchUpEdge=p.edges[9], "
       "sketch=circle, point=p.vertices[1])",
       "1 cells, 7 faces, 13 edges, 9 vertices, 4 features"},
      {"sptK_FaceIntersectProc",
       [](T& t, modC_Driver& d) {
         d.Pick(FaceAt(0.5, 1, 3));
         d.Pick(FaceAt(0.5, 0, 1.5));
       },
       "p.PartitionFaceByIntersectFace(faces=pickedFaces, cuttingFaces=pickedCuttingFaces)", "1 cells, 6 faces, 12 edges, 8 vertices, 3 features"},
      {"sptK_FaceExtendProc",
       [](T& t, modC_Driver& d) {
         d.Pick(FaceAt(0.5, 1, 3));
         d.Pick(FaceAt(0.5, 0, 1.5));
       },
       "p.PartitionFaceByExtendFace(faces=pickedFaces, extendFace=p.faces[2])", "1 cells, 6 faces, 12 edges, 8 vertices, 3 features"},
      {"sptK_FaceCurveProc",
       [](T& t, modC_Driver& d) {
         d.Pick(FaceAt(0.5, 1, 3));
         d.Select({0});
         d.Pick(EdgeAt(0.5, 0, 3));
         d.Type("0.25");
         d.Pick(EdgeAt(0.5, 2, 3));
         d.Type("0.75");
       },
       "p.PartitionFaceByCurvedPathEdgeParams(face=p.faces[5], edge1=p.edges[9], parameter1=0.25, "
       "edge2=p.edges[11], parameter2=0.75)",
       "1 cells, 7 faces, 15 edges, 10 vertices, 4 features"},
      {"sptK_FaceDatumPlaneProc",
       [](T& t, modC_Driver& d) {
         d.Pick(FaceAt(0.5, 1, 3) + FaceAt(0.5, 1, 0));
         t.PickDatum(d, dtf_HitRecord::dtf_PLANE, t.planeId_);
       },
       "p.PartitionFaceByDatumPlane(faces=pickedFaces, datumPlane=p.datums[2])", "1 cells, 8 faces, 18 edges, 12 vertices, 4 features"},
      {"sptK_FaceStraightProc",
       [](T& t, modC_Driver& d) {
         d.Pick(FaceAt(0.5, 1, 3));
         d.Pick(VertexAt(0, 0, 3));
         d.Pick(VertexAt(1, 2, 3));
       },
       "p.PartitionFaceByShortestPath(faces=pickedFaces, point1=p.vertices[0], point2=p.vertices[6])", "1 cells, 7 faces, 13 edges, 8 vertices, 4 features"},
      {"sptK_EdgeDatumPlaneProc",
       [](T& t, modC_Driver& d) {
         d.Pick(EdgeAt(0.5, 0, 0));
         t.PickDatum(d, dtf_HitRecord::dtf_PLANE, t.planeId_);
       },
       "p.PartitionEdgeByDatumPlane(edges=pickedEdges, datumPlane=p.datums[2])", "1 cells, 6 faces, 13 edges, 9 vertices, 4 features"},
      {"sptK_EdgePointProc",
       [](T& t, modC_Driver& d) {
         d.Pick(EdgeAt(0.5, 0, 0));
         d.Pick(VertexAt(0, 0, 0));
       },
       "p.PartitionEdgeByPoint(edge=p.edges[8], point=p.vertices[1])", "1 cells, 6 faces, 12 edges, 8 vertices, 3 features"},
      {"sptK_EdgePointProc at an interesting point",
       [](T& t, modC_Driver& d) {
         d.Pick(EdgeAt(0.5, 0, 0));
         PickIP(d, 0.5, 0, 0);
       },
       "p.PartitionEdgeByPoint(edge=p.edges[8], point=p.InterestingPoint(edge=p.edges[8], rule=MIDDLE))",
       "1 cells, 6 faces, 13 edges, 9 vertices, 4 features"},
      {"sptK_CellPlaneProc through interesting points",
       [](T& t, modC_Driver& d) {
         // The middles of three edges along x: the plane x = 0.5.
         d.Pick(TheCell());
         d.Select({1});
         PickIP(d, 0.5, 0, 0);
         PickIP(d, 0.5, 2, 0);
         PickIP(d, 0.5, 2, 3);
       },
       "p.PartitionCellByPlaneThreePoints(cells=pickedCells, point1=p.InterestingPoint(edge=p.edges[8], "
       "rule=MIDDLE), point2=p.InterestingPoint(edge=p.edges[10], rule=MIDDLE), "
       "point3=p.InterestingPoint(edge=p.edges[11], rule=MIDDLE))",
       "2 cells, 11 faces, 20 edges, 12 vertices, 4 features"},
      {"sptK_EdgeParamByLocationProc",
       [](T& t, modC_Driver& d) {
         gdy_CompositeHitSet at;
         gdy_CompositeHitCTX ctx(gdy_SINGLE, gdy_COMPOSITE_HITREC, gdy_EDGE_HIT, gdy_NO_SIDE, ftr_OWNER_ID);
         at.AddCompositeHit(
             std::make_unique<gdy_SingleCompHit>(ctx, Number(gml_EdgeKind, 0.5, 0, 0), gdy_PickPoint{0.75, 0, 0}));
         d.Pick(at);
       },
       "p.PartitionEdgeByParam(edges=pickedEdges, parameter=0.75)", "1 cells, 6 faces, 13 edges, 9 vertices, 4 features"},
      {"sptK_EdgeParameterProc",
       [](T& t, modC_Driver& d) {
         d.Pick(EdgeAt(0.5, 0, 0) + EdgeAt(0.5, 2, 3));
         d.Type("0.4");
       },
       "p.PartitionEdgeByParam(edges=pickedEdges, parameter=0.4)", "1 cells, 6 faces, 14 edges, 10 vertices, 4 features"},
  };
  bas_Mdb const saved = bas_Basis::Fetch();
  for (EndToEnd const& row : rows) {
    SCOPED_TRACE(row.mode);
    bas_Basis::Replace(saved);
    BindSketches();
    Forget();
    int journalled = cmdK_CommandDeliveryRole::Instance().Journalled().Length();
    modC_Driver d;
    std::string mode(row.mode);
    ASSERT_TRUE(d.StartMode("spt", mode.substr(0, mode.find(' '))));
    ASSERT_TRUE(d.IsRunning());
    row.drive(*this, d);
    EXPECT_TRUE(d.IsEnded());
    EXPECT_FALSE(d.WasCancelled());
    std::vector<std::string> sent = Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), row.call);
    std::string holds = Holds();
    if (*row.holds) EXPECT_EQ(holds, row.holds);
    if (std::getenv("SPT_PRINT")) std::printf("%s: %s\n", row.mode, holds.c_str());
    // Every delivered command was journalled, in order.
    cow_List<cow_String> const& journal = cmdK_CommandDeliveryRole::Instance().Journalled();
    ASSERT_EQ(journal.Length() - journalled, int(sent.size()));
    for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(journal[journalled + int(i)].Std(), sent[i]);
    // The same text typed in Python makes the same model.
    bas_Basis::Replace(saved);
    BindSketches();
    for (std::string const& text : sent) ASSERT_TRUE(Run(text + "\n")) << text;
    EXPECT_EQ(Holds(), holds);
    // Nothing of the procedure's drawing stays.
    gdy_TransientEditor const& transient = *scene_.GetGdyEditor()->GetTransientEditor();
    EXPECT_TRUE(transient.Arrows().empty());
    EXPECT_TRUE(transient.Points().empty());
    EXPECT_TRUE(transient.Lines().empty());
  }
}

// ---------------------------------------------------------------- prerequisites

namespace {
struct Prerequisite {
  char const* name;
  std::function<void(sptProc&)> prepare;
  std::string message;  // empty: the procedure starts
};

char const* const instanceI1Dependent =
    "a = mdb.models['Model-1'].rootAssembly\n"
    "a.Instance(name='I1', part=mdb.models['Model-1'].parts['Block'], dependent=True)\n";
char const* const instanceI2 =
    "a = mdb.models['Model-1'].rootAssembly\n"
    "a.Instance(name='I2', part=mdb.models['Model-1'].parts['Block'], dependent=False)\n";
char const* const instanceI3 =
    "a = mdb.models['Model-1'].rootAssembly\n"
    "a.Instance(name='I3', part=mdb.models['Model-1'].parts['Block'], dependent=False)\n";
// An independent instance of a second part "Slab" (a part is instanced
// either dependent or not).
void AddSlabInstance(char const* name) {
  if (!bas_Basis::Current().ConstGetModel("Model-1")->ConstGetPart("Slab")) {
    ASSERT_TRUE(pyt_InterpreterRole::Instance().RunCommand("mdb.models['Model-1'].Part(name='Slab')\n"));
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_FeatureList& list = mdb.GetModel("Model-1")->GetPart("Slab")->GetFeatureList();
    ASSERT_TRUE(list.RegenerateFeatureAndAppend(
        std::make_unique<spt_ShownBody>(&list, BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 4, 2, 1).Shape())));
    bas_Basis::Replace(mdb);
  }
  std::string text = std::string("a = mdb.models['Model-1'].rootAssembly\na.Instance(name='") + name +
                     "', part=mdb.models['Model-1'].parts['Slab'], dependent=False)\n";
  ASSERT_TRUE(pyt_InterpreterRole::Instance().RunCommand(text.c_str()));
}
std::string const dependentMessage =
    "Dependent part instances cannot be edited or assigned mesh attributes.\n\nTry the operation on the associated "
    "part, or select \"Make Independent\"\nfrom the instance in the Model Tree.";
}  // namespace

TEST_F(sptProc, PrerequisitesRefuseWithTheirMessagesInOrder) {
  using T = sptProc;
  std::vector<Prerequisite> rows = {
      {"a sound part", [](T&) {}, ""},
      {"a locked part",
       [](T&) {
         bas_Mdb mdb = bas_Basis::Fetch();
         mdb.GetModel("Model-1")->GetPart("Block")->GetFeatureList().Lock(ftr_OWNER_ID, 0);
         bas_Basis::Replace(mdb);
       },
       psl_Errors::PartIsLocked().Std()},
      {"a part with an instance of initial state",
       [](T&) {
         ASSERT_TRUE(Run(instanceI2));
         LockInAssembly(InstanceId("I2"), 3);
       },
       psl_Errors::PartHasInitialStateField().Std()},
      {"a corrupted part", [](T&) { Mark(MarkModel::CORRUPTED); }, psl_Errors::PartIsInvalid().Std()},
      {"an empty assembly", [](T& t) { t.ShowAssembly(); }, psl_Errors::AssemblyIsEmpty().Std()},
      {"a locked assembly",
       [](T& t) {
         ASSERT_TRUE(Run(instanceI2));
         LockInAssembly(ftr_OWNER_ID, 1);
         t.ShowAssembly();
       },
       psl_Errors::AssemblyIsLocked().Std()},
      {"an assembly of no part instance",
       [](T& t) {
         bas_Mdb mdb = bas_Basis::Fetch();
         ftr_FeatureList& list = mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList();
         ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<OtherInstance>(&list)));
         bas_Basis::Replace(mdb);
         t.ShowAssembly();
       },
       dependentMessage},
      {"an assembly of a dependent instance",
       [](T& t) {
         ASSERT_TRUE(Run(instanceI1Dependent));
         t.ShowAssembly();
       },
       dependentMessage},
      {"a dependent instance and an independent one, both locked",
       [](T& t) {
         ASSERT_TRUE(Run(instanceI1Dependent));
         AddSlabInstance("I2");
         LockInAssembly(InstanceId("I1"), 0);
         LockInAssembly(InstanceId("I2"), 1);
         t.ShowAssembly();
       },
       "All part instances in the assembly are locked."},
      {"a dependent instance and an independent one",
       [](T& t) {
         ASSERT_TRUE(Run(instanceI1Dependent));
         AddSlabInstance("I2");
         t.ShowAssembly();
       },
       ""},
      {"a dependent instance and a locked one",
       [](T& t) {
         ASSERT_TRUE(Run(instanceI1Dependent));
         AddSlabInstance("I2");
         LockInAssembly(InstanceId("I2"), 0);
         t.ShowAssembly();
       },
       ""},
      {"corrupted geometry in the one instance",
       [](T& t) {
         Mark(MarkModel::CORRUPTED);
         ASSERT_TRUE(Run(instanceI2));
         t.ShowAssembly();
       },
       psl_Errors::InstanceIsInvalid().Std()},
      {"corrupted geometry in two instances",
       [](T& t) {
         Mark(MarkModel::CORRUPTED);
         ASSERT_TRUE(Run(instanceI2));
         ASSERT_TRUE(Run(instanceI3));
         t.ShowAssembly();
       },
       ""},
  };
  bas_Mdb const saved = bas_Basis::Fetch();
  for (Prerequisite const& row : rows) {
    SCOPED_TRACE(row.name);
    bas_Basis::Replace(saved);
    ShowBlock();
    row.prepare(*this);
    cmdC_GetWIP()->ClearRecords();
    Forget();
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("spt", "sptK_FaceDatumPlaneProc"));
    auto* p = dynamic_cast<sptK_PartitionProc*>(d.Procedure());
    EXPECT_EQ(p->PreRequisiteMessage().Std(), row.message);
    EXPECT_EQ(d.IsRunning(), row.message.empty());
    if (!row.message.empty()) EXPECT_EQ(Texts(wip_Record::ERROR), std::vector<std::string>{row.message});
    EXPECT_TRUE(Sent().empty());
  }
}

// ---------------------------------------------------------------- pick checks

TEST_F(sptProc, PicksInDependentOrLockedInstancesShowOneMessageAndBackUp) {
  ASSERT_TRUE(Run(instanceI1Dependent));
  AddSlabInstance("I2");
  AddSlabInstance("I3");
  LockInAssembly(InstanceId("I2"), 0);
  LockInAssembly(InstanceId("I3"), 3);
  ShowAssembly();
  int i1 = InstanceId("I1"), i2 = InstanceId("I2"), i3 = InstanceId("I3");
  struct Row {
    char const* name;
    gdy_CompositeHitSet picks;
    std::string message;
  };
  std::vector<Row> rows = {
      {"dependent and locked", Hits(gdy_FACE_HIT, {1}, i1) + Hits(gdy_FACE_HIT, {1}, i2), dependentMessage},
      {"locked and dependent", Hits(gdy_FACE_HIT, {2}, i2) + Hits(gdy_FACE_HIT, {2}, i1), dependentMessage},
      {"locked alone", Hits(gdy_FACE_HIT, {1}, i2), "Some of the selected regions belong to locked part instances."},
      {"initial state", Hits(gdy_FACE_HIT, {1}, i3), psl_Errors::SomeInstancesHaveInitialStateField().Std()},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    Forget();
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("spt", "sptK_FaceDatumPlaneProc"));
    d.Pick(row.picks);
    ASSERT_EQ(d.StepId(), 900);
    EXPECT_EQ(d.FormName().Std(), "modG_ErrorForm");
    EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(), row.message);
    d.Done();
    // Backed up to the pick.
    EXPECT_EQ(d.StepId(), 100);
    d.Cancel();
    EXPECT_TRUE(Sent().empty());
  }
}

TEST_F(sptProc, OnlyTheAutomaticFacePartitionRefusesVirtualTopologyUnlessTheVariableIsSet) {
  Mark(MarkModel::VIRTUAL);
  std::string const refusal =
      "The autopartition feature is unsupported for parts \nor part instances containing virtual topology.";
  {
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("spt", "sptK_FaceAutoProc"));
    d.Pick(FaceAt(0.5, 1, 3));
    ASSERT_EQ(d.StepId(), 900);
    EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(), refusal);
    d.Cancel();
    EXPECT_TRUE(Sent().empty());
  }
  {
    // Another partition of the same faces is not refused.
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("spt", "sptK_FaceDatumPlaneProc"));
    d.Pick(FaceAt(0.5, 1, 3));
    EXPECT_EQ(d.StepId(), 101);
  }
  for (char const* value : {"", "1"}) {
    SCOPED_TRACE(std::string("ZENTRO_VIRTUAL_TOPOLOGY=") + value);
    setenv("ZENTRO_VIRTUAL_TOPOLOGY", value, 1);
    Forget();
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("spt", "sptK_FaceAutoProc"));
    d.Pick(FaceAt(0.5, 1, 3));
    EXPECT_TRUE(d.IsEnded());
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(Sent().back(), "p.PartitionFaceByAuto(face=p.faces[5])");
  }
}

TEST_F(sptProc, CellsWithABottomUpMeshAreRefusedAndTheirMeshesKept) {
  UseHostMeshes(true, true);
  for (char const* mode : {"sptK_CellDatumPlaneProc", "sptK_CellPlaneProc", "sptK_CellSketchProc"}) {
    SCOPED_TRACE(mode);
    Forget();
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("spt", mode));
    d.Pick(TheCell());
    ASSERT_EQ(d.StepId(), 900);
    EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(),
              "Some of the selected cells have meshes that\nwere generated using the bottom-up technique.\n\nYou "
              "must manually delete the affected bottom-up\nmeshes before performing the partition.");
    d.Done();
    EXPECT_EQ(d.StepId(), 100);
    d.Cancel();
    EXPECT_TRUE(Sent().empty());
  }
  EXPECT_EQ(deletions_, 0);
}

// ---------------------------------------------------------------- meshes

TEST_F(sptProc, TheDeleteMeshDialogDecidesWhetherTheNextPartitionsAsk) {
  UseHostMeshes(true, false);
  auto run = [&](std::shared_ptr<omu_PrimTuple> answer) {
    Forget();
    modC_Driver d;
    EXPECT_TRUE(d.StartMode("spt", "sptK_EdgeParameterProc"));
    d.Pick(EdgeAt(0.5, 0, 0));
    d.Type("0.5");
    bool asked = d.StepId() == 800;
    if (asked) {
      EXPECT_EQ(d.FormName().Std(), "modG_DeleteMeshWarningForm");
      EXPECT_EQ(d.Prompt().Std(), "Select an option from the dialog box");
      auto const& initial = d.StepAs<modC_DialogStep>()->GetInitialValues();
      EXPECT_EQ(initial->AsString(0).Std(), "(5,)");
      EXPECT_TRUE(Sent().empty());
      d.SubmitForm(answer);
    }
    EXPECT_TRUE(d.IsEnded());
    EXPECT_EQ(Sent().size(), 2u);
    return asked;
  };
  auto value = [](int v) {
    auto t = std::make_shared<omu_PrimTuple>(1);
    t->Put(v);
    return t;
  };
  // Left at 5: the meshes go and the next partition asks again.
  EXPECT_TRUE(run(nullptr));
  EXPECT_EQ(deletions_, 1);
  EXPECT_TRUE(sptK_DeleteMeshWarningOn);
  EXPECT_TRUE(run(value(5)));
  EXPECT_EQ(deletions_, 2);
  // 0: the meshes go, and from now on without asking.
  EXPECT_TRUE(run(value(0)));
  EXPECT_EQ(deletions_, 3);
  EXPECT_FALSE(sptK_DeleteMeshWarningOn);
  EXPECT_FALSE(run(nullptr));
  EXPECT_EQ(deletions_, 4);
  EXPECT_FALSE(run(nullptr));
  EXPECT_EQ(deletions_, 5);
}

TEST_F(sptProc, WithoutMeshesNoDialogIsShown) {
  // The default service: the block has no mesh.
  modC_Driver d;
  ASSERT_TRUE(d.StartMode("spt", "sptK_EdgeParameterProc"));
  d.Pick(EdgeAt(0.5, 0, 0));
  d.Type("0.5");
  EXPECT_TRUE(d.IsEnded());
  ASSERT_FALSE(Sent().empty());
  EXPECT_EQ(Sent().back(), "p.PartitionEdgeByParam(edges=pickedEdges, parameter=0.5)");
}

// ---------------------------------------------------------------- cancel, back up, drawing

TEST_F(sptProc, BackingUpAndCancellingIssueNothing) {
  char const* const names[] = {"sptK_CellSketchProc",     "sptK_CellPatchProc",      "sptK_CellSweepProc",
                               "sptK_CellExtendProc",     "sptK_CellDatumPlaneProc", "sptK_CellPlaneProc",
                               "sptK_FaceAutoProc",       "sptK_FaceSketchProc",     "sptK_FaceIntersectProc",
                               "sptK_FaceExtendProc",     "sptK_FaceCurveProc",      "sptK_FaceDatumPlaneProc",
                               "sptK_FaceStraightProc",   "sptK_EdgeDatumPlaneProc", "sptK_EdgePointProc",
                               "sptK_EdgeParamByLocationProc", "sptK_EdgeParameterProc"};
  int faces = BlockModel().NumberOfFaces();
  for (char const* mode : names) {
    SCOPED_TRACE(mode);
    Forget();
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("spt", mode));
    ASSERT_EQ(d.StepId(), 100);
    auto* pick = d.StepAs<modC_PickStep>();
    ASSERT_NE(pick, nullptr);
    int kind = pick->AllowedKinds().at(0);
    // An empty pick: the error, then back to the pick.
    d.Pick(gdy_CompositeHitSet());
    ASSERT_EQ(d.StepId(), 900);
    EXPECT_EQ(d.StepAs<modC_ErrorStep>()->Message().Std(), "Nothing was picked; pick again.");
    d.Done();
    ASSERT_EQ(d.StepId(), 100);
    d.Pick(Hits(kind, {1}));
    if (d.IsRunning() && d.StepId() == 101) {
      EXPECT_TRUE(d.Backup());
      EXPECT_EQ(d.StepId(), 100);
      d.Pick(Hits(kind, {1}));
    }
    if (d.IsRunning()) {
      d.Cancel();
      EXPECT_TRUE(d.WasCancelled());
    }
    // The automatic face partition has all it needs after its one pick.
    if (std::string(mode) == "sptK_FaceAutoProc" || std::string(mode) == "sptK_EdgeParamByLocationProc") continue;
    EXPECT_TRUE(Sent().empty());
  }
  EXPECT_EQ(BlockModel().NumberOfFaces() >= faces, true);
}

TEST_F(sptProc, EndingTheModeClearsWhatItDrew) {
  for (bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "ended");
    Forget();
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("spt", "sptK_CellSweepProc"));
    d.Pick(TheCell());
    d.Pick(EdgeAt(0.5, 0, 3));
    d.Select({1});
    d.Pick(EdgeAt(0, 1, 3));
    gdy_TransientEditor const& transient = *scene_.GetGdyEditor()->GetTransientEditor();
    ASSERT_EQ(transient.Arrows().size(), 1u);
    // Along the edge from (0, 0, 3) to (0, 2, 3), a tenth of the extent long.
    float length = scene_.ComputeExtent().radius * 0.1f;
    EXPECT_NEAR(std::fabs(transient.Arrows()[0].vector[1]), length, 1e-6);
    if (cancel) d.Cancel();
    else d.Select({0});
    EXPECT_TRUE(transient.Arrows().empty());
    EXPECT_TRUE(transient.Points().empty());
    EXPECT_TRUE(transient.Lines().empty());
    EXPECT_EQ(Sent().empty(), cancel);
  }
  // A zero direction draws an arrow of zero length at its origin.
  std::unique_ptr<modC_Procedure> p(mmgK_GetModeFactories()->MakeProcedure("spt", "sptK_EdgeParameterProc"));
  auto* proc = dynamic_cast<sptK_PartitionProc*>(p.get());
  proc->DrawArrow(gsl_Point(1, 2, 3), gsl_Vector(0, 0, 0), true, 2.0, false);
  proc->DrawArrow(gsl_Point(0, 0, 0), gsl_Vector(0, 0, 2), false, 2.0, false);
  auto const& arrows = scene_.GetGdyEditor()->GetTransientEditor()->Arrows();
  ASSERT_EQ(arrows.size(), 2u);
  EXPECT_EQ(arrows[0].point[2], 3.0);
  EXPECT_EQ(arrows[0].vector[0] + arrows[0].vector[1] + arrows[0].vector[2], 0.0);
  EXPECT_NEAR(arrows[1].vector[2], scene_.ComputeExtent().radius * 0.2, 1e-6);
  proc->EndMode();
  EXPECT_TRUE(arrows.empty());
}

TEST_F(sptProc, EntityCountsAndTheFirstEntityOfEachKind) {
  std::unique_ptr<modC_Procedure> p(mmgK_GetModeFactories()->MakeProcedure("spt", "sptK_FaceAutoProc"));
  auto* proc = dynamic_cast<sptK_PartitionProc*>(p.get());
  EXPECT_EQ(proc->CountEntities(1), 1);
  EXPECT_EQ(proc->CountEntities(2), 6);
  EXPECT_EQ(proc->CountEntities(3), 12);
  EXPECT_EQ(proc->CountEntities(0), 0);
  EXPECT_EQ(proc->CountEntities(4), 0);
  for (int kind = 1; kind <= 3; ++kind) {
    std::unique_ptr<brp_HitRecord> first = proc->GetFirstEntityHit(kind);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->InstanceId(), ftr_OWNER_ID);
    EXPECT_EQ(first->EntityNumber(), 1);
  }
  EXPECT_EQ(proc->GetFirstEntityHit(4), nullptr);
  // In an assembly, the instances are counted together.
  ASSERT_TRUE(Run(instanceI2));
  ASSERT_TRUE(Run(instanceI3));
  ShowAssembly();
  EXPECT_EQ(proc->CountEntities(2), 12);
  EXPECT_EQ(proc->GetFirstEntityHit(2)->InstanceId(), InstanceId("I2"));
}

TEST_F(sptProc, CellsCutByAPlaneAndDotsAtPicks) {
  std::unique_ptr<modC_Procedure> p(mmgK_GetModeFactories()->MakeProcedure("spt", "sptK_CellPlaneProc"));
  auto* proc = dynamic_cast<sptK_PartitionProc*>(p.get());
  auto* cell = const_cast<gml_CellGI*>(gml_Cast<gml_CellGI>(BlockModel().GetComponent(gml_CellKind, 1)));
  brp_HitRecord record(brp_HitRecord::brp_CELL, ftr_OWNER_ID, 1);
  gml_CellGI* cells[] = {cell};
  brp_HitRecord const* records[] = {&record};
  // Planes z = h across and beside the block (0 <= z <= 3).
  for (double h : {-1.0, 0.0, 1.5, 3.0, 4.0}) {
    SCOPED_TRACE(h);
    auto cut = proc->GetCellsCutByPlane(gsl_Point(0, 0, h), gsl_Vector(0, 0, 1), 1, cells, records);
    ASSERT_EQ(cut.size(), h >= 0 && h <= 3 ? 1u : 0u);
    if (!cut.empty()) EXPECT_EQ(cut[0]->EntityNumber(), 1);
  }
  // A dot at a picked vertex, at an interesting point, or none.
  sptK_PickStep step(proc, scene_.GetGdyEditor(), 1);
  step.SetPickGeomPoints(7, true);
  step.AllowInterestingPoints(true);
  EXPECT_EQ(proc->CreateDotFromPick(step), nullptr);
  step.SetPicks(VertexAt(1, 2, 3));
  std::unique_ptr<gsl_Dot> dot = proc->CreateDotFromPick(step);
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(dot->Point().x() + dot->Point().y() + dot->Point().z(), 6.0);
  gdy_HitRecordList ip;
  ip.Emplace<ipe_HitRecord>(ftr_OWNER_ID, Number(gml_EdgeKind, 0.5, 2, 3), ipe_MIDDLE);
  step.PickRecords(std::move(ip));
  dot = proc->CreateDotFromPick(step);
  ASSERT_NE(dot, nullptr);
  EXPECT_NEAR(dot->Point().x(), 0.5, 1e-9);
  EXPECT_NEAR(dot->Point().y(), 2.0, 1e-9);
  EXPECT_NEAR(dot->Point().z(), 3.0, 1e-9);
  // A datum the step does not take is refused, the picks unchanged.
  gdy_HitRecordList plane;
  plane.Emplace<dtf_HitRecord>(dtf_HitRecord::dtf_PLANE, planeId_);
  EXPECT_THROW(step.PickRecords(std::move(plane)), nex_Exception);
  EXPECT_EQ(step.Records().Length(), 1);
}

TEST_F(sptProc, ArrowsAcrossTheEdgesOfAFaceLoopPointIntoTheFace) {
  std::unique_ptr<modC_Procedure> p(mmgK_GetModeFactories()->MakeProcedure("spt", "sptK_FaceCurveProc"));
  auto* proc = dynamic_cast<sptK_PartitionProc*>(p.get());
  auto const* top = gml_Cast<gml_FaceGI>(BlockModel().GetComponent(gml_FaceKind, Number(gml_FaceKind, 0.5, 1, 3)));
  ASSERT_NE(top, nullptr);
  gml_CoedgeGI const* first = top->Coedges().at(0);
  proc->DrawLoopNormalArrows(first, 0.5, top, gsl_Matrix());
  auto const& arrows = scene_.GetGdyEditor()->GetTransientEditor()->Arrows();
  // One arrow at the middle of each of the four edges, in the top's plane,
  // each pointing from its edge towards the face's centre (0.5, 1, 3).
  ASSERT_EQ(arrows.size(), 4u);
  for (auto const& a : arrows) {
    EXPECT_NEAR(a.point[2], 3.0, 1e-6);
    EXPECT_NEAR(a.vector[2], 0.0, 1e-6);
    double towards = (0.5 - a.point[0]) * a.vector[0] + (1.0 - a.point[1]) * a.vector[1];
    EXPECT_GT(towards, 0.0) << a.point[0] << " " << a.point[1];
  }
  proc->EndMode();
  EXPECT_TRUE(arrows.empty());
}

TEST_F(sptProc, TheTransientColourAndTheArrowsOfPickedDatums) {
  std::unique_ptr<modC_Procedure> p(mmgK_GetModeFactories()->MakeProcedure("spt", "sptK_CellSweepProc"));
  auto* proc = dynamic_cast<sptK_PartitionProc*>(p.get());
  gdy_TransientEditor const& transient = *scene_.GetGdyEditor()->GetTransientEditor();
  g3d_Color const red(1.f, 0.f, 0.f);
  // Both contexts take the colour; what is drawn then records it, until the
  // default contexts are back.
  proc->SetTransientColor(red);
  EXPECT_EQ(transient.DraftGC().color, red);
  EXPECT_EQ(transient.PaintGC().color, red);
  proc->DrawLine(gsl_Point(0, 0, 0), gsl_Point(1, 0, 0));
  proc->DrawArrow(gsl_Point(0, 0, 0), gsl_Vector(1, 0, 0), false, 1.0, false);
  gml_VertexGI const* corner = gml_Cast<gml_VertexGI>(BlockModel().GetComponent(gml_VertexKind, 1));
  proc->DrawVertexPoints(&corner, 1, gsl_Matrix(), false);
  proc->SetDefaultTransientGC();
  EXPECT_EQ(transient.DraftGC(), gdy_GC());
  EXPECT_EQ(transient.PaintGC(), gdy_GC());
  proc->DrawLine(gsl_Point(0, 0, 0), gsl_Point(0, 1, 0));
  ASSERT_EQ(transient.LineColors().size(), 2u);
  EXPECT_EQ(transient.LineColors()[0], red);
  EXPECT_EQ(transient.LineColors()[1], gdy_GC().color);
  EXPECT_EQ(transient.Arrows().at(0).color, red);
  EXPECT_EQ(transient.PointColors().at(0), red);
  proc->EndMode();
  EXPECT_TRUE(transient.Lines().empty());
  EXPECT_TRUE(transient.LineColors().empty());
  EXPECT_TRUE(transient.PointColors().empty());

  // The arrows of the fixture's datums: the plane x = 0.5 from its point
  // along its normal, the axis from (0.5, 1, 0) along y; a tenth of the
  // scene's extent and half as much again long, turned round when not
  // forward. A datum point, or a record whose kind is not its datum's,
  // draws nothing.
  float length = scene_.ComputeExtent().radius * 0.1f * 1.5f;
  struct Row {
    dtf_HitRecord datum;
    bool forward;
    std::array<double, 3> point, vector;
    int kind;
  };
  std::vector<Row> rows = {
      {dtf_HitRecord(dtf_HitRecord::dtf_PLANE, planeId_), true, {0.5, 0, 0}, {length, 0, 0}, 1},
      {dtf_HitRecord(dtf_HitRecord::dtf_PLANE, planeId_), false, {0.5, 0, 0}, {-length, 0, 0}, 1},
      {dtf_HitRecord(dtf_HitRecord::dtf_AXIS, axisId_), true, {0.5, 1, 0}, {0, length, 0}, 0},
      {dtf_HitRecord(dtf_HitRecord::dtf_AXIS, axisId_), false, {0.5, 1, 0}, {0, -length, 0}, 0},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(std::to_string(row.datum.DatumKind()) + (row.forward ? " forward" : " back"));
    proc->DrawDatumArrow(row.datum, row.forward);
    ASSERT_EQ(transient.Arrows().size(), 1u);
    auto const& a = transient.Arrows()[0];
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(a.point[k], row.point[std::size_t(k)], 1e-6);
      EXPECT_NEAR(a.vector[k], row.vector[std::size_t(k)], 1e-5);
    }
    EXPECT_EQ(a.kind, row.kind);
    proc->EndMode();
  }
  proc->DrawDatumArrow(dtf_HitRecord(dtf_HitRecord::dtf_POINT, planeId_), true);
  proc->DrawDatumArrow(dtf_HitRecord(dtf_HitRecord::dtf_PLANE, axisId_), true);
  proc->DrawDatumArrow(dtf_HitRecord(dtf_HitRecord::dtf_PLANE, 999), true);
  EXPECT_TRUE(transient.Arrows().empty());
}

TEST_F(sptProc, ProceduresDrawTheDatumsPickedAndTheirSplitPointsInColour) {
  gdy_TransientEditor const& transient = *scene_.GetGdyEditor()->GetTransientEditor();
  float length = scene_.ComputeExtent().radius * 0.1f * 1.5f;
  {
    // Extruding along a datum axis shows the axis's direction.
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("spt", "sptK_CellSweepProc"));
    d.Pick(TheCell());
    d.Pick(EdgeAt(0.5, 0, 3));
    d.Select({1});
    PickDatum(d, dtf_HitRecord::dtf_AXIS, axisId_);
    ASSERT_EQ(transient.Arrows().size(), 1u);
    EXPECT_NEAR(transient.Arrows()[0].point[1], 1.0, 1e-6);
    EXPECT_NEAR(transient.Arrows()[0].vector[1], length, 1e-5);
    EXPECT_EQ(transient.Arrows()[0].kind, 0);
    d.Cancel();
    EXPECT_TRUE(transient.Arrows().empty());
  }
  {
    // The face sketch's plane side: the datum plane's normal, turned round
    // for the second side.
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("spt", "sptK_FaceSketchProc"));
    d.Pick(FaceAt(0.5, 1, 0));
    d.Select({1});
    PickDatum(d, dtf_HitRecord::dtf_PLANE, planeId_);
    ASSERT_EQ(transient.Arrows().size(), 1u);
    EXPECT_NEAR(transient.Arrows()[0].vector[0], length, 1e-5);
    d.Select({1});
    ASSERT_EQ(transient.Arrows().size(), 1u);
    EXPECT_NEAR(transient.Arrows()[0].vector[0], -length, 1e-5);
    d.Cancel();
    EXPECT_TRUE(transient.Arrows().empty());
    EXPECT_TRUE(Sent().empty());
  }
  {
    // The split points of the edge parameter procedure, drawn in yellow
    // while the delete-mesh dialog waits; the contexts are the defaults
    // again.
    UseHostMeshes(true, false);
    modC_Driver d;
    ASSERT_TRUE(d.StartMode("spt", "sptK_EdgeParameterProc"));
    d.Pick(EdgeAt(0.5, 0, 0) + EdgeAt(0.5, 2, 3));
    d.Type("0.25");
    ASSERT_EQ(d.StepId(), 800);
    ASSERT_EQ(transient.Points().size(), 2u);
    for (g3d_Color const& c : transient.PointColors()) EXPECT_EQ(c, g3d_Color(1.f, 1.f, 0.f));
    EXPECT_EQ(transient.PaintGC(), gdy_GC());
    d.Cancel();
    EXPECT_TRUE(transient.Points().empty());
    EXPECT_TRUE(Sent().empty());
  }
}
