// The source of a solid sweep on a two-cell block: the split of the source
// faces in the auxiliary model (a cut copy of the cell stands for it), the
// face regions made for the faces and pieces, and the source mesh: derived
// faces cut from the meshed neighbour, pieces merged onto their face,
// several faces merged, every element facing the sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cax_MeshControls.h"
#include "dns_Density.h"
#include "gml_SweepPathProp.h"
#include "mms_MRAutoTri.h"
#include "mms_MRMidPtSub2D.h"
#include "mms_MRTopRect.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_SweepFixtures.h"
#include "mms_SweepNeighbours.h"
#include "mms_SweepProbe.h"
#include "mms_TestRegion.h"
#include "mms_ThrownText.h"
#include "tst_Geometry.h"
#include "uti_InterruptedException.h"

namespace {

constexpr char const* kNoSourceMesh = "mms_MRBasicSweep2D:Error: failed to generate source mesh for sweeping";

void SeedAll(gml_CellGI const* cell, int n) {
  for (gml_FaceGI const* f : cell->Faces())
    for (gml_EdgeGI* e : f->Edges()) dns_SetDensity(e)->SetNumElements(n);
}

// Every element's normal (of its first three nodes) against the direction.
int ElementsFacing(msh_Mesh const& mesh, gsl_Vector const& d, bool along) {
  int count = 0;
  for (int e = 0; e < mesh.NumElements(); ++e) {
    int const* c = mesh.ConstGetElementData().Connectivity(e);
    double const* a = mesh.ConstGetNodeData().Coords(c[0]);
    double const* b = mesh.ConstGetNodeData().Coords(c[1]);
    double const* x = mesh.ConstGetNodeData().Coords(c[2]);
    gsl_Vector n = gsl_Vector(b[0] - a[0], b[1] - a[1], b[2] - a[2]).Cross(gsl_Vector(x[0] - a[0], x[1] - a[1], x[2] - a[2]));
    count += (n.Dot(d) > 0.0) == along ? 1 : 0;
  }
  return count;
}

// A sweep of the block's swept cell from x = 0 to the shared face, by the
// medial axis, its source split into pieces seeded across as given; the
// source's own edges across carry the pieces' total, as a seed solution
// gives them.
struct SplitSource {
  mms_TwoCells cells = mms_MakeTwoCells();
  mms_AuxCopy aux;
  std::unique_ptr<mms_SweepProbe> probe;
  explicit SplitSource(std::vector<int> const& across, int along = 4) {
    SeedAll(cells.swept, along);
    int total = 0;
    for (int n : across) total += n;
    for (gml_EdgeGI* e : cells.sweptEnd->Edges())
      if (std::fabs(e->StartVertex()->Point().Y() - e->EndVertex()->Point().Y()) > 1e-9)
        dns_SetDensity(e)->SetNumElements(total);
    aux = mms_SplitSweptEnd(cells, across, along);
    probe = std::make_unique<mms_SweepProbe>(cells.swept);
    probe->Classify(cells.sweptEnd, cells.shared);
    probe->splits[cells.sweptEnd] = aux.pieces;
  }
};

}  // namespace

// Pieces per source face: a derived face counts 0 and gives none; the
// others give their pieces in order.
TEST(mms_MRBasicSweep2D, ComputeAuxFaces) {
  SplitSource s({1, 1, 1});
  auto hex = mms_NeighbourMesh(s.cells.neighbour, s.cells.shared, s.cells.neighbourEnd, mms_NE_Hex, 2);
  mms_GiveNeighbourMesh(s.cells, hex.get());
  auto sources = std::make_unique<msh_PolyFace>(s.cells.shared);
  sources->Append(s.cells.sweptEnd);
  s.probe->SetGroups(std::move(sources), std::make_unique<msh_PolyFace>(), std::make_unique<msh_PolyFace>());
  s.probe->ComputeAuxFaces(true);
  EXPECT_EQ(s.probe->AuxFacesPerSource(), (std::vector<int>{0, 3}));
  EXPECT_EQ(s.probe->AuxFaces(), s.aux.pieces);
  EXPECT_TRUE(s.probe->Outcome().IsSuccess());
  EXPECT_EQ(s.probe->GetNumSubFacesOfSource(s.cells.sweptEnd), 3);
  s.probe->SetTechniqueForTest(mms_ST_Triangles);
  EXPECT_EQ(s.probe->GetNumSubFacesOfSource(s.cells.sweptEnd), 0);
}

