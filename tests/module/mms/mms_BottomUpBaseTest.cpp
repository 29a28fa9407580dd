// The bottom-up builder base: the source side test, the sorting of picked
// faces, the source vertices, the boundary elements, the source mesh with
// its map to the part nodes (picked elements, faces meshed by their
// regions, faces split by the auxiliary model), the discrete entities and
// the new-node map of a generated mesh; on kernel-made boxes, a cylinder
// and an L bracket, with a part mesh of quadrilaterals and a hexahedron.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bme_FEMList.h"
#include "brp_HitRecord.h"
#include "cax_MeshControls.h"
#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "gme_MeshHits.h"
#include "gml_GeometricModel.h"
#include "mes_EvaluatedMesh.h"
#include "mms_AuxiliaryGM.h"
#include "mms_BUExtrude2D.h"
#include "mms_BUSweep2D.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_ThrownText.h"
#include "msh_Mesh.h"
#include "tst_Geometry.h"

namespace {

// A builder that sweeps its source one layer up by 0.5 along z.
class LiftBuilder : public mms_BUSweep2D {
public:
  using mms_BUSweep2D::mms_BUSweep2D;
  using mms_BUSweep2D::BuildSourceMesh;
  using mms_BUSweep2D::MakePieceRegion;
  std::unique_ptr<msh_Mesh> GenerateMesh() override {
    std::unique_ptr<msh_Mesh2D> source = BuildSourceMesh();
    if (!source) return nullptr;
    int const n = source->NumNodes();
    auto nodes = std::make_unique<msh_NodeData>();
    for (int layer = 0; layer < 2; ++layer)
      for (int i = 0; i < n; ++i) {
        double const* p = source->ConstGetNodeData().Coords(i);
        nodes->Append(p[0], p[1], p[2] + 0.5 * layer, 0);
      }
    auto elements = std::make_unique<bme_ElementData>();
    std::vector<int> rows;
    bme_ElementData const& ed = source->ConstGetElementData();
    for (int e = 0; e < ed.NumElements(); ++e) {
      if (ed.Topology(e).NumCorners() != 4) continue;
      int const* c = ed.Connectivity(e);
      for (int k = 0; k < 4; ++k) rows.push_back(c[k]);
      for (int k = 0; k < 4; ++k) rows.push_back(c[k] + n);
    }
    if (!rows.empty()) elements->AddClass(bme_ElementClass::ConstructObject(int(rows.size() / 8), "C3D8R", rows));
    auto mesh = std::make_unique<msh_Mesh3D>(0, std::move(nodes), std::move(elements));
    TransferDiscreteEntities(mesh.get(), source.get());
    BuildNodeMap(mesh->NumNodes(), n);
    return mesh;
  }
};

// The box 0..1 x 0..2 x 0..3 of a part, with or without a mesh: its bottom
// as two quadrilaterals tied to the face, its edges and corners, and one
// hexahedron on the first of them.
struct Part {
  ftr_PrimaryObject object{cow_String("Part-1"), 129};
  std::shared_ptr<gml_GeometricModel> model;
  gml_CellGI const* cell = nullptr;
  gml_FaceGI const* bottom = nullptr;
  std::shared_ptr<msh_Mesh> mesh;

  explicit Part(bool meshed, tst_BodyKind body = tst_Box) : model(tst_Model(body)) {
    brp_SetGM(object.GetFeatureList().EvaluatedRep(), 1000, model);
    cell = model->GetCell(1);
    bottom = tst_FaceNear(*model, gsl_Point(0.5, 1.0, 0.0));
    if (meshed && body == tst_Box) MeshBottom();
  }
  // A part without mesh of a solid made elsewhere.
  explicit Part(TopoDS_Shape const& shape) : model(std::make_shared<gml_GeometricModel>(shape)) {
    brp_SetGM(object.GetFeatureList().EvaluatedRep(), 1000, model);
    cell = model->GetCell(1);
  }

