// The midpoint-subdivision region of a face: its corners and sides, the
// midpoint records, and the merged mesh of its patches.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>

#include "cax_MeshControls.h"
#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "gml_MapRegion.h"
#include "mms_MRMidPtSub2D.h"
#include "mms_MeshRegion.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_ThrownText.h"
#include "mms_WorkDir.h"
#include "msh_Mesh.h"
#include "tst_Mesh.h"
#include "tst_Geometry.h"
#include "typ_DebugFlags.h"

namespace {
using Polygon = std::vector<std::array<double, 2>>;

// Gives side i of the region the division number div[i] on each of its
// coedges and, on a side of one coedge, div[i - 1] + div[i + 1] elements:
// the counts under which every patch is a plain grid.
void SeedSides(mms_MRMidPtSub2D const& r, std::vector<int> const& div) {
  std::vector<gml_CoedgeList> const& sides = r.GetSides();
  std::size_t const n = sides.size();
  for (std::size_t i = 0; i < n; ++i)
    for (gml_CoedgeGI* c : sides[i].Coedges()) {
      dns_SetRadialDensity(c, div[i]);
      if (sides[i].Length() == 1) dns_SetDensity(c->Edge())->SetNumElements(div[(i + n - 1) % n] + div[(i + 1) % n]);
    }
}

// Element edges (node pairs, unordered) with the number of elements on each.
std::map<std::pair<int, int>, int> ElementEdges(msh_Mesh const& m) {
  std::map<std::pair<int, int>, int> edges;
  bme_ElementData const& ed = m.ConstGetElementData();
  for (int e = 0; e < ed.NumElements(); ++e) {
    int const* c = ed.Connectivity(e);
    int const k = ed.GetClass(e)->NumNodesPerElement();
    for (int i = 0; i < k; ++i) {
      int a = c[i], b = c[(i + 1) % k];
      ++edges[{std::min(a, b), std::max(a, b)}];
    }
  }
  return edges;
}

gsl_Point NodePoint(msh_Mesh const& m, int n) {
  double const* p = m.ConstGetNodeData().Coords(n);
  return gsl_Point(p[0], p[1], p[2]);
}

// A conforming mesh of the face: elements of one orientation, every inner
// element edge shared by two, the boundary's element edges the discrete
// coedges' ones, nodes on the face, one discrete face and the face's own
// coedges and vertices.
void ExpectMeshOfFace(msh_Mesh const& m, gml_FaceGI const* face, int boundaryElements) {
  ASSERT_TRUE(m.Dfl() && m.Dcel() && m.Dvl());
  ASSERT_EQ(m.Dfl()->NumDEntities(), 1);
  EXPECT_EQ(m.Dfl()->Get(0).GFace(), face);
  EXPECT_EQ(int(m.Dfl()->Get(0).Elements().size()), m.NumElements());
  std::set<int> onBoundary;
  int dcElements = 0;
  for (int i = 0; i < m.Dcel()->NumDEntities(); ++i) {
    msh_DCoedge const& dc = m.Dcel()->Get(i);
    EXPECT_EQ(dc.GCoedge()->Face(), face);
    EXPECT_EQ(dc.Nodes().size(), dc.Elements().size() + 1);
    dcElements += int(dc.Elements().size());
    onBoundary.insert(dc.Nodes().begin(), dc.Nodes().end());
    EXPECT_LT(dc.GCoedge()->StartVertex()->Point().Distance(NodePoint(m, dc.Nodes().front())), 1e-9);
  }
  EXPECT_EQ(m.Dcel()->NumDEntities(), int(face->Coedges().size()));
  EXPECT_EQ(m.Dvl()->NumDEntities(), int(face->Vertices().size()));
  EXPECT_EQ(dcElements, boundaryElements);
  int once = 0;
  for (auto const& [edge, count] : ElementEdges(m)) {
    EXPECT_LE(count, 2);
    if (count == 1) {
      ++once;
      EXPECT_TRUE(onBoundary.count(edge.first) && onBoundary.count(edge.second));
    }
  }
  EXPECT_EQ(once, boundaryElements);
  double const first = tst_SignedAreaXY(m, 0);
  for (int e = 0; e < m.NumElements(); ++e) EXPECT_GT(tst_SignedAreaXY(m, e) * first, 0.0) << "element " << e;
  for (int n = 0; n < m.NumNodes(); ++n) {
    gsl_Point p = NodePoint(m, n);
    EXPECT_LT(face->DistanceTo(p), 1e-7) << "node " << n;
  }
}
}  // namespace

