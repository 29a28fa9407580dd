// A medial-axis sweep whose source face the model's auxiliary model splits:
// the pieces lie on a copy of the swept cell, take their seeds from the
// face's edges, get face regions and are meshed and merged into the one
// quadrilateral source mesh, without the part's geometry changing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cax_ElemControls.h"
#include "cax_MeshControls.h"
#include "dns_Density.h"
#include "mms_AuxiliaryGM.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_SplitFaceChecks.h"
#include "mms_SweepProbe.h"
#include "tst_Geometry.h"

namespace {

// Seeds of about size h on every edge of the cell.
void SeedBySize(gml_CellGI const* cell, double h) {
  for (gml_FaceGI const* f : cell->Faces())
    for (gml_EdgeGI* e : f->Edges()) dns_SetDensity(e)->SetNumUserElems(std::max(1, int(std::lround(e->Length() / h))));
}

struct SolidCase {
  char const* name;
  tst_BodyKind body;
  gsl_Point onSource, onTarget;
  double sourceArea;  // the source face is nearest onSource by centroid
};

SolidCase const kSolids[] = {
    {"L prism", tst_LBracket, gsl_Point(1.1, 1.1, 0.0), gsl_Point(1.1, 1.1, 2.0), 5.0},
    {"block with a hole", tst_BoxWithHole, gsl_Point(2.0, 2.0, 0.0), gsl_Point(2.0, 2.0, 1.0), 16.0 - M_PI},
};

class AuxSweep : public ::testing::TestWithParam<SolidCase> {
protected:
  void SetUp() override {
    model = tst_Model(GetParam().body);
    cell = model->GetCell(1);
    source = tst_FaceNear(*model, GetParam().onSource);
    target = tst_FaceNear(*model, GetParam().onTarget);
    faces = model->NumberOfFaces();
    SeedBySize(cell, 0.25);
    probe = std::make_unique<mms_SweepProbe>(cell);
    probe->realAuxModel = true;
    probe->Classify(source, target);
  }
  void TearDown() override {
    probe.reset();
    mms_RemoveAuxGM(model.get());
  }
  std::unique_ptr<gml_GeometricModel> model;
  gml_CellGI const* cell = nullptr;
  gml_FaceGI const* source = nullptr;
  gml_FaceGI const* target = nullptr;
  int faces = 0;
  std::unique_ptr<mms_SweepProbe> probe;
};

}  // namespace

// The source splits into pieces, each copied from it and lying on a cell
// copied from the swept one, whose pieces are its neighbours across the cuts.
TEST_P(AuxSweep, PiecesLieOnACopyOfTheCell) {
  mms_MeshRegion& region = *probe;
  EXPECT_TRUE(region.NeedsAuxSubdivision());
  probe->ComputeAuxFaces(true);
  ASSERT_TRUE(probe->Outcome().IsSuccess());
  std::vector<gml_FaceGI const*> const& pieces = probe->AuxFaces();
  ASSERT_GE(pieces.size(), 2u);
  EXPECT_FALSE(region.NeedsAuxSubdivision());
  gml_CellGI const* copied = nullptr;
  double area = 0.0;
  for (gml_FaceGI const* piece : pieces) {
    EXPECT_EQ(piece->PtrOriginalGC(), source);
    auto const* c = gml_Cast<gml_CellGI>(probe->GetNeighbourCell(piece));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->PtrOriginalGC(), cell);
    if (!copied) copied = c;
    EXPECT_EQ(c, copied) << "all pieces on one copy of the cell";
    EXPECT_NE(c->Model(), model.get());
    area += piece->Area();
    // Every cut is shared with another piece.
    for (gml_EdgeGI const* e : piece->Edges()) {
      if (e->PtrOriginalGC()) continue;
      int on = 0;
      for (gml_FaceGI const* other : pieces)
        for (gml_EdgeGI const* o : other->Edges()) on += o == e;
      EXPECT_EQ(on, 2);
    }
  }
  EXPECT_NEAR(area, GetParam().sourceArea, 1e-6 * GetParam().sourceArea);
  EXPECT_NO_THROW(for (gml_FaceGI const* piece : pieces) probe->MakeSourceFaceRegion(piece, true));
  EXPECT_EQ(model->NumberOfFaces(), faces) << "the part's own geometry is never cut";
}

