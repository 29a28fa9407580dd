// Discrete topology of layered meshes: layer renumbering, wedge face and
// edge numbers, discrete faces from layers and node sets, copies.
#include <gtest/gtest.h>

#include "bme_FEMList.h"
#include "mms_DiscreteBuilders.h"
#include "tst_Geometry.h"

namespace {

// Two stacked wedges over the triangle (0,0) (1,0) (0,1): layers of three
// nodes at z = 0, 1, 2.
std::unique_ptr<msh_Mesh3D> WedgeStack() {
  auto nodes = std::make_unique<msh_NodeData>();
  for (int k = 0; k < 3; ++k) {
    nodes->Append(0, 0, k, 0);
    nodes->Append(1, 0, k, 0);
    nodes->Append(0, 1, k, 0);
  }
  auto el = std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(2, "C3D6", {0, 1, 2, 3, 4, 5, 3, 4, 5,
                                                                                            6, 7, 8}));
  return std::make_unique<msh_Mesh3D>(1, std::move(nodes), std::move(el));
}

}  // namespace

TEST(mms_RenumberLayerNodes, KeptIdsFirst) {
  std::vector<int> ids = {0, 1, 2, 3, 4, 5};
  mms_RenumberLayerNodes(ids.data(), 6, 100, 3, 3);
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  ids = {0, 1, 2, 3, 4, 5};
  mms_RenumberLayerNodes(ids.data(), 6, 100, 3, 0);
  EXPECT_EQ(ids, (std::vector<int>{100, 101, 102, 103, 104, 105}));
  ids = {0, 1, 2, 3, 4, 5};
  mms_RenumberLayerNodes(ids.data(), 6, 10, 3, 1);
  EXPECT_EQ(ids, (std::vector<int>{0, 10, 11, 1, 12, 13}));
}

// The same edge in either order; lateral pairs; two nodes of no common
// edge give 0, which no edge has.
TEST(mms_WedgeNumbers, EdgeNumbers) {
  auto mesh = WedgeStack();
  for (int k = 0; k < 9; ++k) {
    static int const ends[9][2] = {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}};
    EXPECT_EQ(mms_GetWedgeEdgeNumber(mesh.get(), 0, ends[k][0], ends[k][1]), k + 1);
    EXPECT_EQ(mms_GetWedgeEdgeNumber(mesh.get(), 0, ends[k][1], ends[k][0]), k + 1);
  }
  EXPECT_EQ(mms_GetWedgeEdgeNumber(mesh.get(), 0, 0, 4), 0);
  EXPECT_EQ(mms_GetWedgeEdgeNumber(mesh.get(), 0, 0, 8), 0);
}

TEST(mms_WedgeNumbers, FaceNumbers) {
  auto mesh = WedgeStack();
  msh_DFaceArray faces;
  struct Case {
    std::vector<int> nodes;
    int code;
  } cases[] = {{{0, 1, 2, 3, 4, 5}, 4}, {{0, 1, 2}, 1}, {{3, 4, 5}, 2}, {{0, 1, 3, 4}, 3}, {{0, 2, 3, 5}, 5},
               {{0, 1}, 9}};
  for (Case const& c : cases) {
    msh_DFace* f = faces.Append(std::make_unique<msh_DFace>(nullptr));
    f->Nodes() = c.nodes;
    f->Append(0, 9);
  }
  mms_SetWedgeFaceNumbers(mesh.get(), &faces);
  for (int i = 0; i < faces.NumDEntities(); ++i) EXPECT_EQ(faces.Get(i).FaceCodes()[0], cases[i].code) << i;
}

