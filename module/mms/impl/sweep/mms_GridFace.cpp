#include "mms_GridFace.h"

#include "mms_FaceTests.h"
#include "mms_MRTopRect.h"
#include "mms_RegionGuards.h"

namespace {

constexpr double kMaxCornerSum = 7.85398163397448279;  // 2.5 pi

// The material angle at the coedge's start vertex; false when it cannot be
// taken (running out of memory passes on).
bool MaterialAngle(gml_CoedgeGI const* coedge, double& angle) {
  return mms_AcceptanceGuard([&] {
    angle = mms_GetMaterialAngle(coedge);
    return true;
  });
}

std::unique_ptr<gml_CoedgeList> ListOf(mms_SideCurve const& side) {
  auto list = std::make_unique<gml_CoedgeList>();
  // The lists name coedges of the model; they never change them.
  for (int i = 0; i < side.NumCoedges(); ++i) list->Append(const_cast<gml_CoedgeGI*>(side.GetCoedge(i)));
  return list;
}

mms_MRTopRect* AsRect(mms_MeshRegion const* region) {
  return region && region->DynTypeId() == mms_MRTopRect::TypeId()
             ? static_cast<mms_MRTopRect*>(const_cast<mms_MeshRegion*>(region))
             : nullptr;
}

// The coedge of the coedge's edge on another face that bounds the cell.
gml_CoedgeGI const* CellCoedgeOfSameEdge(gml_CoedgeGI const* coedge, gml_CellGI const* cell) {
  for (gml_CoedgeGI const* c : coedge->Edge()->Coedges()) {
    gml_FaceGI const* f = c->Face();
    if (c == coedge || f == coedge->Face()) continue;
    if (f->PtrFrontCell() == cell || f->PtrBackCell() == cell) return c;
  }
  return nullptr;
}

bool FrontSideOf(gml_GeometricComponent const* face, gml_CellGI const* cell) {
  gml_FaceGI const* f = gml_Cast<gml_FaceGI>(face);
  return !f || !cell || f->PtrFrontCell() == cell;
}

}  // namespace

int mms_GridOppositeSide(unsigned side, int kind) {
  if (kind == 0) return side < 4 ? int((side + 2) % 4) : 0;
  if (kind == 1) return side == 0 ? 2 : side == 1 ? 1 : 0;
  return side == 0 ? 1 : side == 1 ? 2 : 0;
}

int mms_GridNextSide(unsigned side, int kind) {
  if (kind == 0) return side < 4 ? int((side + 1) % 4) : 0;
  if (kind == 1) return side == 0 || side == 2 ? 1 : 0;
  return 0;
}

bool mms_IsFourCorneredFace(gml_FaceGI const* face, double maxAngle, double cornerAngle, double sharpAngle) {
  if (!face || face->Loops().size() != 1) return false;
  auto const& coedges = face->Loops()[0]->Coedges();
  if (coedges.size() <= 3) return false;
  int sharp = 0, belowCorner = 0;
  double sum = 0.0;
  for (gml_CoedgeGI const* c : coedges) {
    double angle = 0.0;
    if (!MaterialAngle(c, angle) || angle > maxAngle) return false;
    if (angle < sharpAngle && ++sharp > 4) return false;
    if (angle < cornerAngle) {
      sum += angle;
      if (sum > kMaxCornerSum) return false;
      ++belowCorner;
    }
  }
  return belowCorner > 3;
}

bool mms_IsMappableTwoLoopFace(gml_FaceGI const* face, gml_CellGI const* cell, double maxAngle, double minAngle,
                               double cornerAngle) {
  if (!face || face->Loops().size() != 2) return false;
  for (gml_LoopGI const* loop : face->Loops()) {
    auto const& coedges = loop->Coedges();
    if (coedges.empty()) return false;
    for (std::size_t i = 0; i < coedges.size(); ++i) {
      double angle = 0.0;
      if (!MaterialAngle(coedges[i], angle) || angle < minAngle || angle > maxAngle) return false;
      if (angle >= cornerAngle) continue;
      gml_CoedgeGI const* previous = coedges[(i + coedges.size() - 1) % coedges.size()];
      gml_CoedgeGI const* here = CellCoedgeOfSameEdge(coedges[i], cell);
      gml_CoedgeGI const* before = CellCoedgeOfSameEdge(previous, cell);
      if (here && before && here->Face() == before->Face()) return false;
    }
  }
  return true;
}

