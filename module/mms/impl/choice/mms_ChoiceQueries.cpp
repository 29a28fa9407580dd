#include "mms_ChoiceQueries.h"

#include "gml_SweepPathProp.h"
#include "mms_MRAutoTet.h"
#include "mms_MRAutoTri.h"
#include "mms_MRGenSweep2D.h"
#include "mms_MRQuadMorph.h"
#include "mms_MRRevolve1D.h"
#include "mms_MRRevolve2D.h"
#include "mms_MRSweep1D.h"
#include "mms_MRSweep2D.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_MeshRegion.h"
#include "mms_SideCurve.h"

namespace {

// The first coedge of the revolved face region's first intermediate side
// when its intermediate sides are in use.
bool FirstInterSideCoedge(mms_MRRevolve1D const& region, gml_CoedgeGI const*& coedge) {
  if (!region.HasPathSide() || region.NumInterSides() == 0 || !region.InterSides()[0]) return false;
  msh_PolyCurve const& side = *region.InterSides()[0];
  if (side.NumCoedges() == 0) return false;
  coedge = side.GetCoedge(0);
  return true;
}

// The first coedge of the swept face region's first swept side.
bool FirstSweptSideCoedge(mms_MRSweep1D const& region, gml_CoedgeGI const*& coedge) {
  mms_SideCurve const* side = region.PathSide(0);
  if (!side || side->NumCoedges() == 0) return false;
  coedge = side->GetCoedge(0);
  return true;
}

mms_MRRevolve2D* FirstRevolve(gml_GeometricComponent const* cell) {
  return dynamic_cast<mms_MRRevolve2D*>(mms_GetMeshRegionByType(cell, mms_MRT_Revolve));
}

mms_MRBasicSweep2D* FirstSweep(gml_GeometricComponent const* cell) {
  return dynamic_cast<mms_MRBasicSweep2D*>(mms_GetMeshRegionByType(cell, mms_MRT_Sweep));
}

}  // namespace

bool mms_IsSweepPathPropApplicable(gml_GeometricComponent const* entity, cax_MeshTopology topology) {
  gml_CoedgeGI const* path = nullptr;
  bool sense = true;
  if (!entity || !gml_GetSweepPathFromProp(entity, path, sense) || !path) return false;
  if (entity->Kind() == gml_CellKind) {
    mms_MRRevolve2D const* revolve = FirstRevolve(entity);
    return !(revolve && revolve->TouchesAxis() && topology != 8 && revolve->IsCoedgeInSweepPath(path));
  }
  if (entity->Kind() == gml_FaceKind) {
    mms_MeshRegion const* active = mms_GetMeshRegion(entity);
    if (!active) return false;
    auto const* revolve = dynamic_cast<mms_MRRevolve1D const*>(active);
    return !revolve || topology == 4 || revolve->NumInterSides() != 1;
  }
  return false;
}

