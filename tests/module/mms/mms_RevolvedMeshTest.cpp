// Layers of the revolved mesh: offsets of the layer copies, nodes turned to
// the path seeds (shared on the axis, the last layer of a full revolution
// being the first), hexahedra and wedges between the layers, degenerate
// elements refused before anything is made, and the renumbering of layer-
// wise element ids with axis contact.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "cax_MeshControls.h"
#include "mms_DiscreteBuilders.h"
#include "mms_MRRevolve2D.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_RevolveFixtures.h"
#include "mms_ThrownText.h"

namespace {

char const* const kHexFailed = "mms_MRRevolve2D:Error: failed to generate revolved hex mesh";
char const* const kDegenerate = "mms_MRRevolve2D:Error: a degenerate hex element was created";

// A revolved region whose layers a test sets: seeds at radius 1.5 and
// height 0.5, equally spaced through the region's angle.
class RevolveProbe : public mms_MRRevolve2D {
public:
  using mms_MRRevolve2D::mms_MRRevolve2D;
  void SetLayers(int layers) {
    pathDensity_ = layers;
    pathSeedPositions_.clear();
    for (int k = 0; k <= layers; ++k) {
      double const a = Angle() * M_PI / 180.0 * double(k) / double(layers);
      pathSeedPositions_.insert(pathSeedPositions_.end(), {1.5 * std::cos(a), 1.5 * std::sin(a), 0.5});
    }
  }
  void SetSeed(int k, double x, double y, double z) {
    pathSeedPositions_[3 * std::size_t(k)] = x;
    pathSeedPositions_[3 * std::size_t(k) + 1] = y;
    pathSeedPositions_[3 * std::size_t(k) + 2] = z;
  }
  void Orient(std::vector<unsigned char> flags) { SetElementOrientation(std::move(flags)); }
};

struct Revolved {
  mms_SweepSolid solid;
  std::unique_ptr<RevolveProbe> region;
  explicit Revolved(mms_SweepSolid s) : solid(std::move(s)), region(std::make_unique<RevolveProbe>(solid.cell, false)) {
    region->IsValid();
  }
};

Revolved QuarterRing() { return Revolved(mms_RevolvedRectangle(1, 2, 0, 1, 90)); }
Revolved QuarterCylinder() { return Revolved(mms_RevolvedRectangle(0, 1, 0, 1, 90)); }
Revolved FullRing() { return Revolved(mms_RevolvedPolygon({{1, 0}, {1.5, -0.5}, {2, 0}, {1.5, 0.5}}, 360)); }

// Nodes of the xz plane.
bme_NodeData NodesAt(std::vector<std::array<double, 2>> const& xz) {
  bme_NodeData nodes;
  for (auto const& p : xz) nodes.Append(p[0], 0.0, p[1], 0, 0);
  return nodes;
}

std::vector<int> Row(bme_ElementClass const& cls, int j) {
  return std::vector<int>(cls.Connectivity(j), cls.Connectivity(j) + cls.NumNodesPerElement());
}

// Marks the listed nodes as on the axis, n nodes in all.
std::vector<char> Marks(unsigned n, std::vector<unsigned> const& onAxis) {
  std::vector<char> marks(n, 0);
  for (unsigned i : onAxis) marks[i] = 1;
  return marks;
}

}  // namespace

TEST(RevolvedMesh, LayerOffsetsSkipTheAxisNodes) {
  std::vector<char> const marks = Marks(6, {1, 4});
  EXPECT_EQ(mms_MRRevolve2D::GetLayerOffsets(marks.data(), 6), (std::vector<unsigned>{6, 0, 5, 5, 0, 4}));
  // Layer 1 then holds the off-axis nodes 0, 2, 3, 5 at 6, 7, 8, 9.
  std::vector<char> const none = Marks(3, {});
  EXPECT_EQ(mms_MRRevolve2D::GetLayerOffsets(none.data(), 3), (std::vector<unsigned>{3, 3, 3}));
}