mms_GridFace::mms_GridFace() = default;

mms_GridFace::mms_GridFace(mms_MeshRegion const* rect) : face_(rect ? rect->Component() : nullptr) {
  region_ = const_cast<mms_MeshRegion*>(rect);
  numCornerCandidates_ = 4;
  mms_MRTopRect* r = AsRect(rect);
  if (!r) return;
  kind_ = r->Kind();
  for (int i = 0; i < r->NumSides() && i < 4; ++i) sides_[i] = ListOf(r->Side((unsigned char)(i)));
}

mms_GridFace::mms_GridFace(mms_GridFace const& other)
    : face_(other.face_),
      region_(other.region_),
      kind_(other.kind_),
      valid_(other.valid_),
      loopVertices_(other.loopVertices_),
      angles_(other.angles_),
      numCornerCandidates_(other.numCornerCandidates_),
      cornerFlags_(other.cornerFlags_),
      walkSide_(other.walkSide_),
      visits_(other.visits_),
      alongFirst_(other.alongFirst_),
      alongSecond_(other.alongSecond_) {
  for (int i = 0; i < 4; ++i) {
    cornerCandidates_[i] = other.cornerCandidates_[i];
    corners_[i] = other.corners_[i];
    if (other.sides_[i]) sides_[i] = std::make_unique<gml_CoedgeList>(*other.sides_[i]);
  }
}

mms_GridFace::~mms_GridFace() = default;

gml_VertexGI const* mms_GridFace::GetCornerCandidate(int i) const {
  if (i < 0 || i >= 4) return nullptr;
  std::size_t k = std::size_t(cornerCandidates_[i]);
  return k < loopVertices_.size() ? loopVertices_[k] : nullptr;
}

bool mms_GridFace::IsCornerVertex(gml_VertexGI const* vertex) const {
  for (int c : corners_)
    if (std::size_t(c) < loopVertices_.size() && loopVertices_[std::size_t(c)] == vertex) return true;
  return false;
}

int mms_GridFace::FindSideOfCoedge(gml_CoedgeGI const* coedge) const {
  for (int i = 0; i < 4; ++i)
    if (sides_[i] && sides_[i]->Member(coedge)) return i;
  return -1;
}

void mms_GridFace::ResetWalk() {
  visits_ = 0;
  alongFirst_ = alongSecond_ = false;
}

bool mms_GridFace::IsAlongDirection(int side) const {
  if (alongFirst_) return side == 0 || side == 2;
  if (alongSecond_) return side == 1 || side == 3;
  return false;
}

void mms_GridFace::SetDirection(int side) {
  alongSecond_ = side == 1 || side == 3;
  alongFirst_ = !alongSecond_;
}

gml_LoopGI const* mms_GridFace::FirstLoop() const {
  gml_FaceGI const* face = gml_Cast<gml_FaceGI>(face_);
  if (!face) return nullptr;
  for (gml_LoopGI const* l : face->Loops())
    if (!l->Coedges().empty()) return l;
  return nullptr;
}

bool mms_GridFace::FindCorners(double cornerAngle, double sharpAngle, double maxAngle) {
  gml_LoopGI const* loop = FirstLoop();
  if (!loop || loop->Coedges().size() <= 3) return false;
  std::vector<gml_VertexGI const*> vertices;
  std::vector<double> angles;
  std::vector<unsigned char> flags;
  std::vector<int> candidates, flagged;
  // One pass over the loop for its sense, not one a vertex.
  std::vector<double> loopAngles;
  if (!mms_AcceptanceGuard([&] {
        loopAngles = mms_GetLoopMaterialAngles(loop);
        return true;
      }))
    return false;
  for (std::size_t k = 0; k < loop->Coedges().size(); ++k) {
    gml_CoedgeGI const* c = loop->Coedges()[k];
    double const angle = loopAngles[k];
    if (angle > maxAngle) return false;
    int index = int(vertices.size());
    vertices.push_back(c->StartVertex());
    angles.push_back(angle);
    flags.push_back(angle < cornerAngle ? 1 : 0);
    if (angle < cornerAngle) flagged.push_back(index);
    if (angle < sharpAngle) {
      if (candidates.size() == 4) return false;
      candidates.push_back(index);
    }
  }
  if (flagged.size() <= 3) return false;
  loopVertices_ = std::move(vertices);
  angles_ = std::move(angles);
  cornerFlags_ = std::move(flags);
  std::vector<int> const& chosen = candidates.size() == 4 ? candidates : flagged.size() == 4 ? flagged : candidates;
  numCornerCandidates_ = unsigned(chosen.size());
  for (std::size_t i = 0; i < chosen.size(); ++i) cornerCandidates_[i] = chosen[i];
  if (chosen.size() == 4)
    for (int i = 0; i < 4; ++i) corners_[i] = chosen[std::size_t(i)];
  return true;
}

