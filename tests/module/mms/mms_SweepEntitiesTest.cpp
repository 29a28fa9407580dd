// The source's part of a swept mesh: which solids keep their node order
// (slivers passed over, derived faces element by element), and the
// source's discrete coedges and faces carried into the swept mesh with
// their face codes and class-by-class element numbers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "mms_SweepNeighbours.h"
#include "mms_SweepProbe.h"
#include "mms_TestRegion.h"

namespace {

using Triangle = std::array<gsl_Point, 3>;
constexpr double kDeg = M_PI / 180.0;

// Separate triangles (no shared nodes), optionally preceded by unit
// squares; one discrete face of `face` holding every element, or none.
std::unique_ptr<msh_Mesh2D> SourceMesh(std::vector<std::vector<Triangle>> const& faces,
                                       std::vector<gml_FaceGI const*> const& geometry, int squares = 0) {
  auto nodes = std::make_unique<msh_NodeData>();
  auto elements = std::make_unique<bme_ElementData>();
  std::vector<int> quads, tris;
  for (int q = 0; q < squares; ++q) {
    int a = nodes->Append(q, 0, 0, 0), b = nodes->Append(q + 1, 0, 0, 0);
    int c = nodes->Append(q + 1, 1, 0, 0), d = nodes->Append(q, 1, 0, 0);
    quads.insert(quads.end(), {a, b, c, d});
  }
  for (auto const& f : faces)
    for (Triangle const& t : f)
      for (gsl_Point const& p : t) tris.push_back(nodes->Append(p.X(), p.Y(), p.Z(), 0));
  if (squares) elements->AddClass(bme_ElementClass::ConstructObject(squares, "M3D4", std::move(quads)));
  int const numTris = int(tris.size()) / 3;
  if (numTris) elements->AddClass(bme_ElementClass::ConstructObject(numTris, "M3D3", std::move(tris)));
  auto mesh = std::make_unique<msh_Mesh2D>(0, std::move(nodes), std::move(elements));
  if (geometry.empty()) return mesh;
  auto dfl = std::make_unique<msh_DFaceArray>();
  int element = squares;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    msh_DFace* d = dfl->Append(std::make_unique<msh_DFace>(geometry[i]));
    for (std::size_t k = 0; k < faces[i].size(); ++k) {
      for (int j = 0; j < 3; ++j) d->Nodes().push_back(element * 3 + j - squares * 3 + squares * 4);
      d->Append(element++);
    }
  }
  mesh->SetDfl(std::move(dfl));
  return mesh;
}

// The source nodes, then their copies moved by the step (the first layer).
std::unique_ptr<msh_NodeData> SweptNodes(msh_Mesh const& source, gsl_Vector const& step) {
  auto nodes = std::make_unique<msh_NodeData>();
  bme_NodeData const& nd = source.ConstGetNodeData();
  for (int layer = 0; layer < 2; ++layer)
    for (int k = 0; k < source.NumNodes(); ++k) {
      double const* p = nd.Coords(k);
      nodes->Append(p[0] + layer * step.x(), p[1] + layer * step.y(), p[2] + layer * step.z(), 0);
    }
  return nodes;
}

// The triangle with angle `degrees` at its first node, in z = 0, facing +z
// (or -z when flipped).
Triangle WithAngle(double degrees, bool flipped = false) {
  gsl_Point a(0, 0, 0), b(1, 0, 0), c(std::cos(degrees * kDeg), std::sin(degrees * kDeg), 0);
  return flipped ? Triangle{a, c, b} : Triangle{a, b, c};
}

std::vector<unsigned char> Orientation(mms_SweepProbe const& probe, msh_Mesh2D const& source,
                                       gsl_Vector const& step, bool& isNull) {
  std::unique_ptr<msh_NodeData> swept = SweptNodes(source, step);
  auto result = probe.ComputeElementOrientation(&source, &source.ConstGetElementData(), swept.get(),
                                                unsigned(source.NumNodes()));
  isNull = !result;
  return result ? *result : std::vector<unsigned char>{};
}

}  // namespace

// The first element of a face that is not derived decides for the face
// unless it is a sliver: angles at its first node at or below pi/200 or at
// or above pi - pi/200 (0.9 and 179.1 degrees) pass it over for the next
// element, which faces the other way.
TEST(mms_MRBasicSweep2D, ElementOrientationPassesOverSlivers) {
  mms_TwoCells block = mms_MakeTwoCells();
  mms_SweepProbe probe(block.swept);
  probe.Classify(block.sweptEnd, block.shared);
  struct Row {
    char const* name;
    double degrees;
    bool decides;
  } const rows[] = {
      {"half a degree", 0.5, false},  {"just below the bound", 0.89, false}, {"just above the bound", 0.91, true},
      {"right angle", 90, true},      {"just below pi's bound", 179.09, true}, {"just above pi's bound", 179.11, false},
      {"straight", 180, false},
  };
  for (Row const& r : rows) {
    // The swept layer lies below: the first triangle faces away from it,
    // the second towards it.
    auto source = SourceMesh({{WithAngle(r.degrees), WithAngle(90, true)}}, {block.sweptEnd});
    bool isNull = false;
    std::vector<unsigned char> o = Orientation(probe, *source, gsl_Vector(0, 0, -1), isNull);
    ASSERT_FALSE(isNull) << r.name;
    unsigned char expected = r.decides ? 0 : 1;
    EXPECT_EQ(o, (std::vector<unsigned char>{expected, expected})) << r.name;
  }
}

