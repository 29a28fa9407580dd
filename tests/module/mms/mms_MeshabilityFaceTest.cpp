// The meshability manager on faces, shells, wires and virtual entities:
// the region each technique leaves, the retry with the technique reset, the
// regions kept, switched off or deleted, the edge regions of wires, free
// meshing of virtual entities, and whether a model is meshed freely only.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <cmath>
#include <gp_Circ.hxx>
#include <memory>
#include <string>
#include <vector>

#include "cax_MeshControls.h"
#include "gml_MapRegion.h"
#include "gml_SweepPathProp.h"
#include "mms_MRAutoQuadMA.h"
#include "mms_MRAutoTet.h"
#include "mms_MRAutoTri.h"
#include "mms_MREdge.h"
#include "mms_MRMidPtSub2D.h"
#include "mms_MRQuadMorph.h"
#include "mms_MRRevolve1D.h"
#include "mms_MRSweep1D.h"
#include "mms_MRTopHex.h"
#include "mms_MRTopRect.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_MeshabilityMgr.h"
#include "mms_ThrownText.h"
#include "tst_Geometry.h"

namespace {

char const* const kCorrupt = "mms_MeshabilityMgr:Error: Data corruption detected";
double const kPi = 3.14159265358979323846;

void SetControls(gml_GeometricComponent const* gc, int topology, int technique, int algorithm = 0) {
  cax_MeshControls c(topology, technique, 0, 0, 0);
  c.SetAlgorithm(algorithm);
  gml_SetMeshControlData(gc, c);
}

int CountRegions(gml_GeometricComponent const* gc) {
  int n = 0;
  for (mms_MeshRegion* r = mms_GetFirstMeshRegion(gc); r; r = mms_GetNextMeshRegion(r)) ++n;
  return n;
}

unsigned ActiveType(gml_GeometricComponent const* gc) {
  mms_MeshRegion const* r = mms_GetMeshRegion(gc);
  return r ? r->DynTypeId() : 0;
}

std::unique_ptr<gml_GeometricModel> RegularPolygon(int n) {
  std::vector<std::array<double, 2>> p;
  for (int i = 0; i < n; ++i) p.push_back({std::cos(2 * kPi * i / n), std::sin(2 * kPi * i / n)});
  return tst_PolygonFace(p);
}

std::unique_ptr<gml_GeometricModel> DiskSheet() {
  TopoDS_Edge circle = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0)).Edge();
  return std::make_unique<gml_GeometricModel>(BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(circle).Wire()).Face());
}

// ---- structured faces: the corner count decides

TEST(MeshabilityOfFace, StructuredRegularPolygonsFromThreeToElevenCorners) {
  // Every vertex turns by more than 30 degrees: four corners make a
  // rectangle, other counts subdivide at their corners (the five sharpest
  // at most).
  for (int n = 3; n <= 11; ++n) {
    SCOPED_TRACE(n);
    auto model = RegularPolygon(n);
    gml_FaceGI const* face = model->GetFace(1);
    SetControls(face, 3, 2);
    mms_MeshabilityMgr().SetMeshabilityOfFace(face, true);
    EXPECT_EQ(ActiveType(face), n == 4 ? mms_MRTopRect::TypeId() : mms_MRMidPtSub2D::TypeId());
    EXPECT_EQ(gml_GetMeshControlData(face).Technique(), 2);
    EXPECT_EQ(CountRegions(face), 1);
    EXPECT_TRUE(mms_GetMeshabilityAttribs(face)->MeshabilityTested());
  }
}

