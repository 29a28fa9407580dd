// The reinforcement elements of a mesh: every face and every face edge of
// the element types a skin or stringer is drawn on becomes one element on
// exactly that face's (edge's) nodes, recorded with its set; removing them
// gives back the mesh as it was, and codes that name nothing build nothing.
// The look-up finds each reinforcement element on its face or coedge.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gme_ReinforcementBuilder.h"
#include "msh_ReinforcementLookup.h"
#include "tst_Mesh.h"

namespace {
std::vector<int> NodesOf(gme_Mesh const& mesh, int element) {
  bme_ElementData const& data = mesh.ConstGetElementData();
  int n = data.Topology(element).NumNodes();
  return std::vector<int>(data.Connectivity(element), data.Connectivity(element) + n);
}

std::string TypeOf(gme_Mesh const& mesh, int element) {
  return mesh.ConstGetElementData().Topology(element).Name();
}

struct SolidCase {
  char const* name;
  char const* type;
};

class SolidFacesTest : public ::testing::TestWithParam<SolidCase> {};

// Every face of the element, then every edge of every face, one at a time.
TEST_P(SolidFacesTest, EveryFaceAndEdgeBuildsOneElementOnItsNodes) {
  std::unique_ptr<ome_Mesh> block = GetParam().type == std::string("C3D4") ? tst_TetBlock(1, 1, 1)
                                                                            : tst_HexBlock(1, 1, 1, 0, 0, 0, GetParam().type);
  shp_Topology const& topology = block->ConstGetElementData().Topology(0);
  std::vector<int> conn = NodesOf(*block, 0);
  for (int face = 0; face < topology.NumFaces(); ++face) {
    ome_Mesh mesh(*block);
    gme_ReinforcementData data;
    ASSERT_TRUE(gme_ReinforcementBuilder::BuildReinforcements(mesh, {face}, gme_ReinforcementBuilder::ElementFaces,
                                                              7, data));
    int built = mesh.NumElements() - 1;
    ASSERT_EQ(built, block->NumElements());
    std::vector<int> expected;
    for (int i = 0; i < topology.NumFaceNodes(face); ++i) expected.push_back(conn[topology.FaceNodes(face)[i]]);
    EXPECT_EQ(NodesOf(mesh, built), expected) << "face " << face;
    EXPECT_EQ(TypeOf(mesh, built), expected.size() == 3 ? "SFM3D3" : "SFM3D4");
    EXPECT_EQ(data.SetOfElement(built), 7);
    EXPECT_EQ(data.SetOfElement(0), -1);
    for (int edge = 0; edge < topology.NumFaceEdges(face); ++edge) {
      ome_Mesh lined(*block);
      gme_ReinforcementData lines;
      ASSERT_TRUE(gme_ReinforcementBuilder::BuildReinforcements(
          lined, {(face * 4 + edge)}, gme_ReinforcementBuilder::ElementEdges, 8, lines));
      int local[3];
      int n = topology.FaceEdgeNodes(face, edge, local);
      std::vector<int> ends;
      for (int i = 0; i < n; ++i) ends.push_back(conn[local[i]]);
      EXPECT_EQ(NodesOf(lined, lined.NumElements() - 1), ends) << "face " << face << " edge " << edge;
      EXPECT_EQ(TypeOf(lined, lined.NumElements() - 1), "T3D2");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Types, SolidFacesTest,
                         ::testing::Values(SolidCase{"Hexahedron", "C3D8R"}, SolidCase{"Tetrahedron", "C3D4"}),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(ReinforcementBuilder, ElementsOfShellsBuildSurfacesAndSolidsNothing) {
  std::unique_ptr<ome_Mesh> quads = tst_QuadBlock(3, 2);
  gme_ReinforcementData data;
  std::vector<int> all = {0, 1, 2, 3, 4, 5};
  ASSERT_TRUE(gme_ReinforcementBuilder::BuildReinforcements(*quads, all, gme_ReinforcementBuilder::Elements, 3, data));
  ASSERT_EQ(quads->NumElements(), 12);
  for (int e = 0; e < 6; ++e) {
    EXPECT_EQ(NodesOf(*quads, 6 + e), NodesOf(*quads, e));
    EXPECT_EQ(TypeOf(*quads, 6 + e), "SFM3D4");
  }
  EXPECT_EQ(data.NumElements(), 6);
  std::unique_ptr<ome_Mesh> hexes = tst_HexBlock(2, 1, 1);
  gme_ReinforcementData none;
  EXPECT_FALSE(gme_ReinforcementBuilder::BuildReinforcements(*hexes, {0, 1}, gme_ReinforcementBuilder::Elements, 3, none));
  EXPECT_EQ(hexes->NumElements(), 2);
}

TEST(ReinforcementBuilder, CodesThatNameNothingAndOtherKindsBuildNothing) {
  std::unique_ptr<ome_Mesh> mesh = tst_HexBlock(2, 1, 1);
  gme_ReinforcementData data;
  // Element 2 does not exist, face 6 of a hexahedron neither, a negative
  // code never; kind 1000 (nodes) is no reinforcement.
  EXPECT_FALSE(gme_ReinforcementBuilder::BuildReinforcements(*mesh, {2 * 8, 6, -3},
                                                             gme_ReinforcementBuilder::ElementFaces, 1, data));
  EXPECT_FALSE(gme_ReinforcementBuilder::BuildReinforcements(*mesh, {0, 1}, 1000, 1, data));
  EXPECT_EQ(mesh->NumElements(), 2);
  EXPECT_EQ(data.NumReinforcements(), 0);
}

TEST(ReinforcementBuilder, RemovingGivesBackTheMeshAndReportsTheElements) {
  std::unique_ptr<ome_Mesh> original = tst_HexBlock(3, 2, 1);
  ome_Mesh mesh(*original);
  gme_ReinforcementData data;
  ASSERT_TRUE(gme_ReinforcementBuilder::BuildReinforcements(mesh, {0 * 8 + 1, 3 * 8 + 2, 5 * 8 + 0},
                                                            gme_ReinforcementBuilder::ElementFaces, 11, data));
  ASSERT_TRUE(gme_ReinforcementBuilder::BuildReinforcements(mesh, {(0 * 8 + 1) * 4 + 2},
                                                            gme_ReinforcementBuilder::ElementEdges, 12, data));
  EXPECT_EQ(data.NumReinforcements(), 2);
  EXPECT_EQ(data.Elements(0), (std::vector<int>{6, 7, 8}));
  EXPECT_EQ(data.Elements(1), (std::vector<int>{9}));
  // A reinforcement element is never the base of another.
  EXPECT_FALSE(gme_ReinforcementBuilder::BuildReinforcements(mesh, {6 * 8}, gme_ReinforcementBuilder::ElementFaces,
                                                             13, data));
  omi_BlkBitVect elements, nodes;
  ASSERT_TRUE(gme_ReinforcementBuilder::RemoveReinforcements(mesh, data, elements, nodes));
  std::vector<int> removed;
  for (omi_BlkBitVect::Trav t(elements); t.More(); t.Next()) removed.push_back(int(t.Current()));
  EXPECT_EQ(removed, (std::vector<int>{6, 7, 8, 9}));
  EXPECT_TRUE(nodes.IsEmpty());
  EXPECT_EQ(data.NumReinforcements(), 0);
  EXPECT_EQ(mesh.NumElements(), original->NumElements());
  for (int e = 0; e < mesh.NumElements(); ++e) EXPECT_EQ(NodesOf(mesh, e), NodesOf(*original, e));
  EXPECT_FALSE(gme_ReinforcementBuilder::RemoveReinforcements(mesh, data, elements, nodes));
  EXPECT_TRUE(elements.IsEmpty());
}

TEST(ReinforcementBuilder, TheDataHasRoomForSixteenAndCopiesWithTheMesh) {
  gme_ReinforcementData data;
  EXPECT_GE(data.Room(), 16);
  std::unique_ptr<ome_Mesh> mesh = tst_HexBlock(1, 1, 1);
  ASSERT_TRUE(gme_ReinforcementBuilder::BuildReinforcements(*mesh, {0}, gme_ReinforcementBuilder::ElementFaces, 4, data));
  mesh->SetReinforcements(std::make_shared<gme_ReinforcementData>(data));
  ome_Mesh copy(*mesh);
  ASSERT_NE(copy.GetReinforcements(), nullptr);
  EXPECT_EQ(copy.GetReinforcements()->SetOfElement(1), 4);
}
}  // namespace

namespace {
// Opaque component keys for discrete entities (never dereferenced).
int keys[5];
gml_FaceGI const* FaceKey(int i) { return reinterpret_cast<gml_FaceGI const*>(&keys[i]); }
gml_CoedgeGI const* CoedgeKey(int i) { return reinterpret_cast<gml_CoedgeGI const*>(&keys[i]); }

// The face of element `element` whose nodes all lie at height z, or -1.
int FaceAtZ(gme_Mesh const& mesh, int element, double z) {
  shp_Topology const& t = mesh.ConstGetElementData().Topology(element);
  int const* conn = mesh.ConstGetElementData().Connectivity(element);
  for (int f = 0; f < t.NumFaces(); ++f) {
    bool all = true;
    for (int i = 0; i < t.NumFaceNodes(f); ++i)
      all = all && mesh.ConstGetNodeData().Coords(conn[t.FaceNodes(f)[i]])[2] == z;
    if (all) return f;
  }
  return -1;
}

// The edge code ((element * 8 + face) * 4 + edge) of the element's edge on
// the line y = 0, z = 1, or -1.
int FrontTopEdge(gme_Mesh const& mesh, int element) {
  shp_Topology const& t = mesh.ConstGetElementData().Topology(element);
  int const* conn = mesh.ConstGetElementData().Connectivity(element);
  for (int f = 0; f < t.NumFaces(); ++f)
    for (int e = 0; e < t.NumFaceEdges(f); ++e) {
      int local[3];
      int n = t.FaceEdgeNodes(f, e, local);
      bool on = true;
      for (int i = 0; i < n; ++i) {
        double const* c = mesh.ConstGetNodeData().Coords(conn[local[i]]);
        on = on && c[1] == 0.0 && c[2] == 1.0;
      }
      if (on) return (element * 8 + f) * 4 + e;
    }
  return -1;
}
}  // namespace

// Two hexahedra with skins of two sets on their top faces and a stringer
// along their front top edge: each is found on its own component only.
TEST(ReinforcementLookup, SkinsAndStringersAreFoundOnTheirComponents) {
  std::unique_ptr<ome_Mesh> hexes = tst_HexBlock(2, 1, 1);
  msh_Mesh3D mesh(1000, std::make_unique<bme_NodeData>(hexes->ConstGetNodeData()),
                  std::make_unique<bme_ElementData>(hexes->ConstGetElementData()));
  EXPECT_TRUE(msh_ReinforcementLookup(mesh).IsEmpty());
  int const top0 = FaceAtZ(mesh, 0, 1.0), top1 = FaceAtZ(mesh, 1, 1.0);
  int const bottom0 = FaceAtZ(mesh, 0, 0.0), bottom1 = FaceAtZ(mesh, 1, 0.0);
  ASSERT_GE(std::min({top0, top1, bottom0, bottom1}), 0);
  auto dfl = std::make_unique<msh_DFaceArray>();
  msh_DFace* top = dfl->Append(std::make_unique<msh_DFace>(FaceKey(0)));
  top->Append(0, top0 + 1);
  top->Append(1, top1 + 1);
  msh_DFace* bottom = dfl->Append(std::make_unique<msh_DFace>(FaceKey(1)));
  bottom->Append(0, bottom0 + 1);
  bottom->Append(1, bottom1 + 1);
  mesh.SetDfl(std::move(dfl));
  auto dcel = std::make_unique<msh_DCoedgeArray>();
  dcel->Append(std::make_unique<msh_DCoedge>(CoedgeKey(2)))->Nodes() = {6, 7, 8};   // y = 0, z = 1
  dcel->Append(std::make_unique<msh_DCoedge>(CoedgeKey(3)))->Nodes() = {9, 10, 11};  // y = 1, z = 1
  mesh.SetDcel(std::move(dcel));

  auto data = std::make_shared<gme_ReinforcementData>();
  using B = gme_ReinforcementBuilder;
  ASSERT_TRUE(B::BuildReinforcements(mesh, {0 * 8 + top0, 1 * 8 + top1}, B::ElementFaces, 7, *data));
  ASSERT_TRUE(B::BuildReinforcements(mesh, {1 * 8 + top1}, B::ElementFaces, 9, *data));
  ASSERT_TRUE(B::BuildReinforcements(mesh, {FrontTopEdge(mesh, 0), FrontTopEdge(mesh, 1)}, B::ElementEdges, 7, *data));
  ASSERT_EQ(data->NumReinforcements(), 2);
  mesh.SetReinforcements(data);
  // Elements 2, 3 the skins of set 7, 4 that of set 9, 5 and 6 the stringers.
  msh_ReinforcementLookup lookup(mesh);
  EXPECT_FALSE(lookup.IsEmpty());
  struct Row {
    char const* name;
    bool face;
    int key;
    int set;
    std::vector<int> elements;
  } const rows[] = {
      {"top, any set", true, 0, 0, {2, 3, 4}},
      {"top, set 7", true, 0, 7, {2, 3}},
      {"top, set 9", true, 0, 9, {4}},
      {"top, a set of none", true, 0, 8, {}},
      {"bottom", true, 1, 0, {}},
      {"face without discrete face", true, 4, 0, {}},
      {"front edge, any set", false, 2, 0, {5, 6}},
      {"front edge, set 9", false, 2, 9, {}},
      {"back edge under the skins", false, 3, 0, {}},
      {"coedge without discrete coedge", false, 4, 0, {}},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.face ? lookup.OnFace(FaceKey(row.key), row.set) : lookup.OnCoedge(CoedgeKey(row.key), row.set),
              row.elements);
  }
}

// A skin of shell elements covers the shell elements of its face.
TEST(ReinforcementLookup, SkinsOfShellElements) {
  std::unique_ptr<ome_Mesh> quads = tst_QuadBlock(2, 1);
  msh_Mesh2D mesh(1000, std::make_unique<bme_NodeData>(quads->ConstGetNodeData()),
                  std::make_unique<bme_ElementData>(quads->ConstGetElementData()));
  auto dfl = std::make_unique<msh_DFaceArray>();
  msh_DFace* face = dfl->Append(std::make_unique<msh_DFace>(FaceKey(0)));
  face->Append(0);
  face->Append(1);
  mesh.SetDfl(std::move(dfl));
  auto data = std::make_shared<gme_ReinforcementData>();
  ASSERT_TRUE(gme_ReinforcementBuilder::BuildReinforcements(mesh, {1}, gme_ReinforcementBuilder::Elements, 5, *data));
  mesh.SetReinforcements(data);
  msh_ReinforcementLookup lookup(mesh);
  EXPECT_EQ(lookup.OnFace(FaceKey(0)), std::vector<int>{2});
  EXPECT_EQ(lookup.OnFace(FaceKey(0), 5), std::vector<int>{2});
  EXPECT_TRUE(lookup.OnCoedge(CoedgeKey(0)).empty());
}