bool mms_GetSweepPath(gml_GeometricComponent const* entity, gml_CoedgeGI const*& coedge, bool& sameDirection,
                      cax_MeshTopology topology) {
  coedge = nullptr;
  if (!entity) return false;
  if (entity->Kind() == gml_CellKind) {
    mms_MRBasicSweep2D* region = nullptr;
    mms_MeshRegion* active = mms_GetMeshRegion(entity);
    if (dynamic_cast<mms_MRSweep2D*>(active) || dynamic_cast<mms_MRGenSweep2D*>(active))
      region = static_cast<mms_MRBasicSweep2D*>(active);
    else if (auto* revolve = dynamic_cast<mms_MRRevolve2D*>(active))
      if (!revolve->TouchesAxis() || topology == 8) region = revolve;
    if (!region) {
      mms_MRRevolve2D* revolve = FirstRevolve(entity);
      if (revolve && !(revolve->TouchesAxis() && topology != 8)) region = revolve;
    }
    if (!region) region = FirstSweep(entity);
    if (!region || !region->HasSweepPath()) return false;
    coedge = region->GetCoedgeOnSweepPath(sameDirection);
    return coedge != nullptr;
  }
  if (entity->Kind() != gml_FaceKind) return false;
  sameDirection = true;
  mms_MeshRegion* active = mms_GetMeshRegion(entity);
  if (!active) return false;
  if (auto const* revolve = dynamic_cast<mms_MRRevolve1D const*>(active)) return FirstInterSideCoedge(*revolve, coedge);
  if (auto const* sweep = dynamic_cast<mms_MRSweep1D const*>(active)) return FirstSweptSideCoedge(*sweep, coedge);
  // Trial regions, deleted again (their destructors take them off the chain).
  {
    auto trial = std::make_unique<mms_MRSweep1D>(entity, true);
    if (trial->IsValid() && FirstSweptSideCoedge(*trial, coedge)) return true;
  }
  auto trial = std::make_unique<mms_MRRevolve1D>(entity, true, true);
  return trial->IsValid() && FirstInterSideCoedge(*trial, coedge);
}

bool mms_MultiWaySweepRgn(gml_GeometricComponent const* entity, bool allowDegenerate) {
  if (!entity) return false;
  if (entity->Kind() == gml_FaceKind) {
    auto trial = std::make_unique<mms_MRSweep1D>(entity, true);
    return trial->IsValid();
  }
  if (entity->Kind() != gml_CellKind) return false;
  if (mms_GetMeshRegionByType(entity, mms_MRT_TopHex)) return true;
  mms_MeshabilityAttribs const* attribs = mms_GetMeshabilityAttribs(entity);
  if (!attribs || !attribs->CanBeSwept()) return false;
  if (attribs->CanBeRevldNoDegen() || (allowDegenerate && attribs->CanBeRevldDegen())) return true;
  mms_MRBasicSweep2D* first = FirstSweep(entity);
  if (!first) return false;
  for (mms_MeshRegion* r = mms_GetNextMeshRegionByType(first, mms_MRT_Sweep); r;
       r = mms_GetNextMeshRegionByType(r, mms_MRT_Sweep))
    if (auto const* other = dynamic_cast<mms_MRBasicSweep2D const*>(r))
      if (!first->IsEndFaceShared(other)) return true;
  if (auto* sweep = dynamic_cast<mms_MRSweep2D*>(first)) {
    if (sweep->IsMultiWaySweep()) return true;
    auto trial = std::make_unique<mms_MRGenSweep2D>(static_cast<gml_CellGI const*>(entity), true);
    trial->FlagNonSrcTgtFaces(sweep);
    return trial->IsValid();
  }
  if (auto* general = dynamic_cast<mms_MRGenSweep2D*>(first)) return general->IsMultiWaySweep();
  return false;
}

namespace {
bool Is(mms_MeshRegion const* r, unsigned typeId) { return r && r->DynTypeId() == typeId; }
}  // namespace

bool mms_CoedgeBoundFreeTriTetAF(gml_CoedgeGI const* coedge) {
  gml_FaceGI const* face = coedge ? coedge->Face() : nullptr;
  if (!face) return false;
  if (gml_FaceIsShell(face)) {
    mms_MeshRegion* r = mms_GetMeshRegion(face);
    if (!Is(r, mms_MRAutoTri::TypeId()) && !Is(r, mms_MRQuadMorph::TypeId())) return false;
    return !static_cast<mms_MRAutoTri*>(r)->MappedChosen();
  }
  for (gml_CellGI const* cell : {face->PtrFrontCell(), face->PtrBackCell()}) {
    mms_MeshRegion* r = cell ? mms_GetMeshRegion(cell) : nullptr;
    if (Is(r, mms_MRAutoTet::TypeId())) return !static_cast<mms_MRAutoTet*>(r)->AllowMap(face);
  }
  return false;
}