// Faces of three to five sides meshed as one patch per corner: patch i
// holds div[i - 1] x div[i] quadrilaterals, and the merged mesh conforms.
TEST(MRMidPtSub2D, PolygonsMeshAsOnePatchPerCorner) {
  struct Case {
    char const* name;
    Polygon polygon;
    std::vector<int> div;
  };
  Case const cases[] = {
      {"triangle", {{0, 0}, {4, 0}, {1, 3}}, {2, 2, 2}},
      {"uneven triangle", {{0, 0}, {6, 0}, {2, 4}}, {1, 2, 3}},
      {"square", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {2, 2, 2, 2}},
      {"oblong", {{0, 0}, {6, 0}, {6, 2}, {0, 2}}, {1, 3, 1, 3}},
      {"pentagon", {{0, 0}, {4, 0}, {5, 3}, {2, 5}, {-1, 3}}, {2, 2, 2, 2, 2}},
      {"uneven pentagon", {{0, 0}, {4, 0}, {5, 3}, {2, 5}, {-1, 3}}, {1, 2, 3, 1, 2}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    auto model = tst_PolygonFace(c.polygon);
    gml_FaceGI const* face = model->GetFace(1);
    mms_MRMidPtSub2D r(face, true);
    ASSERT_TRUE(r.IsValid());
    EXPECT_EQ(r.DynTypeId(), (804u << 16) | 3u);
    EXPECT_EQ(r.RegionType(), mms_MRT_MidPtSub2D);
    EXPECT_TRUE(r.SmoothingEnabled());
    EXPECT_EQ(mms_GetMeshRegion(face), &r);
    std::size_t const n = c.div.size();
    ASSERT_EQ(r.GetSides().size(), n);
    ASSERT_EQ(r.Corners().size(), n);
    SeedSides(r, c.div);
    std::unique_ptr<msh_Mesh> mesh(r.GenerateMesh());
    ASSERT_TRUE(mesh);
    int elements = 0, boundary = 0;
    for (std::size_t i = 0; i < n; ++i) {
      elements += c.div[(i + n - 1) % n] * c.div[i];
      boundary += c.div[(i + n - 1) % n] + c.div[(i + 1) % n];
    }
    EXPECT_EQ(mesh->NumElements(), elements);
    ExpectMeshOfFace(*mesh, face, boundary);
    EXPECT_EQ(r.MidpointRecords().size(), n);
    for (cax_CoedgeMpTable const& rec : r.MidpointRecords()) EXPECT_EQ(rec.ownDivNo, 0.0);
  }
}

// A flat triangle whose obtuse vertex turns too little to be a corner: its
// sides are not found from the angles, so its three vertices are the
// corners.
TEST(MRMidPtSub2D, FlatTriangleTakesItsThreeVerticesAsCorners) {
  auto model = tst_PolygonFace({{0, 0}, {10, 0}, {5, 0.5}});
  gml_FaceGI const* face = model->GetFace(1);
  EXPECT_LT(mut_GetFaceSides(face, 30.0, 36.0).size(), 3u);
  mms_MRMidPtSub2D r(face, true);
  ASSERT_TRUE(r.IsValid());
  ASSERT_EQ(r.Corners().size(), 3u);
  std::set<gml_VertexGI const*> corners(r.Corners().begin(), r.Corners().end());
  for (gml_VertexGI const* v : face->Vertices()) EXPECT_TRUE(corners.count(v));
  SeedSides(r, {2, 2, 2});
  std::unique_ptr<msh_Mesh> mesh(r.GenerateMesh());
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->NumElements(), 12);
  ExpectMeshOfFace(*mesh, face, 12);
}

