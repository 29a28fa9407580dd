#include "mms_MRTopRect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "gml_MapRegion.h"
#include "gml_ModelProperties.h"
#include "mms_FaceTests.h"
#include "mms_MappableRg2D.h"
#include "mms_MeshabilityAttribs.h"
#include "msh_Mesh.h"
#include "mut_MesException.h"
#include "nex_Exception.h"
#include "typ_DebugFlags.h"

namespace {
[[noreturn]] void Fail(char const* text) { NEX_THROW(mut_MesException(atr_String(text), false)); }
char const* const kCorrupt = "mms_MRTopRect:ERROR*** QUAD REGION IS CORRUPT";
char const* const kSideNumber = "mms_MRTopRect:Invalid side number";

unsigned char FaceSpaceDimension(gml_FaceGI const* face) { return gml_IsFaceIn2DSpace(face) ? 2 : 3; }

double Ratio(double a, double b) {
  double lo = std::min(a, b), hi = std::max(a, b);
  return lo > 0.0 ? hi / lo : 1.0;
}

// Walks the face's loops from corner to corner: `start` opens a side at a
// coedge, `append` adds the next coedge of the side.
template <class HasCorner, class Start, class Append>
void WalkSidesFromCorners(gml_FaceGI const* face, HasCorner hasCorner, Start start, Append append) {
  int n = 0;
  for (gml_LoopGI const* loop : face->Loops()) {
    gml_CoedgeGI const* first = loop->Coedges()[0];
    gml_CoedgeGI const* c = first;
    while (!hasCorner(c->StartVertex())) {
      c = c->Next();
      if (c == first) Fail("mms_MRTopRect:ERROR*** Mesh region is corrupted.");
    }
    gml_CoedgeGI const* begin = c;
    do {
      if (n++ == 4) Fail("mms_MRTopRect:ERROR*** data corruption suspected");
      start(c);
      while (!hasCorner(c->EndVertex())) {
        c = c->Next();
        append(c);
      }
      c = c->Next();
    } while (c != begin);
  }
}
}  // namespace

void mms_MRTopRect::Init() { SetRegionType(mms_MRT_TopRect); }

mms_MRTopRect::mms_MRTopRect() { Init(); }

mms_MRTopRect::mms_MRTopRect(gml_GeometricComponent const* face, bool a, bool b, bool frontSide, double cornerAngle,
                             double maxAngle, bool ignoreMapRegion, bool attach, bool lastFlag, bool acceptOtherKinds,
                             bool checkSmoothLoops, bool classifierFlag)
    : mms_MeshRegion(face, frontSide, attach, true) {
  Init();
  try {
    face_ = gml_Cast<gml_FaceGI>(face);
    bool notFourSided = false, twoLoops = false;
    if (!face_ || !mms_ClassifyTopRectFace(face_, classifierFlag, notFourSided, twoLoops)) {
      valid_ = false;
      return;
    }
    if (!notFourSided)
      kind_ = mms_TRK_FourSided;
    else if (acceptOtherKinds)
      kind_ = twoLoops ? mms_TRK_TwoLoopRing : mms_TRK_SeamedLoop;
    if (!acceptOtherKinds && kind_ != mms_TRK_FourSided) {
      valid_ = false;
      return;
    }
    if (kind_ == mms_TRK_TwoLoopRing || kind_ == mms_TRK_SeamedLoop) {
      if (kind_ == mms_TRK_TwoLoopRing) {
        if (gml_IsVirtual(face_)) canGenerate_ = false;
        valid_ = BuildRingSides();
      } else
        valid_ = BuildSeamedSides();
      if (!valid_) return;
      if (checkSmoothLoops && a && b) {
        if (kind_ == mms_TRK_SeamedLoop) {
          gml_VertexGI const* c[2] = {sides_[0].StartVertex(), sides_[2].StartVertex()};
          valid_ = mms_FaceLoopSmoothBetweenCorners(face_, c, 2.617992830793943, 2.0943961495907466,
                                                    3.7699111843077517);
        } else
          valid_ = mms_FaceHasTwoSmoothLoops(face_, 2.0943961495907466, 3.7699111843077517);
      }
    } else
      valid_ = BuildFourSides(ignoreMapRegion, a, cornerAngle, maxAngle, lastFlag);
    if (valid_) SetCornersFromSides();
  } catch (mut_MesException const&) {
    valid_ = false;
  }
}

