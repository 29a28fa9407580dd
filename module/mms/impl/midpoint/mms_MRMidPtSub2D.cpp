// The midpoint-subdivision region of a face: corners and sides, the
// midpoint records, and the mesh of the subdivided face's patches.
#include "mms_MRMidPtSub2D.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "dns_Density.h"
#include "gml_MapRegion.h"
#include "gml_SubdividedFace.h"
#include "mms_RegionGuards.h"
#include "mms_FaceTests.h"
#include "mms_MRTopRect.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_MidPtCut.h"
#include "mms_MidPtDiscrete.h"
#include "msh_MeshMerger2D.h"
#include "msh_QuadTriMeshConvertor.h"
#include "mut_MesException.h"
#include "typ_DebugFlags.h"
#include "uti_InterruptedException.h"

namespace {
char const* const kOneElem = "mms_MRMidPtSub2D:Error*** Edge with 1 elem doesn't have a mid node";
char const* const kCorrupt = "mms_MRMidPtSub2D:Data corruption detected";
char const* const kFailed = "mms_MRMidPtSub2D:Mid Point subdivision failed";
char const* const kNullMesh = "mms_MRMidPtSub2D:Error:: cannot merge meshes Null mesh found";
char const* const kTransition = "mms_MRMidPtSub2D:Error:: cannot use transition mesh within MPS quad";
char const* const kInconsistent = "mms_MRMidPtSub2D:Data inconsistency detected";
char const* const kSuspected = "mms_MRMidPtSub2D:ERROR*** data corruption suspected";
char const* const kNoCorners = "mms_MRMidPtSub2D:ERROR*** data corruption detected";

[[noreturn]] void Fail(char const* text) { NEX_THROW(mut_MesException(atr_String(text), false)); }

// The dump files are numbered over the process's life.
int quadRegionsWritten = 0;

int NumElem(gml_CoedgeGI const* c) {
  dns_EdgeDensity const* d = dns_GetDensity(c);
  return d ? d->IntproNumElem() : 0;
}

// Nodes on the mesh's discrete coedges, each once, in increasing order.
}  // namespace

std::vector<gml_CoedgeList> mut_GetFaceSides(gml_FaceGI const* face, double cornerAngle, double maxAngle) {
  if (face->Loops().size() != 1) return {};
  gml_LoopGI const* const loop = face->Loops().front();
  auto const& cs = loop->Coedges();
  std::size_t const n = cs.size();
  std::vector<double> const angles = mms_GetLoopMaterialAngles(loop);
  std::vector<bool> corner(n);
  for (std::size_t i = 0; i < n; ++i) {
    double const turn = 180.0 - angles[i] * 180.0 / M_PI;
    if (turn < -maxAngle) return {};
    corner[i] = turn > cornerAngle;
  }
  std::size_t start = 0;
  while (start < n && !corner[start]) ++start;
  if (start == n) return {};
  std::vector<gml_CoedgeList> sides;
  for (std::size_t k = 0; k < n; ++k) {
    std::size_t const i = (start + k) % n;
    if (corner[i]) sides.emplace_back();
    sides.back().Append(cs[i]);
  }
  return sides;
}

mms_MRMidPtSub2D::mms_MRMidPtSub2D(gml_FaceGI const* face, bool frontSide)
    : mms_MeshRegion(face, frontSide, true, true), face_(face) {
  Construct(nullptr);
}

mms_MRMidPtSub2D::mms_MRMidPtSub2D(gml_FaceGI const* face, std::vector<gml_VertexGI const*> const& corners,
                                   bool frontSide)
    : mms_MeshRegion(face, frontSide, true, true), face_(face) {
  Construct(&corners);
}