// The map-region property decides the corners: three to five are taken,
// two or six make the region invalid. Three corners on a square leave a
// side of two coedges, whose cut falls on the end of the first.
TEST(MRMidPtSub2D, MapRegionCorners) {
  auto hexagon = tst_PolygonFace({{0, 0}, {2, 0}, {3, 1.5}, {2, 3}, {0, 3}, {-1, 1.5}});
  gml_FaceGI* face = hexagon->GetFace(1);
  std::vector<gml_VertexGI*> const v = face->Vertices();
  gml_SetMapRgnCorners(face, {v[0], v[3]});
  EXPECT_FALSE(mms_MRMidPtSub2D(face, true).IsValid());
  gml_SetMapRgnCorners(face, {v.begin(), v.end()});
  EXPECT_FALSE(mms_MRMidPtSub2D(face, true).IsValid());
  gml_SetMapRgnCorners(face, {v[0], v[2], v[4]});
  mms_MRMidPtSub2D three(face, true);
  ASSERT_TRUE(three.IsValid());
  EXPECT_EQ(three.GetSides().size(), 3u);

  auto square = tst_PolygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  gml_FaceGI* sq = square->GetFace(1);
  gml_VertexGI const* corner[4];
  for (gml_VertexGI const* x : sq->Vertices()) corner[int(x->Point().x() > 2) + 2 * int(x->Point().y() > 2)] = x;
  gml_VertexGI const *A = corner[0], *B = corner[1], *C = corner[3], *D = corner[2];
  gml_SetMapRgnCorners(sq, {A, B, C});
  mms_MRMidPtSub2D r(sq, true);
  ASSERT_TRUE(r.IsValid());
  ASSERT_EQ(r.GetSides().size(), 3u);
  gml_CoedgeGI const* toD = nullptr;
  for (gml_CoedgeList const& side : r.GetSides())
    for (gml_CoedgeGI* c : side.Coedges()) {
      dns_SetRadialDensity(c, 2);
      dns_SetDensity(c->Edge())->SetNumElements(side.Length() == 1 ? 4 : 2);
      if (c->EndVertex() == D) toD = c;
    }
  ASSERT_TRUE(toD);
  // Counted from the other end the cut still lands on D.
  dns_GetDensity(toD)->SetFirstElemVertex(D);
  std::unique_ptr<msh_Mesh> mesh(r.GenerateMesh());
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->NumElements(), 12);
  ExpectMeshOfFace(*mesh, sq, 12);
  int onD = 0;
  for (cax_CoedgeMpTable const& rec : r.MidpointRecords())
    if (rec.coedge == toD) {
      ++onD;
      gml_Range const range = toD->Edge()->ParamRange();
      EXPECT_DOUBLE_EQ(rec.parameter, toD->Sense() ? range.high : range.low);
      EXPECT_DOUBLE_EQ(rec.fraction, 0.5);
    }
  EXPECT_EQ(onD, 1);
}

// Given corners are taken as they are; fewer than three make no region.
TEST(MRMidPtSub2D, GivenCorners) {
  auto model = tst_PolygonFace({{0, 0}, {4, 0}, {5, 3}, {2, 5}, {-1, 3}});
  gml_FaceGI const* face = model->GetFace(1);
  std::vector<gml_VertexGI*> const v = face->Vertices();
  mms_MRMidPtSub2D four(face, {v[0], v[1], v[2], v[3]}, true);
  ASSERT_TRUE(four.IsValid());
  ASSERT_EQ(four.GetSides().size(), 4u);
  int lengths = 0;
  for (gml_CoedgeList const& s : four.GetSides()) lengths += s.Length() * s.Length();
  EXPECT_EQ(lengths, 3 + 4);
  EXPECT_FALSE(mms_MRMidPtSub2D(face, {v[0], v[2]}, true).IsValid());
}

