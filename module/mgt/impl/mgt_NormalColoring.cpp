#include "mgt_NormalColoring.h"

#include "bme_FEMList.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_EvaluatedRep.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_Editor.h"
#include "gme_ElementFlip.h"
#include "gme_Mesh.h"
#include "gml_ElemGeomSense.h"
#include "gml_GeometricModel.h"
#include "mgt_Procedure.h"

g3d_Color const mgt_Brown{0.96f, 0.64f, 0.38f, 1.0f};
g3d_Color const mgt_Purple{0.625f, 0.125f, 0.9375f, 1.0f};

void mgt_ColorMeshSides(g3d_Color saved[3], bool save) {
  gdy_GeomEditor* mesh = mgt_GetCurrentMeshEditor();
  if (!mesh) return;
  if (save)
    for (int k = 0; k < 3; ++k) saved[k] = mesh->DraftColor(k);
  mesh->SetDraftColor(0, mgt_Brown);
  mesh->SetDraftColor(2, mgt_Brown);
  mesh->SetDraftColor(1, mgt_Purple);
  mesh->SetSideColoring(true);
}

void mgt_RestoreMeshSides(g3d_Color const saved[3]) {
  gdy_GeomEditor* mesh = mgt_GetCurrentMeshEditor();
  if (!mesh) return;
  for (int k = 0; k < 3; ++k) mesh->SetDraftColor(k, saved[k]);
  mesh->SetSideColoring(false);
}

void mgt_SideFacesBySense(ftr_PrimaryObject const* object, int instance) {
  if (!object || object->PrimaryObjectKind() == ftr_ORPHAN_MESH_PART_KIND) return;
  gdy_GeomEditor* display = mgt_GetCurrentGeomEditor("brp_DisplayEditor");
  gml_GeometricModel const* gm = brp_ConstGetGM(object->ConstGetFeatureList().ConstEvaluatedRep(), instance);
  if (!display || !gm) return;
  gdy_DisplayObject* pdo = display->GetPDO(instance);
  for (int i = 1; i <= gm->NumberOfFaces(); ++i) {
    gml_FaceGI const* f = gm->GetFace(i);
    if (f->PtrFrontCell() || f->PtrBackCell()) continue;
    pdo->SetSidedFace(i, true);
    pdo->FlipSidedFace(i, !gml_GetElemGeomSense(f));
  }
}

void mgt_ClearSidedFaces(int instance) {
  if (gdy_GeomEditor* display = mgt_GetCurrentGeomEditor("brp_DisplayEditor"))
    if (gdy_DisplayObject* pdo = display->GetPDO(instance)) pdo->ClearSidedFaceData();
}

bool mgt_AddConflictHits(gme_Mesh const& mesh, int instance, gdy_CompositeHitSet& hits) {
  bme_FEMEdgeList edges(&mesh);
  if (gme_GetEdgesWhereNormalsFlip(mesh, edges) == 0) return false;
  // Mesh entities: hit records of type 1002.
  hits.AddCompositeHit(std::make_unique<gdy_BitVecCompHit>(
      gdy_CompositeHitCTX(gdy_BIT_VECTOR, 1002, gdy_ELEMEDGE_HIT, gdy_NO_SIDE, instance), edges.Bits()));
  return true;
}