// Layer faces and faces from node sets find the element faces on them; a
// node set larger than the reference face is taken whole.
TEST(mms_DiscreteFaces, FromLayersAndNodeSets) {
  auto model = tst_Model(tst_Box);
  gml_CellGI* cell = model->GetCell(1);
  auto mesh = WedgeStack();
  msh_DFaceArray target;
  mms_BuildDiscreteFaceOfLayer(cell, model->GetFace(1), 3, mesh.get(), 2, &target);
  ASSERT_EQ(target.NumDEntities(), 1);
  msh_DFace const& top = target.Get(0);
  EXPECT_EQ(top.Nodes(), (std::vector<int>{6, 7, 8}));
  ASSERT_EQ(top.Elements().size(), 1u);
  EXPECT_EQ(top.Elements()[0], 1);
  EXPECT_EQ(top.GCell(), cell);

  msh_Mesh3D reference(2, std::make_unique<msh_NodeData>(), std::make_unique<bme_ElementData>());
  auto refFaces = std::make_unique<msh_DFaceArray>();
  refFaces->Append(std::make_unique<msh_DFace>(model->GetFace(2)))->Nodes() = {0};
  reference.SetDfl(std::move(refFaces));
  bme_FEMNodeList side(mesh.get());
  for (int n : {0, 1, 3, 4, 6, 7}) side.AddNode(unsigned(n));
  mms_BuildDiscreteFacesFromNodeLists(cell, &reference, mesh.get(), {&side}, &target);
  ASSERT_EQ(target.NumDEntities(), 2);
  msh_DFace const& f = target.Get(1);
  EXPECT_EQ(f.GFace(), model->GetFace(2));
  EXPECT_EQ(f.Nodes().size(), 6u);
  EXPECT_EQ(f.Elements(), (std::vector<int>{0, 1}));
}

TEST(mms_DiscreteCopies, CoedgesFacesVerticesAndCell) {
  auto model = tst_Model(tst_Box);
  auto source = WedgeStack();
  auto dcel = std::make_unique<msh_DCoedgeArray>();
  msh_DCoedge* c = dcel->Append(std::make_unique<msh_DCoedge>(model->GetCoedge(1)));
  int const nodes[] = {0, 3, 6}, elements[] = {0, 1};
  c->SetDataMembers(model->GetCoedge(1), 3, 2, nodes, elements, nullptr);
  source->SetDcel(std::move(dcel));
  auto dvl = std::make_unique<msh_DVertexArray>();
  dvl->Append(std::make_unique<msh_DVertex>(0, model->GetVertex(1)));
  dvl->Append(std::make_unique<msh_DVertex>(8, model->GetVertex(2)));
  source->SetDvl(std::move(dvl));

  // One class: element ids are kept; the edge codes are the lateral edges.
  msh_DCoedgeArray coedges;
  mms_CopyDiscreteCoedges(&coedges, source.get(), source.get());
  ASSERT_EQ(coedges.NumDEntities(), 1);
  EXPECT_EQ(coedges.Get(0).Elements(), (std::vector<int>{0, 1}));
  EXPECT_EQ(coedges.Get(0).EdgeCodes().size(), 2u);
  EXPECT_NE(coedges.Get(0).EdgeCodes()[0], 0);

  msh_DVertexArray vertices;
  mms_CopyDiscreteVertices(source.get(), &vertices);
  EXPECT_EQ(vertices.NumDEntities(), 2);
  std::vector<int> map = {5, 0, 0, 0, 0, 0, 0, 0, 20};
  mms_MergeMappedDiscreteVertices(source.get(), map, &vertices);
  EXPECT_EQ(vertices.NumDEntities(), 2);
  msh_DVertexArray fresh;
  mms_AppendMappedDiscreteVertices(source.get(), source.get(), map, &fresh);
  ASSERT_EQ(fresh.NumDEntities(), 1);
  EXPECT_EQ(fresh.Get(0).NodeIndex(), 20);

  auto dfl = std::make_unique<msh_DFaceArray>();
  msh_DFace* face = dfl->Append(std::make_unique<msh_DFace>(model->GetFace(1)));
  face->Append(1, 3);
  face->SetPreview(true);
  source->SetDfl(std::move(dfl));
  msh_DFaceArray faces;
  mms_CopyDiscreteFacesAsCellBoundary(model->GetCell(1), source.get(), nullptr, &faces);
  ASSERT_EQ(faces.NumDEntities(), 1);
  EXPECT_TRUE(faces.Get(0).IsBoundary());
  EXPECT_FALSE(faces.Get(0).IsPreview());
  EXPECT_EQ(faces.Get(0).FaceCodes()[0], 1);
  EXPECT_EQ(faces.Get(0).GCell(), model->GetCell(1));

  mms_BuildDiscreteCell(model->GetCell(1), source.get());
  ASSERT_EQ(source->Dcl()->NumDEntities(), 1);
  EXPECT_EQ(source->Dcl()->Get(0).Elements(), (std::vector<int>{0, 1}));
}