// The pieces take the face's seeds, in counts that add up to each edge's,
// every edge of a piece is seeded, and the pieces take the cell's mesh
// controls and element types.
TEST_P(AuxSweep, PiecesTakeTheSeedsOfTheFace) {
  cax_MeshControls const sweep(7, 3, 0, 1, 0.0);
  gml_SetMeshControlData(cell, sweep);
  cax_ElemCtrlParams brick;
  brick.SetElemType(cow_String("C3D8R"));
  gml_SetElementTypeData(cell, 0, cax_ElemControls(brick, cax_ElemCtrlParams(), cax_ElemCtrlParams()));
  probe->ComputeAuxFaces(true);
  probe->SetSourceMeshability();
  std::map<gml_GeometricComponent const*, int> sums;
  std::vector<gml_EdgeGI const*> seen;
  for (gml_FaceGI const* piece : probe->AuxFaces()) {
    mms_MeshabilityAttribs const* a = mms_GetMeshabilityAttribs(piece);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->CanBeMapped());
    EXPECT_EQ(gml_GetMeshControlData(piece), sweep);
    EXPECT_EQ(gml_GetElementTypeData(piece, 0).GetLineQuadHexElem().Std(), "C3D8R");
    for (gml_EdgeGI const* e : piece->Edges()) {
      ASSERT_NE(dns_GetDensity(e), nullptr);
      if (std::find(seen.begin(), seen.end(), e) != seen.end()) continue;
      seen.push_back(e);
      if (e->PtrOriginalGC()) sums[e->PtrOriginalGC()] += dns_GetDensity(e)->NumUserElems();
    }
  }
  EXPECT_EQ(sums.size(), source->Edges().size());
  for (gml_EdgeGI const* e : source->Edges()) EXPECT_EQ(sums[e], dns_GetDensity(e)->NumUserElems());
}

// End to end: the pieces are meshed by their regions and merged into one
// conforming quadrilateral mesh of the source face, facing the sweep.
TEST_P(AuxSweep, PiecesMeshIntoTheSourceMesh) {
  probe->ComputeAuxFaces(true);
  probe->SetSourceMeshability();
  probe->BuildEdgeChildMaps();
  probe->MakeSourceFaceRegions();
  // What seed propagation does: the pieces' counts fit their regions, and
  // each edge of the face takes the sum of the pieces on it.
  std::vector<gml_FaceGI const*> const& pieces = probe->AuxFaces();
  ASSERT_TRUE(mms_BalancePieceSeeds(pieces.data(), int(pieces.size())));
  ASSERT_NE(probe->GetTopEdgeChildMap(), nullptr);
  EXPECT_EQ(probe->GetTopEdgeChildMap()->size(), source->Coedges().size());
  for (auto const& map : *probe->GetTopEdgeChildMap()) {
    int sum = 0;
    for (gml_CoedgeGI const* c : map->Coedges()->Coedges()) sum += dns_GetDensity(c)->NumUserElems();
    dns_GetDensity(map->Coedge())->SetIntproNumElem(sum);
  }
  std::unique_ptr<msh_Mesh2D> mesh = probe->MeshSourceFaces();
  ASSERT_TRUE(mesh);
  mms_ExpectQuadMeshOfFace(*mesh, source, GetParam().sourceArea);
  gsl_Vector up(0, 0, 1);
  for (int e = 0; e < mesh->NumElements(); ++e) {
    int const* c = mesh->ConstGetElementData().Connectivity(e);
    double const* a = mesh->ConstGetNodeData().Coords(c[0]);
    double const* b = mesh->ConstGetNodeData().Coords(c[1]);
    double const* d = mesh->ConstGetNodeData().Coords(c[2]);
    gsl_Vector n = gsl_Vector(b[0] - a[0], b[1] - a[1], b[2] - a[2]).Cross(gsl_Vector(d[0] - a[0], d[1] - a[1], d[2] - a[2]));
    EXPECT_GT(n.Dot(up), 0.0) << "element " << e << " faces the sweep";
  }
  // The discrete coedges are the face's own, each with its edge's nodes.
  ASSERT_TRUE(mesh->Dcel());
  EXPECT_EQ(mesh->Dcel()->NumDEntities(), int(source->Coedges().size()));
  for (int i = 0; i < mesh->Dcel()->NumDEntities(); ++i) {
    msh_DCoedge const& dc = mesh->Dcel()->Get(i);
    ASSERT_NE(dc.GCoedge(), nullptr);
    EXPECT_EQ(dc.GCoedge()->Face(), source);
    EXPECT_EQ(int(dc.Nodes().size()), dns_GetDensity(dc.GCoedge())->IntproNumElem() + 1);
  }
  EXPECT_EQ(model->NumberOfFaces(), faces);
}

INSTANTIATE_TEST_SUITE_P(Solids, AuxSweep, ::testing::ValuesIn(kSolids),
                         [](::testing::TestParamInfo<SolidCase> const& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });
