// The mesh generator's automatic partitioning: progress over the regions
// that need it, every region partitioned once, tetrahedral cells beside
// free-triangle faces once each, failures into the meshing outcome, and
// the two interruption points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdC_WIP.h"
#include "mgr_GeneratorFixtures.h"
#include "mgr_GeneratorLines.h"
#include "mgr_Stacks.h"
#include "mms_MRAutoTet.h"
#include "mms_MRAutoTri.h"
#include "mut_MeshOutcome.h"
#include "nex_Exception.h"
#include "uti_InterruptedException.h"

namespace {

// The source lines the generator's errors carry.
using Line = mgr_GeneratorLine;

using Flag = mms_RegionMeshOutcome::Flag;

// A region posing as the class of the type identifier, counting its
// partition and post-partition steps; it may fail either.
class PartitionRegion : public mms_MeshRegion {
public:
  PartitionRegion(gml_GeometricComponent const* gc, unsigned typeId, bool needs)
      : mms_MeshRegion(gc, true, true, true), typeId_(typeId), needs_(needs) {}
  void CopyToComponent(gml_GeometricComponent const*) override {}
  unsigned DynTypeId() const override { return typeId_; }
  bool NeedsAuxSubdivision() override { return needs_; }
  void AutoPartition() override {
    ++partitions;
    if (failPartition) Outcome().SetFailure(Flag::AutoPartitionFailed);
  }
  void UpdateAfterAutoPartition() override {
    ++updates;
    if (failUpdate) Outcome().SetFailure(Flag::TechniqueFailed);
  }
  int partitions = 0;
  int updates = 0;
  bool failPartition = false;
  bool failUpdate = false;

private:
  unsigned typeId_;
  bool needs_;
};

unsigned const kOther = mms_TypeIdOf(mms_CN_MeshRegion);

class AutoPartition : public ::testing::Test {
protected:
  void SetUp() override {
    mut_GetMeshOutcome()->Reset();
    cmdC_GetWIP()->ClearRecords();
    cmdC_GetWIP()->ClearInterrupt();
    model = mgr_BoxGrid(2, 1);
    a = mgr_CellAt(*model, 0.5, 0.5, 0.5);
    b = mgr_CellAt(*model, 1.5, 0.5, 0.5);
  }
  void TearDown() override {
    cmdC_GetWIP()->ClearInterrupt();
    mut_GetMeshOutcome()->Reset();
  }
  PartitionRegion* Put(gml_GeometricComponent const* gc, unsigned typeId, bool needs) {
    return new PartitionRegion(gc, typeId, needs);
  }
  void Run(std::vector<gml_GeometricComponent const*> const& targets) {
    mgr_MeshGenerator generator(mgt_MeshPart(), targets.data(), int(targets.size()), false);
    mgr_MeshGeneratorAccess::AutoPartitionFaces(generator);
  }
  std::vector<wip_Record> Milestones() const {
    std::vector<wip_Record> out;
    for (wip_Record const& r : cmdC_GetWIP()->Records())
      if (r.kind == wip_Record::MILESTONE) out.push_back(r);
    return out;
  }

  std::unique_ptr<gml_GeometricModel> model;
  gml_CellGI const* a = nullptr;
  gml_CellGI const* b = nullptr;
};

TEST_F(AutoPartition, ProgressCountsTheFacesThatNeedIt) {
  // Every count of flagged faces among the cell's six, the others plain.
  std::vector<gml_FaceGI*> faces = a->Faces();
  ASSERT_EQ(faces.size(), 6u);
  for (int n = 0; n <= 6; ++n) {
    SCOPED_TRACE(n);
    cmdC_GetWIP()->ClearRecords();
    std::vector<gml_GeometricComponent const*> targets;
    std::vector<PartitionRegion*> regions;
    for (int i = 0; i < 6; ++i) {
      regions.push_back(Put(faces[std::size_t(i)], kOther, i < n));
      targets.push_back(faces[std::size_t(i)]);
    }
    Run(targets);
    std::vector<wip_Record> shown = Milestones();
    if (n == 0) {
      EXPECT_TRUE(shown.empty());
    } else if (n == 1) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].text, cow_String("Auto partitioning face..."));
      EXPECT_EQ(shown[0].step, -1);
    } else {
      ASSERT_EQ(shown.size(), std::size_t(n));
      for (int i = 0; i < n; ++i) {
        EXPECT_EQ(shown[std::size_t(i)].text, cow_String("Auto partitioning faces"));
        EXPECT_EQ(shown[std::size_t(i)].unit, cow_String("faces"));
        EXPECT_EQ(shown[std::size_t(i)].step, i);
        EXPECT_EQ(shown[std::size_t(i)].count, n);
      }
    }
    for (PartitionRegion* r : regions) {
      EXPECT_EQ(r->partitions, 1) << "flagged or not";
      EXPECT_EQ(r->updates, 1);
    }
    for (gml_FaceGI* f : faces) mms_ClearMeshRegions(f);
  }
}

