// Parts with virtual topology meshed end to end by the mesh generator:
// free tetrahedra on CAD-made solids whose soft vertices join edges and
// whose soft edges lie inside faces, checked against the kernel's volume
// and by element edges located on the shape by code of its own.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include "dns_Density.h"
#include "mgr_GeneratorFixtures.h"
#include "mgr_MeshSizeChecks.h"
#include "mgr_PartRunFixture.h"
#include "mms_MRAutoTri.h"
#include "vtcF_AutoVirtualTopoFtr.h"
#include "vtcF_SoftenGeomFtr.h"
#include "vtc_Fixtures.h"
#include "vtc_MeshChecks.h"
#include "vtp_SoftTopology.h"

namespace {

using vtc::BoundaryRings;
using vtc::BoundaryTriangles;
using vtc::TriangleArea;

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

// A 2 x 1 x 1 block whose top edge at y = 1 is rounded with radius 0.3:
// the fillet meets the top (z = 1) along y = 0.7 and the back (y = 1)
// along z = 0.7, tangent to both.
TopoDS_Shape FilletedBlock() {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(2, 1, 1).Shape();
  BRepFilletAPI_MakeFillet fillet(box);
  for (TopExp_Explorer x(box, TopAbs_EDGE); x.More(); x.Next()) {
    BRepAdaptor_Curve c(TopoDS::Edge(x.Current()));
    gp_Pnt m = c.Value((c.FirstParameter() + c.LastParameter()) / 2);
    if (m.Distance(gp_Pnt(1, 1, 1)) < 1e-9) fillet.Add(0.3, TopoDS::Edge(x.Current()));
  }
  fillet.Build();
  return fillet.Shape();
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

double SurfaceArea(TopoDS_Shape const& shape) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(shape, props);
  return props.Mass();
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
        std::make_unique<vtcF_SoftenGeomFtr>(&list, entities, cax_MT_Keep, cax_MT_Split, 11, 1)));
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
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<vtcF_AutoVirtualTopoFtr>(
      &list, std::vector<int>{ftr_OWNER_ID}, o, cax_MT_Keep, cax_MT_Split, 11, 1)));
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

// The split top of a 2 x 1 x 1 block made one virtual face: free triangles
// cross the soft edge (x = 1 on the top), none of their edges lies along
// it, and the boundary closes on the sides (it is the shape's surface).
TEST_P(SoftMeshing, AVirtualFaceOfTwoFacesIsMeshedWhole) {
  double const h = 1.0 / GetParam();
  TopoDS_Shape const shape = vtc::SplitTopBox();
  std::shared_ptr<msh_Mesh> mesh = Mesh(shape, {}, {gsl_Point(1, 0.5, 1)}, h);
  ASSERT_NE(mesh, nullptr) << "seed " << h;
  vtp_SoftTopology const* soft = vtp_SoftTopologyOf(model);
  ASSERT_NE(soft, nullptr);
  ASSERT_EQ(soft->VirtualFaces().size(), 1u);
  EXPECT_GT(mgr_MinSolidVolume(*mesh), 0.0);
  mgr_MeshSizes const sizes = mgr_MeasureSizes(*mesh, shape, 1e-6);
  EXPECT_NEAR(sizes.volume, mgr_ShapeVolume(shape), 1e-9 * mgr_ShapeVolume(shape));
  int inner = EdgeNumberAt(shape, gp_Pnt(1, 0.5, 1));
  ASSERT_GE(inner, 0);
  EXPECT_EQ(sizes.edges[std::size_t(inner)].count, 0);
  // The front, bottom and back keep their hard split edges.
  for (gp_Pnt p : {gp_Pnt(1, 0, 0.5), gp_Pnt(1, 0.5, 0), gp_Pnt(1, 1, 0.5)}) {
    int e = EdgeNumberAt(shape, p);
    ASSERT_GE(e, 0);
    EXPECT_GT(sizes.edges[std::size_t(e)].count, 0);
  }
  std::vector<std::array<gp_Pnt, 3>> const boundary = BoundaryTriangles(*mesh);
  double area = 0.0, top = 0.0;
  int crossing = 0;
  for (auto const& t : boundary) {
    area += TriangleArea(t);
    if (std::fabs(t[0].Z() - 1) > 1e-9 || std::fabs(t[1].Z() - 1) > 1e-9 || std::fabs(t[2].Z() - 1) > 1e-9) continue;
    top += TriangleArea(t);
    double lo = std::min({t[0].X(), t[1].X(), t[2].X()}), hi = std::max({t[0].X(), t[1].X(), t[2].X()});
    if (lo < 1 - 1e-6 && hi > 1 + 1e-6) ++crossing;
  }
  EXPECT_NEAR(area, SurfaceArea(shape), 1e-9);
  GProp_GProps a, b;
  BRepGProp::SurfaceProperties(soft->VirtualFaces().front()->Shape(), a);
  EXPECT_NEAR(top, a.Mass(), 1e-9);
  EXPECT_GT(crossing, 0);
}