// A rectangle sheet whose map-region property names two of its corners.
std::unique_ptr<gml_GeometricModel> RectangleWithTwoMapCorners() {
  auto model = tst_PolygonFace({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  gml_FaceGI* face = model->GetFace(1);
  std::vector<gml_VertexGI*> v = face->Vertices();
  gml_SetMapRgnCorners(face, {v[0], v[1]});
  return model;
}

TEST(MeshabilityOfFace, StructuredFaceWithTwoMapCornersEndsFreeWithItsTechniqueReset) {
  auto model = RectangleWithTwoMapCorners();
  gml_FaceGI const* face = model->GetFace(1);
  SetControls(face, 2, 2);
  mms_MeshabilityMgr().SetMeshabilityOfFace(face, true);
  ASSERT_TRUE(mms_GetMeshabilityAttribs(face)->CanBeMapped());
  EXPECT_EQ(ActiveType(face), mms_MRAutoTri::TypeId());
  EXPECT_EQ(gml_GetMeshControlData(face).Technique(), 0);
  EXPECT_EQ(gml_GetMeshControlData(face).Topology(), 2);  // only the technique is reset
  EXPECT_EQ(CountRegions(face), 1);
}

TEST(MeshabilityOfFace, StructuredDiskThatCannotBeMappedIsMeshedFreelyAndKeepsItsControls) {
  auto model = DiskSheet();
  gml_FaceGI const* face = model->GetFace(1);
  SetControls(face, 2, 2);
  mms_MeshabilityMgr().SetMeshabilityOfFace(face, true);
  EXPECT_FALSE(mms_GetMeshabilityAttribs(face)->CanBeMapped());
  EXPECT_EQ(ActiveType(face), mms_MRAutoTri::TypeId());
  EXPECT_EQ(gml_GetMeshControlData(face).Technique(), 2);
}

// ---- free faces: topology and algorithm decide

struct FreeCase {
  char const* name;
  int topology, algorithm;
  unsigned (*type)();
};

class FreeFace : public ::testing::TestWithParam<FreeCase> {};

TEST_P(FreeFace, RegionOfTheTopologyAndAlgorithm) {
  FreeCase const& c = GetParam();
  auto model = tst_PolygonFace({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  gml_FaceGI const* face = model->GetFace(1);
  SetControls(face, c.topology, 1, c.algorithm);
  mms_MeshabilityMgr manager;
  manager.SetMeshabilityOfFace(face, true);
  EXPECT_EQ(ActiveType(face), c.type());
  mms_MeshRegion* r = mms_GetMeshRegion(face);
  // A fitting region is kept by a conversion of the same controls.
  EXPECT_TRUE(manager.MakeFaceRegionFromControls(face));
  EXPECT_EQ(mms_GetMeshRegion(face), r);
  EXPECT_EQ(CountRegions(face), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, FreeFace,
                         ::testing::Values(FreeCase{"Triangles", 2, 0, &mms_MRAutoTri::TypeId},
                                           FreeCase{"QuadsMedialAxis", 3, 1, &mms_MRAutoQuadMA::TypeId},
                                           FreeCase{"QuadsMorph", 3, 2, &mms_MRQuadMorph::TypeId},
                                           FreeCase{"QuadDominatedMedialAxis", 4, 1, &mms_MRAutoQuadMA::TypeId},
                                           FreeCase{"QuadDominatedMorph", 4, 2, &mms_MRQuadMorph::TypeId}),
                         [](auto const& info) { return std::string(info.param.name); });

// ---- what happens to the old region

TEST(MeshabilityOfFace, ShellFaceLosesItsRegionAFaceOfASolidKeepsItSwitchedOff) {
  // Of the sheet only the new region is left.
  auto sheet = tst_PolygonFace({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  gml_FaceGI const* shellFace = sheet->GetFace(1);
  SetControls(shellFace, 2, 1);
  mms_MeshabilityMgr manager;
  manager.SetMeshabilityOfFace(shellFace, true);
  SetControls(shellFace, 3, 1, 2);
  manager.SetMeshabilityOfFace(shellFace, true);
  EXPECT_EQ(CountRegions(shellFace), 1);
  EXPECT_EQ(ActiveType(shellFace), mms_MRQuadMorph::TypeId());

  // The box's face keeps its triangle region switched off, and a later
  // conversion to triangles takes that very region again.
  auto box = tst_Model(tst_Box);
  gml_FaceGI const* face = box->GetFace(tst_BoxTopFace);
  SetControls(face, 2, 1);
  manager.SetMeshabilityOfFace(face, true);
  mms_MeshRegion* triangles = mms_GetMeshRegion(face);
  ASSERT_EQ(ActiveType(face), mms_MRAutoTri::TypeId());
  SetControls(face, 3, 1, 2);
  manager.NewControls_ConvertRegion(face, true);  // deletes the active region
  EXPECT_EQ(ActiveType(face), mms_MRQuadMorph::TypeId());
  SetControls(face, 2, 1);
  triangles = att_MakeOnChain<mms_MRAutoTri>(face, true);
  triangles->SetActive(false);
  ASSERT_TRUE(manager.MakeFaceRegionFromControls(face));
  EXPECT_EQ(mms_GetMeshRegion(face), triangles);
  EXPECT_EQ(CountRegions(face), 2);  // the quad-morph region only switched off
  EXPECT_FALSE(mms_GetMeshRegionByType(face, mms_MRT_QuadMorph)->IsActive());
}

TEST(MeshabilityOfFace, RecordsWhatCanMeshTheFace) {
  // The quarter cylinder revolves without degenerate elements and sweeps;
  // the rectangle sheet maps and sweeps but does not revolve.
  auto quarter = std::make_unique<gml_GeometricModel>(BRepPrimAPI_MakeCylinder(1.0, 2.0, kPi / 2).Shape());
  gml_FaceGI const* curved = nullptr;
  for (int i = 1; i <= quarter->NumberOfFaces(); ++i)
    if (quarter->GetFace(i)->SurfaceKind() == gml_CylinderSurface) curved = quarter->GetFace(i);
  ASSERT_NE(curved, nullptr);
  auto sheet = tst_PolygonFace({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  struct Row {
    char const* name;
    gml_FaceGI const* face;
    bool mapped, swept, revolvedDegen, revolvedNoDegen;
  } const rows[] = {{"QuarterCylinder", curved, true, true, false, true},
                    {"RectangleSheet", sheet->GetFace(1), true, true, false, false}};
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    mms_MeshabilityMgr().SetMeshabilityOfFace(row.face, true);
    mms_MeshabilityAttribs const* a = mms_GetMeshabilityAttribs(row.face);
    EXPECT_EQ(a->CanBeMapped(), row.mapped);
    EXPECT_EQ(a->CanBeSwept(), row.swept);
    EXPECT_EQ(a->CanBeRevldDegen(), row.revolvedDegen);
    EXPECT_EQ(a->CanBeRevldNoDegen(), row.revolvedNoDegen);
    // The trial regions are gone; only the region of the technique is left.
    EXPECT_EQ(mms_GetMeshRegionByType(row.face, mms_MRT_Revolve1D), nullptr);
    EXPECT_EQ(mms_GetMeshRegionByType(row.face, mms_MRT_Sweep1D), nullptr);
  }
}

// ---- swept faces

TEST(MakeFaceRegionFromControls, SweptFaceRegionIsKeptARevolvedOneOnlyWhenItFollowsThePath) {
  auto quarter = std::make_unique<gml_GeometricModel>(BRepPrimAPI_MakeCylinder(1.0, 2.0, kPi / 2).Shape());
  gml_FaceGI const* face = nullptr;
  for (int i = 1; i <= quarter->NumberOfFaces(); ++i)
    if (quarter->GetFace(i)->SurfaceKind() == gml_CylinderSurface) face = quarter->GetFace(i);
  mms_MeshabilityMgr manager;
  manager.SetMeshabilityOfFace(face, true);
  SetControls(face, 3, 3);
  manager.NewControls_ConvertRegion(face, true);
  auto* revolve = dynamic_cast<mms_MRRevolve1D*>(mms_GetMeshRegion(face));
  ASSERT_NE(revolve, nullptr);  // revolving comes first
  EXPECT_TRUE(manager.MakeFaceRegionFromControls(face));
  EXPECT_EQ(mms_GetMeshRegion(face), revolve);
  // A sweep path along a side the revolution does not run along: the
  // revolved region goes, the swept one follows the path.
  gml_SetSweepPathProp(face, revolve->SourceSide()->GetCoedge(0), true);
  EXPECT_TRUE(manager.MakeFaceRegionFromControls(face));
  mms_MeshRegion* swept = mms_GetMeshRegion(face);
  ASSERT_NE(swept, nullptr);
  EXPECT_EQ(swept->DynTypeId(), mms_MRSweep1D::TypeId());
  EXPECT_EQ(mms_GetMeshRegionByType(face, mms_MRT_Revolve1D), nullptr);
  // An active valid swept region is kept as it is.
  EXPECT_TRUE(manager.MakeFaceRegionFromControls(face));
  EXPECT_EQ(mms_GetMeshRegion(face), swept);
}

TEST(MakeFaceRegionFromControls, UntestedFaceIsCorrupt) {
  auto model = tst_PolygonFace({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  gml_FaceGI const* face = model->GetFace(1);
  mms_MeshabilityMgr manager;
  EXPECT_EQ(mms_ThrownText([&] { manager.MakeFaceRegionFromControls(face); }), kCorrupt);
  att_MakeOnChain<mms_MeshabilityAttribs>(face);  // present but untested
  EXPECT_EQ(mms_ThrownText([&] { manager.NewControls_ConvertRegion(face, true); }), kCorrupt);
  EXPECT_EQ(CountRegions(face), 0);
  // UpdateFaceRegion judges an untested face instead.
  EXPECT_TRUE(manager.UpdateFaceRegion(face));
  EXPECT_NE(mms_GetMeshRegion(face), nullptr);
}

TEST(UpdateFaceRegion, RetriesWithTheTechniqueReset) {
  auto model = RectangleWithTwoMapCorners();
  gml_FaceGI const* face = model->GetFace(1);
  mms_MeshabilityMgr manager;
  manager.SetMeshabilityOfFace(face, true);
  SetControls(face, 2, 2);
  EXPECT_FALSE(manager.MakeFaceRegionFromControls(face));
  EXPECT_TRUE(manager.UpdateFaceRegion(face));
  EXPECT_EQ(gml_GetMeshControlData(face).Technique(), 0);
  EXPECT_EQ(ActiveType(face), mms_MRAutoTri::TypeId());
}

// ---- shells and wires

TEST(MeshabilityOfShell, EveryShellFaceOnceAndNoFaceOfASolid) {
  auto plate = std::make_unique<gml_GeometricModel>(tst_PatternedPlate(3, 2));
  mms_MeshabilityMgr manager;
  manager.SetMeshabilityOfShell(plate.get(), true);
  std::vector<mms_MeshRegion*> regions;
  for (int i = 1; i <= plate->NumberOfFaces(); ++i) {
    ASSERT_NE(mms_GetMeshRegion(plate->GetFace(i)), nullptr);
    regions.push_back(mms_GetMeshRegion(plate->GetFace(i)));
  }
  // Faces judged already and meshed are passed over; an untested one is
  // judged again.
  mms_GetMeshabilityAttribs(plate->GetFace(2))->SetMeshabilityTested(false);
  manager.SetMeshabilityOfShell(plate.get(), true);
  for (int i = 1; i <= plate->NumberOfFaces(); ++i)
    if (i != 2) {
      EXPECT_EQ(mms_GetMeshRegion(plate->GetFace(i)), regions[std::size_t(i - 1)]);
    }
  EXPECT_TRUE(mms_GetMeshabilityAttribs(plate->GetFace(2))->MeshabilityTested());

  auto box = tst_Model(tst_Box);
  manager.SetMeshabilityOfShell(box.get(), true);
  for (int i = 1; i <= box->NumberOfFaces(); ++i) EXPECT_EQ(mms_GetMeshabilityAttribs(box->GetFace(i)), nullptr);
}

TEST(MeshabilityOfWire, EveryWireEdgeGetsOneEdgeRegion) {
  TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Edge();
  gml_GeometricModel model(edge);
  ASSERT_EQ(model.NumberOfWireEdges(), 1);
  gml_EdgeGI const* e = model.GetEdge(1);
  mms_MeshabilityMgr manager;
  manager.SetMeshabilityOfWire(&model);
  manager.SetMeshabilityOfWire(&model);
  EXPECT_EQ(CountRegions(e), 1);
  EXPECT_EQ(ActiveType(e), mms_MREdge::TypeId());
  EXPECT_TRUE(manager.IsValidTechSoft(&model));  // a wire alone: nothing fails
  manager.SetMeshabilityOfCoedge(e);
  EXPECT_EQ(CountRegions(e), 1);
  EXPECT_NE(mms_GetMeshabilityAttribs(e), nullptr);
}

TEST(MeshabilityOfCoedge, EdgeRegionOnceForAllCoedgesOfTheEdge) {
  auto box = tst_Model(tst_Box);
  gml_EdgeGI const* edge = box->GetEdge(1);
  mms_MeshabilityMgr manager;
  for (gml_CoedgeGI const* c : edge->Coedges()) manager.SetMeshabilityOfCoedge(c);
  int regions = 0;
  for (gml_CoedgeGI const* c : edge->Coedges()) {
    regions += CountRegions(c);
    EXPECT_NE(mms_GetMeshabilityAttribs(c), nullptr);
  }
  EXPECT_EQ(regions, 1);
}

// ---- free techniques only

TEST(IsValidTechSoft, AnswersForTheWholeModel) {
  mms_MeshabilityMgr manager;
  gml_GeometricModel empty;
  EXPECT_FALSE(manager.IsValidTechSoft(&empty));
  EXPECT_FALSE(manager.IsValidTechSoft(nullptr));

  // A shell face meshed by a structured rectangle.
  auto plate = std::make_unique<gml_GeometricModel>(tst_PatternedPlate(2, 1));
  for (int i = 1; i <= plate->NumberOfFaces(); ++i) SetControls(plate->GetFace(i), 2, 1);
  manager.SetMeshability(plate.get());
  EXPECT_TRUE(manager.IsValidTechSoft(plate.get()));
  SetControls(plate->GetFace(2), 3, 1, 2);
  manager.NewControls_ConvertRegion(plate->GetFace(2), true);
  EXPECT_TRUE(manager.IsValidTechSoft(plate.get()));  // quad morph is free too
  SetControls(plate->GetFace(1), 3, 2);
  manager.NewControls_ConvertRegion(plate->GetFace(1), true);
  ASSERT_EQ(ActiveType(plate->GetFace(1)), mms_MRTopRect::TypeId());
  EXPECT_FALSE(manager.IsValidTechSoft(plate.get()));
  SetControls(plate->GetFace(1), 3, 1, 1);
  manager.NewControls_ConvertRegion(plate->GetFace(1), true);
  EXPECT_FALSE(manager.IsValidTechSoft(plate.get()));  // the medial axis is not free enough

  // Solid cells: every one needs free tetrahedra.
  auto block = tst_Model(tst_TwoCellBlock);
  for (int i = 1; i <= block->NumberOfCells(); ++i) SetControls(block->GetCell(i), 5, 1);
  manager.SetMeshability(block.get());
  EXPECT_FALSE(manager.IsValidTechSoft(block.get()));  // no region is active yet
  manager.NewControls_ConvertRegion(block->GetCell(1), true);
  EXPECT_FALSE(manager.IsValidTechSoft(block.get()));
  manager.NewControls_ConvertRegion(block->GetCell(2), true);
  EXPECT_TRUE(manager.IsValidTechSoft(block.get()));
}

// ---- virtual topology

// The virtual face stands for the member face, the virtual edge for the
// member edge, the cell for the member cell.
class TwoFaceIntegrator : public gml_VirtualCompIntegrator {
 public:
  TwoFaceIntegrator(gml_FaceGI* face, gml_FaceGI* member, gml_EdgeGI* edge, gml_EdgeGI* memberEdge, gml_CellGI* cell)
      : face_(face), member_(member), edge_(edge), memberEdge_(memberEdge), cell_(cell) {}
  bool HasVirtualComps() const override { return true; }
  std::vector<gml_GeometricComponent*> VirtualMembers(gml_GeometricComponent const* gc) const override {
    if (gc == face_) return {member_};
    if (gc == edge_) return {memberEdge_};
    if (cell_ && gc == cell_) return {cell_};
    return {};
  }

 private:
  gml_FaceGI* face_;
  gml_FaceGI* member_;
  gml_EdgeGI* edge_;
  gml_EdgeGI* memberEdge_;
  gml_CellGI* cell_;
};

TEST(VirtualTopology, FaceGetsFreeMeshingAndItsMembersLoseTheirRegions) {
  auto plate = std::make_unique<gml_GeometricModel>(tst_PatternedPlate(2, 1));
  gml_FaceGI* face = plate->GetFace(1);
  gml_FaceGI* member = plate->GetFace(2);
  mms_MeshabilityMgr manager;
  manager.SetMeshabilityOfShell(plate.get(), true);
  plate->SetVirtualCompIntegrator(
      std::make_unique<TwoFaceIntegrator>(face, member, plate->GetEdge(1), plate->GetEdge(2), nullptr));
  ASSERT_NE(mms_GetMeshRegion(member), nullptr);
  manager.SetMeshabilityOfVirtualFace(face);
  EXPECT_EQ(ActiveType(face), mms_MRAutoTri::TypeId());
  EXPECT_EQ(mms_GetMeshRegion(member), nullptr);
  // Quadrilaterals by quad morph when the stored controls ask for it.
  SetControls(face, 4, 1, 2);
  manager.SetMeshabilityOfVirtualFace(face);
  EXPECT_EQ(ActiveType(face), mms_MRQuadMorph::TypeId());
  EXPECT_EQ(CountRegions(face), 1);
  SetControls(face, 4, 1, 1);
  manager.SetMeshabilityOfVirtualFace(face);
  EXPECT_EQ(ActiveType(face), mms_MRAutoTri::TypeId());
}

TEST(VirtualTopology, FreeQuadFaceTouchingVirtualTopologyMorphsInsteadOfMedialAxis) {
  auto plate = std::make_unique<gml_GeometricModel>(tst_PatternedPlate(2, 1));
  gml_FaceGI* face = plate->GetFace(1);
  plate->SetVirtualCompIntegrator(
      std::make_unique<TwoFaceIntegrator>(face, plate->GetFace(2), plate->GetEdge(1), plate->GetEdge(2), nullptr));
  SetControls(face, 3, 1, 1);
  SetControls(plate->GetFace(2), 3, 1, 1);
  mms_MeshabilityMgr manager;
  manager.SetMeshabilityOfFace(face, true);
  EXPECT_EQ(ActiveType(face), mms_MRQuadMorph::TypeId());
}

TEST(VirtualTopology, CellGetsFreeTetrahedra) {
  // The cell's face 1 is virtual; the face it is made of lies outside the
  // cell's own faces (here in a sheet).
  auto box = tst_Model(tst_Box);
  auto sheet = tst_PolygonFace({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
  gml_CellGI* cell = box->GetCell(1);
  gml_FaceGI* member = sheet->GetFace(1);
  mms_MeshabilityMgr manager;
  manager.SetMeshabilityOfCell(cell, true, true);
  ASSERT_EQ(ActiveType(cell), mms_MRTopHex::TypeId());
  att_MakeOnChain<mms_MRQuadMorph>(member, true);
  box->SetVirtualCompIntegrator(
      std::make_unique<TwoFaceIntegrator>(box->GetFace(1), member, box->GetEdge(1), box->GetEdge(2), cell));
  manager.SetMeshabilityOfVirtualCell(cell);
  EXPECT_EQ(ActiveType(cell), mms_MRAutoTet::TypeId());
  EXPECT_EQ(CountRegions(cell), 1);
  EXPECT_EQ(mms_GetMeshabilityAttribs(cell)->GetActiveMeshTech(), 1);
  EXPECT_EQ(CountRegions(member), 0);
  for (gml_FaceGI const* f : cell->Faces()) EXPECT_EQ(ActiveType(f), mms_MRAutoTri::TypeId());
}

TEST(VirtualTopology, CoedgesGetEdgeRegionsAndMemberEdgesLoseTheirs) {
  auto box = tst_Model(tst_Box);
  gml_EdgeGI* edge = box->GetEdge(1);
  gml_EdgeGI* member = box->GetEdge(2);
  att_MakeOnChain<mms_MREdge>(member->Coedges()[0]);
  box->SetVirtualCompIntegrator(
      std::make_unique<TwoFaceIntegrator>(box->GetFace(1), box->GetFace(2), edge, member, nullptr));
  mms_MeshabilityMgr manager;
  manager.SetMeshabilityOfCoedge(edge->Coedges()[0]);
  EXPECT_EQ(ActiveType(edge->Coedges()[0]), mms_MREdge::TypeId());
  EXPECT_EQ(mms_GetMeshRegion(static_cast<gml_GeometricComponent const*>(member->Coedges()[0])), nullptr);
  // An edge that has a region on one coedge gets none on the other.
  manager.SetMeshabilityOfVirtualCoedge(edge->Coedges()[1]);
  EXPECT_EQ(mms_GetMeshRegion(static_cast<gml_GeometricComponent const*>(edge->Coedges()[1])), nullptr);
}

}  // namespace
