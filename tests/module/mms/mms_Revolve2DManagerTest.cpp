// The meshability manager on cells turned about an axis: the revolved cell
// region it keeps, what the cell's attribute records for degenerate and
// plain revolutions, and a sweep-path property that turns the revolution
// round.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "cax_MeshControls.h"
#include "gml_SweepPathProp.h"
#include "mms_MRRevolve2D.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_MeshabilityMgr.h"
#include "mms_RevolveFixtures.h"

namespace {

void SetTopology(gml_GeometricComponent const* gc, int topology, int technique = 0) {
  gml_SetMeshControlData(gc, cax_MeshControls(topology, technique, 0, 0, 0));
}

mms_MeshabilityAttribs const& Attr(gml_GeometricComponent const* gc) {
  mms_MeshabilityAttribs const* a = mms_GetMeshabilityAttribs(gc);
  if (!a) throw std::runtime_error("no meshability attribute");
  return *a;
}

mms_MRRevolve2D* Revolve(gml_CellGI const* cell) {
  return dynamic_cast<mms_MRRevolve2D*>(mms_GetMeshRegionByType(cell, mms_MRT_Revolve));
}

int CountActive(gml_GeometricComponent const* gc) {
  int n = 0;
  for (mms_MeshRegion* r = mms_GetFirstMeshRegion(gc); r; r = mms_GetNextMeshRegion(r)) n += r->IsActive();
  return n;
}

TEST(MeshabilityOfRevolvedCell, ClosedRingIsRevolved) {
  // Hexahedra: the block region comes first and the revolve stays, switched
  // off; wedges: the block is off and the revolve is chosen.
  for (int topology : {6, 7, 8}) {
    mms_SweepSolid s = mms_RevolvedPolygon({{1, 0}, {1.5, -0.5}, {2, 0}, {1.5, 0.5}}, 360);
    SetTopology(s.cell, topology);
    mms_MeshabilityMgr().SetMeshabilityOfCell(s.cell, true, true);
    mms_MeshabilityAttribs const& a = Attr(s.cell);
    EXPECT_TRUE(a.CanBeRevldNoDegen()) << topology;
    EXPECT_FALSE(a.CanBeRevldDegen()) << topology;
    mms_MRRevolve2D* r = Revolve(s.cell);
    ASSERT_NE(r, nullptr) << topology;
    EXPECT_TRUE(r->FullRevolution());
    EXPECT_EQ(r->IsActive(), topology == 6) << topology;
    EXPECT_EQ(a.GetActiveMeshTech(), topology == 6 ? 3 : 2) << topology;
    EXPECT_EQ(CountActive(s.cell), 1) << topology;
    for (gml_FaceGI const* f : s.cell->Faces()) EXPECT_EQ(mms_GetFirstMeshRegion(f), nullptr);
  }
}

TEST(MeshabilityOfRevolvedCell, DegenerateRevolutionStaysForHexDominatedOnly) {
  for (int topology : {7, 8}) {
    mms_SweepSolid s = mms_RevolvedRectangle(0, 1, 0, 1, 90);
    SetTopology(s.cell, topology);
    mms_MeshabilityMgr().SetMeshabilityOfCell(s.cell, true, true);
    mms_MeshabilityAttribs const& a = Attr(s.cell);
    EXPECT_TRUE(a.CanBeRevldDegen()) << topology;
    EXPECT_FALSE(a.CanBeRevldNoDegen()) << topology;
    mms_MRRevolve2D* r = Revolve(s.cell);
    if (topology == 8) {
      ASSERT_NE(r, nullptr);
      EXPECT_TRUE(r->TouchesAxis());
    } else {
      EXPECT_EQ(r, nullptr);
    }
  }
}

TEST(MeshabilityOfRevolvedCell, SweepPathPropertyTurnsTheRevolutionRound) {
  // Either sense of an arc of the inner wall: the active region revolves
  // from the end face the path leaves, the one made first or its turned
  // copy.
  gml_FaceGI const* sources[2] = {nullptr, nullptr};
  for (bool sense : {true, false}) {
    mms_SweepSolid s = mms_RevolvedRectangle(1, 2, 0, 1, 90);
    SetTopology(s.cell, 7);
    gml_FaceGI const* wall = s.FaceNear(0.7, 0.7, 0.5);
    gml_CoedgeGI const* arc = nullptr;
    for (gml_CoedgeGI const* c : wall->Coedges())
      if (c->Edge()->CurveKind() == gml_CircleCurve && std::fabs(c->Edge()->Midpoint().Z()) < 1e-9) arc = c;
    ASSERT_NE(arc, nullptr);
    gml_SetSweepPathProp(s.cell, arc, sense);
    mms_MeshabilityMgr().SetMeshabilityOfCell(s.cell, true, true);
    ASSERT_TRUE(gml_GcHasASweepPathProp(s.cell)) << sense;
    auto* active = dynamic_cast<mms_MRRevolve2D*>(mms_GetMeshRegion(s.cell));
    ASSERT_NE(active, nullptr) << sense;
    EXPECT_EQ(Revolve(s.cell), active);
    EXPECT_EQ(Attr(s.cell).GetActiveMeshTech(), 3);
    EXPECT_EQ(CountActive(s.cell), 1);
    ASSERT_EQ(active->SourceFaces()->NumFaces(), 1);
    gml_FaceGI const* source = active->SourceFaces()->Face(0);
    EXPECT_TRUE(source == s.FaceNear(1.5, 0, 0.5) || source == s.FaceNear(0, 1.5, 0.5));
    // Null for the first end face, so the two senses must differ.
    sources[sense ? 0 : 1] = source == s.FaceNear(1.5, 0, 0.5) ? nullptr : source;
  }
  EXPECT_NE(sources[0] == nullptr, sources[1] == nullptr);
}

TEST(MeshabilityOfRevolvedCell, ConversionToTheSweptTechniqueTakesTheRevolve) {
  mms_SweepSolid s = mms_RevolvedPolygon({{1, 0}, {1.5, -0.5}, {2, 0}, {1.5, 0.5}}, 360);
  SetTopology(s.cell, 7);
  mms_MeshabilityMgr manager;
  manager.SetMeshabilityOfCell(s.cell, true, true);
  mms_MRRevolve2D* r = Revolve(s.cell);
  ASSERT_NE(r, nullptr);
  ASSERT_FALSE(r->IsActive());
  SetTopology(s.cell, 7, 3);
  manager.NewControls_ConvertRegion(s.cell, true);
  EXPECT_EQ(mms_GetMeshRegion(s.cell), r);
  EXPECT_EQ(CountActive(s.cell), 1);
}

}  // namespace