TEST_F(AutoPartition, ATetCellBesideFreeTriangleFacesIsPartitionedOnce) {
  PartitionRegion* tet = Put(a, mms_MRAutoTet::TypeId(), false);
  PartitionRegion* hex = Put(b, kOther, false);
  gml_FaceGI const* shared = mgr_SharedFace(a, b);
  gml_FaceGI const* outer = nullptr;
  for (gml_FaceGI const* f : a->Faces())
    if (f != shared && !outer) outer = f;
  Put(shared, mms_MRAutoTri::TypeId(), false);
  Put(outer, mms_MRAutoTri::TypeId(), false);

  Run({shared, outer});

  EXPECT_EQ(tet->partitions, 1);
  EXPECT_EQ(hex->partitions, 0) << "not tetrahedral";
  EXPECT_EQ(tet->updates, 0) << "not a target";
}

TEST_F(AutoPartition, FailuresGoToTheOutcomeAndFailedRegionsSkipTheUpdate) {
  std::vector<gml_FaceGI*> faces = a->Faces();
  PartitionRegion* flaggedFails = Put(faces[0], kOther, true);
  flaggedFails->failPartition = true;
  PartitionRegion* plainFails = Put(faces[1], kOther, false);
  plainFails->failPartition = true;
  PartitionRegion* updateFails = Put(faces[2], kOther, true);
  updateFails->failUpdate = true;
  // A component without a region is passed over.
  Run({faces[0], faces[1], faces[2], faces[3]});

  mut_MeshOutcome const* outcome = mut_GetMeshOutcome();
  EXPECT_TRUE(outcome->HasFailure(mut_MeshFailureKind::AutoSub, faces[0]));
  EXPECT_FALSE(outcome->HasFailure(mut_MeshFailureKind::AutoSub, faces[1])) << "not flagged";
  EXPECT_FALSE(outcome->HasFailure(mut_MeshFailureKind::AutoSub, faces[2]));
  EXPECT_TRUE(outcome->HasFailure(mut_MeshFailureKind::MeshTech, faces[2]));
  EXPECT_FALSE(outcome->HasFailure(mut_MeshFailureKind::MeshTech, faces[0]));
  EXPECT_EQ(flaggedFails->updates, 0);
  EXPECT_EQ(plainFails->updates, 0);
  EXPECT_EQ(updateFails->updates, 1);
}

TEST_F(AutoPartition, InterruptionsLeaveFromEitherLoop) {
  // Two regions: checks 1 and 2 follow the partition steps, 3 and 4 the
  // post-partition steps.
  struct Case {
    int check;
    int line;
  };
  for (Case c : {Case{1, Line::PartitionInterrupted}, Case{2, Line::PartitionInterrupted},
                 Case{3, Line::AfterPartitionInterrupted}, Case{4, Line::AfterPartitionInterrupted}}) {
    SCOPED_TRACE(c.check);
    std::vector<gml_FaceGI*> faces = a->Faces();
    Put(faces[0], kOther, true);
    Put(faces[1], kOther, false);
    cmdC_GetWIP()->ClearInterrupt();
    cmdC_GetWIP()->ScheduleInterrupt(c.check);
    try {
      Run({faces[0], faces[1]});
      ADD_FAILURE() << "not interrupted";
    } catch (uti_InterruptedException const& e) {
      EXPECT_EQ(e.Code(), 2);
      EXPECT_EQ(e.Line(), c.line);
    }
    for (gml_FaceGI* f : faces) mms_ClearMeshRegions(f);
  }
}

}  // namespace
