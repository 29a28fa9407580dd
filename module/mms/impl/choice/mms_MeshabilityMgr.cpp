#include "mms_MeshabilityMgr.h"

#include <cstdlib>
#include <memory>

#include "atr_Translate.h"
#include "gml_Lists.h"
#include "gml_MapRegion.h"
#include "gml_SweepPathProp.h"
#include "mms_FaceRegionChoice.h"
#include "mms_FaceTests.h"
#include "mms_MRAutoQuadMA.h"
#include "mms_MRAutoTet.h"
#include "mms_MRAutoTri.h"
#include "mms_MRBottomUp3D.h"
#include "mms_MREdge.h"
#include "mms_MRGenSweep2D.h"
#include "mms_MRMidPtSub2D.h"
#include "mms_MRMidPtSub3D.h"
#include "mms_MRQuadMorph.h"
#include "mms_MRRevolve1D.h"
#include "mms_MRRevolve2D.h"
#include "mms_MRSweep1D.h"
#include "mms_MRSweep2D.h"
#include "mms_MRTopHex.h"
#include "mms_MRTopRect.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_Utils.h"
#include "mut_MesException.h"

namespace {

// The choice the lower families ask for their faces' regions, installed
// when the library loads.
class ManagerFaceRegionChoice final : public mms_FaceRegionChoice {
 public:
  ManagerFaceRegionChoice() { mms_SetFaceRegionChoice(this); }
  void SetMeshabilityOfFace(gml_FaceGI const* face) override { mms_MeshabilityMgr().SetMeshabilityOfFace(face, false); }
  bool UpdateFaceRegion(gml_FaceGI const* face) override { return mms_MeshabilityMgr().UpdateFaceRegion(face); }
};
ManagerFaceRegionChoice theFaceRegionChoice;

}  // namespace

