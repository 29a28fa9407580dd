// Parts with virtual topology meshed end to end by the mesh generator:
// free tetrahedra on CAD-made solids whose soft vertices join edges and
// whose soft edges lie inside faces, checked against the kernel's volume
// and by element edges located on the shape by code of its own.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>

#include <string>
#include <vector>

#include "dns_Density.h"
#include "mgr_GeneratorFixtures.h"
#include "mgr_MeshSizeChecks.h"
#include "mgr_PartRunFixture.h"
#include "vtcF_AutoVirtualTopoFtr.h"
#include "vtcF_SoftenGeomFtr.h"
#include "vtp_SoftTopology.h"

namespace {

// Two fused unit cubes with their faces unified but not their edges: the
// long edges of the 2 x 1 x 1 block are each two edges meeting at a vertex
// no other edge meets.
TopoDS_Shape JoinedBlock() {
  BRepAlgoAPI_Fuse fuse(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 1, 1, 1).Shape(),
                        BRepPrimAPI_MakeBox(gp_Pnt(1, 0, 0), 1, 1, 1).Shape());
  ShapeUpgrade_UnifySameDomain unify(fuse.Shape(), false, true, false);
  unify.Build();
  return unify.Shape();
}

// A unit cube whose top carries an edge inside it, from (0.31, 0.47, 1)
// to (0.69, 0.47, 1).
TopoDS_Shape BoxWithInnerTopEdge() {
  BRepAlgoAPI_Splitter split;
  TopTools_ListOfShape args, tools;
  args.Append(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
  tools.Append(BRepBuilderAPI_MakeEdge(gp_Pnt(0.31, 0.47, 1), gp_Pnt(0.69, 0.47, 1)).Edge());
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  return split.Shape();
}

// The position, in TopExp_Explorer order without repeats, of the shape's
// edge through the point.
int EdgeNumberAt(TopoDS_Shape const& shape, gp_Pnt const& p) {
  std::vector<TopoDS_Edge> seen;
  for (TopExp_Explorer x(shape, TopAbs_EDGE); x.More(); x.Next()) {
    TopoDS_Edge const e = TopoDS::Edge(x.Current());
    if (BRep_Tool::Degenerated(e) || std::any_of(seen.begin(), seen.end(), [&](auto const& o) { return o.IsSame(e); }))
      continue;
    seen.push_back(e);
    BRepAdaptor_Curve c(e);
    if (c.Value((c.FirstParameter() + c.LastParameter()) / 2).Distance(p) < 1e-9) return int(seen.size()) - 1;
  }
  return -1;
}

class SoftMeshing : public mgr_PartRunFixture, public ::testing::WithParamInterface<int> {
protected:
  // The part of the shape with the entities at the points soft, meshed with
  // free tetrahedra at seed size h.
  std::shared_ptr<msh_Mesh> Mesh(TopoDS_Shape const& shape, std::vector<gsl_Point> const& vertices,
                                 std::vector<gsl_Point> const& edges, double h) {
    AddPart("Part", std::make_shared<gml_GeometricModel>(shape));
    if (HasFatalFailure()) return nullptr;
    ftr_FeatureList& list = part->GetFeatureList();
    cow_List<gml_InstanceGC> entities;
    for (gsl_Point const& p : vertices) entities.Append(gml_InstanceGC(ftr_OWNER_ID, model->FindAt(gml_VertexKind, p)));
    for (gsl_Point const& p : edges)
      entities.Append(gml_InstanceGC(
          ftr_OWNER_ID, model->EdgeToCoedge(static_cast<gml_EdgeGI*>(model->FindAt(gml_EdgeKind, p)))));
    EXPECT_TRUE(list.RegenerateFeatureAndAppend(
        new vtcF_SoftenGeomFtr(&list, entities, cax_MT_Keep, cax_MT_Split, 11, 1)));
    handle = mgt_MeshPart(part);
    model = handle.ConstGetGM();
    vtp_SoftTopology const* soft = vtp_SoftTopologyOf(model);
    EXPECT_NE(soft, nullptr);
    if (soft) EXPECT_EQ(soft->NumSoft(), int(vertices.size() + edges.size()));
    SetCellControls(5, 1);
    dns_SetPartSeeds(const_cast<gml_GeometricModel*>(model), h);
    return RunAsPartMesh({});
  }
};

TEST_P(SoftMeshing, SoftVerticesJoinTheEdgesOfABlock) {
  double const h = 1.0 / GetParam();
  TopoDS_Shape const shape = JoinedBlock();
  std::vector<gsl_Point> joints = {gsl_Point(1, 0, 0), gsl_Point(1, 1, 0), gsl_Point(1, 0, 1), gsl_Point(1, 1, 1)};
  std::shared_ptr<msh_Mesh> mesh = Mesh(shape, joints, {}, h);
  ASSERT_NE(mesh, nullptr) << "seed " << h;
  EXPECT_GT(mgr_MinSolidVolume(*mesh), 0.0);
  mgr_MeshSizes const sizes = mgr_MeasureSizes(*mesh, shape, 1e-6);
  EXPECT_NEAR(sizes.volume, mgr_ShapeVolume(shape), 1e-9 * mgr_ShapeVolume(shape));
  // Each half of a long edge still carries element edges of the seed's size.
  for (std::size_t e = 0; e < sizes.edges.size(); ++e) {
    EXPECT_GT(sizes.edges[e].count, 0) << "edge " << e;
    EXPECT_LE(sizes.edges[e].most, 2.0 * h) << "edge " << e;
  }
}

TEST_P(SoftMeshing, NoElementEdgeRunsAlongASoftEdgeInsideAFace) {
  double const h = 1.0 / GetParam();
  TopoDS_Shape const shape = BoxWithInnerTopEdge();
  // The edge and its two ends, which no other edge meets.
  std::shared_ptr<msh_Mesh> mesh =
      Mesh(shape, {gsl_Point(0.31, 0.47, 1), gsl_Point(0.69, 0.47, 1)}, {gsl_Point(0.5, 0.47, 1)}, h);
  ASSERT_NE(mesh, nullptr) << "seed " << h;
  EXPECT_GT(mgr_MinSolidVolume(*mesh), 0.0);
  mgr_MeshSizes const sizes = mgr_MeasureSizes(*mesh, shape, 1e-6);
  EXPECT_NEAR(sizes.volume, 1.0, 1e-9);
  int inner = EdgeNumberAt(shape, gp_Pnt(0.5, 0.47, 1));
  ASSERT_GE(inner, 0);
  EXPECT_EQ(sizes.edges[std::size_t(inner)].count, 0);
}

// The automatic feature finds the block's redundant vertices (where the
// halves of a long edge run on straight) and nothing else; the block then
// meshes across them.
TEST_P(SoftMeshing, RedundantVerticesFoundAutomaticallyMeshAcross) {
  double const h = 1.0 / GetParam();
  TopoDS_Shape const shape = JoinedBlock();
  ASSERT_NO_FATAL_FAILURE(AddPart("Part", std::make_shared<gml_GeometricModel>(shape)));
  ftr_FeatureList& list = part->GetFeatureList();
  vtp_AutoVirtualTopoOptions o;
  o.removeRedundantEnts = true;
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      new vtcF_AutoVirtualTopoFtr(&list, std::vector<int>{ftr_OWNER_ID}, o, cax_MT_Keep, cax_MT_Split, 11, 1)));
  handle = mgt_MeshPart(part);
  model = handle.ConstGetGM();
  vtp_SoftTopology const* soft = vtp_SoftTopologyOf(model);
  ASSERT_NE(soft, nullptr);
  EXPECT_EQ(soft->NumSoft(), 4);
  EXPECT_EQ(soft->VirtualEdges().size(), 4u);
  EXPECT_TRUE(soft->VirtualFaces().empty());
  int id = 0;
  for (gsl_Point const& p : {gsl_Point(1, 0, 0), gsl_Point(1, 1, 0), gsl_Point(1, 0, 1), gsl_Point(1, 1, 1)})
    EXPECT_TRUE(soft->IsSoft(model->FindAt(gml_VertexKind, p), id));
  SetCellControls(5, 1);
  dns_SetPartSeeds(const_cast<gml_GeometricModel*>(model), h);
  std::shared_ptr<msh_Mesh> mesh = RunAsPartMesh({});
  ASSERT_NE(mesh, nullptr) << "seed " << h;
  EXPECT_GT(mgr_MinSolidVolume(*mesh), 0.0);
  EXPECT_NEAR(mgr_MeasureSizes(*mesh, shape, 1e-6).volume, 2.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SoftMeshing, ::testing::Values(4, 5, 8),
                         [](auto const& info) { return "h1_" + std::to_string(info.param); });

}  // namespace
