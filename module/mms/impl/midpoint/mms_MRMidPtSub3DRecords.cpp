// Midpoint records of the cell region: end faces of a prism-shaped cell,
// and one record per edge chain from its seeds and its faces' division
// numbers.
#include <algorithm>

#include "dns_Density.h"
#include "mms_MRMidPtSub3D.h"
#include "mms_MidPtCut.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

namespace {
char const* const kCorrupt = "mms_MRMidPtSub3d:ERROR*** data corruption detected";
char const* const kNoDensity = "mms_MRMidPtSub3d:Data corruption detected";
char const* const kNoPartner = "mms_MRMidPtSub3D:Data corruption detected";
char const* const kOneElem = "mms_MRMidPtSub3d:Error*** Edge with 1 elem doesn't have a mid node";
char const* const kFailed = "mms_MRMidPtSub3D:Error: aci_MPS failed";

[[noreturn]] void Fail(char const* text) { NEX_THROW(mut_MesException(atr_String(text), false)); }
}  // namespace

gml_CoedgeGI const* mms_MRMidPtSub3D::PartnerInCell(gml_CoedgeGI const* coedge) const {
  for (gml_CoedgeGI const* p = coedge->Partner(); p && p != coedge; p = p->Partner()) {
    gml_FaceGI const* f = p->Face();
    if (f && f != coedge->Face() && (f->PtrFrontCell() == cell_ || f->PtrBackCell() == cell_)) return p;
  }
  return nullptr;
}

int mms_MRMidPtSub3D::FaceDivisionNumber(gml_FaceGI const* face) const {
  if (endFaceMode_)
    for (int i = 0; i < 2; ++i)
      if (face == endFaces_[i]) return endDivNo_[i];
  dns_RadialDensity const* d = dns_GetRadialDensity(face, cell_);
  if (!d) Fail(kNoDensity);
  return d->GetDivNo();
}

void mms_MRMidPtSub3D::PrepareMidpointRecords() {
  records_.clear();
  work_ = gml_CoedgeList();
  int count = 0;
  for (gml_FaceGI const* f : faces_)
    for (gml_LoopGI const* loop : f->Loops()) count += int(loop->Coedges().size());
  for (gml_CoedgeList const& side : combinedSides_) count += 1 - side.Length();
  if (count < 6) Fail(kCorrupt);
  allocated_ = count;
  records_.reserve(std::size_t(count));
  FindEndFaces();
  if (endFaceMode_) {
    RecordFaceMidpoints(endFaces_[0]);
    RecordFaceMidpoints(endFaces_[1]);
  }
  for (gml_FaceGI const* f : faces_)
    if (!endFaceMode_ || (f != endFaces_[0] && f != endFaces_[1])) RecordFaceMidpoints(f);
  work_ = gml_CoedgeList();
}

void mms_MRMidPtSub3D::FindEndFaces() {
  endFaces_[0] = endFaces_[1] = nullptr;
  endFaceMode_ = false;
  int fourSided = 0, others = 0;
  int sides[2] = {0, 0};
  for (gml_FaceGI const* f : faces_) {
    int const n = int(GetRegionSides(f).size());
    if (n == 4) {
      ++fourSided;
      continue;
    }
    ++others;
    int const slot = endFaces_[0] ? 1 : 0;
    endFaces_[slot] = f;
    sides[slot] = n;
  }
  if (others != 2 || sides[0] != fourSided || sides[1] != fourSided) {
    endFaces_[0] = endFaces_[1] = nullptr;
    return;
  }
  for (gml_CoedgeGI const* c : endFaces_[0]->Coedges()) {
    gml_CoedgeGI const* p = PartnerInCell(c);
    if (!p) Fail(kNoPartner);
    if (p->Face() == endFaces_[1]) {
      endFaces_[0] = endFaces_[1] = nullptr;
      return;
    }
  }
  int d[2];
  for (int i = 0; i < 2; ++i) {
    dns_RadialDensity const* rd = dns_GetRadialDensity(endFaces_[i], cell_);
    if (!rd) Fail(kNoDensity);
    d[i] = rd->GetDivNo();
  }
  int& lo = d[0] < d[1] ? d[0] : d[1];
  int& hi = d[0] < d[1] ? d[1] : d[0];
  while (lo < hi) {
    ++lo;
    --hi;
  }
  endDivNo_[0] = d[0];
  endDivNo_[1] = d[1];
  endFaceMode_ = true;
}

void mms_MRMidPtSub3D::RecordFaceMidpoints(gml_FaceGI const* face) {
  for (gml_CoedgeList const& side : GetRegionSides(face)) {
    if (work_.EdgeInList(side.GetCoedge(0))) continue;
    for (gml_CoedgeGI* c : side.Coedges()) work_.Append(c);
    if (side.Length() == 1)
      RecordEdgeMidpoint(side.GetCoedge(0));
    else
      RecordCombinedSideMidpoint(side);
  }
}

void mms_MRMidPtSub3D::RecordEdgeMidpoint(gml_CoedgeGI const* coedge) {
  dns_EdgeDensity const* d = dns_GetDensity(coedge);
  if (!d) Fail(kNoDensity);
  int const n = d->IntproNumElem();
  if (n < 2) Fail(kOneElem);
  bool const along = mms_CoedgeAlongDensity(coedge);
  gml_CoedgeGI const* p = PartnerInCell(along ? coedge->Previous() : coedge->Next());
  if (!p) Fail(kNoPartner);
  int const k = FaceDivisionNumber(p->Face());
  AddRecord({const_cast<gml_CoedgeGI*>(coedge)}, along ? k : n - k);
}

void mms_MRMidPtSub3D::RecordCombinedSideMidpoint(gml_CoedgeList const& side) {
  gml_CoedgeGI const* p = PartnerInCell(side.GetCoedge(0)->Previous());
  if (!p) Fail(kNoPartner);
  AddRecord(side.Coedges(), FaceDivisionNumber(p->Face()));
}

void mms_MRMidPtSub3D::AddRecord(std::vector<gml_CoedgeGI*> const& side, int k) {
  for (gml_CoedgeGI const* c : side)
    if (!dns_GetDensity(c)) Fail(kNoDensity);
  mms_MidPtCut cut;
  // A cut beyond the chain would leave its sub-cells without a midpoint.
  if (!mms_CutSide(side, k, cut)) Fail(kFailed);
  gml_CoedgeGI const* across = PartnerInCell(cut.coedge);
  if (!across) Fail(kNoPartner);
  cax_CoedgeMpTable r;
  r.coedge = cut.coedge;
  r.parameter = cut.parameter;
  r.fraction = double(k) / double(cut.numElem);
  r.crossDivNo = FaceDivisionNumber(across->Face());
  r.ownDivNo = FaceDivisionNumber(cut.coedge->Face());
  records_.push_back(r);
}
