#include "mms_TopRectGrid.h"

#include <algorithm>

#include "gml_FaceQueries.h"
#include "gml_GeometricModel.h"
#include "mms_FaceTests.h"
#include "mms_GridFace.h"
#include "mms_MRTopRect.h"

namespace {

constexpr double kFourSidedMaxAngle = 4.178318229274425;

bool BoundsCell(gml_FaceGI const* face, gml_CellGI const* cell) {
  return face && (face->PtrFrontCell() == cell || face->PtrBackCell() == cell);
}

mms_MRTopRect* AsRect(mms_MeshRegion* region) {
  return region && region->DynTypeId() == mms_MRTopRect::TypeId() ? static_cast<mms_MRTopRect*>(region) : nullptr;
}

gml_VertexGI const* SideStart(mms_GridFace const& record, int side) {
  if (mms_MRTopRect const* r = AsRect(record.Region()))
    if (side < r->NumSides()) return r->Side((unsigned char)(side)).StartVertex();
  gml_CoedgeList const* list = record.Side(side);
  return list && list->Length() > 0 ? list->GetCoedge(0)->StartVertex() : nullptr;
}

bool InSet(omi_BlkBitVect const& set, gml_VertexGI const* v) { return v && set.Test(uint32_t(v->GetGCIndex())); }

}  // namespace

mms_TopRectGrid::mms_TopRectGrid(gml_CellGI const* cell, gml_FaceGI const* const* faces, int count, bool collect)
    : cell_(cell) {
  for (int i = 0; i < count; ++i) faces_.push_back(faces[i]);
  records_.resize(faces_.size());
  shellOfFace_.assign(faces_.size(), -1);
  valid_ = TestFaces(collect) && MakeRecords(collect) && SearchShells();
}

mms_TopRectGrid::~mms_TopRectGrid() = default;

template <class Visit>
void mms_TopRectGrid::ForPartners(gml_CoedgeGI const* coedge, Visit visit) const {
  for (gml_CoedgeGI const* p = coedge->Partner(); p && p != coedge; p = p->Partner())
    if (BoundsCell(p->Face(), cell_) && !visit(p)) return;
}

bool mms_TopRectGrid::Reject(gml_FaceGI const* face, bool collect) {
  if (!collect) return false;
  if (!rejected_) rejected_ = std::make_unique<gml_FaceList>();
  rejected_->Append(const_cast<gml_FaceGI*>(face));
  return true;
}

bool mms_TopRectGrid::TestFaces(bool collect) {
  for (gml_FaceGI const* face : faces_) {
    std::size_t loops = face->Loops().size();
    bool ok = false;
    if (loops == 1) {
      ok = face->Loops()[0]->Coedges().size() >= 4;
    } else if (loops == 2) {
      bool closedU = false, closedV = false, periodicU = false, periodicV = false;
      gml_SurfaceClosed(face, closedU, closedV);
      mms_FacePeriodic(face, periodicU, periodicV);
      ok = (closedU || closedV) && (periodicU || periodicV);
    }
    if (!ok && !Reject(face, collect)) return false;
  }
  return !rejected_;
}

bool mms_TopRectGrid::MakeRecords(bool collect) {
  for (std::size_t i = 0; i < faces_.size(); ++i) {
    gml_FaceGI const* face = faces_[i];
    mms_MeshRegion* region = AsRect(mms_GetMeshRegion(face));
    if (!region) region = mms_GetMeshRegionByType(face, mms_MRT_TopRect);
    if (region) {
      records_[i] = std::make_unique<mms_GridFace>(region);
      continue;
    }
    bool seamed = false, twoLoops = false;
    bool ok = mms_ClassifyTopRectFace(face, false, seamed, twoLoops);
    if (seamed)
      ok = twoLoops ? mms_IsMappableTwoLoopFace(face, cell_, maxAngle_, sharpAngle_, sideCornerAngle_)
                    : mms_IsFourCorneredFace(face, maxAngle_, cornerAngle_, sharpAngle_);
    if (ok) {
      auto record = std::make_unique<mms_GridFace>();
      record->SetFace(face);
      record->SetValid(true);
      if (seamed) {
        record->SetKind(twoLoops ? 2 : 1);
      } else {
        record->SetKind(0);
        if (!record->FindCorners(cornerAngle_, sharpAngle_, kFourSidedMaxAngle)) {
          record->SetValid(false);
          ok = false;
        }
      }
      records_[i] = std::move(record);
    }
    if (!ok && !Reject(face, collect)) return false;
  }
  return !rejected_;
}