// A split that fails clears success and sets the auto-partition flag, and
// throws nothing; an interruption inside the auxiliary model passes on.
TEST(mms_MRBasicSweep2D, FailedSplitMarksTheOutcome) {
  SplitSource s({1, 1});
  s.probe->splits.clear();
  EXPECT_NO_THROW(s.probe->ComputeAuxFaces(true));
  EXPECT_FALSE(s.probe->Outcome().IsSuccess());
  EXPECT_TRUE(s.probe->Outcome().Get(mms_RegionMeshOutcome::AutoPartitionFailed));
  EXPECT_TRUE(s.probe->AuxFaces().empty());
  s.probe->onSplit = [] { throw uti_InterruptedException(2); };
  EXPECT_THROW(s.probe->ComputeAuxFaces(true), uti_InterruptedException);
}

// Rectangle and midpoint regions left on either side of a piece go; a free
// triangle region stays. Nothing happens without pieces.
TEST(mms_MRBasicSweep2D, ClearAuxFaceRegions) {
  SplitSource s({1, 1});
  gml_FaceGI const* a = s.aux.pieces[0];
  gml_FaceGI const* b = s.aux.pieces[1];
  std::vector<gml_VertexGI*> v = a->Vertices();
  att_MakeOnChain<mms_MRTopRect>(a, v[0], v[1], v[2], v[3], true);
  att_MakeOnChain<mms_MRMidPtSub2D>(a, false);
  att_MakeOnChain<mms_MRAutoTri>(b, true);
  s.probe->ClearAuxFaceRegions();  // no pieces yet
  EXPECT_NE(mms_GetMeshRegionByType(a, mms_MRT_TopRect), nullptr);
  s.probe->ComputeAuxFaces(true);
  EXPECT_EQ(mms_GetMeshRegionByType(a, mms_MRT_TopRect), nullptr);
  EXPECT_EQ(mms_GetMeshRegionByType(a, mms_MRT_MidPtSub2D), nullptr);
  EXPECT_NE(mms_GetMeshRegionByType(b, mms_MRT_AutoTri), nullptr);
  // Once cleared, a second computation leaves new regions alone.
  att_MakeOnChain<mms_MRTopRect>(b, b->Vertices()[0], b->Vertices()[1], b->Vertices()[2], b->Vertices()[3], true);
  s.probe->ComputeAuxFaces(true);
  EXPECT_NE(mms_GetMeshRegionByType(b, mms_MRT_TopRect), nullptr);
}

// The child maps: one a distinct edge of the source, with the pieces'
// coedges on it; only for the medial axis.
TEST(mms_MRBasicSweep2D, EdgeChildMaps) {
  SplitSource s({1, 1, 1});
  s.probe->ComputeAuxFaces(true);
  s.probe->BuildEdgeChildMaps();
  auto const* maps = s.probe->GetTopEdgeChildMap();
  ASSERT_NE(maps, nullptr);
  ASSERT_EQ(maps->size(), 4u);
  std::vector<std::size_t> children;
  for (auto const& m : *maps) children.push_back(std::size_t(m->Coedges()->Length()));
  std::multiset<std::size_t> counts(children.begin(), children.end());
  EXPECT_EQ(counts, (std::multiset<std::size_t>{1, 1, 3, 3}));
  s.probe->SetTechniqueForTest(mms_ST_AdvancingFront);
  EXPECT_EQ(s.probe->GetTopEdgeChildMap(), nullptr);
}

