// The swept face region: the inner rectangle, its turn onto the user's
// sweep path, copies and seed propagation across the rectangle.
#include "mms_MRSweep1D.h"

#include "atr_Translate.h"
#include "gml_SweepPathProp.h"
#include "mms_MRTopRect.h"
#include "msh_Mesh.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

namespace {
[[noreturn]] void Fail(char const* text) { NEX_THROW(mut_MesException(atr_Translate(text), false)); }

// The position of the coedge itself in the side, or -1.
int PositionIn(mms_SideCurve const& side, gml_CoedgeGI const* coedge) {
  for (int i = 0; i < side.NumCoedges(); ++i)
    if (side.GetCoedge(i) == coedge) return i;
  return -1;
}

// A coedge is alone when it is its loop's only coedge.
bool Alone(gml_CoedgeGI const* c) { return c->Next() == c || !c->Next(); }
}  // namespace

mms_MRSweep1D::mms_MRSweep1D(gml_GeometricComponent const* face, bool frontSide)
    : mms_MeshRegion(face, frontSide, true, true), face_(face) {
  SetRegionType(mms_MRT_Sweep1D);
  Construct(frontSide);
}

mms_MRSweep1D::mms_MRSweep1D(mms_MRSweep1D const& other) : mms_MeshRegion(other) {
  Fail("mms_MRSweep1D:Copy CTOR NYI");
}

mms_MRSweep1D::~mms_MRSweep1D() = default;

void mms_MRSweep1D::Construct(bool frontSide) {
  try {
    rect_ = std::make_unique<mms_MRTopRect>(face_, frontSide, mms_TopRectOptions::ForSweptFace());
    valid_ = rect_->IsValid();
    if (!valid_) {
      rect_.reset();
      return;
    }
    OrientToSweepPath();
    endSide0_ = &rect_->Side(0);
    endSide2_ = &rect_->Side(2);
    pathSides_[0] = &rect_->Side(1);
    pathSides_[1] = &rect_->Side(3);
  } catch (mut_MesException const&) {
    valid_ = false;
    rect_.reset();
    endSide0_ = endSide2_ = pathSides_[0] = pathSides_[1] = nullptr;
  }
}

void mms_MRSweep1D::OrientToSweepPath() {
  if (!gml_GcHasASweepPathProp(face_)) return;
  gml_CoedgeGI const* path = nullptr;
  bool sense = true;
  gml_GetSweepPathFromProp(face_, path, sense);
  switch (GetPathSideIndex(path)) {
    case 0: rect_->RotateSidesForward(); break;
    case 2: rect_->RotateSidesBackward(); break;
    case 3:
      rect_->RotateSidesForward();
      rect_->RotateSidesForward();
      break;
    default: break;
  }
  for (unsigned char s : {1, 3}) {
    mms_SideCurve const& side = rect_->Side(s);
    int const at = PositionIn(side, path);
    if (at < 0) continue;
    if (side.Forward(at) != sense) rect_->FlipAllSides();
    break;
  }
}

int mms_MRSweep1D::GetPathSideIndex(gml_CoedgeGI const* coedge) const {
  if (!rect_) Fail("mms_MRSweep1D:GetPathSideIndex -- NULL pointer referenced");
  for (unsigned char i = 0; i < 4; ++i)
    if (coedge && rect_->Side(i).CommonEdge(coedge)) return i;
  Fail("mms_MRSweep1D:GetPathSideIndex -- Data is inconsistent");
}

void mms_MRSweep1D::CopyToComponent(gml_GeometricComponent const* component) {
  auto const* face = gml_Cast<gml_FaceGI>(component);
  if (!face) Fail("mms_MRSweep1D:Data inconsistency detected");
  if (!mms_GetMeshRegion(face, OnFrontSide())) att_MakeOnChain<mms_MRSweep1D>(face, OnFrontSide());  // the face owns it
}

std::unique_ptr<msh_Mesh> mms_MRSweep1D::GenerateMesh() { return rect_ ? rect_->GenerateMesh() : nullptr; }

void mms_MRSweep1D::PropagateSeeds(gml_CoedgeGI const* coedge, unsigned end,
                                   std::vector<gml_GeometricComponent const*>& coedges,
                                   std::vector<int>& senses) const {
  if (!coedge || !rect_) return;
  mms_SideCurve const* pairs[4][2] = {{endSide0_, endSide2_},
                                      {endSide2_, endSide0_},
                                      {pathSides_[0], pathSides_[1]},
                                      {pathSides_[1], pathSides_[0]}};
  for (auto const& pair : pairs) {
    if (!pair[0] || !pair[0]->CommonEdge(coedge)) continue;
    if (pair[0]->NumCoedges() == 1 && pair[1] && pair[1]->NumCoedges() == 1)
      PropagateSeedsToCoedge(pair[0], pair[1], coedge, end, coedges, senses);
    return;
  }
}

void mms_MRSweep1D::PropagateSeedsToCoedge(mms_SideCurve const* from, mms_SideCurve const* to,
                                           gml_CoedgeGI const* coedge, unsigned end,
                                           std::vector<gml_GeometricComponent const*>& coedges,
                                           std::vector<int>& senses) const {
  gml_VertexGI const* v = end ? coedge->StartVertex() : coedge->EndVertex();
  gml_CoedgeGI const* t = to->GetCoedge(0);
  bool sense;
  if (t->StartVertex() == t->EndVertex())
    sense = Alone(coedge) == Alone(t) ? end == 0 : end != 0;
  else if (v == from->StartVertex())
    sense = to->StartVertex() == t->StartVertex();
  else
    sense = to->EndVertex() == t->StartVertex();
  if (IsEdgeInVarray(coedges, t)) return;
  coedges.push_back(t);
  senses.push_back(sense);
}