  void MeshBottom() {
    auto nodes = std::make_unique<msh_NodeData>();
    for (int j = 0; j <= 2; ++j)
      for (int i = 0; i <= 1; ++i) nodes->Append(i, j, 0, 0);
    for (int j = 0; j <= 1; ++j)
      for (int i = 0; i <= 1; ++i) nodes->Append(i, j, 1, 0);  // 6..9, the hexahedron's top
    auto elements = std::make_unique<bme_ElementData>();
    elements->AddClass(bme_ElementClass::ConstructObject(2, "M3D4", std::vector<int>{0, 1, 3, 2, 2, 3, 5, 4}));
    elements->AddClass(bme_ElementClass::ConstructObject(1, "C3D8R", std::vector<int>{0, 1, 3, 2, 6, 7, 9, 8}));
    mesh = std::make_shared<msh_Mesh>(0, std::move(nodes), std::move(elements), nullptr, 3);
    auto dfl = std::make_unique<msh_DFaceArray>();
    msh_DFace* d = dfl->Append(std::make_unique<msh_DFace>(bottom));
    d->Append(0, 1);
    d->Append(1, 1);
    for (int k = 0; k < 6; ++k) d->Nodes().push_back(k);
    d->SetGCell(cell);
    mesh->SetDfl(std::move(dfl));
    auto dvl = std::make_unique<msh_DVertexArray>();
    auto dcel = std::make_unique<msh_DCoedgeArray>();
    auto nodeAt = [](gsl_Point const& p) { return int(std::lround(p.X())) + 2 * int(std::lround(p.Y())); };
    for (gml_VertexGI const* v : bottom->Vertices()) dvl->Append(std::make_unique<msh_DVertex>(nodeAt(v->Point()), v));
    for (gml_CoedgeGI const* c : bottom->Coedges()) {
      msh_DCoedge* dc = dcel->Append(std::make_unique<msh_DCoedge>(c));
      gsl_Point a = c->StartVertex()->Point(), b = c->EndVertex()->Point();
      int steps = int(std::lround(std::max(std::abs(b.X() - a.X()), std::abs(b.Y() - a.Y()))));
      for (int s = 0; s <= steps; ++s) {
        double t = double(s) / steps;
        dc->Nodes().push_back(nodeAt(gsl_Point(a.X() + t * (b.X() - a.X()), a.Y() + t * (b.Y() - a.Y()), 0)));
      }
    }
    mesh->SetDvl(std::move(dvl));
    mesh->SetDcel(std::move(dcel));
    mes_SetMesh(object.GetFeatureList(), 1000, mesh);
  }
  int Face(gsl_Point const& p) const { return tst_FaceNear(*model, p)->GetGCIndex(); }
};

std::unique_ptr<gdy_CompositeHitSet> Hits(std::vector<std::array<int, 3>> const& picks) {
  auto hits = std::make_unique<gdy_CompositeHitSet>();
  for (auto const& p : picks)
    hits->AddCompositeHit(std::make_unique<gdy_SingleCompHit>(gdy_COMPOSITE_HITREC, p[0], 116, p[1], p[2]));
  return hits;
}

std::unique_ptr<LiftBuilder> Build(Part const& part, std::vector<std::array<int, 3>> const& picks) {
  return std::make_unique<LiftBuilder>(&part.object, part.cell, Hits(picks));
}

// Quadrilaterals of the mapped algorithm (the faces the auxiliary model
// splits into mappable pieces).
void MapFace(gml_FaceGI const* face) {
  cax_MeshControls mapped(3, 1, 0, 0, 0.0);
  mapped.SetAlgorithm(1);
  gml_SetMeshControlData(face, mapped);
}

// The profile through the points, in z = 0, extruded to z = 2.
TopoDS_Shape Prism(std::vector<std::array<double, 2>> const& profile) {
  BRepBuilderAPI_MakePolygon polygon;
  for (auto const& p : profile) polygon.Add(gp_Pnt(p[0], p[1], 0));
  polygon.Close();
  return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(polygon.Wire()).Face(), gp_Vec(0, 0, 2)).Shape();
}

void SeedEveryEdge(gml_GeometricModel const& model, int count) {
  for (int i = 1; i <= model.NumberOfEdges(); ++i) {
    auto d = std::make_unique<dns_EdgeDensity>(model.GetEdge(i));
    d->SetNumUserElems(count);
    dns_ApplyToEdge(std::move(d));
  }
}

class BottomUpBase : public ::testing::Test {
protected:
  void TearDown() override { cmdC_GetWIP()->ClearInterrupt(); }
};

}  // namespace

