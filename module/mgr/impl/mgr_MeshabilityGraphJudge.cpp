// The interface judge: whether the choices of two neighbouring cells can
// share the mesh of their common face.
#include "mgr_MeshabilityGraph.h"
#include "mgr_RegionKinds.h"
#include "mms_MRBasicSweep2D.h"
#include "mms_MRGenSweep2D.h"
#include "mms_MRMidPtSub3D.h"
#include "mms_MRRevolve2D.h"
#include "mms_MRTopHex.h"
#include "mms_MeshabilityAttribs.h"

namespace {

// What the judge reads of a swept region.
struct Swept {
  mms_MRBasicSweep2D* region;
  bool degenerate;
  bool tri;
  bool medial;
  int technique;
  int sources;
  bool general;

  explicit Swept(mms_MeshRegion* r) : region(mgr_SweptRegion(r)) {
    region->SetSourceTechnique();
    degenerate = mgr_IsDegenerateRevolve(r);
    tri = region->MeshSourceWithTri();
    medial = region->MeshSourceWithMedialAxis();
    technique = region->SourceTechnique();
    sources = mgr_NumSourceFaces(region);
    general = mgr_IsRegion(r, mms_MRGenSweep2D::TypeId());
  }
  bool IsSource(gml_FaceGI const* f) const { return region->IsFaceSource(f); }
  bool IsTarget(gml_FaceGI const* f) const { return region->IsFaceTarget(f); }
  bool IsSide(gml_FaceGI const* f) const { return region->SideFaces() && region->SideFaces()->Contains(f); }
  bool OnAxis(gml_FaceGI const* f) const { return degenerate && mgr_RevolveRegion(region)->IsFaceOnAxis(f); }
};

void Conflict(mgr_Judgement& j, bool shape) {
  j.state = mgr_CONFLICT;
  j.shape = shape;
}

void OneWay(mgr_Judgement& j, int state) {
  j.state = state;
  j.twoWay = false;
}

// Sides of the face counted on a mapped region (0 when it cannot tell).
int FaceSides(mms_MeshRegion const* region, gml_FaceGI const* face) {
  if (mgr_IsRegion(region, mms_MRMidPtSub3D::TypeId()))
    return static_cast<mms_MRMidPtSub3D const*>(region)->GetNumFaceSides(face);
  if (mgr_IsRegion(region, mms_MRTopHex::TypeId())) return 4;
  return 0;
}

void FreeAgainstSwept(mgr_Judgement& j, Swept const& s, gml_FaceGI const* f) {
  if (s.tri && s.IsSource(f)) return;
  if (s.tri && s.IsTarget(f)) {
    j.target = true;
    return;
  }
  Conflict(j, true);
}

// f a target of x and a source of y.
void TargetToSource(mgr_Judgement& j, Swept const& x, Swept const& y) {
  if (x.degenerate || y.degenerate) {
    if (x.tri || y.tri) return Conflict(j, true);
    if (y.degenerate && !x.degenerate) return Conflict(j, false);
    if (x.degenerate && y.degenerate) {
      if (x.technique == y.technique) {
        j.state = mgr_DEPENDENT;
      } else if (x.medial) {
        if (x.sources >= 2)
          j.state = mgr_DEPENDENT;
        else
          OneWay(j, mgr_CONFLICT);
      } else if (y.sources >= 2) {
        j.state = mgr_DEPENDENT;
      } else {
        OneWay(j, mgr_DEPENDENT);
      }
      return;
    }
  }
  if (x.technique == y.technique)
    j.state = mgr_DEPENDENT;
  else if (x.tri || y.tri)
    Conflict(j, true);
  else if (x.sources >= 2)
    j.state = mgr_DEPENDENT;
  else if (x.medial)
    OneWay(j, mgr_CONFLICT);
  else
    OneWay(j, mgr_DEPENDENT);
}

}  // namespace

