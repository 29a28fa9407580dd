// The meshability manager with general sweeps: cells of partitioned
// tapered blocks that only a general sweep fits, the sweep-path property
// turning a general sweep or making one where the uniform sweep cannot
// follow it, and the refresh of the general sweeps' vertex sets.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>

#include "cax_MeshControls.h"
#include "gml_SweepPathProp.h"
#include "mms_GenSweepFixtures.h"
#include "mms_MRGenSweep2D.h"
#include "mms_MRSweep2D.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_MeshabilityMgr.h"
#include "tst_Geometry.h"

namespace {

TopoDS_Wire Polygon(int n, double radius, double z) {
  BRepBuilderAPI_MakePolygon p;
  for (int k = 0; k < n; ++k) {
    double const a = M_PI / n + 2.0 * M_PI * k / n;
    p.Add(gp_Pnt(radius * std::cos(a), radius * std::sin(a), z));
  }
  p.Close();
  return p.Wire();
}

// The prism tapering from the regular n-gon of circumradius sqrt 2 at z = 0
// to that of 0.6 sqrt 2 at z = 1 (for n = 4 the squares of half-width 1
// and 0.6), partitioned by the plane through `at` normal to `normal`: two
// cells sharing a face.
std::unique_ptr<gml_GeometricModel> PartitionedTaperedPrism(int n, gp_Pnt const& at, gp_Dir const& normal) {
  BRepOffsetAPI_ThruSections loft(true, true);
  loft.AddWire(Polygon(n, std::sqrt(2.0), 0.0));
  loft.AddWire(Polygon(n, 0.6 * std::sqrt(2.0), 1.0));
  loft.Build();
  BRepAlgoAPI_Splitter splitter;
  TopTools_ListOfShape args, tools;
  args.Append(loft.Shape());
  tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(at, normal), -5, 5, -5, 5).Shape());
  splitter.SetArguments(args);
  splitter.SetTools(tools);
  splitter.Build();
  return std::make_unique<gml_GeometricModel>(splitter.Shape());
}

std::unique_ptr<gml_GeometricModel> PartitionedTaperedBlock(gp_Pnt const& at, gp_Dir const& normal) {
  return PartitionedTaperedPrism(4, at, normal);
}

// The cell of the model that holds the point's nearest face.
gml_CellGI const* CellWithFaceNear(gml_GeometricModel const& model, gsl_Point const& p) {
  gml_FaceGI const* face = tst_FaceNear(model, p);
  return face->PtrBackCell() && !face->PtrFrontCell() ? face->PtrBackCell() : face->PtrFrontCell();
}

void SetTopology(gml_GeometricComponent const* gc, int topology) {
  gml_SetMeshControlData(gc, cax_MeshControls(topology, 0, 0, 0, 0));
}

int CountActive(gml_GeometricComponent const* gc) {
  int n = 0;
  for (mms_MeshRegion* r = mms_GetFirstMeshRegion(gc); r; r = mms_GetNextMeshRegion(r)) n += r->IsActive() ? 1 : 0;
  return n;
}

int CountOfType(gml_GeometricComponent const* gc, unsigned typeId) {
  int n = 0;
  for (mms_MeshRegion* r = mms_GetFirstMeshRegion(gc); r; r = mms_GetNextMeshRegion(r))
    n += r->DynTypeId() == typeId ? 1 : 0;
  return n;
}

mms_MRGenSweep2D* ActiveGeneralSweep(gml_CellGI const* cell) {
  mms_MeshRegion* r = mms_GetMeshRegion(cell);
  return r && r->DynTypeId() == mms_MRGenSweep2D::TypeId() ? static_cast<mms_MRGenSweep2D*>(r) : nullptr;
}

bool FaceHasVertex(gml_FaceGI const* face, gml_VertexGI const* v) {
  for (gml_VertexGI const* w : face->Vertices())
    if (w == v) return true;
  return false;
}

// The coedge of the face whose edge runs between the two points.
gml_CoedgeGI const* CoedgeBetween(gml_FaceGI const* face, gsl_Point const& a, gsl_Point const& b) {
  for (gml_CoedgeGI const* c : face->Coedges()) {
    gsl_Point const s = c->StartVertex()->Point(), e = c->EndVertex()->Point();
    if ((s.Distance(a) < 1e-7 && e.Distance(b) < 1e-7) || (s.Distance(b) < 1e-7 && e.Distance(a) < 1e-7)) return c;
  }
  return nullptr;
}

struct Split {
  char const* name;
  gp_Pnt at;
  gp_Dir normal;
};

std::vector<Split> const kSplits{{"Across", gp_Pnt(0, 0, 0.5), gp_Dir(0, 0, 1)},
                                 {"Along", gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)}};

void PrintTo(Split const& s, std::ostream* os) { *os << s.name; }

class PartitionedTaperedBlock_ : public ::testing::TestWithParam<Split> {};