int mms_TopRectGrid::FaceIndex(gml_FaceGI const* face) const {
  if (!face) return -1;
  std::size_t k = std::size_t(face->GetGCIndex());
  return k < faceIndex_.size() ? faceIndex_[k] : -1;
}

mms_MeshRegion* mms_TopRectGrid::GetRegion(gml_FaceGI const* face) {
  int i = FaceIndex(face);
  return i < 0 || !records_[std::size_t(i)] ? nullptr : records_[std::size_t(i)]->GetRegion(cell_);
}

std::vector<int> const& mms_TopRectGrid::ShellFaces(int shell) const {
  static std::vector<int> const none;
  return shell >= 0 && shell < shellCount_ ? shellMembers_[std::size_t(shell)] : none;
}

bool mms_TopRectGrid::ShellHasRingFace(int shell) const {
  for (int i : ShellFaces(shell))
    if (records_[std::size_t(i)]->Kind() == 2) return true;
  return false;
}

bool mms_TopRectGrid::ShellFacesInList(int shell, gml_FaceList const& faces) const {
  for (int i : ShellFaces(shell))
    if (!faces.Member(faces_[std::size_t(i)])) return false;
  return true;
}

bool mms_TopRectGrid::SearchShells() {
  used_.assign(faces_.size(), 0);
  entrySide_.assign(faces_.size(), 0);
  shellCount_ = 0;
  int highest = 0;
  for (gml_FaceGI const* f : faces_) highest = std::max(highest, f->GetGCIndex());
  faceIndex_.assign(std::size_t(highest) + 1, -1);
  for (std::size_t i = 0; i < faces_.size(); ++i) faceIndex_[std::size_t(faces_[i]->GetGCIndex())] = int(i);
  for (;;) {
    int start = ChooseStartFace();
    if (start < 0) return true;
    if (!GrowShell(start)) return false;
  }
}

int mms_TopRectGrid::ChooseStartFace() const {
  int best = -1;
  for (std::size_t i = 0; i < faces_.size(); ++i) {
    if (used_[i]) continue;
    unsigned corners = records_[i]->NumCornerCandidates();
    if (corners == 4) return int(i);
    if (best < 0 || corners > records_[std::size_t(best)]->NumCornerCandidates()) best = int(i);
  }
  return best;
}

bool mms_TopRectGrid::GrowShell(int g) {
  mms_GridFace& start = *records_[std::size_t(g)];
  if (!start.MakeSides(cell_, sideCornerAngle_)) return false;
  start.SetDirection(0);
  omi_BlkBitVect shell;
  members_.clear();
  std::vector<int> stack;
  stack.reserve(faces_.size());
  if (!FloodBand(g, shell, stack)) return false;
  // Across one cross side of g as far as the steps go, then across the other.
  for (int pass = 0; pass < 2; ++pass) {
    int r = g;
    for (;;) {
      int next = -1;
      if (!StepAcross(r, next)) return false;
      if (next < 0) break;
      if (!FloodBand(next, shell, stack)) return false;
      r = next;
    }
  }
  std::sort(members_.begin(), members_.end());
  if (!IsValidShell(shell)) return false;
  for (int i : members_) shellOfFace_[std::size_t(i)] = shellCount_;
  shellMembers_.push_back(members_);
  ++shellCount_;
  return true;
}

bool mms_TopRectGrid::FloodBand(int r, omi_BlkBitVect& shell, std::vector<int>& stack) {
  used_[std::size_t(r)] = 1;
  shell.SetBit(uint32_t(r));
  members_.push_back(r);
  entrySide_[std::size_t(r)] = records_[std::size_t(r)]->AlongSecond() ? 1 : 0;
  stack.clear();
  stack.push_back(r);
  while (!stack.empty()) {
    int f = stack.back();
    stack.pop_back();
    mms_GridFace const& record = *records_[std::size_t(f)];
    int e = entrySide_[std::size_t(f)];
    int sides[2] = {e, mms_GridOppositeSide(unsigned(e), record.Kind())};
    for (int si = 0; si < 2; ++si) {
      gml_CoedgeList const* side = record.Side(sides[si]);
      if (!side) continue;
      bool conflict = false;
      for (gml_CoedgeGI const* c : side->Coedges()) {
        ForPartners(c, [&](gml_CoedgeGI const* p) {
          int n = FaceIndex(p->Face());
          if (n < 0) return true;
          mms_GridFace& other = *records_[std::size_t(n)];
          if (!used_[std::size_t(n)]) {
            if (!other.MakeSides(cell_, sideCornerAngle_)) return !(conflict = true);
            int s = other.FindSideOfCoedge(p);
            if (s < 0) return !(conflict = true);
            other.SetDirection(s);
            entrySide_[std::size_t(n)] = mms_GridOppositeSide(unsigned(s), other.Kind());
            used_[std::size_t(n)] = 1;
            shell.SetBit(uint32_t(n));
            members_.push_back(n);
            stack.push_back(n);
          } else if (!other.IsAlongDirection(other.FindSideOfCoedge(p))) {
            return !(conflict = true);
          }
          return true;
        });
        if (conflict) return false;
      }
    }
  }
  return true;
}