// A face with no usable element makes the whole answer null, whatever the
// other faces give; a source without discrete faces keeps every element.
TEST(mms_MRBasicSweep2D, ElementOrientationWithoutAUsableElement) {
  mms_TwoCells block = mms_MakeTwoCells();
  mms_SweepProbe probe(block.swept);
  probe.Classify(block.sweptEnd, block.shared);
  bool isNull = false;
  auto slivers = SourceMesh({{WithAngle(90)}, {WithAngle(0.2), WithAngle(179.9)}}, {block.sweptEnd, block.shared});
  Orientation(probe, *slivers, gsl_Vector(0, 0, 1), isNull);
  EXPECT_TRUE(isNull);
  auto bare = SourceMesh({{WithAngle(90), WithAngle(90, true)}}, {});
  EXPECT_EQ(Orientation(probe, *bare, gsl_Vector(0, 0, 1), isNull), (std::vector<unsigned char>{1, 1}));
  EXPECT_FALSE(isNull);
}

// A derived face is judged element by element, slivers included.
TEST(mms_MRBasicSweep2D, ElementOrientationOfADerivedFace) {
  mms_TwoCells block = mms_MakeTwoCells();
  auto hex = mms_NeighbourMesh(block.neighbour, block.shared, block.neighbourEnd, mms_NE_Hex, 1);
  mms_GiveNeighbourMesh(block, hex.get());
  mms_SweepProbe probe(block.swept);
  probe.Classify(block.shared, block.sweptEnd);
  ASSERT_TRUE(probe.IsFaceDerived(block.shared, false));
  auto source = SourceMesh({{WithAngle(90), WithAngle(90, true), WithAngle(0.2, true)}}, {block.shared});
  bool isNull = false;
  EXPECT_EQ(Orientation(probe, *source, gsl_Vector(0, 0, 1), isNull), (std::vector<unsigned char>{1, 0, 0}));
  EXPECT_EQ(Orientation(probe, *source, gsl_Vector(0, 0, -1), isNull), (std::vector<unsigned char>{0, 1, 1}));
}