// Every kind of pick the source side takes or refuses, on a part with and
// without a mesh.
TEST_F(BottomUpBase, SourceSideTest) {
  Part meshed(true), bare(false);
  int const bottom = meshed.bottom->GetGCIndex();
  int const edge = meshed.bottom->Edges().front()->GetGCIndex();
  struct Row {
    char const* name;
    Part const* part;
    std::vector<std::array<int, 3>> picks;
    bool valid;
  } const rows[] = {
      {"nothing", &meshed, {}, false},
      {"two elements", &meshed, {{gdy_ELEMENT_HIT, 1000, 0}, {gdy_ELEMENT_HIT, 1000, 1}}, true},
      {"elements on a part without mesh", &bare, {{gdy_ELEMENT_HIT, 1000, 0}}, false},
      {"a hexahedron", &meshed, {{gdy_ELEMENT_HIT, 1000, 2}}, false},
      {"a face of the hexahedron", &meshed, {{gdy_ELEMFACE_HIT, 1000, 2 * 8 + 0}}, true},
      {"an element outside the mesh", &meshed, {{gdy_ELEMENT_HIT, 1000, 7}}, false},
      {"a face", &bare, {{gdy_FACE_HIT, 1000, bottom}}, true},
      {"a face and an edge", &bare, {{gdy_FACE_HIT, 1000, bottom}, {gdy_EDGE_HIT, 1000, edge}}, false},
      {"the cell", &bare, {{gdy_CELL_HIT, 1000, 1}}, false},
      {"a node", &meshed, {{gdy_NODE_HIT, 1000, 0}}, false},
      {"two instances", &meshed, {{gdy_ELEMENT_HIT, 1000, 0}, {gdy_FACE_HIT, 7, bottom}}, false},
  };
  for (Row const& r : rows) {
    auto b = Build(*r.part, r.picks);
    EXPECT_EQ(b->IsValid(), r.valid) << r.name;
    EXPECT_EQ(b->GetFailure(), r.valid ? 0 : int(mms_BUSweep2D::InvalidSourceSide)) << r.name;
  }
}

TEST_F(BottomUpBase, PickedElementsAlone) {
  Part part(true);
  auto b = Build(part, {{gdy_ELEMENT_HIT, 1000, 0}, {gdy_ELEMENT_HIT, 1000, 1}});
  ASSERT_TRUE(b->IsValid());
  EXPECT_EQ(b->UnMeshedSourceFaces(), nullptr);
  EXPECT_EQ(b->MeshedSourceFaces(), nullptr);
  EXPECT_TRUE(b->GetGCsForIntPro().empty());
  // The elements cover the bottom's discrete face: its four corners.
  for (gml_VertexGI const* v : part.bottom->Vertices()) EXPECT_TRUE(b->SourceVertices().Test(uint32_t(v->GetGCIndex())));
  cow_List<int> ids;
  b->GetBndr2DElem(ids);
  ASSERT_EQ(ids.Length(), 2);
  EXPECT_EQ(ids[0], 0);
  EXPECT_EQ(ids[1], 1);
  std::unique_ptr<msh_Mesh> mesh(b->GenerateMesh());
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->NumNodes(), 12);
  EXPECT_EQ(mesh->NumElements(), 2);
  // Source nodes map to the part nodes at the same place; the layer above
  // to none.
  ASSERT_EQ(b->NumMappedNewNodes(), 12);
  int const* map = b->GetMappingNewNodesToPartNodes();
  for (int i = 0; i < 12; ++i) {
    if (i >= 6) {
      EXPECT_EQ(map[i], -1);
      continue;
    }
    ASSERT_GE(map[i], 0);
    double const* p = mesh->ConstGetNodeData().Coords(i);
    double const* q = part.mesh->ConstGetNodeData().Coords(map[i]);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(p[k], q[k]);
  }
  // The discrete entities of the source carry over, with their node kinds.
  ASSERT_NE(mesh->Dvl(), nullptr);
  EXPECT_EQ(mesh->Dvl()->NumDEntities(), 4);
  ASSERT_NE(mesh->Dcel(), nullptr);
  EXPECT_EQ(mesh->Dcel()->NumDEntities(), 4);
  ASSERT_NE(mesh->Dfl(), nullptr);
  ASSERT_NE(mesh->FindDFace(part.bottom), nullptr);
  EXPECT_TRUE(mesh->FindDFace(part.bottom)->IsBoundary());
  EXPECT_NE(mesh->FindDCell(part.cell), nullptr);
  bme_NodeData const& nd = mesh->ConstGetNodeData();
  for (int i = 0; i < mesh->Dvl()->NumDEntities(); ++i) EXPECT_EQ(nd.Kind(mesh->Dvl()->Get(i).NodeIndex()), 3);
  // Part nodes 0, 1 and 4 erased, the others moved down.
  std::vector<bool> kept(10, true);
  std::vector<unsigned> renumbered(10, 0);
  kept[0] = kept[1] = kept[4] = false;
  for (unsigned k = 0, next = 0; k < 10; ++k)
    if (kept[k]) renumbered[k] = next++;
  std::vector<int> before(map, map + 12);
  std::unique_ptr<bool[]> flags(new bool[10]);
  for (int k = 0; k < 10; ++k) flags[k] = kept[std::size_t(k)];
  b->ResetMappingNewNodesToPartNodes(12, flags.get(), renumbered.data());
  for (int i = 0; i < 12; ++i) {
    int p = before[std::size_t(i)];
    EXPECT_EQ(map[i], p < 0 ? -1 : kept[std::size_t(p)] ? int(renumbered[std::size_t(p)]) : -1);
  }
  b->ResetMappingNewNodesToPartNodes(12, nullptr, renumbered.data());  // nothing
}