// The automatic feature joins the plate's small corner face to the rest
// across a soft edge (x = 1.9, y from 0 to 0.2); free triangles through the
// generator then cover the plate as one face: none of their edges lies
// along the soft edge, some cross it, the hard edge left inside keeps
// element edges, and the triangles meet edge to edge with only the
// plate's outline free.
TEST_P(SoftMeshing, AutomaticVirtualFaceOfAPlateIsMeshedWhole) {
  double const h = 1.0 / GetParam();
  TopoDS_Shape const shape = vtc::NotchedPlate();
  ASSERT_NO_FATAL_FAILURE(AddPart("Part", std::make_shared<gml_GeometricModel>(shape)));
  ftr_FeatureList& list = part->GetFeatureList();
  vtp_AutoVirtualTopoOptions o;
  o.removeShortEdges = true;
  o.removeSmallFaces = true;
  o.shortEdgeThreshold = 0.1;
  o.smallFaceThreshold = 0.05;
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<vtcF_AutoVirtualTopoFtr>(
      &list, std::vector<int>{ftr_OWNER_ID}, o, cax_MT_Keep, cax_MT_Split, 11, 1)));
  handle = mgt_MeshPart(part);
  model = handle.ConstGetGM();
  vtp_SoftTopology const* soft = vtp_SoftTopologyOf(model);
  ASSERT_NE(soft, nullptr);
  ASSERT_EQ(soft->VirtualFaces().size(), 1u);
  int id = 0;
  ASSERT_TRUE(soft->IsSoft(model->FindAt(gml_EdgeKind, gsl_Point(1.9, 0.1, 0)), id));
  mgr_MGController::ComponentList changed;
  for (int i = 1; i <= model->NumberOfFaces(); ++i) {
    gml_SetMeshControlData(model->GetFace(i), cax_MeshControls(3, 1, 0, 0, 0.0));
    if (!mms_GetMeshRegion(model->GetFace(i)))
      att_MakeOnChain<mms_MRAutoTri>(model->GetFace(i), true);  // the face's chain owns it
    changed.push_back(model->GetFace(i));
  }
  mgr_MGController::CellList cellsChanged;
  mgr_MGController& controller = mgr_GetMGProxy(const_cast<gml_GeometricModel*>(model))->Controller();
  controller.UpdateUserGraph(changed, cellsChanged);
  if (!controller.SystemGraph()) controller.BuildMeshabilityGraph(nullptr);
  dns_SetPartSeeds(const_cast<gml_GeometricModel*>(model), h);
  std::shared_ptr<msh_Mesh> mesh = RunAsPartMesh({});
  ASSERT_NE(mesh, nullptr) << "seed " << h;

  bme_ElementData const& ed = mesh->ConstGetElementData();
  bme_NodeData const& nd = mesh->ConstGetNodeData();
  auto at = [&](int n) {
    double const* c = nd.Coords(n);
    return gp_Pnt(c[0], c[1], c[2]);
  };
  std::map<std::pair<int, int>, int> uses;
  double area = 0.0;
  int crossing = 0, triangles = 0;
  for (int e = 0; e < ed.NumElements(); ++e) {
    if (ed.Topology(e).Dimension() != 2 || ed.Topology(e).NumCorners() != 3) continue;
    ++triangles;
    int const* conn = ed.Connectivity(e);
    std::array<gp_Pnt, 3> t{at(conn[0]), at(conn[1]), at(conn[2])};
    area += TriangleArea(t);
    for (int k = 0; k < 3; ++k) {
      int a = conn[k], b = conn[(k + 1) % 3];
      ++uses[{std::min(a, b), std::max(a, b)}];
    }
    double lo = std::min({t[0].X(), t[1].X(), t[2].X()}), hi = std::max({t[0].X(), t[1].X(), t[2].X()});
    if (lo < 1.9 - 1e-6 && hi > 1.9 + 1e-6 && std::max({t[0].Y(), t[1].Y(), t[2].Y()}) < 0.2 + 1e-6) ++crossing;
  }
  ASSERT_GT(triangles, 0);
  EXPECT_NEAR(area, SurfaceArea(shape), 1e-9);
  EXPECT_GT(crossing, 0);
  double freeLength = 0.0;
  int alongSoft = 0, alongHard = 0;
  for (auto const& [edge, count] : uses) {
    EXPECT_LE(count, 2);
    gp_Pnt const a = at(edge.first), b = at(edge.second);
    if (count == 1) freeLength += a.Distance(b);
    auto on = [](gp_Pnt const& p, double x0, double y0, double x1, double y1) {
      double const len = std::hypot(x1 - x0, y1 - y0);
      double const along = ((p.X() - x0) * (x1 - x0) + (p.Y() - y0) * (y1 - y0)) / len;
      double const off = std::fabs((p.X() - x0) * (y1 - y0) - (p.Y() - y0) * (x1 - x0)) / len;
      return off < 1e-7 && along > -1e-7 && along < len + 1e-7;
    };
    if (on(a, 1.9, 0, 1.9, 0.2) && on(b, 1.9, 0, 1.9, 0.2)) ++alongSoft;
    if (on(a, 1.9, 0.2, 2, 0.2) && on(b, 1.9, 0.2, 2, 0.2)) ++alongHard;
  }
  EXPECT_EQ(alongSoft, 0);
  EXPECT_GT(alongHard, 0);
  // The outline: 2 + 1 + 0.95 + 0.05 + 1 + 1.
  EXPECT_NEAR(freeLength, 6.0, 1e-9);
}

