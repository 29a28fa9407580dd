// The auxiliary geometric model: faces partitioned and cells sectioned in a
// private copy, each once, failures remembered, interruptions dropping the
// copy; the part's own geometry never cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include "cax_ElemControls.h"
#include "cax_MeshControls.h"
#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_AuxiliaryGM.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_ThrownText.h"
#include "tst_Geometry.h"
#include "uti_InterruptedException.h"

namespace {
// The L bracket's face on z = 2: an L of six corners.
gml_FaceGI* LTop(gml_GeometricModel const& m) { return tst_FaceNear(m, gsl_Point(1.0, 1.0, 2.0)); }

struct Split {
  bool ok = false;
  std::vector<gml_FaceGI const*> faces;
};

Split GetSplit(mms_AuxiliaryGM& aux, gml_FaceGI const* face, bool& attempted) {
  Split s;
  std::unique_ptr<gml_FaceGI const*[]> faces;
  int count = -1;
  s.ok = aux.GetSplitFaces(face, faces, true, count, attempted);
  if (s.ok) s.faces.assign(faces.get(), faces.get() + count);
  if (!s.ok) {
    EXPECT_EQ(count, 0);
  }
  return s;
}

class AuxiliaryGM : public ::testing::Test {
protected:
  void TearDown() override { cmdC_GetWIP()->ClearInterrupt(); }
};

TEST_F(AuxiliaryGM, PartitionsOnceInTheCopyAndLeavesThePartAlone) {
  auto model = tst_Model(tst_LBracket);
  int const faces = model->NumberOfFaces();
  mms_AuxiliaryGM* aux = mms_GetAuxGM(model.get(), 2);
  ASSERT_NE(aux, nullptr);
  EXPECT_EQ(mms_GetAuxGM(model.get(), 2), aux);
  gml_FaceGI* top = LTop(*model);
  EXPECT_FALSE(aux->IsFaceProcessed(top));

  bool attempted = false;
  Split first = GetSplit(*aux, top, attempted);
  ASSERT_TRUE(first.ok);
  EXPECT_TRUE(attempted);
  EXPECT_EQ(first.faces.size(), 2u);
  EXPECT_TRUE(aux->IsFaceProcessed(top));
  // Every piece points back to the face; its edges to the face's edges or
  // to nothing (the cut).
  int cuts = 0;
  for (gml_FaceGI const* f : first.faces) {
    EXPECT_EQ(f->PtrOriginalGC(), top);
    for (gml_EdgeGI* e : f->Edges()) {
      if (!e->PtrOriginalGC()) {
        ++cuts;
      } else {
        EXPECT_EQ(e->PtrOriginalGC()->Model(), model.get());
      }
    }
    for (gml_CoedgeGI* c : f->Coedges()) {
      if (c->Edge()->PtrOriginalGC()) {
        EXPECT_NE(c->PtrOriginalGC(), nullptr);
      }
    }
  }
  EXPECT_EQ(cuts, 2);  // one cut, seen from both pieces

  // Asked again: no new partition, attempted left as the caller set it.
  for (bool set : {true, false}) {
    attempted = set;
    Split again = GetSplit(*aux, top, attempted);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(attempted, set);
    EXPECT_EQ(again.faces, first.faces);
  }
  attempted = false;
  EXPECT_TRUE(aux->SubdivideFace(top, true, attempted));
  EXPECT_FALSE(attempted);
  EXPECT_EQ(aux->SubdividedFaces().Length(), 1);
  EXPECT_EQ(model->NumberOfFaces(), faces);
}

// Split faces lie on copies of the cells on either side of their face, on
// the same sides, and stay valid when another face of those cells is split.
TEST_F(AuxiliaryGM, SplitFacesLieOnCopiesOfTheirCells) {
  struct Case {
    char const* name;
    tst_BodyKind body;
    gsl_Point face, other;
  };
  Case const cases[] = {
      {"top of the L bracket, one cell", tst_LBracket, gsl_Point(1.0, 1.0, 2.0), gsl_Point(1.0, 1.0, 0.0)},
      {"face between the block's two cells", tst_TwoCellBlock, gsl_Point(1.0, 0.5, 0.5), gsl_Point(0.0, 0.5, 0.5)},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    auto model = tst_Model(c.body);
    gml_FaceGI* face = tst_FaceNear(*model, c.face);
    mms_AuxiliaryGM* aux = mms_GetAuxGM(model.get(), 2);
    bool attempted = false;
    Split split = GetSplit(*aux, face, attempted);
    ASSERT_TRUE(split.ok);
    ASSERT_FALSE(split.faces.empty());
    // Another face of the same cell, split after it.
    EXPECT_TRUE(GetSplit(*aux, tst_FaceNear(*model, c.other), attempted).ok);
    for (gml_FaceGI const* piece : split.faces) {
      EXPECT_EQ(piece->PtrOriginalGC(), face);
      for (bool front : {true, false}) {
        gml_CellGI const* cell = front ? face->PtrFrontCell() : face->PtrBackCell();
        gml_CellGI const* copy = front ? piece->PtrFrontCell() : piece->PtrBackCell();
        if (!cell) {
          EXPECT_EQ(copy, nullptr);
          continue;
        }
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->PtrOriginalGC(), cell);
        EXPECT_NE(copy->Model(), model.get());
        std::vector<gml_FaceGI*> around = gml_GetCellFaces(copy);
        EXPECT_NE(std::find(around.begin(), around.end(), piece), around.end());
      }
    }
  }
}

