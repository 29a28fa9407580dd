// Side faces of a general sweep: grid-face records of faces whose corners
// cannot be found, the neighbours a four-sided face may have, a rectangle
// side that mixes a source coedge with another, the walks across partner
// faces, and the sides and sweep-path answers the region gives.
#include <gtest/gtest.h>

#include <algorithm>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopTools_ListOfShape.hxx>

#include "mms_GenSweepFixtures.h"
#include "mms_GridFace.h"
#include "mms_MRGenSweep2D.h"
#include "mms_MRTopRect.h"
#include "tst_Geometry.h"

namespace {

int CountRegions(gml_GeometricComponent const* gc) {
  int n = 0;
  for (mms_MeshRegion* r = mms_GetFirstMeshRegion(gc); r; r = mms_GetNextMeshRegion(r)) ++n;
  return n;
}

// The box 0..2 x 0..1 x 0..1 with two slit faces inside at x = 1, one
// above the other, meeting along z = 0.5.
mms_SweepSolid BoxWithStackedSlits() {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(2.0, 1.0, 1.0).Shape();
  TopTools_ListOfShape args, tools;
  args.Append(box);
  for (double z0 : {0.0, 0.5}) {
    BRepBuilderAPI_MakePolygon p(gp_Pnt(1, 0.25, z0), gp_Pnt(1, 0.75, z0), gp_Pnt(1, 0.75, z0 + 0.5),
                                 gp_Pnt(1, 0.25, z0 + 0.5), true);
    tools.Append(BRepBuilderAPI_MakeFace(p.Wire(), true).Face());
  }
  BRepAlgoAPI_Splitter splitter;
  splitter.SetArguments(args);
  splitter.SetTools(tools);
  splitter.Build();
  mms_SweepSolid s;
  s.model = std::make_unique<gml_GeometricModel>(splitter.Shape());
  s.cell = s.model->GetCell(1);
  return s;
}

// The coedges of the face that lie on edges of the other face.
gml_CoedgeList SharedCoedges(gml_FaceGI const* face, gml_FaceGI const* other) {
  gml_CoedgeList list;
  for (gml_CoedgeGI* c : face->Coedges())
    for (gml_CoedgeGI* o : c->Edge()->Coedges())
      if (o->Face() == other) {
        list.Append(c);
        break;
      }
  return list;
}

std::vector<gml_FaceGI const*> AllBut(gml_CellGI const* cell, std::vector<gml_FaceGI const*> const& skip) {
  std::vector<gml_FaceGI const*> faces;
  for (gml_FaceGI const* f : cell->Faces())
    if (std::find(skip.begin(), skip.end(), f) == skip.end()) faces.push_back(f);
  return faces;
}

}  // namespace

// The polygons of a 12-gon prism have no corners: their records are no
// side faces, the polygons become the caps and the region cannot be swept
// from another face. A box keeps that freedom.
TEST(mms_GenSweepSides, FacesWithoutCornersBecomeCaps) {
  mms_SweepSolid prism = mms_NGonPrism(12);
  gml_FaceGI const* bottom = prism.FaceNear(0, 0, 0);
  gml_FaceGI const* top = prism.FaceNear(0, 0, 1);
  mms_MRGenSweep2D region(prism.cell, false);
  ASSERT_TRUE(region.IsValid());
  EXPECT_FALSE(region.CanResource());
  for (gml_FaceGI const* f : {bottom, top}) {
    mms_GridFace const* record = region.RecordOf(f);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->IsValid());
    EXPECT_NE(record->Kind(), 0);
    EXPECT_TRUE(region.IsFaceSource(f) || region.IsFaceTarget(f));
    EXPECT_EQ(region.SidePositionOf(f), -1);
  }
  mms_SweepSolid box = mms_SquarePrism();
  mms_MRGenSweep2D boxRegion(box.cell, false);
  ASSERT_TRUE(boxRegion.IsValid());
  EXPECT_TRUE(boxRegion.CanResource());
}

// No four-sided face can border the seamed side of a cylinder here (its
// neighbours are the disks), so the rule is shown on a disk: beside a seamed
// record that is not internal the check fails; beside four-sided walls it
// holds.
TEST(mms_GenSweepSides, NeighbourOfASeamedFaceFailsTheKindCheck) {
  mms_SweepSolid cylinder = mms_ExtrudedCylinder();
  gml_FaceGI const* top = cylinder.FaceNear(0, 0, 2);
  gml_FaceGI const* bottom = cylinder.FaceNear(0, 0, 0);
  gml_FaceGI const* side = cylinder.FaceNear(1, 0, 1);
  mms_MRGenSweep2D region(cylinder.cell, false);
  region.SetCapState({bottom}, {top}, gsl_Vector(0, 0, -1), gsl_Vector(0, 0, 1));
  ASSERT_TRUE(region.MakeGridFaceRecords({side}));
  ASSERT_NE(region.RecordOf(side), nullptr);
  EXPECT_EQ(region.RecordOf(side)->Kind(), 1);
  EXPECT_FALSE(region.CheckNeighbourKinds(top));

  mms_SweepSolid box = mms_SquarePrism();
  mms_MRGenSweep2D boxRegion(box.cell, false);
  ASSERT_TRUE(boxRegion.IsValid());
  for (gml_FaceGI const* f : box.cell->Faces()) EXPECT_TRUE(boxRegion.CheckNeighbourKinds(f));
}