namespace {

[[noreturn]] void Corrupt() {
  NEX_THROW(mut_MesException(atr_Translate("mms_MeshabilityMgr:Error: Data corruption detected"), false));
}

bool GenSweepOnly() { return std::getenv("ZTR_CAE_GENSWEEP") != nullptr; }

bool Is(mms_MeshRegion const* r, unsigned typeId) { return r && r->DynTypeId() == typeId; }

// A face region is made for the front side unless only a back cell exists.
bool RegionSide(gml_FaceGI const* face) { return !(face->PtrBackCell() && !face->PtrFrontCell()); }

bool Tested(gml_GeometricComponent const* gc) {
  mms_MeshabilityAttribs const* a = mms_GetMeshabilityAttribs(gc);
  return a && a->MeshabilityTested();
}

// Keeps a valid region (active); deletes one that is not valid.
template <class R>
R* KeepIfValid(R* region) {
  if (region->IsValid()) return region;
  delete region;
  return nullptr;
}

// The coedge of the edge on another face of the cell.
gml_CoedgeGI const* PartnerInCell(gml_CoedgeGI const* coedge, gml_CellGI const* cell) {
  for (gml_CoedgeGI const* p = coedge->Partner(); p && p != coedge; p = p->Partner()) {
    gml_FaceGI const* f = p->Face();
    if (f && f != coedge->Face() && (f->PtrFrontCell() == cell || f->PtrBackCell() == cell)) return p;
  }
  return nullptr;
}

// The face of the cell where the sweep path of the property ends, or null.
gml_FaceGI const* SweepPathEndFace(gml_CellGI const* cell, gml_CoedgeGI const* path, bool sameSense) {
  gml_FaceGI const* F = path->Face();
  gml_CoedgeGI const* partner = PartnerInCell(path, cell);
  if (!partner) return nullptr;
  gml_FaceGI const* F3 = partner->Face();
  std::size_t const n = path->Loop()->Coedges().size();
  gml_CoedgeGI const* c = path;
  for (std::size_t i = 0; i < n; ++i) {
    c = sameSense ? c->Previous() : c->Next();
    if (!c || c == path) return nullptr;
    gml_CoedgeGI const* p = PartnerInCell(c, cell);
    if (!p) return nullptr;
    gml_FaceGI const* face = p->Face();
    if (face == F) return nullptr;
    if (face != F3) return face;
  }
  return nullptr;
}

// Whether the edge of a coedge (or the wire edge itself) has an active
// region on the edge or on any of its coedges.
bool EdgeHasActiveRegion(gml_GeometricComponent const* gc) {
  gml_CoedgeGI const* coedge = gml_Cast<gml_CoedgeGI>(gc);
  gml_EdgeGI const* edge = coedge ? coedge->Edge() : gml_Cast<gml_EdgeGI>(gc);
  if (!edge) return false;
  if (mms_GetMeshRegion(static_cast<gml_GeometricComponent const*>(edge))) return true;
  for (gml_CoedgeGI const* c : edge->Coedges())
    if (mms_GetMeshRegion(static_cast<gml_GeometricComponent const*>(c))) return true;
  return false;
}

// Deletes the active region of every member of a virtual face or edge.
void DeleteMemberRegions(gml_GeometricComponent const* gc) {
  for (gml_GeometricComponent const* member : gml_VirtualMembers(gc)) {
    if (member == gc) continue;
    if (member->Kind() == gml_EdgeKind) {
      gml_EdgeGI const* edge = static_cast<gml_EdgeGI const*>(member);
      delete mms_GetMeshRegion(member);
      for (gml_CoedgeGI const* c : edge->Coedges())
        delete mms_GetMeshRegion(static_cast<gml_GeometricComponent const*>(c));
    } else {
      delete mms_GetMeshRegion(member);
    }
  }
}

std::vector<gml_CellGI const*> SolidCells(gml_GeometricModel const* model) {
  std::vector<gml_CellGI const*> cells;
  for (int i = 1; model && i <= model->NumberOfCells(); ++i) cells.push_back(model->GetCell(i));
  return cells;
}

std::vector<gml_FaceGI const*> ShellFaces(gml_GeometricModel const* model) {
  std::vector<gml_FaceGI const*> faces;
  for (int i = 1; model && i <= model->NumberOfFaces(); ++i)
    if (gml_FaceIsShell(model->GetFace(i))) faces.push_back(model->GetFace(i));
  return faces;
}

// ---- the swept candidates of a cell

// The general sweep of the whole cell, the revolve's end faces flagged as
// neither source nor target; a valid one, or null.
mms_MeshRegion* MakeGeneralSweep(gml_CellGI const* cell, mms_MRBasicSweep2D const* revolve) {
  auto* sweep = att_MakeOnChain<mms_MRGenSweep2D>(cell, true);
  sweep->FlagNonSrcTgtFaces(revolve);
  return KeepIfValid(sweep);
}

// The uniform sweep of the cell's face groups, else the general sweep.
mms_MeshRegion* MakeGroupSweep(gml_CellGI const* cell, std::vector<msh_PolyFace> const& groups,
                               mms_MRBasicSweep2D const* revolve) {
  if (mms_MeshRegion* sweep = KeepIfValid(att_MakeOnChain<mms_MRSweep2D>(cell, groups, true))) return sweep;
  return MakeGeneralSweep(cell, revolve);
}

// The uniform sweep of the cell, valid, or null.
mms_MeshRegion* MakeCellSweep(gml_CellGI const* cell) {
  return KeepIfValid(att_MakeOnChain<mms_MRSweep2D>(cell, true));
}

// A copy of a sweep region that starts from the face (not on the chain),
// or null.
std::unique_ptr<mms_MeshRegion> SweepFromSource(mms_MeshRegion* sweep, gml_FaceGI const* face) {
  if (Is(sweep, mms_MRSweep2D::TypeId()))
    return std::unique_ptr<mms_MeshRegion>(static_cast<mms_MRSweep2D*>(sweep)->MakeRegionFromSource(face));
  if (Is(sweep, mms_MRGenSweep2D::TypeId())) return static_cast<mms_MRGenSweep2D*>(sweep)->MakeRegionFromSource(face);
  return nullptr;
}

// Makes the cell's sweep region run from the end face of its sweep path:
// the region itself, a copy turned to that source, or a new general sweep,
// handed to `activate`; false when none can.
template <class Activate>
bool FollowSweepPath(gml_CellGI const* cell, gml_FaceGI const* end, Activate activate) {
  auto* sweep = static_cast<mms_MRBasicSweep2D*>(mms_GetMeshRegionByType(cell, mms_MRT_Sweep));
  if (!sweep) return false;
  if (sweep->IsFaceSource(end)) {
    activate(sweep);
    return true;
  }
  if (std::unique_ptr<mms_MeshRegion> turned = SweepFromSource(sweep, end)) {
    if (mms_MeshRegion* active = mms_GetMeshRegion(cell)) active->SetActive(false);
    delete sweep;
    activate(turned.release());
    return true;
  }
  if (Is(sweep, mms_MRGenSweep2D::TypeId())) return false;
  auto* trial = att_MakeOnChain<mms_MRGenSweep2D>(cell, true);
  trial->FlagNonSrcTgtFaces(static_cast<mms_MRBasicSweep2D*>(mms_GetMeshRegionByType(cell, mms_MRT_Revolve)));
  trial->FlagNonSrcTgtFaces(sweep);
  if (trial->IsValid()) {
    if (trial->IsFaceSource(end)) {
      activate(trial);
      return true;
    }
    if (std::unique_ptr<mms_MRGenSweep2D> turned = trial->MakeRegionFromSource(end)) {
      delete trial;
      activate(turned.release());
      return true;
    }
  }
  delete trial;
  return false;
}

// A general sweep region refreshes its sets of source and target vertices.
void UpdateGeneralSweep(mms_MeshRegion* region) {
  if (Is(region, mms_MRGenSweep2D::TypeId())) static_cast<mms_MRGenSweep2D*>(region)->UpdateMeshTechVrts();
}

}  // namespace