// Face regions by technique: triangles never look at system-mappability,
// a mappable face gets a rectangle from its corners otherwise; a medial-
// axis face of fewer than three corners and a piece of no copied cell
// throw their texts.
TEST(mms_MRBasicSweep2D, MakeSourceFaceRegion) {
  mms_TwoCells cells = mms_MakeTwoCells();
  SeedAll(cells.swept, 2);
  mms_SweepProbe probe(cells.swept);
  probe.Classify(cells.sweptEnd, cells.shared);
  auto* attr = att_MakeOnChain<mms_MeshabilityAttribs>(cells.sweptEnd);
  attr->SetSystemMappable(true);
  probe.SetTechniqueForTest(mms_ST_Triangles);
  mms_MeshRegion* tri = probe.MakeSourceFaceRegion(cells.sweptEnd, false);
  ASSERT_NE(tri, nullptr);
  EXPECT_EQ(tri->RegionType(), mms_MRT_AutoTri);
  EXPECT_EQ(probe.MakeSourceFaceRegion(cells.sweptEnd, false), tri);  // reused
  probe.SetTechniqueForTest(mms_ST_AdvancingFront);
  mms_MeshRegion* rect = probe.MakeSourceFaceRegion(cells.sweptEnd, false);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->RegionType(), mms_MRT_TopRect);
  EXPECT_EQ(probe.MakeSourceFaceRegion(cells.sweptEnd, false), rect);  // reused
  attr->SetSystemMappable(false);
  mms_MeshRegion* morph = probe.MakeSourceFaceRegion(cells.sweptEnd, false);
  ASSERT_NE(morph, nullptr);
  EXPECT_EQ(morph->RegionType(), mms_MRT_QuadMorph);
  probe.SetTechniqueForTest(mms_ST_MedialAxis);
  mms_MeshRegion* medial = probe.MakeSourceFaceRegion(cells.sweptEnd, false);
  ASSERT_NE(medial, nullptr);
  EXPECT_EQ(medial->RegionType(), mms_MRT_TopRect);
  EXPECT_TRUE(medial->SmoothingEnabled());

  mms_SweepSolid cylinder = mms_ExtrudedCylinder();
  mms_SweepProbe round(cylinder.cell);
  gml_FaceGI const* disk = cylinder.FaceNear(0, 0, 0);
  round.Classify(disk, cylinder.FaceNear(0, 0, 2));
  round.SetTechniqueForTest(mms_ST_MedialAxis);
  EXPECT_EQ(mms_ThrownText([&] { round.MakeSourceFaceRegion(disk, false); }),
            "mms_MRBasicSweep2D:Error: failed to mesh face");
  EXPECT_EQ(mms_ThrownText([&] { probe.MakeSourceFaceRegion(disk, true); }),
            "mms_MRBasicSweep2D:Error: Data corruption detected");
  std::vector<gml_VertexGI*> v = disk->Vertices();
  gml_VertexGI const* corners[4] = {v[0], v[0], v[0], v[0]};
  EXPECT_EQ(mms_ThrownText([&] { probe.MakeRectRegion(disk, corners, true); }),
            "mms_MRBasicSweep2D:Error: Data corruption detected");
  EXPECT_EQ(probe.MakeRectRegion(cells.sweptEnd, corners, false), nullptr);  // coincident corners
}

// A source split into one piece: the piece's mesh, made the face's (its
// discrete coedges those of the face), neither merged nor smoothed.
TEST(mms_MRBasicSweep2D, SourceOfOnePiece) {
  SplitSource s({3});
  s.probe->SetSmoothing(true);
  s.probe->ComputeAuxFaces(true);
  std::unique_ptr<msh_Mesh2D> m = s.probe->MeshSourceFaces();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->NumElements(), 12);
  EXPECT_EQ(m->NumNodes(), 20);
  ASSERT_NE(m->Dfl(), nullptr);
  ASSERT_EQ(m->Dfl()->NumDEntities(), 1);
  EXPECT_EQ(m->Dfl()->Get(0).GFace(), s.cells.sweptEnd);
  ASSERT_NE(m->Dcel(), nullptr);
  EXPECT_EQ(m->Dcel()->NumDEntities(), 4);
  for (int i = 0; i < m->Dcel()->NumDEntities(); ++i)
    EXPECT_EQ(m->Dcel()->Get(i).GCoedge()->Face(), s.cells.sweptEnd);
}