// The boundary's triangles (in `triangles`) and how many of them use each
// of their edges: a closed boundary uses each edge twice.
std::map<std::pair<int, int>, int> BoundaryEdgeUses(bme_Mesh const& mesh, std::vector<std::array<int, 3>>& triangles) {
  triangles = BoundaryRings(mesh);
  std::map<std::pair<int, int>, int> edges;
  for (std::array<int, 3> const& t : triangles)
    for (int k = 0; k < 3; ++k) {
      int a = t[std::size_t(k)], b = t[std::size_t((k + 1) % 3)];
      ++edges[{std::min(a, b), std::max(a, b)}];
    }
  return edges;
}

// The top, the fillet and the back of a rounded block made one virtual face
// across the two tangent edges: free tetrahedra through the generator mesh
// it whole. No element edge lies along either soft edge, triangles cross
// from the top onto the fillet, every node on the fillet lies on its
// cylinder (radius 0.3 about y = z = 0.7), the boundary closes (each of
// its edges used twice) and volume and area are the kernel's within the
// chords' deficit.
TEST_P(SoftMeshing, APlaneJoinedToAFilletIsMeshedWhole) {
  double const h = 1.0 / GetParam();
  TopoDS_Shape const shape = FilletedBlock();
  gsl_Point const topSeam(1, 0.7, 1), backSeam(1, 1, 0.7);
  std::shared_ptr<msh_Mesh> mesh = Mesh(shape, {}, {topSeam, backSeam}, h);
  ASSERT_NE(mesh, nullptr) << "seed " << h;
  vtp_SoftTopology const* soft = vtp_SoftTopologyOf(model);
  ASSERT_NE(soft, nullptr);
  ASSERT_EQ(soft->VirtualFaces().size(), 1u);
  vtp_Face const* top = soft->FaceOf(static_cast<gml_FaceGI const*>(model->FindAt(gml_FaceKind, gsl_Point(1, 0.5, 1))));
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->Children().size(), 3u);
  EXPECT_GT(mgr_MinSolidVolume(*mesh), 0.0);
  mgr_MeshSizes const sizes = mgr_MeasureSizes(*mesh, shape, 1e-6);
  double const volume = mgr_ShapeVolume(shape);
  // Chords of the fillet (at most 2 h long on radius 0.3) cut in.
  EXPECT_LE(sizes.volume, volume + 1e-9);
  EXPECT_GT(sizes.volume, volume - 0.02);
  for (gp_Pnt p : {gp_Pnt(1, 0.7, 1), gp_Pnt(1, 1, 0.7)}) {
    int e = EdgeNumberAt(shape, p);
    ASSERT_GE(e, 0);
    EXPECT_EQ(sizes.edges[std::size_t(e)].count, 0) << "soft edge at y " << p.Y() << " z " << p.Z();
  }
  std::vector<std::array<int, 3>> triangles;
  std::map<std::pair<int, int>, int> const edges = BoundaryEdgeUses(*mesh, triangles);
  for (auto const& [edge, count] : edges) EXPECT_EQ(count, 2) << "boundary edge " << edge.first << "-" << edge.second;
  bme_NodeData const& nd = mesh->ConstGetNodeData();
  auto at = [&](int n) {
    double const* c = nd.Coords(n);
    return gp_Pnt(c[0], c[1], c[2]);
  };
  double area = 0.0;
  int crossing = 0, onFillet = 0;
  for (auto const& t : triangles) {
    std::array<gp_Pnt, 3> const p{at(t[0]), at(t[1]), at(t[2])};
    area += TriangleArea(p);
    int top = 0, round = 0;
    for (gp_Pnt const& q : p) {
      if (q.Z() > 1 - 1e-9 && q.Y() < 0.7 - 1e-6) ++top;
      // On the fillet, not on the ends (x = 0, 2) that its profile bounds.
      if (q.Y() > 0.7 + 1e-6 && q.Z() > 0.7 + 1e-6 && q.X() > 1e-6 && q.X() < 2 - 1e-6) {
        ++round;
        ++onFillet;
        EXPECT_NEAR(std::hypot(q.Y() - 0.7, q.Z() - 0.7), 0.3, 1e-6);
      }
    }
    if (top > 0 && round > 0) ++crossing;
  }
  EXPECT_GT(onFillet, 0);
  EXPECT_GT(crossing, 0);
  double const surface = SurfaceArea(shape);
  EXPECT_LE(area, surface + 1e-9);
  EXPECT_GT(area, surface - 0.05);
}