void mms_MRMidPtSub2D::Construct(std::vector<gml_VertexGI const*> const* corners) {
  SetRegionType(mms_MRT_MidPtSub2D);
  SetSmoothing(true);
  valid_ = mms_AcceptanceGuard([&] {
    // A face of several loops has no single ring of patches.
    if (face_->Loops().size() != 1 || !mms_AcceptableMidPtByVT(face_) || !mms_FaceCanBeMapped(face_, false))
      return false;
    if (corners) {
      corners_ = *corners;
      BuildSidesFromCorners();
    } else if (gml_GcHasAMapRegionProp(face_)) {
      std::vector<gml_VertexGI const*> c = gml_GetMapRgnCorners(face_);
      if (c.size() < 3 || c.size() > 5) return false;
      corners_ = c;
      BuildSidesFromCorners();
    } else {
      CornersFromFaceSides();
      std::vector<gml_CoedgeList> sides = mut_GetFaceSides(face_, 30.0, 36.0);
      if (sides.size() >= 3)
        sides_ = sides;
      else
        BuildSidesFromCorners();
    }
    return corners_.size() >= 3 && sides_.size() == corners_.size();
  });
  if (!valid_) {
    sides_.clear();
    corners_.clear();
  }
}

void mms_MRMidPtSub2D::CornersFromFaceSides() {
  std::vector<gml_CoedgeList> sides = mut_GetFaceSides(face_, 30.0, 36.0);
  if (sides.size() >= 3) {
    for (gml_CoedgeList const& s : sides) corners_.push_back(s.GetCoedge(0)->StartVertex());
    return;
  }
  std::vector<gml_CoedgeGI*> const cs = face_->Coedges();
  if (cs.size() != 3) Fail(kFailed);
  for (gml_CoedgeGI const* c : cs) corners_.push_back(c->StartVertex());
}

bool mms_MRMidPtSub2D::IsCorner(gml_VertexGI const* v) const {
  if (corners_.empty()) Fail(kNoCorners);
  return std::find(corners_.begin(), corners_.end(), v) != corners_.end();
}

void mms_MRMidPtSub2D::BuildSidesFromCorners() {
  sides_.clear();
  auto const& cs = face_->Loops().front()->Coedges();
  std::size_t const n = cs.size();
  std::size_t start = 0;
  while (start < n && !IsCorner(cs[start]->StartVertex())) ++start;
  if (start == n) Fail(kSuspected);
  for (std::size_t k = 0; k < n;) {
    if (sides_.size() == corners_.size()) Fail(kSuspected);
    gml_CoedgeList side;
    do {
      side.Append(cs[(start + k) % n]);
      ++k;
    } while (k < n && !IsCorner(side.GetCoedge(side.Length() - 1)->EndVertex()));
    sides_.push_back(side);
  }
}

void mms_MRMidPtSub2D::CopyToComponent(gml_GeometricComponent const* component) {
  auto const* face = gml_Cast<gml_FaceGI>(component);
  if (!face) Fail(kInconsistent);
  if (mms_GetMeshRegion(face, mms_MRT_MidPtSub2D, OnFrontSide())) return;
  // The new region belongs to the face's attribute chain.
  att_MakeOnChain<mms_MRMidPtSub2D>(face, OnFrontSide());
}

void mms_MRMidPtSub2D::RecordSideMidpoint(gml_CoedgeList const& side) {
  int k = 0;
  if (side.Length() == 1) {
    gml_CoedgeGI const* c = side.GetCoedge(0);
    if (!dns_GetDensity(c)) Fail(kCorrupt);
    int const n = NumElem(c);
    if (n < 2) Fail(kOneElem);
    bool const along = mms_CoedgeAlongDensity(c);
    dns_RadialDensity const* rd = dns_GetRadialDensity(along ? c->Previous() : c->Next());
    if (!rd) Fail(kCorrupt);
    k = along ? rd->GetDivNo() : n - rd->GetDivNo();
  } else {
    dns_RadialDensity const* rd = dns_GetRadialDensity(side.GetCoedge(0)->Previous());
    if (!rd) Fail(kCorrupt);
    k = rd->GetDivNo();
  }
  for (gml_CoedgeGI const* c : side.Coedges())
    if (!dns_GetDensity(c)) Fail(kCorrupt);
  mms_MidPtCut cut;
  // A cut beyond the side would leave a patch without its midpoint.
  if (!mms_CutSide(side.Coedges(), k, cut)) Fail(kFailed);
  dns_RadialDensity const* own = dns_GetRadialDensity(cut.coedge);
  if (!own) Fail(kCorrupt);
  cax_CoedgeMpTable r;
  r.coedge = cut.coedge;
  r.parameter = cut.parameter;
  r.fraction = double(k) / double(cut.numElem);
  r.crossDivNo = own->GetDivNo();
  records_.push_back(r);
}