// Three pieces are merged into one mesh of the face, their shared nodes
// once, the face's edges each one discrete coedge of all their nodes, and
// smoothed only when smoothing is on.
TEST(mms_MRBasicSweep2D, SourceOfThreePieces) {
  std::vector<double> positions[2];
  for (bool smoothing : {false, true}) {
    SplitSource s({1, 3, 1});
    s.probe->SetSmoothing(smoothing);
    s.probe->ComputeAuxFaces(true);
    std::unique_ptr<msh_Mesh2D> m = s.probe->MeshSourceFaces();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->NumElements(), 5 * 4);
    EXPECT_EQ(m->NumNodes(), 6 * 5);
    ASSERT_EQ(m->Dfl()->NumDEntities(), 1);
    EXPECT_EQ(m->Dfl()->Get(0).GFace(), s.cells.sweptEnd);
    ASSERT_EQ(m->Dcel()->NumDEntities(), 4);
    std::multiset<std::size_t> lengths;
    for (int i = 0; i < m->Dcel()->NumDEntities(); ++i) lengths.insert(m->Dcel()->Get(i).Nodes().size());
    EXPECT_EQ(lengths, (std::multiset<std::size_t>{5, 5, 6, 6}));
    for (int k = 0; k < m->NumNodes(); ++k) {
      EXPECT_NEAR(m->ConstGetNodeData().Coords(k)[0], 0.0, 1e-9);
      positions[smoothing ? 1 : 0].push_back(m->ConstGetNodeData().Coords(k)[1]);
    }
  }
  EXPECT_NE(positions[0], positions[1]);
}

// Pieces whose counts leave the face's own seeds (three across where the
// face's edges carry four) would not meet the faces beyond those edges:
// the face is meshed whole on its seeds, four elements on each edge.
TEST(mms_MRBasicSweep2D, PiecesOffTheFaceSeedsHaveTheFaceMeshedWhole) {
  SplitSource s({1, 1, 1});
  for (gml_EdgeGI* e : s.cells.sweptEnd->Edges()) dns_SetDensity(e)->SetNumElements(4);
  s.probe->ComputeAuxFaces(true);
  std::unique_ptr<msh_Mesh2D> m = s.probe->MeshSourceFaces();
  ASSERT_NE(m, nullptr);
  for (int e = 0; e < m->NumElements(); ++e) EXPECT_EQ(m->ConstGetElementData().Topology(e).NumCorners(), 4);
  ASSERT_NE(m->Dcel(), nullptr);
  ASSERT_EQ(m->Dcel()->NumDEntities(), 4);
  for (int i = 0; i < m->Dcel()->NumDEntities(); ++i) EXPECT_EQ(m->Dcel()->Get(i).Nodes().size(), 5u);
}

// A piece whose region makes no mesh (as a map whose opposite sides carry
// counts it cannot join) does not fail the source: the face is meshed whole
// by the advancing front on its own edges' seeds, in quadrilaterals; the
// pieces' meshes made before are not kept (the sanitizer build checks the
// leak).
TEST(mms_MRBasicSweep2D, PieceWithoutAMeshHasTheFaceMeshedWhole) {
  for (int bad = 0; bad < 3; ++bad) {
    SCOPED_TRACE(bad);
    SplitSource s({1, 1, 1});
    s.probe->ComputeAuxFaces(true);
    gml_FaceGI const* piece = s.aux.pieces[std::size_t(bad)];
    // The face's chain owns the region, which makes no mesh.
    s.probe->regionFor = [piece](gml_FaceGI const* f, bool) -> mms_MeshRegion* {
      return f == piece ? new mms_TestRegion(f, true, true, true) : nullptr;
    };
    std::unique_ptr<msh_Mesh2D> m = s.probe->MeshSourceFaces();
    ASSERT_NE(m, nullptr);
    EXPECT_GT(m->NumElements(), 0);
    for (int e = 0; e < m->NumElements(); ++e) EXPECT_EQ(m->ConstGetElementData().Topology(e).NumCorners(), 4);
    ASSERT_NE(m->Dfl(), nullptr);
    ASSERT_EQ(m->Dfl()->NumDEntities(), 1);
    EXPECT_EQ(m->Dfl()->Get(0).GFace(), s.cells.sweptEnd);
    EXPECT_EQ(int(m->Dfl()->Get(0).Elements().size()), m->NumElements());
  }
}