// Two nodes give the first element around the first node and the signed
// code of the edge between them; nodes of no common element give none.
TEST(mms_DiscreteCoedgesMapped, ElementEdgeOfTwoNodes) {
  auto mesh = WedgeStack();
  int element = -1;
  signed char code = 0;
  ASSERT_TRUE(mms_FindElemEdgeOfNodes(mesh.get(), 0, 3, element, code));
  EXPECT_EQ(element, 0);
  EXPECT_NE(code, 0);
  signed char back = 0;
  ASSERT_TRUE(mms_FindElemEdgeOfNodes(mesh.get(), 3, 0, element, back));
  EXPECT_EQ(back, -code);
  ASSERT_TRUE(mms_FindElemEdgeOfNodes(mesh.get(), 6, 3, element, code));
  EXPECT_EQ(element, 1);
  EXPECT_FALSE(mms_FindElemEdgeOfNodes(mesh.get(), 0, 8, element, code));
  EXPECT_EQ(element, 0);
  EXPECT_EQ(code, 0);
}

// Coedges the base already holds (directly or through a partner on the
// cell) are skipped; a coedge whose face has no node set moves to a
// partner that has one, reversed when the partner starts elsewhere; with
// no slot anywhere nothing is made.
TEST(mms_DiscreteCoedgesMapped, SkipsKnownCoedgesAndMovesToPartners) {
  auto model = tst_Model(tst_Box);
  gml_CoedgeGI* c = model->GetCoedge(1);
  gml_CoedgeGI* p = c->Partner();
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p, c);
  auto source = WedgeStack();
  auto dcel = std::make_unique<msh_DCoedgeArray>();
  int const nodes[] = {0, 3, 6}, elements[] = {0, 1};
  dcel->Append(std::make_unique<msh_DCoedge>(c))->SetDataMembers(c, 3, 2, nodes, elements, nullptr);
  source->SetDcel(std::move(dcel));
  std::vector<int> const map = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  int maxIndex = 0;
  for (int f = 1; f <= model->NumberOfFaces(); ++f) maxIndex = std::max(maxIndex, model->GetFace(f)->GetGCIndex());
  std::vector<int> slots(std::size_t(maxIndex) + 1, -1);
  slots[std::size_t(c->Face()->GetGCIndex())] = 0;

  msh_DCoedgeArray out;
  mms_AppendMappedDiscreteCoedges(model->GetCell(1), source.get(), nullptr, source.get(), map, &out, slots);
  ASSERT_EQ(out.NumDEntities(), 1);
  EXPECT_EQ(out.Get(0).GCoedge(), c);
  EXPECT_EQ(out.Get(0).Nodes(), (std::vector<int>{0, 3, 6}));
  EXPECT_EQ(out.Get(0).Elements(), (std::vector<int>{0, 1}));
  ASSERT_EQ(out.Get(0).EdgeCodes().size(), 2u);
  EXPECT_NE(out.Get(0).EdgeCodes()[0], 0);

  // The base holds the partner: nothing new.
  auto base = WedgeStack();
  auto baseDcel = std::make_unique<msh_DCoedgeArray>();
  baseDcel->Append(std::make_unique<msh_DCoedge>(p));
  base->SetDcel(std::move(baseDcel));
  msh_DCoedgeArray none;
  mms_AppendMappedDiscreteCoedges(model->GetCell(1), source.get(), base.get(), source.get(), map, &none, slots);
  EXPECT_EQ(none.NumDEntities(), 0);

  // Only the partner's face has a node set.
  std::fill(slots.begin(), slots.end(), -1);
  slots[std::size_t(p->Face()->GetGCIndex())] = 0;
  msh_DCoedgeArray moved;
  mms_AppendMappedDiscreteCoedges(model->GetCell(1), source.get(), nullptr, source.get(), map, &moved, slots);
  ASSERT_EQ(moved.NumDEntities(), 1);
  EXPECT_EQ(moved.Get(0).GCoedge(), p);
  std::vector<int> const expected =
      p->StartVertex() != c->StartVertex() ? std::vector<int>{6, 3, 0} : std::vector<int>{0, 3, 6};
  EXPECT_EQ(moved.Get(0).Nodes(), expected);
  EXPECT_EQ(moved.Get(0).Elements(), expected[0] == 6 ? (std::vector<int>{1, 0}) : (std::vector<int>{0, 1}));

  std::fill(slots.begin(), slots.end(), -1);
  msh_DCoedgeArray skipped;
  mms_AppendMappedDiscreteCoedges(model->GetCell(1), source.get(), nullptr, source.get(), map, &skipped, slots);
  EXPECT_EQ(skipped.NumDEntities(), 0);
}