bool mms_TopRectGrid::StepAcross(int r, int& next) {
  next = -1;
  mms_GridFace const& record = *records_[std::size_t(r)];
  if (record.Kind() != 0) return true;
  int c = mms_GridNextSide(unsigned(entrySide_[std::size_t(r)]), 0);
  if (!TrySide(c, r, next)) return false;
  if (next >= 0) return true;
  return TrySide(mms_GridOppositeSide(unsigned(c), 0), r, next);
}

bool mms_TopRectGrid::TrySide(int side, int r, int& next) {
  gml_CoedgeList const* list = records_[std::size_t(r)]->Side(side);
  if (!list || list->Length() == 0) return true;
  bool conflict = false;
  ForPartners(list->GetCoedge(0), [&](gml_CoedgeGI const* p) {
    int n = FaceIndex(p->Face());
    if (n < 0) return true;
    mms_GridFace& other = *records_[std::size_t(n)];
    if (other.Kind() != 0) return false;
    if (!used_[std::size_t(n)]) {
      if (!other.MakeSides(cell_, sideCornerAngle_)) return !(conflict = true);
      int s = other.FindSideOfCoedge(p);
      if (s < 0) return !(conflict = true);
      int across = mms_GridNextSide(unsigned(s), 0);
      other.SetDirection(across == 0 || across == 2 ? 0 : 1);
      next = n;
      return false;
    }
    int s = other.FindSideOfCoedge(p);
    if (s < 0 || !other.IsAlongDirection(mms_GridNextSide(unsigned(s), 0))) return !(conflict = true);
    return true;
  });
  return !conflict;
}

bool mms_TopRectGrid::IsValidFaceSide(gml_CoedgeList const* side, omi_BlkBitVect const& shellFaces,
                                      bool& onBoundary) const {
  if (!side) return false;
  bool first = true;
  for (gml_CoedgeGI const* c : side->Coedges()) {
    bool boundary = true;
    ForPartners(c, [&](gml_CoedgeGI const* p) {
      int n = FaceIndex(p->Face());
      if (n >= 0 && p->Face() != c->Face() && shellFaces.Test(uint32_t(n))) boundary = false;
      return boundary;
    });
    if (first) {
      onBoundary = boundary;
      first = false;
    } else if (boundary != onBoundary) {
      return false;
    }
  }
  return true;
}

bool mms_TopRectGrid::IsValidShell(omi_BlkBitVect const& shellFaces) const {
  if (members_.size() == 1) return true;
  // The counters stay zero between shells: only the touched ones are reset.
  if (counter_.empty()) counter_.assign(std::size_t(cell_->Model()->NumberOfVertices()) + 1, 0);
  std::vector<int> touched;
  struct Reset {
    std::vector<int>& counter;
    std::vector<int>& touched;
    ~Reset() {
      for (int k : touched) counter[std::size_t(k)] = 0;
    }
  } reset{counter_, touched};
  auto add = [&](gml_VertexGI const* v, int amount) {
    if (!v) return false;
    int& c = counter_[std::size_t(v->GetGCIndex())];
    if (c == 0) touched.push_back(v->GetGCIndex());
    return (c += amount) <= 4;
  };
  for (int i : members_) {
    mms_GridFace const& record = *records_[std::size_t(i)];
    int kind = record.Kind();
    std::vector<int> usedSides = kind == 2 ? std::vector<int>{0, 1} : kind == 1 ? std::vector<int>{0, 2}
                                                                               : std::vector<int>{0, 1, 2, 3};
    if (kind == 0) {
      // The four corners: the ends of the sides, each once.
      gml_VertexGI const* corners[4] = {nullptr, nullptr, nullptr, nullptr};
      int n = 0;
      for (int s = 0; s < 4; ++s) {
        gml_CoedgeList const* side = record.Side(s);
        if (!side || side->Length() == 0) return false;
        for (gml_VertexGI const* v :
             {side->GetCoedge(0)->StartVertex(), side->GetCoedge(side->Length() - 1)->EndVertex()}) {
          bool seen = false;
          for (int k = 0; k < n; ++k) seen = seen || corners[k] == v;
          if (!seen && n < 4) corners[n++] = v;
        }
      }
      for (int k = 0; k < n; ++k)
        if (!add(corners[k], 1)) return false;
    } else {
      for (int s : usedSides)
        if (!add(SideStart(record, s), 2)) return false;
    }
    for (int s : usedSides) {
      bool onBoundary = false;
      if (!IsValidFaceSide(record.Side(s), shellFaces, onBoundary)) return false;
    }
  }
  int ones = 0;
  for (int k : touched) {
    int c = counter_[std::size_t(k)];
    if (c == 3) return false;
    if (c == 1 && ++ones > 4) return false;
  }
  return ones == 4 || ones == 0;
}