// Faults of a run, each with the region's own text; nothing is returned.
TEST(MRMidPtSub2D, FaultsOfARun) {
  struct Case {
    char const* name;
    std::function<void(mms_MRMidPtSub2D const&)> spoil;
    char const* text;
  };
  Case const cases[] = {
      {"side of one element",
       [](mms_MRMidPtSub2D const& r) { dns_GetDensity(r.GetSides()[1].GetCoedge(0))->SetNumElements(1); },
       "mms_MRMidPtSub2D:Error*** Edge with 1 elem doesn't have a mid node"},
      {"no division number before a side",
       [](mms_MRMidPtSub2D const& r) {
         gml_CoedgeGI* c = r.GetSides()[0].GetCoedge(0);
         c->RemoveAttrib(dns_GetRadialDensity(c));
       },
       "mms_MRMidPtSub2D:Data corruption detected"},
      // The cut would lie beyond the side: the face is not cut without it.
      {"cut beyond its side", [](mms_MRMidPtSub2D const& r) { dns_SetRadialDensity(r.GetSides()[0].GetCoedge(0), 7); },
       "mms_MRMidPtSub2D:Mid Point subdivision failed"},
      // Counts that do not close around a patch.
      {"patch that does not close",
       [](mms_MRMidPtSub2D const& r) { dns_GetDensity(r.GetSides()[1].GetCoedge(0))->SetNumElements(5); },
       "mms_MRMidPtSub2D:Mid Point subdivision failed"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    auto model = tst_PolygonFace({{0, 0}, {4, 0}, {1, 3}});
    mms_MRMidPtSub2D r(model->GetFace(1), true);
    ASSERT_TRUE(r.IsValid());
    SeedSides(r, {2, 2, 2});
    c.spoil(r);
    EXPECT_EQ(mms_ThrownText([&] { r.GenerateMesh(); }), c.text);
  }
}

// On a face of triangle topology the merged quadrilaterals are split in
// two.
TEST(MRMidPtSub2D, TriangleTopologySplitsTheQuads) {
  auto model = tst_PolygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  gml_FaceGI const* face = model->GetFace(1);
  gml_SetMeshControlData(face, cax_MeshControls(2, 1, 1, 0, 0));
  ASSERT_EQ(mms_GetMeshTopology(face), 2);
  mms_MRMidPtSub2D r(face, true);
  ASSERT_TRUE(r.IsValid());
  SeedSides(r, {2, 2, 2, 2});
  std::unique_ptr<msh_Mesh> mesh(r.GenerateMesh());
  ASSERT_TRUE(mesh);
  ASSERT_EQ(mesh->NumElements(), 32);
  bme_ElementData const& ed = mesh->ConstGetElementData();
  for (int e = 0; e < ed.NumElements(); ++e) EXPECT_EQ(ed.GetClass(e)->NumNodesPerElement(), 3);
  ExpectMeshOfFace(*mesh, face, 16);
}

// With flag 804 at 2 each meshing writes the subdivided face, numbered
// from 1, as text the kernel reads back.
TEST(MRMidPtSub2D, DebugFlagWritesTheSubdividedFace) {
  tst_TempDir dir;
  std::string const first = dir.File("QuadRegions1.sat"), second = dir.File("QuadRegions2.sat");
  std::optional<mms_WorkDir> inside;
  inside.emplace(first.substr(0, first.rfind('/')));
  ASSERT_TRUE(inside->OK());
  auto model = tst_PolygonFace({{0, 0}, {4, 0}, {5, 3}, {2, 5}, {-1, 3}});
  mms_MRMidPtSub2D r(model->GetFace(1), true);
  SeedSides(r, {2, 2, 2, 2, 2});
  typ_DebugFlags::SetDebugFlags(804, 2);
  r.GenerateMesh();
  r.GenerateMesh();
  typ_DebugFlags::SetDebugFlags(804, 0);
  inside.reset();
  for (std::string const& path : {first, second}) {
    TopoDS_Shape shape;
    BRep_Builder builder;
    ASSERT_TRUE(BRepTools::Read(shape, path.c_str(), builder)) << path;
    int faces = 0;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) ++faces;
    EXPECT_EQ(faces, 5);
  }
}

// A copy goes onto a face without such a region on its side, once; any
// other component is refused.
TEST(MRMidPtSub2D, CopyToComponent) {
  auto model = tst_Model(tst_Box);
  mms_MRMidPtSub2D r(model->GetFace(1), true);
  ASSERT_TRUE(r.IsValid());
  r.CopyToComponent(model->GetFace(2));
  auto* copy = dynamic_cast<mms_MRMidPtSub2D*>(mms_GetMeshRegion(model->GetFace(2), mms_MRT_MidPtSub2D, true));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Face(), model->GetFace(2));
  r.CopyToComponent(model->GetFace(2));
  EXPECT_EQ(mms_GetMeshRegion(model->GetFace(2), mms_MRT_MidPtSub2D, true), copy);
  EXPECT_EQ(mms_ThrownText([&] { r.CopyToComponent(model->GetCell(1)); }),
            "mms_MRMidPtSub2D:Data inconsistency detected");
}
