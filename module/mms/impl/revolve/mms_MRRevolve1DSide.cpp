// The side face revolve region: the alternative reading of a side face.
#include "mms_MRRevolve1DSide.h"

#include "gml_FaceQueries.h"
#include "gml_GeometricModel.h"

namespace {
// A side copied for the alternative reading, walked along its coedges: a
// side the face's reading turned round is turned back.
std::unique_ptr<msh_PolyCurve> AltCopy(msh_PolyCurve const& side) {
  auto copy = std::make_unique<msh_PolyCurve>(side);
  if (!copy->IsEmpty() && !copy->Forward(0)) copy->Reverse();
  return copy;
}
}  // namespace

mms_MRRevolve1DSide::mms_MRRevolve1DSide(gml_GeometricComponent const* face, bool frontSide, bool attach)
    : mms_MRRevolve1D(face, frontSide, attach) {}

mms_MRRevolve1DSide::~mms_MRRevolve1DSide() { ClearAlternative(); }

void mms_MRRevolve1DSide::ClearSideData() {
  mms_MRRevolve1D::ClearSideData();
  ClearAlternative();
}

void mms_MRRevolve1DSide::ClearAlternative() {
  altSource_.reset();
  altTarget_.reset();
  altInterSides_[0].reset();
  altInterSides_[1].reset();
  altNumInterSides_ = 0;
  altAxisDirection_.reset();
  altAxisPoint_.reset();
}

void mms_MRRevolve1DSide::CopyToComponent(gml_GeometricComponent const* component) {
  if (!component || component->Kind() != gml_FaceKind) return;
  // The face's attribute chain owns the copy.
  (att_MakeOnChain<mms_MRRevolve1DSide>(component, OnFrontSide(), true))->IsValid();
}

bool mms_MRRevolve1DSide::IsValid() {
  if (!validComputed_) {
    validComputed_ = true;
    valid_ = RunClassification();
  }
  if (!valid_) return false;
  numOrientations_ = 1;
  if (ClassifyAlternative()) numOrientations_ = 2;
  return true;
}

bool mms_MRRevolve1DSide::ClassifyAlternative() {
  if (numInterSides_ != 2 || !interSides_[0] || !interSides_[1] || !source_ || !target_) return false;
  ClearAlternative();
  // L0 to L3: the first path, the target, the second path, the source.
  std::unique_ptr<msh_PolyCurve> l0 = AltCopy(*interSides_[0]), l1 = AltCopy(*target_),
                                 l2 = AltCopy(*interSides_[1]), l3 = AltCopy(*source_);
  bool ok = false;
  if (FitAltPaths(*l1, *l3)) {
    bool const seam = gml_OnSameCurve(l3->GetCoedge(0), l1->GetCoedge(0));
    altSource_ = std::move(l0);
    altTarget_ = std::move(l2);
    altInterSides_[0] = std::move(l1);
    altInterSides_[1] = std::move(l3);
    if (!seam) {
      altNumInterSides_ = 2;
      ok = OrientFourSides(*altSource_, *altTarget_, *altInterSides_[0], *altInterSides_[1]);
      if (ok) altMeshFamily_ = mms_RFF_Strip;
    } else if (altSource_->IsClosed() && altTarget_->IsClosed()) {
      altNumInterSides_ = 2;
      if (OrientFourSides(*altSource_, *altTarget_, *altInterSides_[0], *altInterSides_[1])) {
        altMeshFamily_ = mms_RFF_Closed;
        ok = CheckClosedRevolution(*altSource_, *altInterSides_[0], *altAxisPoint_, *altAxisDirection_, altAngle_);
      }
    }
  }
  if (!ok) ClearAlternative();
  valid_ = ok;
  return ok;
}

bool mms_MRRevolve1DSide::FitAltPaths(msh_PolyCurve const& a, msh_PolyCurve const& b) {
  if (!FitCircles(a, b, altApproxCircle_, altExactCircle_, altAxisDirection_)) return false;
  bool full = false;  // the alternative reading keeps no full-revolution flag
  if (!PathAngle(a, b, altExactCircle_, altAngle_, full)) return false;
  altAxisPoint_ = std::make_unique<gsl_Point>(FittedCentre(0));
  return true;
}