// All three split faces of the fused block softened with the two vertices
// of the top's split edge: the top, front and back virtual faces each join
// two children, and the top's long edges are each two edges joined at a
// soft vertex. Meshed whole: no element edge along a soft edge, the
// boundary closes and volume and area are exact.
TEST_P(SoftMeshing, VirtualFacesJoinedAtSoftVerticesAreMeshedWhole) {
  double const h = 1.0 / GetParam();
  TopoDS_Shape const shape = vtc::SplitTopBox();
  std::vector<gsl_Point> const seams = {gsl_Point(1, 0.5, 1), gsl_Point(1, 0, 0.5), gsl_Point(1, 1, 0.5)};
  std::shared_ptr<msh_Mesh> mesh = Mesh(shape, {gsl_Point(1, 0, 1), gsl_Point(1, 1, 1)}, seams, h);
  ASSERT_NE(mesh, nullptr) << "seed " << h;
  vtp_SoftTopology const* soft = vtp_SoftTopologyOf(model);
  ASSERT_NE(soft, nullptr);
  EXPECT_EQ(soft->VirtualFaces().size(), 3u);
  EXPECT_GT(mgr_MinSolidVolume(*mesh), 0.0);
  mgr_MeshSizes const sizes = mgr_MeasureSizes(*mesh, shape, 1e-6);
  EXPECT_NEAR(sizes.volume, 2.0, 1e-9);
  for (gsl_Point const& p : seams) {
    int e = EdgeNumberAt(shape, gp_Pnt(p.x(), p.y(), p.z()));
    ASSERT_GE(e, 0);
    EXPECT_EQ(sizes.edges[std::size_t(e)].count, 0) << "soft edge at x " << p.x() << " y " << p.y() << " z " << p.z();
  }
  std::vector<std::array<int, 3>> triangles;
  std::map<std::pair<int, int>, int> const edges = BoundaryEdgeUses(*mesh, triangles);
  for (auto const& [edge, count] : edges) EXPECT_EQ(count, 2);
  double area = 0.0;
  bme_NodeData const& nd = mesh->ConstGetNodeData();
  for (auto const& t : triangles) {
    std::array<gp_Pnt, 3> p;
    for (int k = 0; k < 3; ++k) {
      double const* c = nd.Coords(t[std::size_t(k)]);
      p[std::size_t(k)] = gp_Pnt(c[0], c[1], c[2]);
    }
    area += TriangleArea(p);
  }
  EXPECT_NEAR(area, SurfaceArea(shape), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SoftMeshing, ::testing::Values(4, 5, 8),
                         [](auto const& info) { return "h1_" + std::to_string(info.param); });

}  // namespace
