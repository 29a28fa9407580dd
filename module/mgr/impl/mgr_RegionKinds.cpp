#include "mgr_RegionKinds.h"

#include "mms_MRBasicSweep2D.h"
#include "mms_MRGenSweep2D.h"
#include "mms_MRMidPtSub3D.h"
#include "mms_MRRevolve2D.h"
#include "mms_MRSweep2D.h"
#include "mms_MRTopHex.h"

bool mgr_IsRegion(mms_MeshRegion const* region, unsigned typeId) { return region && region->DynTypeId() == typeId; }

mms_MRBasicSweep2D* mgr_SweptRegion(mms_MeshRegion* region) {
  if (mgr_IsRegion(region, mms_MRSweep2D::TypeId()) || mgr_IsRegion(region, mms_MRGenSweep2D::TypeId()) ||
      mgr_IsRegion(region, mms_MRRevolve2D::TypeId()))
    return static_cast<mms_MRBasicSweep2D*>(region);
  return nullptr;
}

mms_MRRevolve2D* mgr_RevolveRegion(mms_MeshRegion* region) {
  return mgr_IsRegion(region, mms_MRRevolve2D::TypeId()) ? static_cast<mms_MRRevolve2D*>(region) : nullptr;
}

bool mgr_IsMappedRegion(mms_MeshRegion const* region) {
  return mgr_IsRegion(region, mms_MRTopHex::TypeId()) || mgr_IsRegion(region, mms_MRMidPtSub3D::TypeId());
}

bool mgr_IsDegenerateRevolve(mms_MeshRegion* region) {
  mms_MRRevolve2D const* r = mgr_RevolveRegion(region);
  return r && r->TouchesAxis();
}

gml_FaceGI const* mgr_FirstTargetFace(mms_MRBasicSweep2D const* region) {
  msh_PolyFace const* t = region ? region->TargetFaces() : nullptr;
  return t && t->NumFaces() > 0 ? t->Face(0) : nullptr;
}

int mgr_NumSourceFaces(mms_MRBasicSweep2D const* region) {
  msh_PolyFace const* s = region ? region->SourceFaces() : nullptr;
  return s ? s->NumFaces() : 0;
}