void mms_MRMidPtSub2D::QuadCorners(gml_FaceGI const* patch, gml_VertexGI const* corners[4]) const {
  std::vector<gml_CoedgeGI*> const cs = patch->Coedges();
  std::size_t const n = cs.size();
  std::size_t i = 0;
  while (i < n && cs[i]->Edge()->PtrOriginalGC()) ++i;
  if (i == n) Fail(kFailed);
  if (!cs[(i + n - 1) % n]->Edge()->PtrOriginalGC()) i = (i + n - 1) % n;
  int a = NumElem(cs[i]);
  if (a <= 0) Fail(kFailed);
  corners[0] = cs[i]->StartVertex();
  corners[1] = cs[i]->EndVertex();
  corners[2] = cs[(i + 1) % n]->EndVertex();
  for (std::size_t k = 2; k < n && a > 0; ++k) {
    gml_CoedgeGI const* c = cs[(i + k) % n];
    a -= NumElem(c);
    if (a < 0) Fail(kFailed);
    if (a == 0) corners[3] = c->EndVertex();
  }
  if (a != 0) Fail(kFailed);
}

msh_Mesh2D* mms_MRMidPtSub2D::MeshQuad(gml_FaceGI const* patch, gml_VertexGI const* const corners[4]) const {
  auto rect = std::make_unique<mms_MRTopRect>(patch, corners[0], corners[1], corners[2], corners[3], true);
  rect->SetSmoothing(false);
  rect->SetSmootherSwitch(0, SmootherSwitch(0));
  rect->SetSmootherSwitch(1, SmootherSwitch(1));
  std::unique_ptr<msh_Mesh> mesh(rect->GenerateMesh());
  if (mesh && rect->NodeCountPattern() != 1) Fail(kTransition);
  return static_cast<msh_Mesh2D*>(mesh.release());
}

std::unique_ptr<msh_Mesh> mms_MRMidPtSub2D::GenerateMesh() {
  Outcome().Reset();
  records_.clear();
  for (gml_CoedgeList const& side : sides_) RecordSideMidpoint(side);
  gml_SubdividedFace model(face_, records_, corners_);
  if (!model.OK()) Fail(kFailed);
  if (typ_DebugFlags::GetDebugFlags(mms_Component) > 1)
    gml_WriteAcis(model, "QuadRegions" + std::to_string(++quadRegionsWritten) + ".sat");
  if (!dns_ElementDensity(2).PropagateInMPSShell(model)) Fail(kFailed);
  std::vector<std::unique_ptr<msh_Mesh2D>> patches;
  for (int i = 1; i <= model.NumberOfFaces(); ++i) {
    gml_VertexGI const* corners[4] = {nullptr, nullptr, nullptr, nullptr};
    QuadCorners(model.GetFace(i), corners);
    patches.emplace_back(MeshQuad(model.GetFace(i), corners));
    if (!patches.back()) Fail(kNullMesh);
  }
  std::vector<msh_Mesh const*> parts;
  for (auto const& p : patches) parts.push_back(p.get());
  std::unique_ptr<msh_Mesh2D> mesh(msh_MeshMerger2D(1e-6).MergeMeshes(parts));
  patches.clear();
  if (!mesh) Fail(kNullMesh);
  // The nodes of the cuts now lie inside the face: onto its surface.
  mms_AssociateMergedWithFace(*mesh, face_);
  if (SmoothingEnabled()) mms_SmoothingGuard([&] { SmoothMesh(mesh.get()); });
  if (mms_GetMeshTopology(face_) == 2) msh_QuadTriMeshConvertor(true).SplitQuads(*mesh);
  return mesh;
}