TEST_P(PartitionedTaperedBlock_, EveryCellChoosesTheGeneralSweep) {
  std::unique_ptr<gml_GeometricModel> model = PartitionedTaperedBlock(GetParam().at, GetParam().normal);
  ASSERT_EQ(model->NumberOfCells(), 2);
  for (int i = 1; i <= 2; ++i) SetTopology(model->GetCell(i), 6);
  mms_MeshabilityMgr().SetMeshability(model.get());
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    gml_CellGI const* cell = model->GetCell(i);
    mms_MRGenSweep2D* sweep = ActiveGeneralSweep(cell);
    ASSERT_NE(sweep, nullptr);
    mms_MeshabilityAttribs const* a = mms_GetMeshabilityAttribs(cell);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->CanBeSwept());
    EXPECT_EQ(a->GetActiveMeshTech(), 3);
    EXPECT_EQ(CountActive(cell), 1);
    // The uniform sweep of the groups was tried and refused.
    EXPECT_EQ(CountOfType(cell, mms_MRSweep2D::TypeId()), 0);
    EXPECT_EQ(sweep->SourceFaces()->NumFaces(), 1);
    EXPECT_EQ(sweep->TargetFaces()->NumFaces(), 1);
  }
}

TEST_P(PartitionedTaperedBlock_, RefreshingTheVertexSetsFollowsTheFaceLists) {
  std::unique_ptr<gml_GeometricModel> model = PartitionedTaperedBlock(GetParam().at, GetParam().normal);
  // The second cell's general sweep stays on it switched off.
  SetTopology(model->GetCell(1), 6);
  SetTopology(model->GetCell(2), 5);
  mms_MeshabilityMgr manager;
  manager.SetMeshability(model.get());
  std::vector<mms_MRGenSweep2D*> sweeps;
  for (int i = 1; i <= 2; ++i) {
    auto* s = static_cast<mms_MRGenSweep2D*>(mms_GetMeshRegionByType(model->GetCell(i), mms_MRT_Sweep));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->DynTypeId(), mms_MRGenSweep2D::TypeId());
    sweeps.push_back(s);
  }
  ASSERT_TRUE(sweeps[0]->IsActive());
  ASSERT_FALSE(sweeps[1]->IsActive());
  // Source and target exchanged behind the regions' backs: their sets still
  // name the old faces' vertices until the manager refreshes them.
  for (mms_MRGenSweep2D* s : sweeps) s->SwapSourceAndTarget();
  gml_VertexGI const* oldSource = sweeps[0]->TargetFaces()->Face(0)->Vertices().front();
  EXPECT_TRUE(sweeps[0]->IsSourceVertex(oldSource));
  manager.mms_UpdateMeshTechVrts(model.get());
  for (mms_MRGenSweep2D* s : sweeps) {
    for (gml_VertexGI const* v : s->SourceFaces()->Face(0)->Vertices()) {
      EXPECT_TRUE(s->IsSourceVertex(v));
      EXPECT_FALSE(s->IsTargetVertex(v));
    }
    for (gml_VertexGI const* v : s->TargetFaces()->Face(0)->Vertices()) {
      EXPECT_TRUE(s->IsTargetVertex(v));
      EXPECT_FALSE(s->IsSourceVertex(v));
    }
    EXPECT_EQ(s->SourceVertexSet().Count(), s->SourceFaces()->Face(0)->Vertices().size());
    EXPECT_EQ(s->TargetVertexSet().Count(), s->TargetFaces()->Face(0)->Vertices().size());
  }
}

INSTANTIATE_TEST_SUITE_P(Splits, PartitionedTaperedBlock_, ::testing::ValuesIn(kSplits),
                         [](auto const& info) { return std::string(info.param.name); });

// Where the path's end face stands in the cell's own general sweep.
enum EndFaceIs { kOwnSource, kOwnTarget, kOwnSide };

struct PathCase {
  char const* name;
  int sides;
  gp_Pnt at;
  gp_Dir normal;
  gsl_Point wallPoint;  // near the wall of the cell that holds the path
  gsl_Point pathFrom, pathTo;
  EndFaceIs forward, backward;  // for the two senses of the path
};

void PrintTo(PathCase const& c, std::ostream* os) { *os << c.name; }

class SweepPathOnAPartitionedCell : public ::testing::TestWithParam<PathCase> {};