mms_MRTopRect::mms_MRTopRect(gml_GeometricComponent const* face, bool frontSide, mms_TopRectOptions const& o)
    : mms_MRTopRect(face, o.consultRecord, o.ringCheck, frontSide, o.cornerAngle, o.maxAngle, o.ignoreMapRegion,
                    o.attach, o.reduce, o.acceptOtherKinds, o.checkSmoothLoops, o.classifierFlag) {}

mms_MRTopRect* mms_MRTopRect::Attach(gml_GeometricComponent const* face, bool frontSide, mms_TopRectOptions options) {
  options.attach = true;
  return att_MakeOnChain<mms_MRTopRect>(face, frontSide, options);
}

mms_MRTopRect::mms_MRTopRect(gml_FaceGI const* face, mms_SideCurve const sides[4], bool frontSide, bool attach)
    : mms_MeshRegion(face, frontSide, attach, true) {
  try {
    if (!StartFourSided(face)) return;
    for (int i = 0; i < 4; ++i) sides_[i] = sides[i];
    SetCornersFromSides();
    spaceDim_ = FaceSpaceDimension(face);
    VerifyQuadSides();
  } catch (mut_MesException const&) {
    valid_ = false;
  }
}

mms_MRTopRect::mms_MRTopRect(gml_FaceGI const* face, gml_VertexGI const* c0, gml_VertexGI const* c1,
                             gml_VertexGI const* c2, gml_VertexGI const* c3, bool frontSide)
    : mms_MeshRegion(face, frontSide, true, true) {
  try {
    if (!StartFourSided(face)) return;
    spaceDim_ = FaceSpaceDimension(face);
    corners_[0] = c0;
    corners_[1] = c1;
    corners_[2] = c2;
    corners_[3] = c3;
    MakeSidesFromVertices(sides_);
    OrientSidesFromTopology();
    VerifyQuadSides();
  } catch (mut_MesException const&) {
    valid_ = false;
  }
}

mms_MRTopRect::mms_MRTopRect(mms_MRTopRect const& other) : mms_MeshRegion(other) {
  Init();
  face_ = other.face_;
  kind_ = other.kind_;
  valid_ = other.valid_;
  spaceDim_ = other.spaceDim_;
  pattern_ = other.pattern_;
  orientFlag_ = other.orientFlag_;
  canGenerate_ = other.canGenerate_;
  offsets_[0] = other.offsets_[0];
  offsets_[1] = other.offsets_[1];
  for (int i = 0; i < 4; ++i) {
    corners_[i] = other.corners_[i];
    sides_[i] = other.sides_[i];
  }
  ordered_ = other.ordered_;
  // Only four-sided regions have four corners to verify: a seamed or ring
  // region has no side 3.
  if (kind_ == mms_TRK_FourSided && valid_) VerifyQuadSides();
}

mms_MRTopRect& mms_MRTopRect::operator=(mms_MRTopRect const& other) {
  if (this == &other || *this == other) return *this;
  mms_MeshRegion::operator=(other);
  for (int i = 0; i < 4; ++i) {
    sides_[i] = other.sides_[i];
    corners_[i] = other.corners_[i];
  }
  kind_ = other.kind_;
  face_ = other.face_;
  spaceDim_ = other.spaceDim_;
  forceTriangles_ = other.forceTriangles_;
  staggerRows_ = other.staggerRows_;
  ordered_.reset();
  return *this;
}

mms_MRTopRect::~mms_MRTopRect() = default;

bool mms_MRTopRect::operator==(mms_MRTopRect const& other) const {
  for (int shift = 0; shift < 4; ++shift)
    for (int dir = 0; dir < 2; ++dir) {
      bool same = true;
      for (int i = 0; i < 4 && same; ++i) {
        int j = dir == 0 ? (i + shift) % 4 : (shift - i + 4) % 4;
        same = corners_[i] == other.corners_[j];
      }
      if (!same) continue;
      bool sidesEqual = true;
      for (int i = 0; i < 4 && sidesEqual; ++i) {
        bool found = false;
        for (int j = 0; j < 4 && !found; ++j) found = sides_[i] == other.sides_[j];
        sidesEqual = found;
      }
      if (sidesEqual) return true;
    }
  return false;
}

void mms_MRTopRect::SetFace(gml_GeometricComponent const* face, bool /*frontSide*/) {
  face_ = gml_Cast<gml_FaceGI>(face);
  if (!IsAttached() && face_) const_cast<gml_FaceGI*>(face_)->AppendAttrib(this);
}

