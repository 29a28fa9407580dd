// The general sweep region: identity, the angle limits, copies, faces that
// may be neither source nor target, and the exported operations that need
// no classification; on prisms made by the kernel.
#include <gtest/gtest.h>

#include <memory>

#include "mms_MRGenSweep2D.h"
#include "mms_SweepFixtures.h"
#include "mms_MRTopRect.h"
#include "mms_SweepProbe.h"
#include "mms_TestRegion.h"

namespace {

int CountRegions(gml_GeometricComponent const* gc) {
  int n = 0;
  for (mms_MeshRegion* r = mms_GetFirstMeshRegion(gc); r; r = mms_GetNextMeshRegion(r)) ++n;
  return n;
}

}  // namespace

TEST(mms_GenSweepRegion, IdentityAndAngleDefaults) {
  mms_SweepSolid box = mms_SquarePrism();
  mms_MRGenSweep2D region(box.cell, false);
  EXPECT_EQ(mms_MRGenSweep2D::TypeId(), 52690958u);
  EXPECT_EQ(region.DynTypeId(), 52690958u);
  mms_MeshRegion const& asRegion = region;
  EXPECT_EQ(asRegion.DynTypeId(), 52690958u);
  EXPECT_EQ(region.RegionType(), mms_MRT_Sweep);
  EXPECT_EQ(int(region.RegionType()), 2);
  EXPECT_EQ(region.NodePlacement(), 3);
  EXPECT_STREQ(mms_TypeTableName(region.DynTypeId()), "mms_MRGenSweep2D");
  EXPECT_EQ(region.SharpAngle(), 2.0943961495907466);
  EXPECT_EQ(region.MaxVertexAngle(), 3.665191533907847);
  EXPECT_EQ(region.CornerAngle(), 2.617992830793943);
  EXPECT_EQ(region.CapNormalAngle(), 1.6580603459336605);
  EXPECT_EQ(region.SmoothNormalAngle(), 0.3490623597403619);
  EXPECT_EQ(region.BendAngle(), 0.7155825498567225);
  EXPECT_FALSE(region.BendSeen());
  EXPECT_TRUE(region.CanResource());
  EXPECT_EQ(region.NumGridFaces(), 0u);
  EXPECT_EQ(region.NumSideRegions(), 0u);
  EXPECT_EQ(region.NumTargetLoopChains(), 0u);
  EXPECT_TRUE(region.SourceVertexSet().IsEmpty());
  EXPECT_TRUE(region.TargetVertexSet().IsEmpty());
  EXPECT_FALSE(region.IsAttached());
}

TEST(mms_GenSweepRegion, AttachedRegionLeavesTheChainWhenDeleted) {
  mms_SweepSolid box = mms_SquarePrism();
  auto* region = att_MakeOnChain<mms_MRGenSweep2D>(box.cell, true);
  EXPECT_TRUE(region->IsAttached());
  EXPECT_EQ(CountRegions(box.cell), 1);
  // A copy is a region of its own, never on the chain.
  {
    mms_MRGenSweep2D copy(*region);
    EXPECT_FALSE(copy.IsAttached());
    EXPECT_EQ(copy.DynTypeId(), 52690958u);
    EXPECT_EQ(int(copy.RegionType()), 2);
    EXPECT_EQ(copy.NodePlacement(), 3);
  }
  EXPECT_EQ(CountRegions(box.cell), 1);
  delete region;
  EXPECT_EQ(CountRegions(box.cell), 0);
}

// The faces of another sweep's source and target can never be source or
// target here; a null region flags nothing.
TEST(mms_GenSweepRegion, FlagsFacesOfAnotherSweep) {
  mms_SweepSolid box = mms_SquarePrism();
  gml_FaceGI* bottom = box.FaceNear(0.5, 0.5, 0);
  gml_FaceGI* top = box.FaceNear(0.5, 0.5, 1);
  mms_MRGenSweep2D region(box.cell, false);
  region.FlagNonSrcTgtFaces(nullptr);
  for (gml_FaceGI* f : box.cell->Faces()) EXPECT_FALSE(region.IsNonSrcTgtFace(f));

  mms_SweepProbe other(box.cell);
  other.Classify(bottom, top);
  region.FlagNonSrcTgtFaces(&other);
  for (gml_FaceGI* f : box.cell->Faces()) EXPECT_EQ(region.IsNonSrcTgtFace(f), f == bottom || f == top);
  mms_MRGenSweep2D copy(region);
  EXPECT_TRUE(copy.IsNonSrcTgtFace(bottom));
  EXPECT_TRUE(copy.IsNonSrcTgtFace(top));
}

TEST(mms_GenSweepRegion, CopiesOnlyToCells) {
  mms_SweepSolid box = mms_SquarePrism();
  mms_MRGenSweep2D region(box.cell, false);
  gml_FaceGI* face = box.cell->Faces().front();
  region.CopyToComponent(face);
  EXPECT_EQ(CountRegions(face), 0);
  region.CopyToComponent(box.cell);
  ASSERT_EQ(CountRegions(box.cell), 1);
  mms_MeshRegion* made = mms_GetFirstMeshRegion(box.cell);
  EXPECT_EQ(made->DynTypeId(), 52690958u);
  mms_ClearMeshRegions(box.cell);
}

// A side rectangle that is not first on its face's chain is deleted
// without breaking the chain.
TEST(mms_GenSweepRegion, DeletedRectangleLeavesTheFaceChainIntact) {
  mms_SweepSolid box = mms_SquarePrism();
  mms_MRGenSweep2D region(box.cell, false);
  ASSERT_TRUE(region.IsValid());
  gml_FaceGI const* face = region.SideFaces()->Face(0);
  mms_MRTopRect* rect = region.SideRegion(0);
  ASSERT_EQ(rect->Owner(), face);
  // Two more attributes round it: one before (at the head), one after.
  auto* before = new mms_TestRegion(face, true, false, false);
  const_cast<gml_FaceGI*>(face)->AddAttrib(before);
  auto* after = new mms_TestRegion(face, true, true, false);
  ASSERT_EQ(face->GetAttrib(), before);
  ASSERT_EQ(before->Next(), rect);
  ASSERT_EQ(rect->Next(), after);
  delete rect;
  EXPECT_EQ(face->GetAttrib(), before);
  EXPECT_EQ(before->Next(), after);
  EXPECT_EQ(after->Next(), nullptr);
  EXPECT_EQ(CountRegions(face), 2);
}