TEST_P(SweepPathOnAPartitionedCell, TurnsTheGeneralSweepToStartWhereThePathSays) {
  // A path along a slanted edge of a wall between the cell's two ends: the
  // general sweep is kept, turned round, or classified again from the end
  // face the path names, and runs from it.
  PathCase const& c = GetParam();
  std::unique_ptr<gml_GeometricModel> model = PartitionedTaperedPrism(c.sides, c.at, c.normal);
  gml_CellGI const* cell = CellWithFaceNear(*model, c.wallPoint);
  gml_CoedgeGI const* path = CoedgeBetween(tst_FaceNear(*model, c.wallPoint), c.pathFrom, c.pathTo);
  ASSERT_NE(path, nullptr);
  SetTopology(cell, 6);
  mms_MeshabilityMgr manager;
  for (bool sense : {true, false}) {
    SCOPED_TRACE(sense);
    gml_VertexGI const* start = sense ? path->StartVertex() : path->EndVertex();
    gml_VertexGI const* end = sense ? path->EndVertex() : path->StartVertex();
    // The cell's own general sweep, without the property.
    gml_ClearSweepPathProp(cell);
    manager.SetMeshabilityOfCell(cell, true, true);
    mms_MRGenSweep2D* own = ActiveGeneralSweep(cell);
    ASSERT_NE(own, nullptr);
    EndFaceIs const is = own->IsSourceVertex(start) && own->IsTargetVertex(end)   ? kOwnSource
                         : own->IsSourceVertex(end) && own->IsTargetVertex(start) ? kOwnTarget
                                                                                  : kOwnSide;
    EXPECT_EQ(is, sense ? c.forward : c.backward);

    gml_SetSweepPathProp(cell, path, sense);
    manager.SetMeshabilityOfCell(cell, true, true);
    ASSERT_TRUE(gml_GcHasASweepPathProp(cell));
    mms_MRGenSweep2D* sweep = ActiveGeneralSweep(cell);
    ASSERT_NE(sweep, nullptr);
    ASSERT_EQ(sweep->SourceFaces()->NumFaces(), 1);
    EXPECT_TRUE(FaceHasVertex(sweep->SourceFaces()->Face(0), start));
    EXPECT_TRUE(sweep->IsSourceVertex(start));
    EXPECT_TRUE(sweep->IsTargetVertex(end));
    EXPECT_TRUE(sweep->IsAttached());
    EXPECT_EQ(mms_GetMeshabilityAttribs(cell)->GetActiveMeshTech(), 3);
    EXPECT_EQ(CountActive(cell), 1);
    EXPECT_EQ(CountOfType(cell, mms_MRGenSweep2D::TypeId()), 1);
  }
}

double const kR = 0.8 * std::sqrt(2.0);  // circumradius at z = 0.5

INSTANTIATE_TEST_SUITE_P(
    Cases, SweepPathOnAPartitionedCell,
    ::testing::Values(
        // The lower half of an octagonal prism cut across at z = 0.5: its own
        // sweep runs from the cut face to the bottom.
        PathCase{"OctagonCutAcross", 8, gp_Pnt(0, 0, 0.5), gp_Dir(0, 0, 1),
                 gsl_Point(1.1 * std::cos(M_PI / 4), 1.1 * std::sin(M_PI / 4), 0.25),
                 gsl_Point(std::sqrt(2.0) * std::cos(M_PI / 8), std::sqrt(2.0) * std::sin(M_PI / 8), 0),
                 gsl_Point(kR * std::cos(M_PI / 8), kR * std::sin(M_PI / 8), 0.5), kOwnSource, kOwnTarget},
        // A half of the square block cut along x = 0: its own sweep runs
        // across, from the cut face.
        PathCase{"BlockCutAlong", 4, gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0), gsl_Point(-0.5, -0.9, 0.5),
                 gsl_Point(-1, -1, 0), gsl_Point(-0.6, -0.6, 1), kOwnSide, kOwnSide}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(MeshabilityOfCell, SweepPathTheUniformSweepCannotFollowGetsAGeneralSweep) {
  // The valley block sweeps uniformly along y between its five-sided
  // walls; a path along the top's edge at y = 0 ends on a wall x = 0 or
  // x = 2, which only a general sweep can start from.
  mms_SweepSolid s = mms_TwoFaceSourceBlock(20.0);
  SetTopology(s.cell, 6);
  gml_FaceGI const* top = s.FaceNear(1, 0.5, 2);
  gml_CoedgeGI const* path = CoedgeBetween(top, gsl_Point(0, 0, 2), gsl_Point(2, 0, 2));
  ASSERT_NE(path, nullptr);
  for (bool sense : {true, false}) {
    SCOPED_TRACE(sense);
    gml_SetSweepPathProp(s.cell, path, sense);
    mms_MeshabilityMgr().SetMeshabilityOfCell(s.cell, true, true);
    ASSERT_TRUE(gml_GcHasASweepPathProp(s.cell));
    mms_MRGenSweep2D* sweep = ActiveGeneralSweep(s.cell);
    ASSERT_NE(sweep, nullptr);
    gml_VertexGI const* start = sense ? path->StartVertex() : path->EndVertex();
    ASSERT_EQ(sweep->SourceFaces()->NumFaces(), 1);
    gml_FaceGI const* source = sweep->SourceFaces()->Face(0);
    EXPECT_TRUE(FaceHasVertex(source, start));
    EXPECT_NEAR(std::fabs(source->Centroid().X() - 1.0), 1.0, 1e-9);
    EXPECT_TRUE(sweep->IsAttached());
    EXPECT_EQ(mms_GetMeshabilityAttribs(s.cell)->GetActiveMeshTech(), 3);
    EXPECT_EQ(CountActive(s.cell), 1);
    // The uniform sweep stays on the cell, switched off; the trial general
    // sweep is gone.
    EXPECT_EQ(CountOfType(s.cell, mms_MRSweep2D::TypeId()), 1);
    EXPECT_EQ(CountOfType(s.cell, mms_MRGenSweep2D::TypeId()), 1);
  }
}

}  // namespace
