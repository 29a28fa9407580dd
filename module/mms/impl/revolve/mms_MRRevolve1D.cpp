// The revolved face region: its life cycle, validity, copies, the
// sweep-path property and seed propagation across the face.
#include "mms_MRRevolve1D.h"

#include <cmath>
#include <new>

#include "gml_GeometricModel.h"
#include "gml_SweepPathProp.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

void mms_MRRevolve1D::Inconsistent() {
  NEX_THROW(mut_MesException(atr_String("mms_MRRevolve1D:Data inconsistency detected"), false));
}

double mms_MRRevolve1D::AngleAbout(gsl_Vector const& from, gsl_Vector const& to, gsl_Vector const& axis) {
  gsl_Vector a = Unit(axis);
  gsl_Vector f = from - a * from.Dot(a), t = to - a * to.Dot(a);
  double x = std::atan2(f.Cross(t).Dot(a), f.Dot(t));
  return x < 0.0 ? x + 2 * 3.14159265358979323846 : x;
}

mms_MRRevolve1D::mms_MRRevolve1D(gml_GeometricComponent const* face, bool frontSide, bool attach)
    : mms_MeshRegion(face, frontSide, attach, true), face_(gml_Cast<gml_FaceGI>(face)) {
  SetRegionType(mms_MRT_Revolve1D);
}

mms_MRRevolve1D::~mms_MRRevolve1D() { ClearSideData(); }

void mms_MRRevolve1D::ClearSideData() {
  source_.reset();
  target_.reset();
  for (unsigned i = 0; i < numInterSides_ && i < 2; ++i) interSides_[i].reset();
  axisDirection_.reset();
  axisPoint_.reset();
  apex_.reset();
}

void mms_MRRevolve1D::CopyToComponent(gml_GeometricComponent const* component) {
  if (component && component->Kind() == gml_FaceKind) {
    auto copy = std::make_unique<mms_MRRevolve1D>(component, true, true);
    if (copy->IsValid()) {
      copy.release();  // the face's attribute chain owns it
      return;
    }
  }
  Inconsistent();
}

bool mms_MRRevolve1D::IsValid() {
  if (validComputed_) return valid_;
  validComputed_ = true;
  valid_ = false;
  if (!face_ || gml_IsVirtual(face_)) return false;
  valid_ = RunClassification();
  return valid_;
}

bool mms_MRRevolve1D::RunClassification() {
  if (!face_) return false;
  angle_ = 0.0;
  bool ok = false;
  try {
    ok = Classify();
  } catch (std::bad_alloc const&) {
    throw;
  } catch (nex_OutOfMemoryException const&) {
    throw;
  } catch (...) {
    ok = false;
  }
  sides_.clear();
  return ok;
}

bool mms_MRRevolve1D::OrientToSweepPathProp() {
  gml_CoedgeGI const* path = nullptr;
  bool sense = true;
  if (!gml_GcHasASweepPathProp(face_)) return true;
  gml_GetSweepPathFromProp(face_, path, sense);
  if (numInterSides_ == 0) return false;
  for (unsigned i = 0; i < numInterSides_; ++i) {
    msh_PolyCurve const* side = interSides_[i].get();
    int position = 0;
    if (!side || !side->Member(path, &position)) continue;
    if (side->Orientation(position) != sense) {
      std::swap(source_, target_);
      for (unsigned k = 0; k < numInterSides_; ++k)
        if (interSides_[k]) interSides_[k]->Reverse();
    }
    return true;
  }
  return false;
}

void mms_MRRevolve1D::PropagateSeeds(gml_CoedgeGI const* coedge, unsigned fromStart,
                                     std::vector<gml_GeometricComponent const*>& coedges,
                                     std::vector<int>& flags) const {
  if (!coedge) return;
  if (hasSourceTarget_ && source_ && target_) {
    msh_PolyCurve const* sides[2] = {source_.get(), target_.get()};
    for (int s = 0; s < 2; ++s) {
      if (!sides[s]->EdgeInList(coedge)) continue;
      if (!fullRevolution_ && source_->NumCoedges() == 1 && target_->NumCoedges() == 1)
        PropagateSeedsToCoedge(sides[s], sides[1 - s], coedge, fromStart, coedges, flags);
      return;
    }
  }
  if (numInterSides_ == 2 && interSides_[0] && interSides_[1]) {
    for (int s = 0; s < 2; ++s) {
      if (!interSides_[s]->EdgeInList(coedge)) continue;
      if (interSides_[0]->NumCoedges() == 1 && interSides_[1]->NumCoedges() == 1)
        PropagateSeedsToCoedge(interSides_[s].get(), interSides_[1 - s].get(), coedge, fromStart, coedges, flags);
      return;
    }
  }
}

void mms_MRRevolve1D::PropagateSeedsToCoedge(msh_PolyCurve const* side, msh_PolyCurve const* opposite,
                                             gml_CoedgeGI const* coedge, unsigned fromStart,
                                             std::vector<gml_GeometricComponent const*>& coedges,
                                             std::vector<int>& flags) const {
  gml_VertexGI const* reference = fromStart ? coedge->StartVertex() : coedge->EndVertex();
  gml_CoedgeGI const* targetCoedge = opposite->GetCoedge(0);
  int flag;
  if (targetCoedge->StartVertex() == targetCoedge->EndVertex()) {
    bool sameSense = coedge->Sense() == side->GetCoedge(0)->Sense();
    flag = sameSense ? (fromStart != 1) : (fromStart == 1);
  } else {
    gml_VertexGI const* match = reference == side->StartVertex() ? opposite->StartVertex() : opposite->EndVertex();
    flag = match == targetCoedge->StartVertex();
  }
  if (mms_MeshRegion::IsEdgeInVarray(coedges, targetCoedge)) return;
  coedges.push_back(targetCoedge);
  flags.push_back(flag);
}