// Two source faces meshed by their own regions are merged with 1e-6: the
// nodes of their shared edge appear once. One face is its region's mesh.
TEST(mms_MRBasicSweep2D, SourceOfTwoFaces) {
  mms_TwoCells cells = mms_MakeTwoCells();
  SeedAll(cells.swept, 4);
  gml_FaceGI* bottom = tst_FaceNear(*cells.model, gsl_Point(0.5, 0.5, 0));
  mms_SweepProbe probe(cells.swept);
  probe.SetTechniqueForTest(mms_ST_AdvancingFront);
  auto sources = std::make_unique<msh_PolyFace>(cells.sweptEnd);
  sources->Append(bottom);
  probe.SetGroups(std::move(sources), std::make_unique<msh_PolyFace>(cells.shared), std::make_unique<msh_PolyFace>());
  for (gml_FaceGI* f : {cells.sweptEnd, bottom}) (att_MakeOnChain<mms_MeshabilityAttribs>(f))->SetSystemMappable(true);
  std::unique_ptr<msh_Mesh2D> both = probe.MeshSourceFacesDirectly();
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(both->NumElements(), 32);
  EXPECT_EQ(both->NumNodes(), 25 + 25 - 5);
  mms_SweepProbe single(cells.swept);
  single.SetTechniqueForTest(mms_ST_AdvancingFront);
  single.Classify(cells.sweptEnd, cells.shared);
  std::unique_ptr<msh_Mesh2D> one = single.MeshSourceFaces();
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->NumElements(), 16);
  EXPECT_EQ(one->NumNodes(), 25);
}

// The source mesh faces the sweep: along +x from the block's end at x = 0,
// along -x from the shared face, whose mesh is cut from the meshed
// hexahedra beside it. Without a sweep path nothing is turned.
TEST(mms_MRBasicSweep2D, SourceFacesTheSweep) {
  for (int technique : {0, 1, 2}) {
    mms_TwoCells cells = mms_MakeTwoCells();
    SeedAll(cells.swept, 3);
    mms_SweepProbe probe(cells.swept);
    probe.SetTechniqueForTest(technique);
    probe.Classify(cells.sweptEnd, cells.shared);
    if (technique == 0) {
      mms_AuxCopy aux = mms_SplitSweptEnd(cells, {1, 2}, 3);
      probe.splits[cells.sweptEnd] = aux.pieces;
      probe.ComputeAuxFaces(true);
      std::unique_ptr<msh_Mesh2D> m = probe.MeshSourceFaces();
      EXPECT_EQ(ElementsFacing(*m, gsl_Vector(1, 0, 0), true), m->NumElements());
      continue;
    }
    std::unique_ptr<msh_Mesh2D> m = probe.MeshSourceFaces();
    ASSERT_NE(m, nullptr) << technique;
    EXPECT_EQ(ElementsFacing(*m, gsl_Vector(1, 0, 0), true), m->NumElements()) << technique;
    // The face regions mesh along the face's normal, out of the cell;
    // without a sweep path that stays.
    probe.SetHasSweepPath(false);
    std::unique_ptr<msh_Mesh2D> unturned = probe.MeshSourceFaces();
    EXPECT_EQ(ElementsFacing(*unturned, gsl_Vector(-1, 0, 0), true), unturned->NumElements()) << technique;
  }
  mms_TwoCells cells = mms_MakeTwoCells();
  auto hex = mms_NeighbourMesh(cells.neighbour, cells.shared, cells.neighbourEnd, mms_NE_Hex, 2);
  mms_GiveNeighbourMesh(cells, hex.get());
  mms_SweepProbe probe(cells.swept);
  probe.Classify(cells.shared, cells.sweptEnd);
  for (int technique : {0, 1, 2}) {
    probe.SetTechniqueForTest(technique);
    std::unique_ptr<msh_Mesh2D> m = probe.MeshSourceFaces();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->NumElements(), 4);
    EXPECT_EQ(ElementsFacing(*m, gsl_Vector(-1, 0, 0), true), 4) << technique;
  }
}

// A derived face that the neighbour gives no mesh of fails the source.
TEST(mms_MRBasicSweep2D, DerivedFaceWithoutAMesh) {
  mms_TwoCells cells = mms_MakeTwoCells();
  auto hex = mms_NeighbourMesh(cells.neighbour, cells.shared, cells.neighbourEnd, mms_NE_Hex, 2);
  hex->Dfl()->Get(0).Elements().clear();
  mms_GiveNeighbourMesh(cells, hex.get());
  mms_SweepProbe probe(cells.swept);
  probe.Classify(cells.shared, cells.sweptEnd);
  for (int technique : {0, 1, 2}) {
    probe.SetTechniqueForTest(technique);
    EXPECT_EQ(mms_ThrownText([&] { probe.MeshSourceFaces(); }), kNoSourceMesh) << technique;
  }
}