// ---- cells and solids

void mms_MeshabilityMgr::SetMeshabilityOfCell(gml_CellGI const* cell, bool structuredFlag, bool clearRegions) {
  mms_MeshabilityAttribs* attr = EnsureMeshabilityAttribs(cell);
  attr->InitMeshability();
  attr->SetMeshabilityTested(true);
  if (clearRegions) mms_ClearMeshRegions(cell);
  cax_MeshTopology const T = mms_GetMeshTopology(cell);
  bool const freeOnly = T == 5;
  if (freeOnly) attr->SetActiveMeshTech(1);
  mms_MeshRegion* chosen = nullptr;
  auto choose = [&](mms_MeshRegion* r) {
    if (!chosen && !freeOnly) {
      attr->SetActiveMeshTech(3);
      chosen = r;
    } else {
      r->SetActive(false);
    }
  };

  if (mms_MeshRegion* structured = MakeStructuredCellRegion(cell, structuredFlag)) {
    attr->SetCanBeMapped(true);
    if (T == 5 || T == 6) {
      structured->SetActive(false);
    } else {
      attr->SetActiveMeshTech(2);
      chosen = structured;
    }
  }

  mms_MRRevolve2D* revolve = nullptr;
  std::vector<msh_PolyFace> const groups = mms_FindFaceGroupsForMeshSweeping(cell);
  if (!groups.empty()) {
    if (mms_MRRevolve2D* v = KeepIfValid(att_MakeOnChain<mms_MRRevolve2D>(cell, groups, true))) {
      bool const degenerate = v->TouchesAxis();
      if (degenerate)
        attr->SetCanBeRevldDegen(true);
      else
        attr->SetCanBeRevldNoDegen(true);
      if (degenerate && T != 8) {
        delete v;
      } else {
        revolve = v;
        // Not chosen, the revolve is switched off as the sweeps are, so that
        // the cell's first active region is the one chosen.
        choose(v);
      }
    }
    if (!GenSweepOnly()) {
      if (mms_MeshRegion* s = MakeGroupSweep(cell, groups, revolve)) {
        attr->SetCanBeSwept(true);
        choose(s);
      }
      ApplySweepPathProp(cell);
      return;
    }
  }
  if (mms_MeshRegion* s = MakeGeneralSweep(cell, revolve)) {
    attr->SetCanBeSwept(true);
    choose(s);
  }
  ApplySweepPathProp(cell);
}

