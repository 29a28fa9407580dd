#pragma once
// asoF_Collector: the feature right after each instance (id + 1; 1001 for
// instance 999) that the instance's position hangs on. It starts the
// instance from a pre-transform, holds the instance's remaining degrees of
// freedom while position constraints use them up, keeps the ids of those
// constraints, and the rigid displacements the user applied after each.
//
// Translational state: 0 fixed at the translation point; 1 along the
// translation axis through it; 2 in the plane through it with the
// translation axis as normal; 3 free. Rotational state: 0 fixed; 1 about the
// rotation axis only; 3 free.
//
// In the regenerate-together mode the collector regenerates its constraints
// itself, in its own order, and replays each one's displacements checked
// against the freedom left; otherwise it applies the pre-transform and every
// displacement unchecked, and the constraints regenerate after it.
//
// Type identifier 43974664 (component 671, class 8); feature type 56.
#include "asoF_TransformData.h"
#include "cls_xo1DArrayList.h"
#include "ftr_FeatureList.h"

constexpr int asoF_COLLECTOR_FEATURE_TYPE = 56;
constexpr int asoF_POSITION_FEATURE_TYPE = 57;

class asoF_Collector;

// A snapshot of a collector's degrees of freedom.
struct asoF_CollectorData {
  asoF_CollectorData() = default;
  explicit asoF_CollectorData(asoF_Collector const* collector);
  gsl_Point transPoint;
  gsl_Vector rotAxis;
  gsl_Vector transAxis;
  int tdof = 3;
  int rdof = 3;
};

using asoF_TransformDataArray = cls_xo1DArrayList<asoF_TransformData>;

class asoF_Collector : public ftr_Feature {
public:
  static unsigned TypeId();
  asoF_Collector(ftr_FeatureList* list, int instanceId);
  asoF_Collector(asoF_Collector const&) = default;
  explicit asoF_Collector(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<asoF_Collector>(*this); }
  bool IsDetachable() const override { return false; }
  bool IsOk() const override { return true; }
  void UpdateTimeStamps() override { UpdateTimeStamp(ftr_TS_ALL, false); }
  bool Regenerate(ftr_FeatureList& list) override;
  void AddToGraph(dep_Graph& graph) const override;
  cow_String GetDescription() const override { return "Collector"; }
  cow_String GetSpecDescription() const override { return "Collector"; }
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;

  int GetInstanceId() const { return instanceId_; }

  // False above state 1; otherwise the translation axis and point.
  bool GetTransAxis(gsl_Vector& axis, gsl_Point& point) const;
  // True only in state 2, with the plane's normal and point.
  bool GetTransPlane(gsl_Vector& normal, gsl_Point& point) const;
  // State 0 only.
  bool GetTransPoint(gsl_Point& point) const;
  // Rotational state 1 only.
  bool GetRotAxis(gsl_Vector& axis) const;
  int GetTranslationalState() const { return tdof_; }
  int GetRotationalState() const { return rdof_; }
  gsl_Point const& TransPoint() const { return transPoint_; }
  gsl_Vector RotAxis() const { return rotAxis_.AsVector(); }
  gsl_Vector TransAxis() const { return transAxis_.AsVector(); }

  // The state setters of the solver.
  void FixTranslation(gsl_Point const& point);
  void AllowTranslationAlong(gsl_Vector const& axis, gsl_Point const& point);
  void AllowTranslationInPlane(gsl_Vector const& normal, gsl_Point const& point);
  void FreeTranslation() { tdof_ = 3; }
  void FixRotation() { rdof_ = 0; }
  void AllowRotationAbout(gsl_Vector const& axis);
  void FreeRotation() { rdof_ = 3; }
  void SetData(asoF_CollectorData const& data);

  // Appends the constraint id and its empty displacement list, once.
  void AddConstraint(int constraintId);
  // The constraint's displacements go to the previous constraint's list, or
  // into the pre-transform for the first; then its entries go.
  void RemoveConstraint(int constraintId);
  cow_List<int> const& GetConstraintIds() const { return constraintIds_; }
  // The displacements applied after each constraint (same index as its id).
  cow_List<asoF_TransformDataArray> const& GetDisplacements() const { return displacements_.Items(); }
  // With no constraint the displacement goes into the pre-transform;
  // otherwise into the last constraint's list, a pure translation merging
  // into a last entry that is one too. An identity displacement is ignored.
  void AppendTransform(asoF_TransformData const& data);
  // When the collector is the instance's only dependant: the instance's
  // transform becomes the pre-transform (true); otherwise false.
  bool RegenerateTransformOnly(ftr_FeatureList& list);

  bool GetRegenConstraintsTogether() const { return together_; }
  void SetRegenConstraintsTogether(bool on) { together_ = on; }
  gsl_Matrix const& GetPreTransform() const { return preTransform_; }
  void SetPreTransform(gsl_Matrix const& m) { preTransform_ = m; }

private:
  // Degrees of freedom from the instance's modelling space.
  void ResetFreedom(int space);

  int instanceId_ = 0;
  gsl_Point transPoint_;
  gsl_PersistentVector rotAxis_;
  gsl_PersistentVector transAxis_;
  int tdof_ = 3;
  int rdof_ = 3;
  cow_List<int> constraintIds_;
  bool together_ = true;
  gsl_Matrix preTransform_;
  cls_xo1DArrayList<asoF_TransformDataArray> displacements_;
  cls_Uid uid_;
};

void asoF_CollectorMD(cls_ClassRegistrar& registrar);