// A face that cannot be laid out in its parameters (its edges lack their
// curves on it) cannot be partitioned.
TEST_F(AuxiliaryGM, FailureIsRememberedAndNotRetried) {
  auto model = std::make_unique<gml_GeometricModel>(tst_CylinderWithBareSide());
  gml_FaceGI* side = tst_FaceNear(*model, gsl_Point(0.0, 0.0, 1.0));
  mms_AuxiliaryGM* aux = mms_GetAuxGM(model.get(), 2);
  bool attempted = false;
  EXPECT_FALSE(aux->SubdivideFace(side, true, attempted));
  EXPECT_TRUE(attempted);
  EXPECT_EQ(aux->FailedFaces().Length(), 1);
  attempted = false;
  EXPECT_FALSE(aux->SubdivideFace(side, true, attempted));
  EXPECT_TRUE(attempted);
  for (bool set : {true, false}) {
    attempted = set;
    EXPECT_FALSE(GetSplit(*aux, side, attempted).ok);
    EXPECT_EQ(attempted, set);
  }
  EXPECT_TRUE(aux->IsFaceProcessed(side));
  EXPECT_EQ(aux->FailedFaces().Length(), 1);
}

// A face the system maps, or one of the structured technique, is never
// partitioned: its split face is its copy, marked mappable, and it is not
// listed, so each call marks it again.
TEST_F(AuxiliaryGM, MappableAndStructuredFacesAreNotPartitioned) {
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which == 0 ? "system-mappable" : "structured");
    auto model = tst_Model(tst_LBracket);
    gml_FaceGI* top = LTop(*model);
    if (which == 0) {
      (att_MakeOnChain<mms_MeshabilityAttribs>(top))->SetSystemMappable(true);
    } else {
      gml_SetMeshControlData(top, cax_MeshControls(3, 2, 0, 0, 0.0));
    }
    mms_AuxiliaryGM* aux = mms_GetAuxGM(model.get(), 2);
    bool attempted = false;
    Split s = GetSplit(*aux, top, attempted);
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.faces.size(), 1u);
    EXPECT_EQ(s.faces[0], aux->GetCopyFace(top));
    mms_MeshabilityAttribs* a = mms_GetMeshabilityAttribs(s.faces[0]);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->SystemMappable());
    a->SetSystemMappable(false);
    EXPECT_EQ(aux->SubdividedFaces().Length(), 0);
    EXPECT_FALSE(aux->IsFaceProcessed(top));
    EXPECT_TRUE(aux->SubdivideFace(top, true, attempted));
    EXPECT_TRUE(a->SystemMappable());
  }
}

