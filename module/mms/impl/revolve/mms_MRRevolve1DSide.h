#pragma once
// The revolved face region of a side face of a revolved cell: besides the
// reading of the revolved face region, it tries the face the other way
// round (its paths as source and target, its source and target as paths)
// and keeps that alternative axis, centre, angle and sides. The revolved
// cell reads how many readings hold and matches them with its own axis.
#include "mms_MRRevolve1D.h"

class mms_MRRevolve1DSide : public mms_MRRevolve1D {
public:
  static unsigned TypeId() { return mms_TypeIdOf(mms_CN_MRRevolve1DSide); }

  mms_MRRevolve1DSide(gml_GeometricComponent const* face, bool frontSide, bool attach);
  ~mms_MRRevolve1DSide() override;

  // A new attached region of this kind on another face (validated, the
  // answer not used); any other component is ignored.
  void CopyToComponent(gml_GeometricComponent const* component) override;
  unsigned DynTypeId() const override { return TypeId(); }
  // The face's reading (a virtual face is classified too), then the
  // alternative one. The alternative reading leaves its answer as the kept
  // validity, so after a failed alternative a later call answers false.
  bool IsValid() override;
  void ClearSideData() override;

  // 0 before validation, 1, or 2 when the alternative reading holds.
  int NumOrientations() const { return numOrientations_; }
  double AltAngle() const { return altAngle_; }  // degrees
  gsl_Vector const* AltAxisDirection() const { return altAxisDirection_.get(); }
  gsl_Point const* AltAxisPoint() const { return altAxisPoint_.get(); }
  msh_PolyCurve const* AltSource() const { return altSource_.get(); }
  msh_PolyCurve const* AltTarget() const { return altTarget_.get(); }
  msh_PolyCurve const* AltInterSide(int i) const { return altInterSides_[i].get(); }
  unsigned AltNumInterSides() const { return altNumInterSides_; }
  int AltMeshFamily() const { return altMeshFamily_; }
  bool AltApproxCircle() const { return altApproxCircle_; }
  bool AltExactCircle() const { return altExactCircle_; }

protected:
  // The intermediate sides as source and target, the source and target as
  // paths; true when they revolve about one axis.
  bool ClassifyAlternative();
  // The axis, centre and angle of the two alternative paths (the
  // tolerance of approximate circles goes to the base's tolerance).
  bool FitAltPaths(msh_PolyCurve const& a, msh_PolyCurve const& b);

private:
  void ClearAlternative();

  int numOrientations_ = 0;
  double altAngle_ = 0.0;
  std::unique_ptr<gsl_Vector> altAxisDirection_;
  std::unique_ptr<gsl_Point> altAxisPoint_;
  std::unique_ptr<msh_PolyCurve> altSource_;
  std::unique_ptr<msh_PolyCurve> altTarget_;
  std::unique_ptr<msh_PolyCurve> altInterSides_[2];
  unsigned altNumInterSides_ = 0;
  int altMeshFamily_ = mms_RFF_None;
  bool altApproxCircle_ = false;
  bool altExactCircle_ = false;
};