// With one source face the swept mesh's discrete face lists every source
// node and element, even without a discrete face in the source, and marks
// the nodes as on a face; its codes follow the element orientation when
// asked to.
TEST(mms_MRBasicSweep2D, DiscreteFaceOfASingleSource) {
  mms_TwoCells block = mms_MakeTwoCells();
  mms_SweepProbe probe(block.swept);
  probe.Classify(block.sweptEnd, block.shared);
  auto source = SourceMesh({{WithAngle(90), WithAngle(60), WithAngle(30)}}, {});
  std::unique_ptr<msh_NodeData> nodes = SweptNodes(*source, gsl_Vector(0, 0, 1));
  nodes->SetKind(2, 3);
  msh_Mesh3D swept(0, std::move(nodes), std::make_unique<bme_ElementData>());
  probe.SetElementOrientation({1, 0, 1});
  for (bool useOrientation : {false, true}) {
    msh_DFaceArray faces;
    probe.CopySourceDiscreteFaces(&faces, source.get(), &swept, useOrientation);
    ASSERT_EQ(faces.NumDEntities(), 1);
    msh_DFace const& f = faces.Get(0);
    EXPECT_EQ(f.GFace(), block.sweptEnd);
    EXPECT_EQ(f.GCell(), block.swept);
    EXPECT_EQ(f.Nodes(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(f.Elements(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(f.FaceCodes(), useOrientation ? (std::vector<unsigned char>{1, 2, 1}) : (std::vector<unsigned char>{1, 1, 1}));
  }
  for (int k = 0; k < 9; ++k) EXPECT_EQ(swept.ConstGetNodeData().Kind(k), k == 2 ? 3 : 1) << k;
  for (int k = 9; k < 18; ++k) EXPECT_EQ(swept.ConstGetNodeData().Kind(k), 0) << k;
}

// Several source faces: each discrete face is copied onto the cell as a
// boundary, not preview, with codes by the orientation.
TEST(mms_MRBasicSweep2D, DiscreteFacesOfSeveralSources) {
  mms_TwoCells block = mms_MakeTwoCells();
  mms_SweepProbe probe(block.swept);
  gml_FaceGI const* other = nullptr;
  for (gml_FaceGI const* f : block.swept->Faces())
    if (f != block.sweptEnd && f != block.shared && !other) other = f;
  auto sources = std::make_unique<msh_PolyFace>(block.sweptEnd);
  sources->Append(other);
  probe.SetGroups(std::move(sources), std::make_unique<msh_PolyFace>(block.shared), std::make_unique<msh_PolyFace>());
  auto source = SourceMesh({{WithAngle(90)}, {WithAngle(90), WithAngle(45)}}, {block.sweptEnd, other});
  source->Dfl()->Get(1).SetPreview(true);
  msh_Mesh3D swept(0, SweptNodes(*source, gsl_Vector(0, 0, 1)), std::make_unique<bme_ElementData>());
  probe.SetElementOrientation({0, 1, 0});
  msh_DFaceArray faces;
  probe.CopySourceDiscreteFaces(&faces, source.get(), &swept, true);
  ASSERT_EQ(faces.NumDEntities(), 2);
  EXPECT_EQ(faces.Get(0).GFace(), block.sweptEnd);
  EXPECT_EQ(faces.Get(1).GFace(), other);
  EXPECT_EQ(faces.Get(0).FaceCodes(), (std::vector<unsigned char>{2}));
  EXPECT_EQ(faces.Get(1).FaceCodes(), (std::vector<unsigned char>{1, 2}));
  EXPECT_EQ(faces.Get(1).Elements(), (std::vector<int>{1, 2}));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(faces.Get(i).GCell(), block.swept);
    EXPECT_TRUE(faces.Get(i).IsBoundary());
    EXPECT_FALSE(faces.Get(i).IsPreview());
  }
}

// Discrete coedges are copied; their element ids go class by class only
// when the swept mesh holds hexahedra and wedges.
TEST(mms_MRBasicSweep2D, DiscreteCoedgesOfTheSource) {
  mms_TwoCells block = mms_MakeTwoCells();
  mms_SweepProbe probe(block.swept);
  probe.Classify(block.sweptEnd, block.shared);
  // Two squares (class 0) and a triangle: E = 3, F = 2.
  auto source = SourceMesh({{WithAngle(90)}}, {block.sweptEnd}, 2);
  auto dcel = std::make_unique<msh_DCoedgeArray>();
  msh_DCoedge* c = dcel->Append(std::make_unique<msh_DCoedge>(block.sweptEnd->Loops()[0]->Coedges()[0]));
  c->Nodes() = {0, 1, 5};
  c->Elements() = {0, 2};
  source->SetDcel(std::move(dcel));
  // Two layers: 4 hexahedra, then 2 wedges.
  auto mixed = std::make_unique<bme_ElementData>();
  mixed->AddClass(bme_ElementClass::ConstructObject(4, "C3D8R", std::vector<int>(32, 0)));
  mixed->AddClass(bme_ElementClass::ConstructObject(2, "C3D6", std::vector<int>(12, 0)));
  msh_Mesh3D twoClasses(0, std::make_unique<msh_NodeData>(), std::move(mixed));
  auto hexes = std::make_unique<bme_ElementData>();
  hexes->AddClass(bme_ElementClass::ConstructObject(6, "C3D8R", std::vector<int>(48, 0)));
  msh_Mesh3D oneClass(0, std::make_unique<msh_NodeData>(), std::move(hexes));
  msh_DCoedgeArray a, b;
  probe.CopySourceDiscreteCoedges(&a, source.get(), &oneClass);
  probe.CopySourceDiscreteCoedges(&b, source.get(), &twoClasses);
  ASSERT_EQ(a.NumDEntities(), 1);
  ASSERT_EQ(b.NumDEntities(), 1);
  EXPECT_EQ(a.Get(0).Elements(), (std::vector<int>{0, 2}));
  EXPECT_EQ(b.Get(0).Elements(), (std::vector<int>{0, 4}));
  EXPECT_EQ(b.Get(0).Nodes(), (std::vector<int>{0, 1, 5}));
  EXPECT_EQ(b.Get(0).GCoedge(), c->GCoedge());
  // The discrete face of the single source goes class by class too.
  msh_DFaceArray faces;
  probe.CopySourceDiscreteFaces(&faces, source.get(), &twoClasses, false);
  EXPECT_EQ(faces.Get(0).Elements(), (std::vector<int>{0, 1, 4}));
}

// Layer ids: with 10 a layer of which 6 are kept and the rest from 60 on,
// 13 (layer 1, rest 3) becomes 9 and 17 (layer 1, rest 7) becomes 65.
TEST(mms_MRBasicSweep2D, RenumberLayerIds) {
  mms_TwoCells block = mms_MakeTwoCells();
  mms_SweepProbe probe(block.swept);
  int ids[] = {13, 17, 0, 5, 6, 29};
  probe.RenumberLayerIds(ids, 6, 60, 10, 6, 99);
  EXPECT_EQ(ids[0], 9);
  EXPECT_EQ(ids[1], 65);
  EXPECT_EQ(ids[2], 0);
  EXPECT_EQ(ids[3], 5);
  EXPECT_EQ(ids[4], 60);
  EXPECT_EQ(ids[5], 60 + 2 * 4 + 3);
}