// Element by element, or the whole mesh judged by its first element.
TEST(mms_MRBasicSweep2D, OrientSourceMesh) {
  auto make = [] {
    auto nodes = std::make_unique<msh_NodeData>();
    for (double x : {0.0, 1.0, 2.0})
      for (double y : {0.0, 1.0}) nodes->Append(x, y, 0, 0);
    // Node (x, y) is 2 * (x index) + y index: one quad up, one down.
    auto elements = std::make_unique<bme_ElementData>();
    elements->AddClass(bme_ElementClass::ConstructObject(2, "M3D4", std::vector<int>{0, 2, 3, 1, 2, 3, 5, 4}));
    return std::make_unique<msh_Mesh2D>(0, std::move(nodes), std::move(elements));
  };
  gsl_Vector up(0, 0, 1);
  auto each = make();
  mms_MRBasicSweep2D::OrientSourceMesh(each.get(), up, true);
  EXPECT_EQ(ElementsFacing(*each, up, true), 2);
  auto whole = make();
  mms_MRBasicSweep2D::OrientSourceMesh(whole.get(), up, false);
  EXPECT_EQ(ElementsFacing(*whole, up, true), 1);  // the first faced up: nothing turned
  auto down = make();
  mms_MRBasicSweep2D::OrientSourceMesh(down.get(), -up, false);
  EXPECT_EQ(ElementsFacing(*down, -up, true), 1);  // both turned
  EXPECT_EQ(ElementsFacing(*down, up, true), 1);
}

// With the cell's sweep-path property and sweep controls, the direction
// follows the property's sense.
TEST(mms_MRBasicSweep2D, SweepDirectionFollowsThePathProperty) {
  mms_TwoCells cells = mms_MakeTwoCells();
  mms_SweepProbe probe(cells.swept);
  probe.Classify(cells.sweptEnd, cells.shared);
  gsl_Vector d;
  ASSERT_TRUE(probe.GetSweepDirection(d));
  EXPECT_GT(d.x(), 0.99);
  EXPECT_FALSE(probe.HasSweepPathControl());
  gml_CoedgeGI const* path = probe.PathChain(0)->GetCoedge(0);
  gml_SetSweepPathProp(cells.swept, path, false);
  EXPECT_FALSE(probe.HasSweepPathControl());
  cax_MeshControls controls = gml_GetMeshControlData(cells.swept);
  controls.SetTechnique(3);
  gml_SetMeshControlData(cells.swept, controls);
  ASSERT_TRUE(probe.HasSweepPathControl());
  ASSERT_TRUE(probe.GetSweepDirection(d));
  EXPECT_LT(d.x(), -0.99);
  gml_SetSweepPathProp(cells.swept, path, true);
  ASSERT_TRUE(probe.GetSweepDirection(d));
  EXPECT_GT(d.x(), 0.99);
  probe.SetHasSweepPath(false);
  EXPECT_FALSE(probe.GetSweepDirection(d));
}

namespace {
// The unit cube whose bottom and top are each split at x = 1/3 and 2/3
// into three faces.
mms_SweepSolid CubeWithEndsInThree() {
  double const a = 1.0 / 3.0, b = 2.0 / 3.0;
  std::vector<std::vector<std::array<double, 3>>> faces;
  for (double z : {0.0, 1.0})
    for (auto [x0, x1] : {std::pair{0.0, a}, {a, b}, {b, 1.0}}) {
      std::vector<std::array<double, 3>> f{{x0, 0, z}, {x1, 0, z}, {x1, 1, z}, {x0, 1, z}};
      if (z == 0.0) std::reverse(f.begin(), f.end());
      faces.push_back(f);
    }
  faces.push_back({{0, 0, 0}, {a, 0, 0}, {b, 0, 0}, {1, 0, 0}, {1, 0, 1}, {b, 0, 1}, {a, 0, 1}, {0, 0, 1}});
  faces.push_back({{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}});
  faces.push_back({{1, 1, 0}, {b, 1, 0}, {a, 1, 0}, {0, 1, 0}, {0, 1, 1}, {a, 1, 1}, {b, 1, 1}, {1, 1, 1}});
  faces.push_back({{0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}});
  return mms_SewnSweepSolid(faces);
}
}  // namespace