TEST(RevolvedMesh, AxisNodesAreSharedAndAFullTurnEndsOnItsFirstLayer) {
  // 10 nodes, 2 on the axis.
  bme_NodeData const source = NodesAt({{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1.5, 0}, {1.5, 1}, {2, 0}, {2, 1}, {2, 5}, {1.2, 0.3}});
  std::vector<char> const marks = Marks(10, {0, 1});
  struct Case {
    bool full;
    int nodes;
  } const cases[] = {{false, 42}, {true, 34}};
  for (Case const& c : cases) {
    Revolved r = c.full ? FullRing() : QuarterRing();
    ASSERT_TRUE(r.region->IsValid());
    ASSERT_EQ(r.region->FullRevolution(), c.full);
    r.region->SetLayers(4);
    std::unique_ptr<msh_NodeData> nodes = r.region->BuildLayerNodes(&source, marks.data());
    ASSERT_TRUE(nodes);
    EXPECT_EQ(nodes->NumNodes(), c.nodes) << c.full;
    // The node at radius 2 and height 5 (rank 6 off the axis) keeps both
    // and turns with each layer's seed.
    int const last = c.full ? 3 : 4;
    for (int k = 1; k <= last; ++k) {
      double const* p = nodes->Coords(10 + (k - 1) * 8 + 6);
      double const a = r.region->Angle() * M_PI / 180.0 * k / 4.0;
      EXPECT_NEAR(std::hypot(p[0], p[1]), 2.0, 1e-5) << k;
      EXPECT_NEAR(p[2], 5.0, 1e-5) << k;
      EXPECT_NEAR(p[0], 2 * std::cos(a), 1e-5) << k;
      EXPECT_NEAR(p[1], 2 * std::sin(a), 1e-5) << k;
      EXPECT_EQ(nodes->Kind(10 + (k - 1) * 8 + 6), 0);
    }
  }
}

TEST(RevolvedMesh, ASeedOnTheAxisThrowsInsteadOfCollapsingALayer) {
  bme_NodeData const source = NodesAt({{1, 0}, {2, 0}, {2, 1}, {1, 1}});
  std::vector<char> const marks = Marks(4, {});
  Revolved r = QuarterRing();
  ASSERT_TRUE(r.region->IsValid());
  r.region->SetLayers(3);
  ASSERT_TRUE(r.region->BuildLayerNodes(&source, marks.data()));
  r.region->SetSeed(2, 0, 0, 0.5);
  EXPECT_EQ(mms_ThrownText([&] { r.region->BuildLayerNodes(&source, marks.data()); }), kHexFailed);
}