mgr_Judgement mgr_MeshabilityGraph::JudgeInterface(mgr_MGNode const* a, mgr_MGNode const* b,
                                                   mgr_MeshTechBucket const* ca, mgr_MeshTechBucket const* cb,
                                                   gml_FaceGI const* f) const {
  mgr_Judgement j;
  bool baseZero = false;
  int const ta = ca->technique;
  int const tb = cb->technique;
  bool const sweptA = ca->IsSwept();
  bool const sweptB = cb->IsSwept();

  // The mapped node M (candidate m) against the swept node W (region s).
  auto mappedAgainstSwept = [&](mgr_MGNode const*, mgr_MeshTechBucket const* mc, mgr_MGNode const* w,
                                Swept const& s) {
    if (s.OnAxis(f)) return Conflict(j, false);
    bool const mMidPt = mgr_IsRegion(mc->region, mms_MRMidPtSub3D::TypeId());
    if (s.IsTarget(f)) {
      if (s.tri) return Conflict(j, true);
      if (s.sources != 1) return Conflict(j, false);
      gml_FaceGI const* g = s.region->SourceFaces()->Face(0);
      // The cell upstream of the sweep, across its source face.
      mgr_MGNode const* up = NeighbourAcross(w, g);
      if (!up) return;
      mgr_MeshTechBucket const* uc = up->CurrentCandidate();
      if ((!uc || uc->IsMapped()) && !s.general) return;
      if (uc && uc->IsMapped() && s.general) {
        if (!mMidPt || FaceSides(mc->region, f) == FaceSides(uc->region, g)) return;
      }
      return Conflict(j, false);
    }
    if (s.IsSource(f)) {
      if (s.tri) Conflict(j, true);
      return;
    }
    if (s.IsSide(f) && s.general && mMidPt && FaceSides(mc->region, f) != 4) Conflict(j, false);
  };

  if (ta == mgr_TechBottomUp || tb == mgr_TechBottomUp) {
  } else if (ca->IsFree() && cb->IsFree()) {
  } else if ((ca->IsFree() && cb->IsMapped()) || (ca->IsMapped() && cb->IsFree())) {
    Conflict(j, true);
  } else if (ca->IsFree() && sweptB) {
    FreeAgainstSwept(j, Swept(cb->region), f);
  } else if (sweptA && cb->IsFree()) {
    FreeAgainstSwept(j, Swept(ca->region), f);
  } else if (ca->IsMapped() && cb->IsMapped()) {
  } else if (ca->IsMapped() && sweptB) {
    mappedAgainstSwept(a, ca, b, Swept(cb->region));
  } else if (sweptA && cb->IsMapped()) {
    mappedAgainstSwept(b, cb, a, Swept(ca->region));
  } else if (sweptA && sweptB) {
    Swept const ra(ca->region);
    Swept const rb(cb->region);
    bool const tA = ra.IsTarget(f), sA = ra.IsSource(f), dA = ra.IsSide(f);
    bool const tB = rb.IsTarget(f), sB = rb.IsSource(f), dB = rb.IsSide(f);
    int const topologyA = mms_GetMeshTopology(a->Cell());
    if (tA && tB) {
      Conflict(j, ra.tri != rb.tri);
    } else if (tA && sB) {
      TargetToSource(j, ra, rb);
    } else if (tA && dB) {
      Conflict(j, ra.tri && !rb.tri);
    } else if (tB && sA) {
      TargetToSource(j, rb, ra);
      j.direction = false;
      if (!j.twoWay) j.state = mgr_DEPENDENT;
    } else if (tB && dA) {
      Conflict(j, rb.tri && !ra.tri);
    } else if (sA && dB) {
      if (ra.tri || (rb.OnAxis(f) && topologyA == 6)) {
        Conflict(j, true);
      } else {
        j.state = mgr_DEPENDENT;
        j.direction = false;
      }
    } else if (sA && sB) {
      if (ra.degenerate || rb.degenerate) {
        if (ra.tri || rb.tri) {
          Conflict(j, true);
        } else if (ra.degenerate) {
          if (ra.technique != rb.technique && ra.medial && ra.sources <= 1)
            OneWay(j, mgr_CONFLICT);
          else if (ra.technique != rb.technique && !ra.medial && rb.sources <= 1)
            OneWay(j, mgr_DEPENDENT);
          else
            j.state = mgr_DEPENDENT;
        } else if (ra.technique != rb.technique && (ra.medial ? ra.sources : rb.sources) <= 1) {
          j.state = mgr_CONFLICT;
          baseZero = true;
        } else {
          j.state = mgr_DEPENDENT;
          j.direction = false;
        }
      } else if (ra.technique == rb.technique) {
      } else if (!ra.tri && !rb.tri) {
        if (ra.medial && ra.sources < 2)
          OneWay(j, mgr_CONFLICT);
        else if (rb.sources < 2)
          OneWay(j, mgr_DEPENDENT);
      } else {
        Conflict(j, true);
      }
    } else if (dA && sB) {
      if (rb.tri || (ra.OnAxis(f) && topologyA == 6))
        Conflict(j, true);
      else
        j.state = mgr_DEPENDENT;
    } else if (dA && dB) {
      if (ra.medial && rb.medial && ra.region->SourceFaces() && rb.region->TargetFaces() &&
          ra.region->SourceFaces()->CommonEdge(*rb.region->TargetFaces()))
        j.clean = false;
    }
  }
  j.baseState = (!j.twoWay || baseZero) ? mgr_CONFLICT : j.state;
  return j;
}