void mms_MeshabilityMgr::SetMeshabilityOfSolid(gml_GeometricModel const* model, bool structuredFlag) {
  for (gml_CellGI const* cell : SolidCells(model))
    if (!Tested(cell) || !mms_GetMeshRegion(cell)) SetMeshabilityOfCell(cell, structuredFlag, true);
}

void mms_MeshabilityMgr::SetMeshability(gml_GeometricModel const* model) {
  SetMeshabilityOfWire(model);
  SetMeshabilityOfShell(model, true);
  SetMeshabilityOfSolid(model, true);
}

void mms_MeshabilityMgr::NewControls_ConvertRegion(gml_CellGI const* cell, bool structuredFlag) {
  DeactivateActiveRegion(cell);
  if (!ConvertCellRegion(cell, structuredFlag)) Corrupt();
}

void mms_MeshabilityMgr::mms_UpdateMeshTechVrts(gml_GeometricModel const* model) {
  for (gml_CellGI const* cell : SolidCells(model))
    for (mms_MeshRegion* r = mms_GetFirstMeshRegion(cell); r; r = mms_GetNextMeshRegion(r)) UpdateGeneralSweep(r);
}

mms_MeshRegion* mms_MeshabilityMgr::MakeStructuredCellRegion(gml_CellGI const* cell, bool structuredFlag) {
  if (mms_MeshRegion* old = mms_GetMeshRegionByType(cell, mms_MRT_TopHex))
    delete old;
  else
    delete mms_GetMeshRegionByType(cell, mms_MRT_MidPtSub3D);
  if (mms_MRTopHex* hex = KeepIfValid(att_MakeOnChain<mms_MRTopHex>(cell, structuredFlag))) return hex;
  mms_MRMidPtSub3D* midpoint = KeepIfValid(att_MakeOnChain<mms_MRMidPtSub3D>(cell, structuredFlag));
  if (!midpoint) return nullptr;
  if (structuredFlag && gml_GetCellFaces(cell).size() == 6) {
    if (mms_MRTopHex* hex = KeepIfValid(att_MakeOnChain<mms_MRTopHex>(cell, false))) {
      delete midpoint;
      return hex;
    }
  }
  return midpoint;
}

mms_MeshRegion* mms_MeshabilityMgr::MakeSweptCellRegion(gml_CellGI const* cell) {
  if (mms_MeshRegion* old = mms_GetMeshRegionByType(cell, mms_MRT_Sweep))
    delete old;
  else
    delete mms_GetMeshRegionByType(cell, mms_MRT_Revolve);
  if (mms_MeshRegion* s = MakeCellSweep(cell)) return s;
  return KeepIfValid(att_MakeOnChain<mms_MRRevolve2D>(cell, true));
}

void mms_MeshabilityMgr::ApplySweepPathProp(gml_CellGI const* cell) {
  mms_MeshabilityAttribs* attr = mms_GetMeshabilityAttribs(cell);
  if (!attr || !gml_GcHasASweepPathProp(cell)) return;
  gml_CoedgeGI const* path = nullptr;
  bool sameSense = true;
  if (!gml_GetSweepPathFromProp(cell, path, sameSense) || !path || !path->Loop()) return;
  gml_FaceGI const* end = SweepPathEndFace(cell, path, sameSense);
  if (!end || end == path->Face()) return;
  auto activate = [&](mms_MeshRegion* r) {
    DeactivateActiveRegion(cell);
    r->SetActive(true);
    r->AttachAttribToOwner();
    attr->SetActiveMeshTech(3);
  };

  cax_MeshTopology const T = mms_GetMeshTopology(cell);
  if (auto* revolve = static_cast<mms_MRRevolve2D*>(mms_GetMeshRegionByType(cell, mms_MRT_Revolve))) {
    auto fits = [&](mms_MRRevolve2D const* r) { return r->IsFaceSource(end) && (!r->TouchesAxis() || T == 8); };
    if (fits(revolve)) {
      activate(revolve);
      return;
    }
    std::unique_ptr<mms_MRRevolve2D> turned(revolve->MakeRegionTargetToSource());
    if (turned && fits(turned.get())) {
      DeactivateActiveRegion(cell);
      delete revolve;
      activate(turned.release());
      return;
    }
  }
  if (FollowSweepPath(cell, end, activate)) return;
  gml_ClearSweepPathProp(cell);
}