// A face of a 3-D element is taken into the source mesh but is no boundary
// element; a picked 2-D element face is its element.
TEST_F(BottomUpBase, BoundaryElementsOfElementFaces) {
  Part part(true);
  auto b = Build(part, {{gdy_ELEMFACE_HIT, 1000, 2 * 8 + 0}, {gdy_ELEMFACE_HIT, 1000, 1 * 8 + 0}});
  ASSERT_TRUE(b->IsValid());
  cow_List<int> ids;
  b->GetBndr2DElem(ids);
  ASSERT_EQ(ids.Length(), 1);
  EXPECT_EQ(ids[0], 1);
  std::unique_ptr<msh_Mesh2D> source = b->BuildSourceMesh();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->NumElements(), 2);
  EXPECT_EQ(source->NumNodes(), 6);
}

TEST_F(BottomUpBase, PickedFacesAreSorted) {
  Part part(true);
  int const top = part.Face(gsl_Point(0.5, 1.0, 3.0));
  auto b = Build(part, {{gdy_FACE_HIT, 1000, part.bottom->GetGCIndex()}, {gdy_FACE_HIT, 1000, top}});
  ASSERT_TRUE(b->IsValid());
  ASSERT_NE(b->MeshedSourceFaces(), nullptr);
  ASSERT_NE(b->UnMeshedSourceFaces(), nullptr);
  EXPECT_EQ(b->MeshedSourceFaces()->Length(), 1);
  EXPECT_EQ(b->MeshedSourceFaces()->GetFace(0), part.bottom);
  EXPECT_EQ(b->GetMeshedBndrFaces(), b->MeshedSourceFaces());
  ASSERT_EQ(b->UnMeshedSourceFaces()->Length(), 1);
  gml_FaceGI const* topFace = b->UnMeshedSourceFaces()->GetFace(0);
  EXPECT_EQ(topFace->GetGCIndex(), top);
  std::vector<gml_GeometricComponent const*> gcs = b->GetGCsForIntPro();
  ASSERT_EQ(gcs.size(), 1u);
  EXPECT_EQ(gcs[0], topFace);
  for (gml_VertexGI const* v : topFace->Vertices()) EXPECT_TRUE(b->SourceVertices().Test(uint32_t(v->GetGCIndex())));
  // Meshability attributes of the unmeshed faces live through seed
  // propagation and go after it.
  b->AutoPartition();
  b->UpdateAfterAutoPartition();
  EXPECT_NE(mms_GetMeshabilityAttribs(topFace), nullptr);
  b->UpdateAfterIntPro();
  EXPECT_EQ(mms_GetMeshabilityAttribs(topFace), nullptr);
}