// Walls whose top side runs first along the source and then along a face
// that is not: the side rectangles are refused and deleted at once.
TEST(mms_GenSweepSides, MixedSourceSideRejectsTheSideRegions) {
  mms_SweepSolid prism = mms_PrismWithSplitTop();
  gml_FaceGI const* left = prism.FaceNear(0.25, 0.5, 1);
  gml_FaceGI const* right = prism.FaceNear(0.75, 0.5, 1);
  gml_FaceGI const* bottom = prism.FaceNear(0.5, 0.5, 0);
  struct Row {
    char const* name;
    std::vector<gml_FaceGI const*> source;
    bool accepted;
  } const rows[] = {{"both top halves as source", {left, right}, true}, {"one top half as source", {left}, false}};
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    mms_MRGenSweep2D region(prism.cell, false);
    region.SetCapState(r.source, {bottom}, gsl_Vector(0, 0, 1), gsl_Vector(0, 0, -1));
    std::vector<gml_FaceGI const*> caps = r.source;
    caps.push_back(bottom);
    ASSERT_TRUE(region.MakeGridFaceRecords(AllBut(prism.cell, caps)));
    EXPECT_EQ(region.MakeSideRegions(), r.accepted);
    int rectangles = 0;
    for (gml_FaceGI const* f : prism.cell->Faces()) rectangles += CountRegions(f);
    if (r.accepted) {
      EXPECT_EQ(rectangles, 4);
      for (unsigned i = 0; i < 4; ++i) EXPECT_TRUE(region.IsThroughFace(i));
    } else {
      EXPECT_EQ(rectangles, 0);
      for (unsigned i = 0; i < region.NumSideRegions(); ++i) EXPECT_EQ(region.SideRegion(i), nullptr);
    }
    for (gml_FaceGI const* f : prism.cell->Faces()) mms_ClearMeshRegions(f);
  }
}

// An internal walk passes over a settled seamed face and fails on any other
// settled face; a walk of faces that are not internal fails on a settled
// face.
TEST(mms_GenSweepSides, WalksAcrossSettledFaces) {
  mms_SweepSolid slits = BoxWithStackedSlits();
  gml_FaceGI const* lower = slits.FaceNear(1, 0.5, 0.25);
  gml_FaceGI const* upper = slits.FaceNear(1, 0.5, 0.75);
  ASSERT_EQ(lower->PtrFrontCell(), lower->PtrBackCell());
  ASSERT_EQ(upper->PtrFrontCell(), upper->PtrBackCell());
  gml_CoedgeList const between = SharedCoedges(lower, upper);
  ASSERT_EQ(between.Length(), 1);
  struct Row {
    char const* name;
    int kind;  // of the settled face's record
    bool passes;
  } const rows[] = {{"settled seamed face", 1, true}, {"settled four-sided face", 0, false},
                    {"settled ring face", 2, false}};
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    mms_MRGenSweep2D region(slits.cell, false);
    // The records are what counts here, whatever becomes of the faces.
    region.MakeGridFaceRecords({lower, upper});
    ASSERT_NE(region.RecordOf(lower), nullptr);
    mms_GridFace* record = region.RecordOf(upper);
    ASSERT_NE(record, nullptr);
    record->SetKind(r.kind);
    region.Settle(upper);
    std::vector<gml_FaceGI const*> walked, met;
    gml_GCBitVect walkedSet;
    EXPECT_EQ(region.WalkAcrossSide(lower, &between, true, walked, walkedSet, met), r.passes);
    EXPECT_TRUE(met.empty());
  }

  mms_SweepSolid box = mms_SquarePrism();
  gml_FaceGI const* front = box.FaceNear(0.5, 0, 0.5);
  gml_FaceGI const* right = box.FaceNear(1, 0.5, 0.5);
  gml_CoedgeList const edge = SharedCoedges(front, right);
  for (int kind : {0, 1, 2}) {
    SCOPED_TRACE("outer walk, settled kind " + std::to_string(kind));
    mms_MRGenSweep2D region(box.cell, false);
    ASSERT_TRUE(region.MakeGridFaceRecords({front, right}));
    region.RecordOf(right)->SetKind(kind);
    region.Settle(right);
    std::vector<gml_FaceGI const*> walked, met;
    gml_GCBitVect walkedSet;
    EXPECT_FALSE(region.WalkAcrossSide(front, &edge, false, walked, walkedSet, met));
  }
}

// The walls of a triangular prism whose vertical edges run as two edges
// each: every wall is entered once, across the first of the two.
TEST(mms_GenSweepSides, FaceSharingTwoEdgesIsEnteredOnce) {
  gml_GeometricModel model(tst_SplitEdgePrism());
  gml_CellGI* cell = model.GetCell(1);
  mms_MRGenSweep2D region(cell, false);
  ASSERT_TRUE(region.IsValid());
  ASSERT_EQ(region.SideFaces()->NumFaces(), 3);
  // The walk's first face counts its own tries (one or two); the two faces
  // it crosses into are entered once each, though each is met across two
  // edges.
  std::vector<int> visits;
  for (gml_FaceGI const* f : region.SideFaces()->Faces()) {
    mms_GridFace const* record = region.RecordOf(f);
    ASSERT_NE(record, nullptr);
    visits.push_back(record->Visits());
  }
  std::sort(visits.begin(), visits.end());
  EXPECT_EQ(visits[0], 1);
  EXPECT_EQ(visits[1], 1);
  EXPECT_LE(visits[2], 2);
  for (gml_FaceGI const* f : region.SideFaces()->Faces()) {
    auto sides = region.GetFaceSides(f);
    ASSERT_NE(sides, nullptr);
    int twoEdgeSides = 0;
    for (auto const& side : *sides) twoEdgeSides += side.Length() == 2 ? 1 : 0;
    EXPECT_EQ(twoEdgeSides, 2);
  }
}
