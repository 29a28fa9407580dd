#include "mms_MapCorners.h"

#include "mms_FaceTests.h"
#include "mms_MRMidPtSub3D.h"
#include "mms_MRTopRect.h"
#include "mms_MeshRegion.h"

std::vector<gml_VertexGI const*> mms_GetFaceMapCornersFromNeighborCell(gml_CellGI const* cell, gml_FaceGI const* face,
                                                                       bool useOriginal) {
  gml_FaceGI const* f = face;
  if (useOriginal)
    if (auto const* o = gml_Cast<gml_FaceGI>(face->PtrOriginalGC())) f = o;
  gml_CellGI const* front = f->PtrFrontCell();
  gml_CellGI const* back = f->PtrBackCell();
  gml_CellGI const* cellOfF = useOriginal && cell && cell->PtrOriginalGC() ? gml_Cast<gml_CellGI>(cell->PtrOriginalGC()) : cell;
  if (front != back && front && back) {
    gml_CellGI const* n = front == cellOfF ? back : front;
    std::vector<gml_VertexGI const*> corners;
    bool found = false;
    if (mms_GetMeshRegionByType(n, mms_MRT_TopHex)) {
      if (auto* rect = dynamic_cast<mms_MRTopRect*>(mms_GetMeshRegion(f, mms_MRT_TopRect, n))) {
        corners = rect->GetCorners();
        found = true;
      }
    } else if (auto* midpoint = dynamic_cast<mms_MRMidPtSub3D*>(mms_GetMeshRegionByType(n, mms_MRT_MidPtSub3D))) {
      corners = midpoint->GetFaceCorners(f);
      found = true;
    }
    if (found) {
      if (!useOriginal) return corners;
      // The face's own vertices standing for those corners.
      std::vector<gml_VertexGI const*> own;
      for (gml_VertexGI const* v : face->Vertices())
        for (gml_VertexGI const* c : corners)
          if (v->PtrOriginalGC() == c) own.push_back(v);
      return own;
    }
  }
  return mut_GetFaceMapCorners(face, 5, 60.0, false);
}