bool mms_MeshabilityMgr::ConvertCellRegion(gml_CellGI const* cell, bool structuredFlag) {
  if (!Tested(cell)) Corrupt();
  cax_MeshTopology const T = mms_GetMeshTopology(cell);
  cax_MeshTechnique const K = mms_GetMeshTechnique(cell);
  DeactivateActiveRegion(cell);
  switch (K) {
    case 1: {
      if (T != 5) Corrupt();
      auto* tet = static_cast<mms_MRAutoTet*>(mms_GetMeshRegionByType(cell, mms_MRT_AutoTet));
      if (!tet) tet = att_MakeOnChain<mms_MRAutoTet>(cell);
      tet->SetUseSecondMesher(mms_GetMeshAlgorithm(cell) == 3);
      tet->SetActive(true);
      return true;
    }
    case 4:
      return true;
    case 2: {
      mms_MeshRegion* r = mms_GetMeshRegionByType(cell, mms_MRT_TopHex);
      if (!r) r = mms_GetMeshRegionByType(cell, mms_MRT_MidPtSub3D);
      if (!r) r = MakeStructuredCellRegion(cell, structuredFlag);
      if (!r) return false;
      r->SetActive(true);
      return true;
    }
    case 3: {
      mms_MeshRegion* r = mms_GetMeshRegionByType(cell, mms_MRT_Revolve);
      if (!r) r = mms_GetMeshRegionByType(cell, mms_MRT_Sweep);
      if (!r) r = MakeSweptCellRegion(cell);
      if (!r) return false;
      r->SetActive(true);
      return true;
    }
    case 6: {
      // Bottom-up: the cell's region of that kind, else a new one (active
      // from construction).
      if (mms_MeshRegion* r = mms_GetMeshRegionByType(cell, mms_MRT_BottomUp))
        r->SetActive(true);
      else
        att_MakeOnChain<mms_MRBottomUp3D>(cell, true);  // the cell's chain owns it
      return true;
    }
    default:
      return false;
  }
}

void mms_MeshabilityMgr::DeactivateActiveRegion(gml_GeometricComponent const* component) {
  if (mms_MeshRegion* r = mms_GetMeshRegion(component)) r->SetActive(false);
}

mms_MeshabilityAttribs* mms_MeshabilityMgr::EnsureMeshabilityAttribs(gml_GeometricComponent const* component) {
  if (mms_MeshabilityAttribs* a = mms_GetMeshabilityAttribs(component)) return a;
  return att_MakeOnChain<mms_MeshabilityAttribs>(component);  // the component's chain owns it
}

// ---- faces

void mms_MeshabilityMgr::SetMeshabilityOfFace(gml_FaceGI const* face, bool) {
  mms_MeshabilityAttribs* attr = EnsureMeshabilityAttribs(face);
  attr->InitMeshability();
  attr->SetMeshabilityTested(true);
  RetireFaceRegion(face);
  if (mms_FaceCanBeMapped(face, false)) attr->SetCanBeMapped(true);
  bool const side = RegionSide(face);
  {
    auto revolve = std::make_unique<mms_MRRevolve1D>(face, side, true);
    bool const valid = revolve->IsValid();
    int const family = valid ? revolve->MeshFamily() : mms_RFF_None;
    bool const degenerate = family == mms_RFF_Apex || family == mms_RFF_TwoApex;
    attr->SetCanBeRevldDegen(valid && degenerate);
    attr->SetCanBeRevldNoDegen(valid && !degenerate);
  }
  {
    auto sweep = std::make_unique<mms_MRSweep1D>(face, side);
    attr->SetCanBeSwept(sweep->IsValid());
  }
  if (!UpdateFaceRegionFromControls(face)) Corrupt();
}

void mms_MeshabilityMgr::NewControls_ConvertRegion(gml_FaceGI const* face, bool) {
  delete mms_GetMeshRegion(face);
  if (!MakeFaceRegionFromControls(face)) Corrupt();
}