void mms_MRTopRect::CopyToComponent(gml_GeometricComponent const* component) {
  if (!component || component->Kind() != gml_FaceKind) Fail("mms_MRTopRect:Data inconsistency detected");
  if (!mms_GetMeshRegion(component, mms_MRT_TopRect, OnFrontSide()))
    Attach(component, OnFrontSide(), mms_TopRectOptions::ForCopy());
}

void mms_MRTopRect::SetSpaceDimension(unsigned char d) {
  if (d != 2 && d != 3) Fail("mms_MRTopRect:Invalid space dimension");
  spaceDim_ = d;
}

bool mms_MRTopRect::StartFourSided(gml_FaceGI const* face) {
  Init();
  face_ = face;
  kind_ = mms_TRK_FourSided;
  valid_ = FaceAcceptable(face);
  return valid_;
}

bool mms_MRTopRect::FaceAcceptable(gml_FaceGI const* face) const {
  if (!face || face->Loops().empty() || face->Loops().size() > 2) return false;
  if (face->Loops().size() == 2) return false;  // only ring regions take two loops
  if (face->Loops()[0]->Coedges().size() <= 3) return false;
  for (gml_LoopGI const* l : face->Loops()) {
    auto const& cs = l->Coedges();
    for (std::size_t i = 0; i < cs.size(); ++i)
      for (std::size_t j = i + 1; j < cs.size(); ++j)
        if (cs[i]->Edge() == cs[j]->Edge()) return false;
  }
  return true;
}

bool mms_MRTopRect::BuildFourSides(bool ignoreMapRegion, bool consultRecord, double cornerAngle, double maxAngle,
                                   bool reduce) {
  spaceDim_ = FaceSpaceDimension(face_);
  // The user's map-region corners decide: four make the sides, any other
  // count fails.
  if (!ignoreMapRegion && gml_GcHasAMapRegionProp(face_)) {
    std::vector<gml_VertexGI const*> c = gml_GetMapRgnCorners(face_);
    if (c.size() != 4 || !FaceAcceptable(face_)) return false;
    for (int i = 0; i < 4; ++i) corners_[i] = c[std::size_t(i)];
    MakeSidesFromVertices(sides_);
    OrientSidesFromTopology();
    ordered_.reset();
    VerifyQuadSides();
    return true;
  }
  mms_GeomAcceptAttrib* accept = mms_FindGeomAcceptAttrib(face_);
  if (consultRecord && accept && std::fabs(accept->GetSetting() - 200.0) < 0.001 &&
      accept->GetState() == mms_GeomAcceptAttrib::NotAcceptable)
    return false;
  std::vector<gml_CoedgeGI const*> corners;
  bool ok = FaceAcceptable(face_) && mms_FindFourCornerCoedges(face_, corners, cornerAngle, maxAngle, reduce);
  if (!accept) {
    accept = att_MakeOnChain<mms_GeomAcceptAttrib>(face_);
    if (!accept->Owner()) const_cast<gml_FaceGI*>(face_)->AppendAttrib(accept);
  }
  accept->Set(ok ? mms_GeomAcceptAttrib::Acceptable : mms_GeomAcceptAttrib::NotAcceptable, 200.0);
  if (!ok) return false;
  for (int i = 0; i < 4; ++i) corners_[i] = corners[std::size_t(i)]->StartVertex();
  MakeSidesFromVertices(sides_);
  OrientSidesFromTopology();
  ordered_.reset();
  VerifyQuadSides();
  return true;
}

bool mms_MRTopRect::BuildSeamedSides() {
  spaceDim_ = 3;
  gml_LoopGI const* loop = face_->Loops()[0];
  auto const& cs = loop->Coedges();
  std::size_t start = 0;
  while (start < cs.size() && !mms_IsSeamCoedge(cs[start])) ++start;
  if (start == cs.size()) return false;
  mms_SideCurve seam, run0, run2;
  for (std::size_t k = 0; k < cs.size(); ++k) {
    gml_CoedgeGI const* c = cs[(start + k) % cs.size()];
    if (mms_IsSeamCoedge(c)) {
      if (seam.IsEmpty())
        seam.Append(c);
      else if (!seam.CommonEdge(c) && seam.CommonEndVertex(c))
        seam.Append(c);
    } else if (run0.IsEmpty())
      run0.Append(c);
    else if (run0.CommonEndVertex(c) && run0.EndVertex() == c->StartVertex())
      run0.Append(c);
    else if (!run2.IsEmpty() && run2.EndVertex() == c->StartVertex())
      run2.Append(c);
    else if (run2.IsEmpty())
      run2.Append(c);
    else
      return false;
  }
  if (seam.IsEmpty() || run0.IsEmpty() || run2.IsEmpty()) return false;
  run2.Reverse();
  // The seam runs from side 0 to side 2.
  if (seam.StartVertex() != run0.StartVertex()) seam.Reverse();
  if (seam.StartVertex() != run0.StartVertex() || seam.EndVertex() != run2.StartVertex()) return false;
  sides_[0] = run0;
  sides_[1] = seam;
  sides_[2] = run2;
  return true;
}

