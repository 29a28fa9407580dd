// Meshing properties stored on geometry: the mesh controls and element
// types copied from one component to another, and the propagated seeds of
// an edge placed where they are given.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cax_ElemControls.h"
#include "cax_MeshControls.h"
#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "gml_ModelProperties.h"
#include "tst_Geometry.h"

namespace {

cax_MeshControls Controls(int topology, int technique) { return cax_MeshControls(topology, technique, 1, 2, 0.5); }

cax_ElemControls Elements(char const* type) {
  cax_ElemCtrlParams p;
  p.SetElemType(cow_String(type));
  return cax_ElemControls(p, cax_ElemCtrlParams(), cax_ElemCtrlParams());
}

std::string ElemType(gml_GeometricComponent const* gc) { return gml_GetElementTypeData(gc, 3).GetLineQuadHexElem().Std(); }

}  // namespace

// Each kind copies its own property and nothing else, replacing what the
// target had; a source without it leaves the target without it; other
// kinds and missing components are refused.
TEST(MeshProperties, CopyPropFromToCopiesOneKind) {
  auto model = tst_Model(tst_Box);
  gml_CellGI const* cell = model->GetCell(1);
  gml_FaceGI const* face = model->GetFace(1);
  gml_FaceGI const* bare = model->GetFace(2);
  gml_SetMeshControlData(cell, Controls(7, 3));
  gml_SetElementTypeData(cell, 3, Elements("C3D8R"));
  gml_SetMeshControlData(face, Controls(3, 2));
  gml_SetElementTypeData(face, 3, Elements("S4R"));

  EXPECT_TRUE(gml_CopyPropFromTo(cell, face, cax_PK_MeshControls));
  EXPECT_EQ(gml_GetMeshControlData(face), Controls(7, 3));
  EXPECT_EQ(ElemType(face), "S4R");
  EXPECT_TRUE(gml_CopyPropFromTo(cell, face, cax_PK_ElementTypes));
  EXPECT_EQ(ElemType(face), "C3D8R");
  // The copies are the face's own: changing the cell's leaves them.
  gml_SetMeshControlData(cell, Controls(5, 1));
  EXPECT_EQ(gml_GetMeshControlData(face), Controls(7, 3));

  EXPECT_TRUE(gml_CopyPropFromTo(bare, face, cax_PK_MeshControls));
  EXPECT_EQ(gml_GetMeshControlData(face), cax_MeshControls());
  EXPECT_TRUE(gml_CopyPropFromTo(bare, face, cax_PK_ElementTypes));
  EXPECT_EQ(ElemType(face), "");

  EXPECT_TRUE(gml_CopyPropFromTo(cell, cell, cax_PK_MeshControls));
  EXPECT_EQ(gml_GetMeshControlData(cell), Controls(5, 1));
  for (int kind : {0, 4, 7}) EXPECT_FALSE(gml_CopyPropFromTo(cell, face, kind)) << "kind " << kind;
  EXPECT_FALSE(gml_CopyPropFromTo(nullptr, face, cax_PK_MeshControls));
  EXPECT_FALSE(gml_CopyPropFromTo(cell, nullptr, cax_PK_MeshControls));
}

// Propagated seeds at given fractions of the length, counted from the
// first element vertex at either end; the user's count stays, and too few
// fractions change nothing.
TEST(MeshProperties, PropagatedSeedsAtGivenFractions) {
  auto model = tst_Model(tst_Box);
  gml_EdgeGI* edge = nullptr;
  for (int i = 1; i <= model->NumberOfEdges() && !edge; ++i)
    if (std::abs(model->GetEdge(i)->Length() - 3.0) < 1e-9) edge = model->GetEdge(i);
  ASSERT_NE(edge, nullptr);
  std::vector<double> const f{0.0, 0.1, 0.5, 0.6, 1.0};
  for (bool fromEnd : {false, true}) {
    SCOPED_TRACE(fromEnd ? "from the end vertex" : "from the start vertex");
    dns_EdgeDensity* d = dns_SetDensity(edge);
    d->SetNumUserElems(6);
    if (fromEnd) d->SetFirstElemVertex(edge->EndVertex());
    gml_VertexGI const* first = d->FirstElemVertex();
    d->SetIntproSeedFractions(f);
    EXPECT_EQ(d->IntproNumElem(), 4);
    EXPECT_EQ(d->NumUserElems(), 6);
    std::vector<gsl_Point> at = d->GetIntproSeedPosns();
    ASSERT_EQ(at.size(), f.size());
    for (std::size_t i = 0; i < f.size(); ++i)
      EXPECT_NEAR(at[i].Distance(first->Point()), 3.0 * f[i], 1e-9) << "seed " << i;
    d->SetIntproSeedFractions({0.5});
    EXPECT_EQ(d->IntproNumElem(), 4);
    d->InitIntproSeeds();
    EXPECT_EQ(d->IntproNumElem(), 6);
    edge->RemoveAttrib(d);
  }
}

// Planar and axisymmetric models are two-dimensional; a face copied from
// another model answers as the face it came from, whatever its own model.
TEST(MeshProperties, FaceIn2DSpaceByItsModelOrItsOriginal) {
  EXPECT_FALSE(gml_IsFaceIn2DSpace(nullptr));
  for (int space : {int(bdo_THREE_D), int(bdo_TWO_D_PLANAR), int(bdo_AXISYMMETRIC)}) {
    SCOPED_TRACE(space);
    auto model = tst_Model(tst_Box);
    auto piece = tst_Model(tst_Box);
    gml_SetModelProperties(model.get(), {space, bdo_DEFORMABLE, false});
    bool const twoD = space != bdo_THREE_D;
    EXPECT_EQ(gml_IsFaceIn2DSpace(model->GetFace(1)), twoD);
    EXPECT_FALSE(gml_IsFaceIn2DSpace(piece->GetFace(1)));
    piece->GetFace(1)->SetOriginalGC(model->GetFace(2));
    EXPECT_EQ(gml_IsFaceIn2DSpace(piece->GetFace(1)), twoD);
  }
}