void mms_MeshabilityMgr::SetMeshabilityOfShell(gml_GeometricModel const* model, bool flag) {
  std::vector<gml_FaceGI const*> const faces = ShellFaces(model);
  for (gml_FaceGI const* face : faces) EnsureMeshabilityAttribs(face);
  for (gml_FaceGI const* face : faces)
    if (!Tested(face) || !mms_GetMeshRegion(face)) SetMeshabilityOfFace(face, flag);
}

void mms_MeshabilityMgr::SetMeshabilityOfWire(gml_GeometricModel const* model) {
  if (!model) return;
  bool const virtualComps = model->HasVirtualComps();
  for (gml_EdgeGI const* edge : model->GetWireEdges()) {
    if (virtualComps)
      SetMeshabilityOfVirtualCoedge(edge);
    else
      MakeEdgeRegion(edge);
  }
}

void mms_MeshabilityMgr::SetMeshabilityOfCoedge(gml_GeometricComponent const* coedge) {
  if (!coedge) return;
  EnsureMeshabilityAttribs(coedge);
  if (coedge->Model() && coedge->Model()->HasVirtualComps())
    SetMeshabilityOfVirtualCoedge(coedge);
  else
    MakeEdgeRegion(coedge);
}

bool mms_MeshabilityMgr::IsValidTechSoft(gml_GeometricModel const* model) const {
  if (!model) return false;
  std::vector<gml_FaceGI const*> const faces = ShellFaces(model);
  std::vector<gml_CellGI const*> const cells = SolidCells(model);
  if (faces.empty() && cells.empty() && model->NumberOfWireEdges() == 0) return false;
  for (gml_FaceGI const* face : faces) {
    mms_MeshRegion const* r = mms_GetMeshRegion(face);
    if (!Is(r, mms_MRAutoTri::TypeId()) && !Is(r, mms_MRQuadMorph::TypeId())) return false;
  }
  for (gml_CellGI const* cell : cells)
    if (!Is(mms_GetMeshRegion(cell), mms_MRAutoTet::TypeId())) return false;
  return true;
}

bool mms_MeshabilityMgr::MakeFaceRegionFromControls(gml_FaceGI const* face) {
  if (!Tested(face)) Corrupt();
  cax_MeshTopology const T = mms_GetMeshTopology(face);
  cax_MeshTechnique const K = mms_GetMeshTechnique(face);
  bool const side = RegionSide(face);
  mms_MeshRegion* existing = mms_GetMeshRegion(face);
  switch (K) {
    case 1: {
      bool const quadMA = mms_AcceptableQuadMAByVT(face);
      cax_MeshAlgorithm A = mms_GetMeshAlgorithm(face);
      if (A == 1 && !quadMA) A = 2;
      bool const fits = (T == 2 && Is(existing, mms_MRAutoTri::TypeId())) ||
                        (T != 2 && A == 2 && Is(existing, mms_MRQuadMorph::TypeId())) ||
                        (T != 2 && A != 2 && Is(existing, mms_MRAutoQuadMA::TypeId()) && quadMA);
      if (fits) return true;
      RetireFaceRegion(face);
      auto reuse = [&](mms_MeshRegionType type) {
        mms_MeshRegion* r = mms_GetMeshRegionByType(face, type);
        if (r) r->SetActive(true);
        return r != nullptr;
      };
      if (T == 2) {
        if (!reuse(mms_MRT_AutoTri)) att_MakeOnChain<mms_MRAutoTri>(face, side);  // owned by the face's chain
      } else if (A != 2 && quadMA) {
        if (!reuse(mms_MRT_AutoQuadMA)) att_MakeOnChain<mms_MRAutoQuadMA>(face, side);
      } else {
        if (!reuse(mms_MRT_QuadMorph)) att_MakeOnChain<mms_MRQuadMorph>(face, side);
      }
      return true;
    }
    case 2: {
      RetireFaceRegion(face);
      std::vector<gml_VertexGI const*> corners;
      if (gml_GcHasAMapRegionProp(face)) {
        corners = gml_GetMapRgnCorners(face);
      } else {
        bool const V = mms_AcceptableQuadMAByVT(face);
        corners = mut_GetFaceMapCorners(face, V ? 5 : 4, 30, !V);
      }
      if (corners.size() <= 2) return false;
      mms_MeshRegion* r = corners.size() == 4 ? static_cast<mms_MeshRegion*>(att_MakeOnChain<mms_MRTopRect>(
                                                    face, corners[0], corners[1], corners[2], corners[3], side))
                                              : att_MakeOnChain<mms_MRMidPtSub2D>(face, corners, side);
      return KeepIfValid(r) != nullptr;
    }
    case 3: {
      if (existing) {
        if (Is(existing, mms_MRRevolve1D::TypeId())) {
          auto* revolve = static_cast<mms_MRRevolve1D*>(existing);
          if (revolve->IsValid() && revolve->OrientToSweepPathProp()) return true;
          delete revolve;
        } else if (Is(existing, mms_MRSweep1D::TypeId()) && existing->IsValid()) {
          return true;
        } else {
          RetireFaceRegion(face);
        }
      }
      auto* revolve = att_MakeOnChain<mms_MRRevolve1D>(face, side, true);
      if (revolve->IsValid() && revolve->OrientToSweepPathProp()) return true;
      delete revolve;
      return KeepIfValid(att_MakeOnChain<mms_MRSweep1D>(face, side)) != nullptr;
    }
    default:
      return false;
  }
}

bool mms_MeshabilityMgr::UpdateFaceRegion(gml_FaceGI const* face) {
  if (!Tested(face)) {
    SetMeshabilityOfFace(face, true);
    return true;
  }
  return UpdateFaceRegionFromControls(face);
}

bool mms_MeshabilityMgr::UpdateFaceRegionFromControls(gml_FaceGI const* face) {
  if (MakeFaceRegionFromControls(face)) return true;
  cax_MeshPropUtils_ResetMeshControlsMeshTech(face);
  return MakeFaceRegionFromControls(face);
}

void mms_MeshabilityMgr::RetireFaceRegion(gml_FaceGI const* face) {
  mms_MeshRegion* r = mms_GetMeshRegion(face);
  if (!r) return;
  if (gml_FaceIsShell(face))
    delete r;
  else
    r->SetActive(false);
}

// ---- edges

void mms_MeshabilityMgr::MakeEdgeRegion(gml_GeometricComponent const* coedge) {
  if (!EdgeHasActiveRegion(coedge)) att_MakeOnChain<mms_MREdge>(coedge);  // owned by the coedge's (edge's) chain
}

// ---- virtual topology

void mms_MeshabilityMgr::SetMeshabilityOfVirtualCell(gml_CellGI const* cell) {
  mms_ClearMeshRegions(cell);
  auto* tet = att_MakeOnChain<mms_MRAutoTet>(cell);  // owned by the cell's chain
  if (mms_MeshabilityAttribs* attr = mms_GetMeshabilityAttribs(cell)) attr->SetActiveMeshTech(1);
  if (gml_IsVirtual(cell)) {
    for (gml_GeometricComponent const* member : gml_VirtualMembers(cell))
      if (member != cell) mms_ClearMeshRegions(member);
    for (gml_FaceGI const* face : gml_GetCellFaces(cell))
      if (gml_IsVirtual(face)) DeleteMemberRegions(face);
  }
  tet->SetActive(true);
}

void mms_MeshabilityMgr::SetMeshabilityOfVirtualFace(gml_FaceGI const* face) {
  delete mms_GetMeshRegion(face);
  cax_MeshControls const c = gml_GetMeshControlData(face);
  bool const side = RegionSide(face);
  if ((c.Topology() == 3 || c.Topology() == 4) && c.Technique() == 1 && c.Algorithm() == 2)
    att_MakeOnChain<mms_MRQuadMorph>(face, side);  // owned by the face's chain
  else
    att_MakeOnChain<mms_MRAutoTri>(face, side);
  if (gml_IsVirtual(face)) DeleteMemberRegions(face);
}

void mms_MeshabilityMgr::SetMeshabilityOfVirtualCoedge(gml_GeometricComponent const* coedge) {
  MakeEdgeRegion(coedge);
  gml_CoedgeGI const* c = gml_Cast<gml_CoedgeGI>(coedge);
  gml_GeometricComponent const* edge = c ? c->Edge() : coedge;
  if (gml_IsVirtual(edge)) DeleteMemberRegions(edge);
}