bool mms_MRTopRect::BuildRingSides() {
  spaceDim_ = 3;
  if (face_->Loops().size() != 2) return false;
  for (int l = 0; l < 2; ++l) {
    mms_SideCurve s;
    for (gml_CoedgeGI const* c : face_->Loops()[std::size_t(l)]->Coedges()) s.Append(c);
    sides_[l] = s;
  }
  sides_[1].Reverse();
  return true;
}

void mms_MRTopRect::SetCornersFromSides() {
  if (kind_ == mms_TRK_SeamedLoop || kind_ == mms_TRK_TwoLoopRing) {
    corners_[0] = corners_[1] = sides_[0].StartVertex();
    corners_[2] = corners_[3] = sides_[kind_ == mms_TRK_SeamedLoop ? 2 : 1].StartVertex();
    return;
  }
  for (auto& c : corners_) c = nullptr;
  int n = 0;
  for (int i = 0; i < 4; ++i)
    for (gml_VertexGI const* v : {sides_[i].StartVertex(), sides_[i].EndVertex()}) {
      if (HasCorner(v)) continue;
      if (n == 4) Fail("mms_MRTopRect:ERROR*** DATA CORRUPTION DETECTED");
      corners_[n++] = v;
    }
}

void mms_MRTopRect::MakeSidesFromVertices(mms_SideCurve out[4]) const {
  int n = -1;
  WalkSidesFromCorners(
      face_, [this](gml_VertexGI const* v) { return HasCorner(v); },
      [&](gml_CoedgeGI const* c) { out[++n] = mms_SideCurve(c); }, [&](gml_CoedgeGI const* c) { out[n].Append(c); });
}

void mms_MRTopRect::MakeSidesFromVertices(mms_OrderedSides& out) const {
  std::size_t total = 0;
  for (gml_LoopGI const* loop : face_->Loops()) total += loop->Coedges().size();
  out.Reserve(total);
  WalkSidesFromCorners(
      face_, [this](gml_VertexGI const* v) { return HasCorner(v); }, [&](gml_CoedgeGI const* c) { out.StartSide(c); },
      [&](gml_CoedgeGI const* c) { out.Append(c); });
}

void mms_MRTopRect::OrientSidesFromTopology() {
  sides_[2].Reverse();
  sides_[3].Reverse();
}

void mms_MRTopRect::VerifyQuadSides() const {
  if (sides_[0].EndVertex() != sides_[1].StartVertex() || sides_[1].EndVertex() != sides_[2].EndVertex() ||
      sides_[3].EndVertex() != sides_[2].StartVertex() || sides_[3].StartVertex() != sides_[0].StartVertex())
    Fail(kCorrupt);
}

void mms_MRTopRect::PrintSides() const {
  if (typ_DebugFlags::GetDebugFlags(mms_Component) < 2) return;
  std::printf("Writing the vertices of the region \n\n");
  for (int i = 0; i < 4; ++i) {
    if (sides_[i].IsEmpty()) continue;
    gsl_Point s = sides_[i].StartPosition(), e = sides_[i].EndPosition();
    std::printf("Side %d: \t Start: (%g, %g, %g)\t End:   (%g, %g, %g)\n", i, s.x(), s.y(), s.z(), e.x(), e.y(), e.z());
  }
}

// ---- sides and measures

mms_SideCurve& mms_MRTopRect::Side(unsigned char i) {
  if (i > 3) Fail(kSideNumber);
  return sides_[i];
}

mms_SideCurve const& mms_MRTopRect::Side(unsigned char i) const {
  if (i > 3) Fail(kSideNumber);
  return sides_[i];
}

void mms_MRTopRect::SetSide(mms_SideCurve const& curve, unsigned char i) { Side(i) = curve; }

void mms_MRTopRect::ReplaceSide(gml_CoedgeGI const& coedge, unsigned char i) { Side(i) = mms_SideCurve(&coedge); }

void mms_MRTopRect::ReplaceSide(mms_SideCurve const& curve, unsigned char i) { Side(i) = curve; }

void mms_MRTopRect::AddSide(gml_CoedgeGI const& coedge) { AddSide(mms_SideCurve(&coedge)); }

void mms_MRTopRect::AddSide(mms_SideCurve const& curve) {
  for (auto& s : sides_)
    if (s.IsEmpty()) {
      s = curve;
      return;
    }
}

mms_OrderedSides const& mms_MRTopRect::OrderedSides() {
  if (!ordered_) MakeSidesFromVertices(ordered_.emplace());
  return *ordered_;
}

bool mms_MRTopRect::HasCorner(gml_VertexGI const* v) const {
  for (auto const* c : corners_)
    if (c && c == v) return true;
  return false;
}

unsigned mms_MRTopRect::OppositeSide(unsigned i) const {
  bool ring = kind_ == mms_TRK_TwoLoopRing;
  if (i == 0) return ring ? 1 : 2;
  if (i == 1) return ring ? 0 : 3;
  if (i == 3) return 1;
  return 0;
}

unsigned mms_MRTopRect::NextSide(unsigned i) const {
  if (kind_ == mms_TRK_TwoLoopRing) return 0;
  unsigned r = i >= 3 ? 0 : i + 1;
  return kind_ == mms_TRK_SeamedLoop && r == 3 ? 1 : r;
}

unsigned mms_MRTopRect::PreviousSide(unsigned i) const {
  if (kind_ == mms_TRK_TwoLoopRing) return 0;
  unsigned r = i == 0 ? 3 : i - 1;
  return kind_ == mms_TRK_SeamedLoop && r == 3 ? 1 : r;
}

void mms_MRTopRect::FlipAllSides() {
  for (auto& s : sides_) s.Reverse();
  std::swap(sides_[0], sides_[2]);
  std::swap(sides_[1], sides_[3]);
  SetCornersFromSides();
}

void mms_MRTopRect::RotateSides(gml_VertexGI const& v) {
  mms_SideCurve s[4] = {sides_[0], sides_[1], sides_[2], sides_[3]};
  auto rev = [](mms_SideCurve c) {
    c.Reverse();
    return c;
  };
  if (&v == corners_[0]) return;
  if (&v == sides_[0].EndVertex()) {
    sides_[0] = s[1], sides_[1] = rev(s[2]), sides_[2] = s[3], sides_[3] = rev(s[0]);
  } else if (&v == sides_[2].EndVertex()) {
    sides_[0] = rev(s[2]), sides_[1] = rev(s[3]), sides_[2] = rev(s[0]), sides_[3] = rev(s[1]);
  } else if (&v == sides_[2].StartVertex()) {
    sides_[0] = rev(s[3]), sides_[1] = s[0], sides_[2] = rev(s[1]), sides_[3] = s[2];
  } else
    return;
  SetCornersFromSides();
}

void mms_MRTopRect::RotateSides(gml_VertexGI const& v, gml_CoedgeGI const& c) {
  mms_SideCurve s[4] = {sides_[0], sides_[1], sides_[2], sides_[3]};
  auto rev = [](mms_SideCurve x) {
    x.Reverse();
    return x;
  };
  // Whether side i's coedge at v lies on the edge of c.
  auto along = [&](int i) {
    mms_SideCurve const& side = s[i];
    if (side.IsEmpty()) return false;
    gml_CoedgeGI const* at = side.StartVertex() == &v ? side.GetCoedge(0) : side.GetCoedge(side.NumCoedges() - 1);
    return at->Edge() == c.Edge();
  };
  auto set = [&](mms_SideCurve const& a, mms_SideCurve const& b, mms_SideCurve const& x, mms_SideCurve const& d) {
    sides_[0] = a, sides_[1] = b, sides_[2] = x, sides_[3] = d;
  };
  gml_VertexGI const* c0 = s[0].StartVertex();
  gml_VertexGI const* c1 = s[0].EndVertex();
  gml_VertexGI const* c2 = s[2].EndVertex();
  gml_VertexGI const* c3 = s[2].StartVertex();
  if (&v == c0) {
    if (!along(3)) return;
    set(s[3], s[2], s[1], s[0]);
  } else if (&v == c1) {
    if (along(1))
      set(s[1], rev(s[2]), s[3], rev(s[0]));
    else
      set(rev(s[0]), s[3], rev(s[2]), s[1]);
  } else if (&v == c3) {
    if (along(2))
      set(s[2], rev(s[1]), s[0], rev(s[3]));
    else
      set(rev(s[3]), s[0], rev(s[1]), s[2]);
  } else if (&v == c2) {
    if (along(2))
      set(rev(s[2]), rev(s[3]), rev(s[0]), rev(s[1]));
    else
      set(rev(s[1]), rev(s[0]), rev(s[3]), rev(s[2]));
  } else
    return;
  SetCornersFromSides();
}

void mms_MRTopRect::OrientFirstSideForward() {
  if (kind_ != mms_TRK_FourSided || sides_[0].IsEmpty() || sides_[0].Orientation()) return;
  RotateSides(*sides_[0].EndVertex(), *sides_[0].GetCoedge(sides_[0].NumCoedges() - 1));
}

void mms_MRTopRect::RotateSidesForward() {
  OrientSidesFromTopology();
  mms_SideCurve last = sides_[3];
  for (int i = 3; i > 0; --i) sides_[i] = sides_[i - 1];
  sides_[0] = last;
  OrientSidesFromTopology();
  SetCornersFromSides();
}

void mms_MRTopRect::RotateSidesBackward() {
  OrientSidesFromTopology();
  mms_SideCurve first = sides_[0];
  for (int i = 0; i < 3; ++i) sides_[i] = sides_[i + 1];
  sides_[3] = first;
  OrientSidesFromTopology();
  SetCornersFromSides();
}

bool mms_MRTopRect::GetSideOfEdge(gml_CoedgeGI const* c, int& side) const {
  for (int i = 0; i < NumSides(); ++i)
    if (sides_[i].CommonEdge(c)) {
      side = i;
      return true;
    }
  return false;
}

bool mms_MRTopRect::SideAtVertex(gml_VertexGI const* v, gml_CoedgeGI const* c, mms_SideCurve*& side, bool& atEnd) {
  for (int i = 0; i < NumSides(); ++i) {
    mms_SideCurve& s = sides_[i];
    if (s.IsEmpty() || (c && s.CommonEdge(c))) continue;
    if (s.StartVertex() == v || s.EndVertex() == v) {
      side = &s;
      atEnd = s.StartVertex() != v;
      return true;
    }
  }
  return false;
}

bool mms_MRTopRect::AllSidesHaveDensities() const {
  for (int i = 0; i < NumSides(); ++i)
    if (!sides_[i].HasDensities()) return false;
  return true;
}

bool mms_MRTopRect::FindSideInVertexSet(omi_BlkBitVect const& vertices, unsigned& side) const {
  for (int i = 0; i < NumSides(); ++i) {
    mms_SideCurve const& s = sides_[i];
    if (s.IsEmpty()) return false;
    bool all = true;
    for (int j = 0; j < s.NumCoedges() && all; ++j) {
      gml_CoedgeGI const* c = s.GetCoedge(j);
      all = vertices.Test(uint32_t(c->StartVertex()->GetGCIndex())) && vertices.Test(uint32_t(c->EndVertex()->GetGCIndex()));
    }
    if (all) {
      side = unsigned(i);
      return true;
    }
  }
  return false;
}

bool mms_MRTopRect::SideHasNoVirtualEdge(int side) const {
  (void)Side((unsigned char)side);
  return true;
}

void mms_MRTopRect::DistributeSideNodes() {
  for (int i = 0; i < NumSides(); ++i)
    if (!sides_[i].IsEmpty()) sides_[i].DistributeNodes();
}

void mms_MRTopRect::ClassifyNodeCounts() {
  pattern_ = 0;
  if (!AllSidesHaveDensities()) return;
  int n[4] = {0, 0, 0, 0};
  for (int i = 0; i < NumSides(); ++i) {
    if (!sides_[i].DistributeNodes()) return;
    n[i] = sides_[i].NumNodes();
  }
  if (NumSides() == 4) {
    int d02 = std::abs(n[0] - n[2]), d13 = std::abs(n[1] - n[3]), sum = n[0] + n[1] + n[2] + n[3];
    if (d02 == 0 && d13 == 0)
      pattern_ = 1;
    else if (d02 == 0 || d13 == 0)
      pattern_ = (d02 == 1 || d13 == 1) ? 2 : 3;
    else
      pattern_ = (d02 == 1 || d13 == 1) && sum % 2 == 1 ? 3 : 4;
  } else if (NumSides() == 3)
    pattern_ = n[0] == n[2] ? 1 : 3;
  else
    pattern_ = n[0] == n[1] ? 1 : 3;
}

bool mms_MRTopRect::OppositeSeedCountsMatch() const {
  auto seeds = [](mms_SideCurve s) {
    s.DistributeNodes();
    return s.NoOfSeeds();
  };
  if (kind_ == mms_TRK_TwoLoopRing) return !sides_[1].IsEmpty() && seeds(sides_[0]) == seeds(sides_[1]);
  if (kind_ == mms_TRK_SeamedLoop) return !sides_[2].IsEmpty() && seeds(sides_[0]) == seeds(sides_[2]);
  return !sides_[2].IsEmpty() && seeds(sides_[0]) == seeds(sides_[2]) && seeds(sides_[1]) == seeds(sides_[3]);
}

bool mms_MRTopRect::SeedCountsCompatible(int a, int b) const {
  if (a == 0 || b == 0) return false;
  if (a == b) return true;
  if (aspectHint_ < 0.0) return false;
  int m = std::min(a, b), d = std::abs(a - b);
  if (aspectHint_ < 3.0) return m < 5 ? d <= 2 : m < 10 ? d <= 3 : d <= m / 10 + 2;
  if (aspectHint_ < 6.0) return m < 10 ? d <= 10 : d <= m / 10 + 9;
  return m < 20 ? d <= 20 : d <= m / 10 + 11;
}

bool mms_MRTopRect::UserSeedsCompatible() const {
  // Counted, not spread: the counts alone are judged.
  auto seeds = [](mms_SideCurve const& s) { return s.SeedCount(); };
  int pairs[2][2] = {{0, 2}, {1, 3}};
  int count = 2;
  if (kind_ == mms_TRK_TwoLoopRing) {
    pairs[0][1] = 1;
    count = 1;
  } else if (kind_ == mms_TRK_SeamedLoop)
    count = 1;
  for (int i = 0; i < 3; ++i)
    if (sides_[i].IsEmpty() && (i < 2 || kind_ != mms_TRK_TwoLoopRing)) return false;
  for (int p = 0; p < count; ++p) {
    mms_SideCurve const& a = sides_[pairs[p][0]];
    mms_SideCurve const& b = sides_[pairs[p][1]];
    // The edge densities carry no fixed flag: every seed may move, so the
    // counts are judged by the compatibility table.
    if (!SeedCountsCompatible(seeds(a), seeds(b))) return false;
  }
  return true;
}

bool mms_MRTopRect::HasUniformFaceGrid() {
  if (uniformGridKnown_) return uniformGrid_;
  uniformGridKnown_ = true;
  uniformGrid_ = false;
  if (!face_ || face_->SurfaceKind() != gml_TorusSurface || kind_ == mms_TRK_TwoLoopRing) return false;
  double l0 = sides_[0].Length(), l2 = sides_[OppositeSide(0)].Length();
  if (std::fabs(l0 - l2) > std::max(0.01 * l0, 0.00001)) return false;
  cow_List<double> us, vs;
  bool alongU = false;
  bool ok = kind_ == mms_TRK_SeamedLoop
                ? mms_GetSeamRegionParamGrid(face_, sides_[0], sides_[1], us, vs, alongU, 0.0001)
                // Sides 1 and 3 run the same way here, so side 3 is read as it runs.
                : mms_GetQuadRegionParamGrid(face_, sides_[1], sides_[3], false, us, vs, alongU, 0.0001);
  if (!ok || us.Length() != 11 || vs.Length() != 11) return false;
  // Steps along the first list must not change from one line of the other
  // list to the next.
  cow_List<double> const& first = alongU ? us : vs;
  cow_List<double> const& other = alongU ? vs : us;
  auto at = [&](int k, int l) { return alongU ? face_->PointAt(first[k], other[l]) : face_->PointAt(other[l], first[k]); };
  for (int k = 0; k + 1 < first.Length(); ++k) {
    double d0 = at(k, 0).SquareDistance(at(k + 1, 0));
    for (int l = 1; l < other.Length(); ++l) {
      double d = at(k, l).SquareDistance(at(k + 1, l));
      if (std::fabs(d - d0) > 0.04 * std::sqrt(d0)) return false;
    }
  }
  uniformGrid_ = true;
  return true;
}

double mms_MRTopRect::GetOppositeSideRatio() const {
  if (NumSides() == 2) return Ratio(sides_[0].Length(), sides_[1].Length());
  double r = Ratio(sides_[0].Length(), sides_[2].Length());
  if (NumSides() == 4) r = std::max(r, Ratio(sides_[1].Length(), sides_[3].Length()));
  return r;
}