// Faces of the mapped algorithm are split; those of another algorithm
// mesh whole; a wedge cell meshes none and the run cannot go on.
TEST_F(BottomUpBase, UnmeshedFacesSortedByAlgorithmAndTopology) {
  Part part(false, tst_LBracket);
  gml_FaceGI* top = tst_FaceNear(*part.model, gsl_Point(1.0, 1.0, 2.0));
  MapFace(top);
  {
    auto b = Build(part, {{gdy_FACE_HIT, 1000, top->GetGCIndex()}});
    ASSERT_TRUE(b->IsValid());
    EXPECT_TRUE(b->NeedsAutoPartition());
    ASSERT_EQ(b->MappedSourceFaces()->Length(), 1);
    EXPECT_EQ(b->OtherSourceFaces()->Length(), 0);
    b->AutoPartition();
    EXPECT_EQ(b->GetFailure(), 0);
    EXPECT_FALSE(b->NeedsAutoPartition());
    ASSERT_EQ(b->PiecesPerFace().size(), 1u);
    EXPECT_EQ(b->PiecesPerFace()[0], 2);
    EXPECT_EQ(b->SplitFaces().size(), 2u);
  }
  gml_SetMeshControlData(part.cell, cax_MeshControls(6, 3, 0, 0, 0.0));
  {
    auto b = Build(part, {{gdy_FACE_HIT, 1000, top->GetGCIndex()}});
    EXPECT_FALSE(b->NeedsAutoPartition());
    EXPECT_EQ(b->MappedSourceFaces()->Length(), 0);
    EXPECT_EQ(b->OtherSourceFaces()->Length(), 0);
    b->AutoPartition();
    EXPECT_TRUE(b->SplitFaces().empty());
    // No face meshed and no picked element: no source mesh, no mesh.
    EXPECT_EQ(b->BuildSourceMesh(), nullptr);
    std::unique_ptr<msh_Mesh> mesh(b->GenerateMesh());
    EXPECT_EQ(mesh, nullptr);
  }
}

// A face the auxiliary model cannot split (it cannot be laid out in its
// parameters: its edges lack their curves on it): the run fails in the
// outcome and makes no mesh rather than mesh from pieces that were never
// made.
TEST_F(BottomUpBase, FailedSplitEndsTheRun) {
  Part part(tst_CylinderWithBareSide());
  gml_FaceGI* side = tst_FaceNear(*part.model, gsl_Point(0.0, 0.0, 1.0));
  MapFace(side);
  auto b = Build(part, {{gdy_FACE_HIT, 1000, side->GetGCIndex()}});
  ASSERT_TRUE(b->IsValid());
  EXPECT_TRUE(b->Outcome().IsSuccess());
  b->AutoPartition();
  EXPECT_EQ(b->GetFailure(), int(mms_BUSweep2D::AutoPartitionFailed));
  EXPECT_FALSE(b->Outcome().IsSuccess());
  EXPECT_TRUE(b->Outcome().Get(mms_RegionMeshOutcome::AutoPartitionFailed));
  EXPECT_TRUE(b->SplitFaces().empty());
  std::unique_ptr<msh_Mesh> mesh(b->GenerateMesh());
  EXPECT_EQ(mesh, nullptr);
  EXPECT_EQ(b->GetMappingNewNodesToPartNodes(), nullptr);
}

// A mapped face split into one piece is meshed as it is; split into two it
// is merged from its pieces, projected and the source mesh smoothed. The
// face meshes carry no part nodes.
TEST_F(BottomUpBase, MappedFacesMeshedFromTheirPieces) {
  struct Case {
    char const* name;
    tst_BodyKind body;
    gsl_Point face;
    int pieces;
  } const cases[] = {
      {"box top, one piece", tst_Box, gsl_Point(0.5, 1.0, 3.0), 1},
      {"L bracket top, two pieces", tst_LBracket, gsl_Point(1.0, 1.0, 2.0), 2},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Part part(false, c.body);
    for (int i = 1; i <= part.model->NumberOfEdges(); ++i) {
      auto d = std::make_unique<dns_EdgeDensity>(part.model->GetEdge(i));
      d->SetNumUserElems(2);
      dns_ApplyToEdge(std::move(d));
    }
    gml_FaceGI* face = tst_FaceNear(*part.model, c.face);
    MapFace(face);
    auto b = Build(part, {{gdy_FACE_HIT, 1000, face->GetGCIndex()}});
    ASSERT_TRUE(b->IsValid());
    b->AutoPartition();
    ASSERT_EQ(b->PiecesPerFace().size(), 1u);
    EXPECT_EQ(b->PiecesPerFace()[0], c.pieces);
    b->UpdateAfterAutoPartition();
    std::unique_ptr<msh_Mesh> mesh(b->GenerateMesh());
    ASSERT_NE(mesh, nullptr);
    EXPECT_GT(mesh->NumElements(), 0);
    EXPECT_EQ(b->NumFacesMergedFromPieces(), c.pieces > 1 ? 1 : 0);
    EXPECT_EQ(b->SourceSmoothingIterations(), c.pieces > 1 ? 20 : 0);
    EXPECT_TRUE(b->SourceNodeMap().empty());
    for (int i = 0; i < b->NumMappedNewNodes(); ++i) EXPECT_EQ(b->GetMappingNewNodesToPartNodes()[i], -1);
    // The source layer lies on the face.
    for (int i = 0; i < mesh->NumNodes() / 2; ++i) {
      double const* p = mesh->ConstGetNodeData().Coords(i);
      EXPECT_NEAR(p[2], c.face.z(), 1e-6);
    }
    ASSERT_NE(mesh->Dfl(), nullptr);
    EXPECT_NE(mesh->FindDFace(face), nullptr);
  }
}

// A U-shaped mapped face splits into three pieces: merged, projected onto
// the face and smoothed in 20 iterations.
TEST_F(BottomUpBase, MappedFaceOfThreePiecesIsMergedAndSmoothed) {
  Part part(Prism({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}));
  SeedEveryEdge(*part.model, 2);
  gml_FaceGI* top = tst_FaceNear(*part.model, gsl_Point(1.5, 1.2, 2.0));
  ASSERT_EQ(top->Coedges().size(), 8u);
  MapFace(top);
  auto b = Build(part, {{gdy_FACE_HIT, 1000, top->GetGCIndex()}});
  ASSERT_TRUE(b->IsValid());
  b->AutoPartition();
  ASSERT_EQ(b->GetFailure(), 0);
  ASSERT_EQ(b->PiecesPerFace().size(), 1u);
  EXPECT_EQ(b->PiecesPerFace()[0], 3);
  b->UpdateAfterAutoPartition();
  std::unique_ptr<msh_Mesh> mesh(b->GenerateMesh());
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(b->NumFacesMergedFromPieces(), 1);
  EXPECT_EQ(b->SourceSmoothingIterations(), 20);
  for (int i = 0; i < mesh->NumNodes() / 2; ++i) {
    double const* p = mesh->ConstGetNodeData().Coords(i);
    EXPECT_NEAR(top->DistanceTo(gsl_Point(p[0], p[1], p[2])), 0.0, 1e-6);
  }
  ASSERT_NE(mesh->FindDFace(top), nullptr);
}

// A piece without three map corners (a disk) cannot be meshed.
TEST_F(BottomUpBase, PieceOfFewerThanThreeCornersFailsToMesh) {
  Part part(false, tst_Cylinder);
  gml_FaceGI* cap = tst_FaceNear(*part.model, gsl_Point(0.0, 0.0, 2.0));
  auto b = Build(part, {{gdy_FACE_HIT, 1000, cap->GetGCIndex()}});
  ASSERT_TRUE(b->IsValid());
  // The cap's copy in the auxiliary model stands for a piece of it.
  mms_AuxiliaryGM* aux = mms_GetAuxGM(part.model.get(), 1000);
  ASSERT_NE(aux, nullptr);
  aux->IsFaceProcessed(cap);
  gml_FaceGI const* piece = aux->GetCopyFace(cap);
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(mms_ThrownText([&] { b->MakePieceRegion(piece); }), "mms_BUSweep2D:Error: failed to mesh face");
}