void mms_GridFace::SetSides(std::array<gml_CoedgeList, 4> const& sides) {
  for (std::size_t i = 0; i < 4; ++i) sides_[i] = std::make_unique<gml_CoedgeList>(sides[i]);
}

void mms_GridFace::ClearSides() {
  for (auto& s : sides_) s.reset();
}

bool mms_GridFace::MakeSides(gml_CellGI const* cell, double cornerAngle) {
  if (sides_[0]) return true;
  if (kind_ != 0) return MakeSidesFromRegion(cell);
  // The corners: the candidates, then the smallest flagged angles.
  std::vector<int> chosen(cornerCandidates_, cornerCandidates_ + numCornerCandidates_);
  if (numCornerCandidates_ == 4) chosen.assign(corners_, corners_ + 4);
  while (chosen.size() < 4) {
    int best = -1;
    for (std::size_t i = 0; i < loopVertices_.size(); ++i) {
      if (!cornerFlags_[i] || angles_[i] > cornerAngle) continue;
      bool used = false;
      for (int c : chosen) used = used || c == int(i);
      if (!used && (best < 0 || angles_[i] < angles_[std::size_t(best)])) best = int(i);
    }
    if (best < 0) return false;
    chosen.push_back(best);
  }
  for (int i = 0; i < 4; ++i) corners_[i] = chosen[std::size_t(i)];
  gml_LoopGI const* loop = FirstLoop();
  if (!loop) return false;
  auto const& coedges = loop->Coedges();
  std::size_t start = 0;
  while (start < coedges.size() && !IsCornerVertex(coedges[start]->StartVertex())) ++start;
  if (start == coedges.size()) return false;
  int side = -1;
  for (std::size_t k = 0; k < coedges.size(); ++k) {
    gml_CoedgeGI* c = coedges[(start + k) % coedges.size()];
    if (IsCornerVertex(c->StartVertex())) {
      if (++side == 4) {
        ClearSides();
        return false;
      }
      sides_[side] = std::make_unique<gml_CoedgeList>();
    }
    sides_[side]->Append(c);
  }
  if (side == 3) return true;
  ClearSides();
  return false;
}

bool mms_GridFace::MakeSidesFromRegion(gml_CellGI const* cell) {
  if (sides_[0]) return true;
  std::unique_ptr<mms_MRTopRect> rect;
  if (!mms_AcceptanceGuard([&] {
        rect = std::make_unique<mms_MRTopRect>(face_, FrontSideOf(face_, cell), mms_TopRectOptions::ForGridFace());
        return true;
      }))
    return false;
  if (!rect->IsValid()) return false;
  region_ = rect.release();  // the face's attribute chain owns it
  mms_MRTopRect* r = static_cast<mms_MRTopRect*>(region_);
  for (int i = 0; i < r->NumSides() && i < 4; ++i) sides_[i] = ListOf(r->Side((unsigned char)(i)));
  return true;
}

mms_MRTopRect* mms_GridFace::MakeRegion(gml_CellGI const* cell) {
  if (valid_ != 1) return nullptr;
  bool front = FrontSideOf(face_, cell);
  if (kind_ != 0) return att_MakeOnChain<mms_MRTopRect>(face_, front, mms_TopRectOptions::ForGridFace());
  gml_FaceGI const* face = gml_Cast<gml_FaceGI>(face_);
  if (!face) return nullptr;
  gml_VertexGI const* c[4];
  for (int i = 0; i < 4; ++i) {
    std::size_t k = std::size_t(corners_[i]);
    c[i] = k < loopVertices_.size() ? loopVertices_[k] : nullptr;
  }
  return att_MakeOnChain<mms_MRTopRect>(face, c[0], c[1], c[2], c[3], front);
}

mms_MeshRegion* mms_GridFace::GetRegion(gml_CellGI const* cell) {
  if (region_) return region_;
  region_ = mms_GetMeshRegionByType(face_, mms_MRT_TopRect);
  if (!region_) region_ = MakeRegion(cell);
  return region_;
}