TEST_F(AuxiliaryGM, FaceOfAnotherModelIsNotListed) {
  auto model = tst_Model(tst_LBracket);
  auto other = tst_Model(tst_Box);
  mms_AuxiliaryGM* aux = mms_GetAuxGM(model.get(), 2);
  bool attempted = false;
  EXPECT_EQ(mms_ThrownText([&] { aux->SubdivideFace(other->GetFace(1), true, attempted); }),
            "mms_AuxiliaryGM:ERROR*** Data corruption, face not listed");
  EXPECT_EQ(mms_ThrownText([&] { GetSplit(*aux, other->GetFace(1), attempted); }),
            "mms_AuxiliaryGM:ERROR*** Data corruption, face not listed");
}

TEST_F(AuxiliaryGM, InterruptionDropsTheCopy) {
  auto model = tst_Model(tst_LBracket);
  mms_AuxiliaryGM* aux = mms_GetAuxGM(model.get(), 2);
  gml_FaceGI* top = LTop(*model);
  bool attempted = false;
  cmdC_GetWIP()->RequestInterrupt();
  try {
    aux->SubdivideFace(top, true, attempted);
    ADD_FAILURE() << "not interrupted";
  } catch (uti_InterruptedException const& e) {
    EXPECT_EQ(e.Code(), 2);
  }
  EXPECT_EQ(aux->Copy(), nullptr);
  EXPECT_FALSE(aux->CopyReady());
  cmdC_GetWIP()->ClearInterrupt();
  // The next query starts from a fresh copy with empty lists.
  EXPECT_FALSE(aux->IsFaceProcessed(top));
  EXPECT_NE(aux->Copy(), nullptr);
  EXPECT_TRUE(GetSplit(*aux, top, attempted).ok);
  EXPECT_EQ(aux->FailedFaces().Length(), 0);
}

TEST_F(AuxiliaryGM, RemoveDeletesEveryAuxiliaryModelAndNothingElse) {
  auto model = tst_Model(tst_Box);
  int const before = model->NumAttribs();
  mms_RemoveAuxGM(model.get());
  EXPECT_EQ(model->NumAttribs(), before);
  mms_GetAuxGM(model.get(), 2);
  EXPECT_EQ(model->NumAttribs(), before + 1);
  mms_RemoveAuxGM(model.get());
  EXPECT_EQ(model->NumAttribs(), before);
  EXPECT_EQ(model->FindAttrib(4), nullptr);
}

// A solid cylinder cut by the half-plane through its axis: one section
// face, a rectangle from the axis to the side; asked again, from the map.
TEST_F(AuxiliaryGM, CylinderSectionIsOneFaceAndIsCached) {
  auto model = tst_Model(tst_Cylinder);
  int const faces = model->NumberOfFaces();
  mms_AuxiliaryGM* aux = mms_GetAuxGM(model.get(), 2);
  gml_CellGI* cell = model->GetCell(1);
  gsl_Vector radial(1, 0, 0), axis(0, 0, 1);
  gsl_Point point(0, 0, 0);
  std::unique_ptr<gml_FaceGI const*[]> section;
  int count = 0;
  bool cached = true;
  ASSERT_TRUE(aux->GetCellSectionFaces(cell, &radial, &axis, &point, section, false, count, cached));
  EXPECT_FALSE(cached);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(section[0]->PtrOriginalGC(), nullptr);
  EXPECT_TRUE(section[0]->IsPlanar());
  gml_FaceGI const* first = section[0];
  ASSERT_TRUE(aux->GetCellSectionFaces(cell, &radial, &axis, &point, section, false, count, cached));
  EXPECT_TRUE(cached);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(section[0], first);
  EXPECT_EQ(model->NumberOfFaces(), faces);
}