TEST(RevolvedMesh, AFullTurnNeedsThreeLayers) {
  bme_NodeData const source = NodesAt({{1, 0}, {2, 0}, {2, 1}, {1, 1}});
  std::vector<char> const marks = Marks(4, {});
  std::vector<unsigned> const offsets = mms_MRRevolve2D::GetLayerOffsets(marks.data(), 4);
  bme_ElementData quads;
  quads.AddClass(bme_ElementClass::ConstructObject(1, "S4R", std::vector<int>{0, 1, 2, 3}));
  Revolved r = FullRing();
  ASSERT_TRUE(r.region->IsValid());
  r.region->SetLayers(2);
  EXPECT_EQ(mms_ThrownText([&] { r.region->BuildRevolvedElements(&quads, marks.data(), offsets.data(), 4); }),
            kHexFailed);
  r.region->SetLayers(3);
  std::unique_ptr<bme_ElementData> solids = r.region->BuildRevolvedElements(&quads, marks.data(), offsets.data(), 4);
  ASSERT_TRUE(solids);
  ASSERT_EQ(solids->NumClasses(), 1);
  EXPECT_STREQ(solids->Class(0).GetElemType(), "C3D8R");
  ASSERT_EQ(solids->Class(0).NumElements(), 3);
  // The last layer closes onto the source nodes.
  EXPECT_EQ(Row(solids->Class(0), 0), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(Row(solids->Class(0), 2), (std::vector<int>{8, 9, 10, 11, 0, 1, 2, 3}));
  // More than two source classes are refused.
  bme_ElementData three;
  for (int i = 0; i < 3; ++i) three.AddClass(bme_ElementClass::ConstructObject(1, "S4R", std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(mms_ThrownText([&] { r.region->BuildRevolvedElements(&three, marks.data(), offsets.data(), 4); }),
            kHexFailed);
}

TEST(RevolvedMesh, AQuadrilateralAtTheAxisBecomesWedgesOnItsAxisEdge) {
  // a, b, c, d with b-c on the axis: a(k) = 4 + 2(k-1), d(k) = 5 + 2(k-1).
  std::vector<char> const marks = Marks(4, {1, 2});
  std::vector<unsigned> const offsets = mms_MRRevolve2D::GetLayerOffsets(marks.data(), 4);
  bme_ElementData quad;
  quad.AddClass(bme_ElementClass::ConstructObject(1, "S4R", std::vector<int>{0, 1, 2, 3}));
  for (unsigned char flag : {1, 0}) {
    Revolved r = QuarterCylinder();
    ASSERT_TRUE(r.region->IsValid());
    ASSERT_TRUE(r.region->TouchesAxis());
    r.region->SetLayers(2);
    r.region->Orient({flag});
    std::unique_ptr<bme_ElementData> solids = r.region->BuildRevolvedElements(&quad, marks.data(), offsets.data(), 2);
    ASSERT_TRUE(solids);
    ASSERT_EQ(solids->NumClasses(), 1);
    EXPECT_STREQ(solids->Class(0).GetElemType(), "C3D6");
    ASSERT_EQ(solids->Class(0).NumElements(), 2);
    if (flag) {
      EXPECT_EQ(Row(solids->Class(0), 0), (std::vector<int>{1, 0, 4, 2, 3, 5}));
      EXPECT_EQ(Row(solids->Class(0), 1), (std::vector<int>{1, 4, 6, 2, 5, 7}));
    } else {
      EXPECT_EQ(Row(solids->Class(0), 0), (std::vector<int>{2, 3, 5, 1, 0, 4}));
    }
    EXPECT_EQ(r.region->SourceElementMap(), (std::vector<int>{0}));
  }
}

TEST(RevolvedMesh, ClassesFollowTheSourceAndWedgesMerge) {
  //   3 --- 2 --- 5 --- 7      8 above 2-5; nodes 0 and 3 on the axis.
  //   |  e1 |  e0 |  e2 |
  //   0 --- 1 --- 4 --- 6
  std::vector<char> const marks = Marks(9, {0, 3});
  std::vector<unsigned> const offsets = mms_MRRevolve2D::GetLayerOffsets(marks.data(), 9);
  auto source = [](bool withAxisQuad, bool triangleFirst) {
    auto data = std::make_unique<bme_ElementData>();
    std::vector<int> quads{1, 4, 5, 2, 4, 6, 7, 5};
    if (withAxisQuad) quads.insert(quads.begin() + 4, {0, 1, 2, 3});
    if (triangleFirst) data->AddClass(bme_ElementClass::ConstructObject(1, "S3", std::vector<int>{2, 5, 8}));
    data->AddClass(bme_ElementClass::ConstructObject(int(quads.size() / 4), "S4R", quads));
    if (!triangleFirst) data->AddClass(bme_ElementClass::ConstructObject(1, "S3", std::vector<int>{2, 5, 8}));
    return data;
  };
  struct Case {
    bool axisQuad, triangleFirst;
    int topology;
    std::vector<char const*> types;
    std::vector<int> counts;
    bool wedgesInHex;
  } const cases[] = {
      {false, false, 7, {"C3D8R", "C3D6"}, {6, 3}, true},
      {false, true, 8, {"C3D6", "C3D8R"}, {3, 6}, false},
      {true, false, 7, {"C3D8R", "C3D6"}, {6, 6}, true},
      {true, true, 7, {"C3D8R", "C3D6"}, {6, 6}, true},
  };
  for (Case const& c : cases) {
    Revolved r = QuarterCylinder();
    ASSERT_TRUE(r.region->IsValid());
    cax_MeshControls controls;
    controls.SetTopology(c.topology);
    gml_SetMeshControlData(r.solid.cell, controls);
    r.region->SetLayers(3);
    std::unique_ptr<bme_ElementData> s = source(c.axisQuad, c.triangleFirst);
    std::unique_ptr<bme_ElementData> solids = r.region->BuildRevolvedElements(s.get(), marks.data(), offsets.data(), 7);
    ASSERT_TRUE(solids);
    ASSERT_EQ(std::size_t(solids->NumClasses()), c.types.size());
    for (std::size_t i = 0; i < c.types.size(); ++i) {
      EXPECT_STREQ(solids->Class(int(i)).GetElemType(), c.types[i]);
      EXPECT_EQ(solids->Class(int(i)).NumElements(), c.counts[i]);
    }
    EXPECT_EQ(r.region->WedgesInHexRegion(), c.wedgesInHex);
    if (c.axisQuad) {
      // Wedges from the quadrilateral first, layer by layer, then those
      // from the triangle.
      bme_ElementClass const& w = solids->Class(1);
      // Layer 1 holds nodes 1, 2, 4, .., 8 at 9 .. 15.
      EXPECT_EQ(Row(w, 0), (std::vector<int>{3, 2, 10, 0, 1, 9}));
      EXPECT_EQ(Row(w, 1), (std::vector<int>{3, 10, 17, 0, 9, 16}));
      EXPECT_EQ(Row(w, 2), (std::vector<int>{3, 17, 24, 0, 16, 23}));
      EXPECT_EQ(Row(w, 3), (std::vector<int>{2, 5, 8, 10, 12, 15}));
    }
  }
  // Only quadrilaterals off the axis: one class of hexahedra.
  Revolved r = QuarterRing();
  ASSERT_TRUE(r.region->IsValid());
  r.region->SetLayers(2);
  std::vector<char> const none = Marks(9, {});
  std::vector<unsigned> const all = mms_MRRevolve2D::GetLayerOffsets(none.data(), 9);
  bme_ElementData quads;
  quads.AddClass(bme_ElementClass::ConstructObject(2, "S4R", std::vector<int>{1, 4, 5, 2, 4, 6, 7, 5}));
  std::unique_ptr<bme_ElementData> solids = r.region->BuildRevolvedElements(&quads, none.data(), all.data(), 9);
  ASSERT_TRUE(solids);
  ASSERT_EQ(solids->NumClasses(), 1);
  EXPECT_STREQ(solids->Class(0).GetElemType(), "C3D8R");
  EXPECT_EQ(Row(solids->Class(0), 3), (std::vector<int>{4 + 9, 6 + 9, 7 + 9, 5 + 9, 4 + 18, 6 + 18, 7 + 18, 5 + 18}));
}

TEST(RevolvedMesh, DegenerateElementsAreRefusedBeforeAnyIsMade) {
  struct Case {
    std::vector<int> nodes;
    std::vector<unsigned> onAxis;
  } const cases[] = {
      {{0, 1, 2, 3}, {0}},        {{0, 1, 2, 3}, {0, 1, 2}}, {{0, 1, 2, 3}, {0, 1, 2, 3}},
      {{0, 1, 2, 3}, {0, 2}},     {{0, 1, 2}, {1}},
  };
  for (Case const& c : cases) {
    Revolved r = QuarterCylinder();
    ASSERT_TRUE(r.region->IsValid());
    r.region->SetLayers(2);
    bme_ElementData source;
    // A sound hexahedron-forming class ahead of the bad element.
    source.AddClass(bme_ElementClass::ConstructObject(1, "S4R", std::vector<int>{4, 5, 6, 7}));
    source.AddClass(bme_ElementClass::ConstructObject(1, c.nodes.size() == 4 ? "S4R" : "S3", c.nodes));
    std::vector<char> const wide = Marks(8, c.onAxis);
    std::vector<unsigned> const wideOffsets = mms_MRRevolve2D::GetLayerOffsets(wide.data(), 8);
    unsigned const t = 8 - unsigned(c.onAxis.size());
    EXPECT_EQ(mms_ThrownText([&] { r.region->BuildRevolvedElements(&source, wide.data(), wideOffsets.data(), t); }),
              kDegenerate)
        << c.onAxis.size();
    EXPECT_TRUE(r.region->SourceElementMap().empty());
  }
}

TEST(RevolvedMesh, LayerIdsWithAxisContactFollowTheClasses) {
  // Source elements e0 (hexahedra), e1 (wedges at the axis), e2
  // (hexahedra), e3 (triangle), over 3 layers.
  std::vector<char> const marks = Marks(9, {0, 3});
  std::vector<unsigned> const offsets = mms_MRRevolve2D::GetLayerOffsets(marks.data(), 9);
  bme_ElementData source;
  source.AddClass(bme_ElementClass::ConstructObject(3, "S4R", std::vector<int>{1, 4, 5, 2, 0, 1, 2, 3, 4, 6, 7, 5}));
  source.AddClass(bme_ElementClass::ConstructObject(1, "S3", std::vector<int>{2, 5, 8}));
  Revolved r = QuarterCylinder();
  ASSERT_TRUE(r.region->IsValid());
  r.region->SetLayers(3);
  std::unique_ptr<bme_ElementData> solids = r.region->BuildRevolvedElements(&source, marks.data(), offsets.data(), 7);
  ASSERT_TRUE(solids);
  EXPECT_EQ(r.region->SourceElementMap(), (std::vector<int>{0, 2, 1, 3}));
  int const base = solids->Class(0).NumElements();
  ASSERT_EQ(base, 6);
  // id = layer * 4 + source element.
  struct Row {
    int id, expected;
  } const rows[] = {
      {0, 0}, {4, 2},  {8, 4},                                    // e0: h + f k
      {2, 1}, {6, 3},  {10, 5},                                   // e2
      {1, 6}, {5, 7},  {9, 8},                                    // e1: base + (h - f) + (q - f) k
      {3, 9}, {7, 10}, {11, 11},                                  // e3: base + L (q - f) + (h - q) + (m - q) k
  };
  std::vector<int> ids;
  for (Row const& row : rows) ids.push_back(row.id);
  r.region->RenumberLayerIds(ids.data(), int(ids.size()), base, 4, 2, 3);
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], rows[i].expected) << rows[i].id;
  // The renumbered id names the solid of that source element and layer.
  for (Row const& row : rows) {
    int const j = row.id % 4, k = row.id / 4;
    int const cls = row.expected < base ? 0 : 1;
    std::vector<int> const solid = ::Row(solids->Class(cls), row.expected - (cls ? base : 0));
    // A hexahedron or triangle wedge starts at its first node; the axis
    // wedge of e1 (0, 1, 2, 3) at its node 2.
    int const node = source.Connectivity(j)[j == 1 ? 2 : 0];
    int const atLayer = k == 0 ? node : node + int(offsets[std::size_t(node)]) + (k - 1) * 7;
    EXPECT_EQ(solid[j == 1 ? 1 : 0], atLayer) << row.id;
  }
  // Without axis contact the base's renumbering.
  Revolved ring = QuarterRing();
  ASSERT_TRUE(ring.region->IsValid());
  ASSERT_FALSE(ring.region->TouchesAxis());
  ring.region->SetLayers(3);
  std::vector<int> plain{0, 5, 7};
  std::vector<int> expected = plain;
  mms_RenumberLayerNodes(expected.data(), 3, 6, 4, 2);
  ring.region->RenumberLayerIds(plain.data(), 3, 6, 4, 2, 3);
  EXPECT_EQ(plain, expected);
}

TEST(RevolvedMesh, OnlyDiscreteCoedgesAlongTheAxisAreMarked) {
  Revolved r = QuarterCylinder();
  ASSERT_TRUE(r.region->IsValid());
  ASSERT_TRUE(r.region->SourceFaces() && r.region->SourceFaces()->NumFaces() == 1);
  gml_FaceGI const* face = r.region->SourceFaces()->Face(0);
  std::vector<gml_CoedgeGI*> const coedges = face->Coedges();
  ASSERT_EQ(coedges.size(), 4u);
  // Coedge i holds nodes 2i, 2i + 1 and element i.
  auto nodes = std::make_unique<bme_NodeData>();
  for (int i = 0; i < 8; ++i) nodes->Append(double(i), 0.0, 0.0, 0, 0);
  auto elements = std::make_unique<bme_ElementData>();
  elements->AddClass(
      bme_ElementClass::ConstructObject(4, "S4R", std::vector<int>{0, 1, 2, 3, 2, 3, 4, 5, 4, 5, 6, 7, 6, 7, 0, 1}));
  msh_Mesh2D source(0, std::move(nodes), std::move(elements));
  auto dcel = std::make_unique<msh_DCoedgeArray>();
  for (std::size_t i = 0; i < coedges.size(); ++i) {
    auto* d = dcel->Append(std::make_unique<msh_DCoedge>(coedges[i]));
    d->Nodes() = {int(2 * i), int(2 * i + 1)};
    d->Elements() = {int(i)};
  }
  source.SetDcel(std::move(dcel));
  std::vector<char> onAxis(8, 0), elementOnAxis(4, 0);
  r.region->MarkAxisNodesAndElements(&source, onAxis.data(), elementOnAxis.data());
  int marked = 0;
  for (std::size_t i = 0; i < coedges.size(); ++i) {
    gml_EdgeGI const* e = coedges[i]->Edge();
    bool const alongAxis = std::hypot(e->StartVertex()->Point().X(), e->StartVertex()->Point().Y()) < 1e-9 &&
                           std::hypot(e->EndVertex()->Point().X(), e->EndVertex()->Point().Y()) < 1e-9;
    marked += alongAxis ? 1 : 0;
    EXPECT_EQ(onAxis[2 * i], alongAxis) << i;
    EXPECT_EQ(onAxis[2 * i + 1], alongAxis) << i;
    EXPECT_EQ(elementOnAxis[i], alongAxis) << i;
  }
  EXPECT_EQ(marked, 1);
}

TEST(RevolvedMesh, SourcePiecesAndTheReuseOfTheSplitFollowTheTechnique) {
  struct Case {
    char const* name;
    Revolved (*make)();
    int piecesWithoutMedialAxis;
    bool splitAgain;  // when the technique leaves the medial axis
  } const cases[] = {
      {"quarter ring", QuarterRing, 0, false},
      {"quarter cylinder", QuarterCylinder, 0, true},
      {"full ring", FullRing, 1, true},
  };
  for (Case const& c : cases) {
    Revolved r = c.make();
    ASSERT_TRUE(r.region->IsValid()) << c.name;
    gml_FaceGI const* face = r.region->SourceFaces() && r.region->SourceFaces()->NumFaces() > 0
                                 ? r.region->SourceFaces()->Face(0)
                                 : nullptr;
    // Still the medial axis the split was made with.
    EXPECT_TRUE(r.region->IsAuxGMReusable()) << c.name;
    cax_MeshControls controls;
    controls.SetAlgorithm(2);  // advancing front
    gml_SetMeshControlData(r.solid.cell, controls);
    EXPECT_EQ(r.region->IsAuxGMReusable(), !c.splitAgain) << c.name;
    EXPECT_EQ(r.region->GetNumSubFacesOfSource(face), c.piecesWithoutMedialAxis) << c.name;
    // Wedge topology at the axis cannot be revolved.
    controls.SetTopology(6);
    gml_SetMeshControlData(r.solid.cell, controls);
    std::string const thrown = mms_ThrownText([&] { r.region->GetNumSubFacesOfSource(face); });
    if (r.region->TouchesAxis())
      EXPECT_EQ(thrown, "mms_MRRevolve2D:Error: Cannot generate a wedge mesh using degenerate revolving");
    else
      EXPECT_EQ(thrown, "<nothing thrown>") << c.name;
  }
}

TEST(RevolvedMesh, SolidsOfTheRevolvedMeshHavePositiveVolume) {
  // Quadrilaterals of the xz plane in both node orders, one row touching
  // the axis in the quarter cylinder.
  struct Case {
    bool atAxis;
    bool reversed;
  } const cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (Case const& c : cases) {
    Revolved r = c.atAxis ? QuarterCylinder() : QuarterRing();
    ASSERT_TRUE(r.region->IsValid());
    ASSERT_EQ(r.region->TouchesAxis(), c.atAxis);
    double const x0 = c.atAxis ? 0.0 : 1.0;
    auto nodes = std::make_unique<bme_NodeData>();
    for (double z : {0.0, 1.0})
      for (double x : {x0, x0 + 0.5, x0 + 1.0}) nodes->Append(x, 0.0, z, 0, 0);
    std::vector<int> rows = c.reversed ? std::vector<int>{0, 3, 4, 1, 1, 4, 5, 2} : std::vector<int>{0, 1, 4, 3, 1, 2, 5, 4};
    auto elements = std::make_unique<bme_ElementData>();
    elements->AddClass(bme_ElementClass::ConstructObject(2, "S4R", rows));
    msh_Mesh2D source(0, std::move(nodes), std::move(elements));
    auto faces = std::make_unique<msh_DFaceArray>();
    msh_DFace* face = faces->Append(std::make_unique<msh_DFace>(r.region->SourceFaces()->Face(0)));
    face->Append(0);
    face->Append(1);
    source.SetDfl(std::move(faces));
    std::vector<char> const marks = Marks(6, c.atAxis ? std::vector<unsigned>{0, 3} : std::vector<unsigned>{});
    std::vector<unsigned> const offsets = mms_MRRevolve2D::GetLayerOffsets(marks.data(), 6);
    unsigned const t = c.atAxis ? 4 : 6;
    r.region->SetLayers(3);
    std::unique_ptr<msh_Mesh3D> mesh = r.region->BuildRevolvedMesh(&source, marks.data(), offsets.data(), t);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->NumNodes(), int(6 + 3 * t));
    EXPECT_EQ(r.region->ElementOrientation(), (std::vector<unsigned char>(2, c.reversed ? 1 : 0)));
    bme_ElementData const& solids = mesh->ConstGetElementData();
    ASSERT_EQ(solids.NumClasses(), c.atAxis ? 2 : 1);
    bme_NodeData const& xyz = mesh->ConstGetNodeData();
    auto at = [&](int node) {
      double const* p = xyz.Coords(node);
      return gsl_Vector(p[0], p[1], p[2]);
    };
    for (int k = 0; k < solids.NumClasses(); ++k) {
      bme_ElementClass const& cls = solids.Class(k);
      // Corner 0: its two neighbours in the first face and the corner
      // above it (4 for a hexahedron, 3 for a wedge).
      int const above = cls.NumNodesPerElement() == 8 ? 4 : 3;
      for (int j = 0; j < cls.NumElements(); ++j) {
        int const* e = cls.Connectivity(j);
        gsl_Vector const o = at(e[0]);
        double const volume = (at(e[1]) - o).Cross(at(e[2]) - o).Dot(at(e[above]) - o);
        EXPECT_GT(volume, 0.0) << c.atAxis << c.reversed << " class " << k << " element " << j;
      }
    }
  }
}