double mms_MRTopRect::GetAspectRatio() const {
  double lo = 1e300, hi = 0.0;
  for (int i = 0; i < NumSides(); ++i) {
    double l = sides_[i].Length();
    lo = std::min(lo, l);
    hi = std::max(hi, l);
  }
  if (NumSides() == 2) {
    double w = GetRingWidth();
    lo = std::min(lo, w);
    hi = std::max(hi, w);
  }
  return lo > 0.0 ? hi / lo : 1.0;
}

double mms_MRTopRect::GetRingWidth() const {
  if (kind_ != mms_TRK_TwoLoopRing) return 0.0;
  if (!ringWidthKnown_) {
    double mean = (sides_[0].Length() + sides_[1].Length()) / 2;
    ringWidth_ = mean > 0.0 ? face_->Area() / mean : 0.0;
    ringWidthKnown_ = true;
  }
  return ringWidth_;
}

int mms_MRTopRect::GetApproxDensityAcross() const {
  int o = int(OppositeSide(0));
  mms_SideCurve a = sides_[0], b = sides_[o];
  a.DistributeNodes();
  b.DistributeNodes();
  double sa = a.NoOfSeeds() > 1 ? a.Length() / (a.NoOfSeeds() - 1) : a.Length();
  double sb = b.NoOfSeeds() > 1 ? b.Length() / (b.NoOfSeeds() - 1) : b.Length();
  double s = (sa + sb) / 2;
  double w = kind_ == mms_TRK_TwoLoopRing ? GetRingWidth() : sides_[1].Length();
  int n = s > 0.0 ? int(std::floor(w / s + 0.5)) : 1;
  return std::max(1, n);
}

double mms_MRTopRect::GetMinNodeSpacing() const {
  double best = 1e300;
  for (int i = 0; i < NumSides(); ++i) {
    mms_SideCurve s = sides_[i];
    s.DistributeNodes();
    if (s.NumNodes() > 1) best = std::min(best, s.Length() / (s.NumNodes() - 1));
  }
  return best;
}

namespace {
// The point half way along the side's length.
gsl_Point SideMidPoint(mms_SideCurve const& side) {
  double half = side.Length() / 2, run = 0.0;
  for (int j = 0; j < side.NumCoedges(); ++j) {
    gml_EdgeGI const* e = side.GetCoedge(j)->Edge();
    double l = e->Length();
    if (run + l >= half && l > 0.0) {
      double s = half - run;
      bool along = side.Forward(j) == side.GetCoedge(j)->Sense();
      return e->PointAt(e->ParamAtLength(along ? s : l - s));
    }
    run += l;
  }
  return side.StartPosition();
}
}  // namespace

bool mms_MRTopRect::SideRunsAlongU(bool& alongU) const {
  if (!face_) return false;
  bool pu, pv;
  double periodU, periodV;
  mms_FacePeriodic(face_, pu, pv, &periodU, &periodV);
  gml_Range fu, fv;
  face_->ParamRange(fu, fv);
  double const ru = std::fabs(fu.Length()), rv = std::fabs(fv.Length());
  double const tu = std::max(ru / 100, 0.0001), tv = std::max(rv / 100, 0.0001);
  bool ring = kind_ == mms_TRK_TwoLoopRing;
  mms_SideCurve const& side = sides_[ring ? 0 : 1];
  if (side.IsEmpty()) return false;
  double su, sv, mu, mv;
  face_->ClosestPoint(side.StartPosition(), &su, &sv);
  face_->ClosestPoint(SideMidPoint(side), &mu, &mv);
  double du = std::fabs(mu - su), dv = std::fabs(mv - sv);
  auto still = [](double d, double t, bool periodic, double period, double range) {
    return d <= t || (periodic && std::fabs(d - period) <= t) || (!periodic && std::fabs(d - range) <= t);
  };
  if (ring) {
    bool uStill = du <= tu || (pu && std::fabs(du - periodU) <= tu);
    bool vStill = dv <= tv || (pv && std::fabs(dv - periodV) <= tv);
    if (uStill) {
      alongU = false;
      return true;
    }
    if (vStill) {
      alongU = true;
      return true;
    }
    double su5 = std::max(0.0001, ru / 5), sv5 = std::max(0.0001, rv / 5);
    if (du + su5 < ru && dv + sv5 > rv) {
      alongU = false;
      return true;
    }
    if (dv + sv5 < rv && du + su5 > ru) {
      alongU = true;
      return true;
    }
    return false;
  }
  if (still(du, tu, pu, periodU, ru)) {
    alongU = true;
    return true;
  }
  if (still(dv, tv, pv, periodV, rv)) {
    alongU = false;
    return true;
  }
  return false;
}