// The L bracket cut by the half-plane z = 1, x >= 0 (about an axis along y
// on the bracket's side): an L-shaped section. It is partitioned in
// revolve mode or with the option, and its pieces are marked mappable with
// the option only.
TEST_F(AuxiliaryGM, SectionIsPartitionedInRevolveModeOrWithTheOption) {
  struct Case {
    char const* name;
    bool revolve, option;
    int pieces;
  };
  for (Case const& c : {Case{"revolve mode", true, false, 2}, Case{"option", false, true, 2},
                        Case{"neither", false, false, 1}}) {
    SCOPED_TRACE(c.name);
    auto model = tst_Model(tst_LBracket);
    mms_AuxiliaryGM* aux = mms_GetAuxGM(model.get(), 2);
    gsl_Vector radial(1, 0, 0), axis(0, 1, 0);
    gsl_Point point(0, 0, 1);
    aux->SetRevolveMode(c.revolve);
    aux->SetAxisDirection(&axis);
    aux->SetAxisPoint(&point);
    std::unique_ptr<gml_FaceGI const*[]> section;
    int count = 0;
    bool cached = true;
    ASSERT_TRUE(aux->GetCellSectionFaces(model->GetCell(1), &radial, &axis, &point, section, c.option, count, cached));
    aux->SetRevolveMode(false);
    EXPECT_FALSE(cached);
    ASSERT_EQ(count, c.pieces);
    double area = 0.0;
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(section[i]->PtrOriginalGC(), nullptr);
      EXPECT_EQ(section[i]->Loops().size(), 1u);
      GProp_GProps props;
      BRepGProp::SurfaceProperties(section[i]->Shape(), props);
      area += props.Mass();
      mms_MeshabilityAttribs* a = mms_GetMeshabilityAttribs(section[i]);
      EXPECT_EQ(a && a->SystemMappable(), c.option);
    }
    EXPECT_NEAR(area, 5.0, 1e-9);
  }
}

// With one split face, being listed as a face without transitions does not
// make it prevent transitions; the face's own prevention passes on.
TEST_F(AuxiliaryGM, PreparedSplitFacesTakeTheFaceSettings) {
  auto model = tst_PolygonFace({{0, 0}, {2, 0}, {0, 2}});
  gml_FaceGI* face = model->GetFace(1);
  auto* attribs = att_MakeOnChain<mms_MeshabilityAttribs>(face);
  for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetNumUserElems(4);
  gml_SetMeshControlData(face, cax_MeshControls(3, 1, 2, 1, 0.0));
  cax_ElemCtrlParams shell;
  shell.SetElemType(cow_String("S4R"));
  gml_SetElementTypeData(face, 0, cax_ElemControls(shell, cax_ElemCtrlParams(), cax_ElemCtrlParams()));
  mms_AuxiliaryGM* aux = mms_GetAuxGM(model.get(), 2);
  bool attempted = false;
  Split s = GetSplit(*aux, face, attempted);
  ASSERT_TRUE(s.ok);
  ASSERT_EQ(s.faces.size(), 1u);
  EXPECT_TRUE(aux->NoTransitionFaces().Member(s.faces[0]));
  aux->PrepareSplitFaces(s.faces.data(), 1);
  mms_MeshabilityAttribs* a = mms_GetMeshabilityAttribs(s.faces[0]);
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->SystemPreventsTrans());
  EXPECT_TRUE(a->SystemMappable());
  // The face's mesh controls and element types, as its own.
  EXPECT_EQ(gml_GetMeshControlData(s.faces[0]), cax_MeshControls(3, 1, 2, 1, 0.0));
  EXPECT_EQ(gml_GetElementTypeData(s.faces[0], 0).GetLineQuadHexElem().Std(), "S4R");
  for (gml_EdgeGI* e : s.faces[0]->Edges()) {
    ASSERT_NE(dns_GetDensity(e), nullptr);
    EXPECT_EQ(dns_GetDensity(e)->NumUserElems(), 4);
  }
  attribs->SetSystemPreventsTrans(true);
  aux->PrepareSplitFaces(s.faces.data(), 1);
  EXPECT_TRUE(a->SystemPreventsTrans());
}
}  // namespace