// On a wedge cell the unmeshed source faces mesh into nothing: the run
// fails rather than sweep the merge of no meshes.
TEST_F(BottomUpBase, WedgeCellWithUnmeshedSourceFailsTheRun) {
  Part part(false, tst_LBracket);
  gml_FaceGI* top = tst_FaceNear(*part.model, gsl_Point(1.0, 1.0, 2.0));
  MapFace(top);
  gml_SetMeshControlData(part.cell, cax_MeshControls(6, 3, 0, 0, 0.0));
  auto hits = Hits({{gdy_FACE_HIT, 1000, top->GetGCIndex()}});
  mms_BUExtrude2D b(&part.object, part.cell, std::move(hits), gsl_Vector(0, 0, -1), 2);
  ASSERT_TRUE(b.IsValid());
  b.AutoPartition();
  b.UpdateAfterAutoPartition();
  EXPECT_TRUE(b.Outcome().IsSuccess());
  std::unique_ptr<msh_Mesh> mesh(b.GenerateMesh());
  EXPECT_EQ(mesh, nullptr);
  EXPECT_FALSE(b.Outcome().IsSuccess());
  EXPECT_EQ(b.GetMappingNewNodesToPartNodes(), nullptr);
}

// What the builders read from the picks: element indices hit after hit,
// element faces (element * 8 + face), and the picked components of the
// part's models (an edge as its first coedge); the rest is left out.
TEST_F(BottomUpBase, PicksReadAsElementsFacesAndComponents) {
  Part part(true);
  gml_EdgeGI* edge = part.bottom->Edges().front();
  auto hits = Hits({{gdy_ELEMENT_HIT, 1000, 2},
                    {gdy_ELEMFACE_HIT, 1000, 2 * 8 + 3},
                    {gdy_FACE_HIT, 1000, part.bottom->GetGCIndex()},
                    {gdy_EDGE_HIT, 1000, edge->GetGCIndex()},
                    {gdy_CELL_HIT, 1000, 1},
                    {gdy_NODE_HIT, 1000, 0},
                    {gdy_FACE_HIT, 1000, 999},
                    {gdy_FACE_HIT, 7, part.bottom->GetGCIndex()}});
  omi_BlkBitVect bits;
  bits.SetBit(1);
  bits.SetBit(0);
  hits->AddBitVecHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, 116, 1000), bits);
  cow_List<int> ids;
  gme_GetElementIdsFromHits(*hits, ids);
  ASSERT_EQ(ids.Length(), 3);
  EXPECT_EQ(ids[0], 2);
  EXPECT_EQ(ids[1], 0);
  EXPECT_EQ(ids[2], 1);
  bme_FEMFaceList faces(part.mesh.get());
  gme_GetElemFacesFromHits(*hits, faces);
  EXPECT_EQ(faces.Count(), 1u);
  EXPECT_TRUE(faces.HasFace(2, 3));
  cow_List<gml_InstanceGC> gcs;
  brp_ConvertCompHitSetToGml(*hits, part.object.GetFeatureList().EvaluatedRep(), gcs);
  ASSERT_EQ(gcs.Length(), 3);
  EXPECT_EQ(gcs[0].GC(), part.bottom);
  EXPECT_EQ(gcs[1].GC(), part.model->EdgeToCoedge(edge));
  EXPECT_EQ(gcs[2].GC(), part.cell);
  for (int i = 0; i < gcs.Length(); ++i) EXPECT_EQ(gcs[i].Owner(), 1000);
}

// A mapped source face meshed before any auto-partition has no pieces:
// the run fails instead of reading a first piece that is not there.
TEST_F(BottomUpBase, MappedSourceWithoutPiecesFailsTheRun) {
  Part part(false, tst_LBracket);
  gml_FaceGI* top = tst_FaceNear(*part.model, gsl_Point(1.0, 1.0, 2.0));
  MapFace(top);
  mms_BUExtrude2D b(&part.object, part.cell, Hits({{gdy_FACE_HIT, 1000, top->GetGCIndex()}}), gsl_Vector(0, 0, -1), 2);
  ASSERT_TRUE(b.IsValid());
  ASSERT_TRUE(b.NeedsAutoPartition());
  std::unique_ptr<msh_Mesh> mesh(b.GenerateMesh());
  EXPECT_EQ(mesh, nullptr);
  EXPECT_FALSE(b.Outcome().IsSuccess());
  EXPECT_TRUE(b.SplitFaces().empty());
}