std::unique_ptr<gml_CoedgeList> mms_TopRectGrid::GetPath(omi_BlkBitVect const& startVertices, int shell,
                                                         bool& found) {
  found = false;
  int face = -1;
  gml_CoedgeGI const* start = nullptr;
  for (int i : ShellFaces(shell)) {
    for (gml_LoopGI const* loop : faces_[std::size_t(i)]->Loops()) {
      for (gml_CoedgeGI const* c : loop->Coedges())
        if (InSet(startVertices, c->StartVertex()) && InSet(startVertices, c->EndVertex())) {
          start = c;
          break;
        }
      if (start) break;
    }
    if (start) {
      face = i;
      break;
    }
  }
  if (!start) return nullptr;
  found = true;
  mms_MRTopRect* region = AsRect(records_[std::size_t(face)]->GetRegion(cell_));
  if (!region || region->Kind() == 2) return nullptr;
  int s = 0;
  if (!region->GetSideOfEdge(start, s)) return nullptr;
  auto path = std::make_unique<gml_CoedgeList>();
  auto append = [&](mms_SideCurve const& side) {
    for (int k = 0; k < side.NumCoedges(); ++k) path->Append(const_cast<gml_CoedgeGI*>(side.GetCoedge(k)));
  };
  mms_SideCurve const& first = region->Side((unsigned char)(region->NextSide(unsigned(s))));
  append(first);
  gml_VertexGI const* v = InSet(startVertices, first.StartVertex()) ? first.EndVertex() : first.StartVertex();
  mms_SideCurve const* across = &region->Side((unsigned char)(region->OppositeSide(unsigned(s))));
  gml_CoedgeGI const* entry = across->IsEmpty() ? nullptr : across->GetCoedge(0);
  int current = face;
  for (std::size_t step = 0; step <= faces_.size(); ++step) {
    if (!entry) return path;
    // The face across the entry coedge.
    int n = -1;
    gml_CoedgeGI const* via = nullptr;
    for (gml_CoedgeGI const* c = entry; c; c = c->Partner() == entry ? nullptr : c->Partner()) {
      int k = FaceIndex(c->Face());
      if (k >= 0 && k != current && BoundsCell(c->Face(), cell_)) {
        n = k;
        via = c;
        break;
      }
    }
    if (n < 0) return path;
    mms_MRTopRect* next = AsRect(records_[std::size_t(n)]->GetRegion(cell_));
    if (!next || next->Kind() == 2) return nullptr;
    int sn = 0;
    if (!next->GetSideOfEdge(via, sn)) return nullptr;
    unsigned taken = next->NextSide(unsigned(sn));
    mms_SideCurve const& nextSide = next->Side((unsigned char)(taken));
    if (nextSide.StartVertex() != v && nextSide.EndVertex() != v) taken = next->PreviousSide(unsigned(sn));
    mms_SideCurve const& side = next->Side((unsigned char)(taken));
    if (side.StartVertex() == v)
      v = side.EndVertex();
    else if (side.EndVertex() == v)
      v = side.StartVertex();
    append(side);
    mms_SideCurve const& far = next->Side((unsigned char)(next->OppositeSide(unsigned(sn))));
    entry = far.IsEmpty() ? nullptr : far.GetCoedge(0);
    current = n;
  }
  return nullptr;
}