// Prisms with one, two and three source faces (cubes whose ends are split
// in two and in three): with the path along a vertical edge, every element
// of the source mesh faces up the cell, for free quadrilaterals, for
// triangles and by the medial axis on the model's own auxiliary model.
TEST(mms_MRBasicSweep2D, PrismSourcesFaceTheSweep) {
  struct Row {
    char const* name;
    mms_SweepSolid (*make)();
    int sources;
  } const rows[] = {
      {"square prism", [] { return mms_SquarePrism(); }, 1},
      {"cube with split ends", [] { return mms_CubeWithSplitEnds(); }, 2},
      {"cube with ends in three", CubeWithEndsInThree, 3},
  };
  for (Row const& r : rows)
    for (int technique : {mms_ST_AdvancingFront, mms_ST_Triangles, mms_ST_MedialAxis}) {
      mms_SweepSolid solid = r.make();
      SeedAll(solid.cell, 4);
      mms_SweepProbe probe(solid.cell);
      probe.SetTechniqueForTest(technique);
      probe.realAuxModel = true;
      auto sources = std::make_unique<msh_PolyFace>(), targets = std::make_unique<msh_PolyFace>();
      gml_CoedgeGI const* vertical = nullptr;
      for (gml_FaceGI const* f : solid.cell->Faces()) {
        double z = f->Centroid().Z();
        if (f->IsPlanar() && std::fabs(z) < 1e-9) sources->Append(f);
        if (f->IsPlanar() && std::fabs(z - 1.0) < 1e-9) targets->Append(f);
        for (gml_CoedgeGI const* c : f->Coedges())
          if (!vertical && std::fabs(c->StartVertex()->Point().Z() - c->EndVertex()->Point().Z()) > 0.5) vertical = c;
      }
      ASSERT_EQ(sources->NumFaces(), r.sources) << r.name;
      for (gml_FaceGI const* f : sources->Faces())
        for (gml_VertexGI const* v : f->Vertices()) probe.sourceVertices.insert(v);
      probe.SetGroups(std::move(sources), std::move(targets), std::make_unique<msh_PolyFace>());
      std::vector<std::unique_ptr<msh_PolyCurve>> chains;
      chains.push_back(std::make_unique<msh_PolyCurve>(vertical));
      probe.SetPathChains(std::move(chains), {true});
      probe.SetHasSweepPath(true);
      if (technique == mms_ST_MedialAxis) {
        probe.ComputeAuxFaces(true);
        ASSERT_EQ(probe.AuxFaces().size(), std::size_t(r.sources)) << r.name << ": one piece a four-sided face";
        probe.SetSourceMeshability();
      }
      std::unique_ptr<msh_Mesh2D> m = probe.MeshSourceFaces();
      ASSERT_NE(m, nullptr) << r.name;
      EXPECT_GT(m->NumElements(), 0) << r.name;
      EXPECT_EQ(ElementsFacing(*m, gsl_Vector(0, 0, 1), true), m->NumElements()) << r.name << ", " << technique;
    }
}

// The model's own auxiliary model splits the L prism's end into pieces
// copied from it; the face then counts as processed.
TEST(mms_MRBasicSweep2D, RealAuxiliaryModelSplitsTheSource) {
  mms_SweepSolid l = mms_LPrism();
  SeedAll(l.cell, 4);
  gml_FaceGI const* bottom = l.FaceNear(1, 1, 0);
  mms_SweepProbe probe(l.cell);
  probe.realAuxModel = true;
  probe.Classify(bottom, l.FaceNear(1, 1, 2));
  mms_MeshRegion& region = probe;
  EXPECT_TRUE(region.NeedsAuxSubdivision());
  probe.ComputeAuxFaces(true);
  ASSERT_TRUE(probe.Outcome().IsSuccess());
  ASSERT_EQ(probe.AuxFacesPerSource().size(), 1u);
  EXPECT_GE(probe.AuxFacesPerSource()[0], 2);
  EXPECT_EQ(int(probe.AuxFaces().size()), probe.AuxFacesPerSource()[0]);
  for (gml_FaceGI const* piece : probe.AuxFaces()) EXPECT_EQ(piece->PtrOriginalGC(), bottom);
  EXPECT_FALSE(region.NeedsAuxSubdivision());
  EXPECT_EQ(probe.GetNumSubFacesOfSource(bottom), probe.AuxFacesPerSource()[0]);
}
