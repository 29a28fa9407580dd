// A real general sweep's extra faces and extra side lists reach seed
// propagation: the extra faces' edges become junction edges, the side
// lists get edge variables and kind-1 records, and the single-side layer
// records stay away.
#include <gtest/gtest.h>

#include <vector>

#include "cax_MeshControls.h"
#include "mdp_GeomTopology.h"
#include "mdp_IntPro.h"
#include "mms_CellRegionView.h"
#include "mms_GenSweepFixtures.h"
#include "mms_MRGenSweep2D.h"

TEST(mdpRealGenSweep, ExtraFacesAndSideListsAreRead) {
  mms_SweepSolid block = mms_TaperedBlock();
  cax_MeshControls controls;
  controls.SetAlgorithm(2);
  gml_SetMeshControlData(block.cell, controls);
  auto* region = att_MakeOnChain<mms_MRGenSweep2D>(block.cell, true);  // the cell's chain owns it
  ASSERT_TRUE(region->IsValid());
  mms_CellRegionView view(region);
  ASSERT_EQ(view.GetKind(), mms_CellRegionView::GenSweep);
  EXPECT_TRUE(view.ExtraFaces().empty());
  EXPECT_TRUE(view.ExtraSideLists().empty());

  gml_FaceGI const* side = region->SideFaces()->Face(0);
  std::vector<gml_CoedgeGI*> const coedges = side->Loops().front()->Coedges();
  ASSERT_GE(coedges.size(), 2u);
  gml_CoedgeList list;
  list.Append(coedges[0]);
  list.Append(coedges[1]);
  region->SetExtraFaces({side});
  region->SetExtraSideLists({list});
  // A copy keeps them.
  mms_MRGenSweep2D copy(*region);
  EXPECT_EQ(mms_CellRegionView(&copy).ExtraFaces().size(), 1u);
  ASSERT_EQ(view.ExtraSideLists().size(), 1u);
  EXPECT_EQ(view.ExtraSideLists().front().size(), 2u);

  mdp_GeomModel topology(*block.model);
  mdp_Cell const* c = topology.Cell(block.cell);
  mdp_CellRegion const* adapted = c->Region();
  ASSERT_EQ(adapted->ExtraFaces().size(), 1u);
  EXPECT_EQ(adapted->ExtraFaces().front(), topology.Face(side));
  EXPECT_TRUE(mdp_IntPro::HasGenSweepFaces(c));
  EXPECT_TRUE(mdp_IntPro::HasGenSweepSideLists(c));

  mdp_IntPro ip(false);
  ip.SetModel(&topology);
  ip.CollectComponents({c}, {});
  ip.AddSweptCell(c);
  ip.CreateArrays(40);
  ASSERT_EQ(ip.GenSweepFaces().size(), 1u);
  ip.AddSweepSideEdgeDensities();
  mdp_CoedgeList const l = adapted->ExtraSideLists().front();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_TRUE(ip.InEdgeArray(l[0]));
  EXPECT_TRUE(ip.InEdgeArray(l[1]));
  ip.EnsureCellRadialDensities({c});
  ip.AddSweepSingleSideConstraints(c);
  EXPECT_EQ(ip.Type1s().Count(), 0);
  ip.AddSweepSideConstraints(c);
  int kind1 = 0;
  for (int i = 0; i < ip.EDCons().Count(); ++i) kind1 += ip.EDCons().Get(i)->Kind() == 1;
  EXPECT_GE(kind1, 1);
}
