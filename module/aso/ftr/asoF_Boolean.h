#pragma once
// Assembly merge and cut features. A merge (asoF_Merge, "Assembly Merge",
// feature type 88) unites the bodies of several instances, a cut (asoF_Cut,
// "Assembly Cut", feature type 89) subtracts the bodies of cutting
// instances from a base instance's; each puts the result into an existing
// resultant part whose first feature is a blank feature, through
// asoF_AsmBooleanOp, whenever the assembly regenerates.
//
// The features keep each instance's part and its transform when the
// feature was made. They are out of date while an input part is missing or
// has changed one of its six time stamps since the last success.
//
// A merge made now unifies the fuse's seams between faces of different
// instances on one surface (stored "m_qUnifySeams"); a merge stored without
// it keeps the faces the plain fuse gives, so saved results keep their ids.
//
// Type identifiers: asoF_Boolean 43974670 (component 671, class 14),
// asoF_Merge 43974671 (15), asoF_Cut 43974672 (16); stored as version 1013.
#include "gmu_Boolean.h"
#include "gsl_Geometry.h"

class asoF_Boolean : public gmu_Boolean {
public:
  static unsigned TypeId();
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;

  // Whether the resultant part can take a new result (the messages go
  // through the work-in-progress reporter).
  bool CheckResultantPart() const;
  // Whether any of the named parts is missing or changed since the last
  // successful regeneration.
  bool PartsOutOfDate(cow_List<cow_String> const& parts) const;

  bool GetKeepIntersections() const { return keepIntersections_; }
  int GetResultantInstanceId() const { return resultantInstanceId_; }
  cow_String const& GetResultantInstanceName() const { return resultantInstance_; }

protected:
  asoF_Boolean(ftr_FeatureList* list, cow_String const& resultantPart, cow_String const& resultantInstance,
               bool keepIntersections, int featureType);
  asoF_Boolean(asoF_Boolean const&) = default;
  explicit asoF_Boolean(cls_ReadVisitor const& r);
  // Regeneration of both: nothing in create mode; the resultant part's
  // check, the run, the stored stamps of `parts` on success.
  bool RegenerateWith(ftr_FeatureList& list, cow_List<cow_String> const& parts,
                      std::function<bool(ftr_FeatureList&)> const& run);
  // The active instance of that name; nex_TextException naming it when the
  // list has none.
  static class asoF_PartInstance const& InstanceNamed(ftr_FeatureList const& list, cow_String const& name);
  // The part and transform of each named instance, appended in order.
  static void TakeInstances(ftr_FeatureList const& list, cow_List<cow_String> const& names,
                            cow_List<cow_String>& parts, cow_List<gsl_Matrix>& transforms);

private:
  bool keepIntersections_ = false;
  int resultantInstanceId_ = -1;
  cow_String resultantInstance_;
  cls_Uid uid_;
};

class asoF_Merge : public asoF_Boolean {
public:
  static unsigned TypeId();
  // The instances' parts and transforms, in the order given; a missing or
  // inactive instance is refused (nex_TextException) before anything else.
  asoF_Merge(ftr_FeatureList* list, cow_List<cow_String> const& instances, cow_String const& resultantPart,
             cow_String const& resultantInstance, bool keepIntersections);
  explicit asoF_Merge(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<asoF_Merge>(*this); }
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  bool Regenerate(ftr_FeatureList& list) override;
  bool IsOutOfDate() const override;
  cow_String GetDescription() const override { return "Assembly Merge"; }
  cow_String GetSpecDescription() const override;
  bool UsesPart(cow_String const& part) const override { return parts_.Contains(part); }

  cow_List<cow_String> const& GetPartNames() const { return parts_; }
  cow_List<gsl_Matrix> const& GetTransforms() const { return transforms_; }
  bool GetUnifySeams() const { return unifySeams_; }

private:
  cow_List<cow_String> parts_;
  cow_List<gsl_Matrix> transforms_;
  bool unifySeams_ = true;
  cls_Uid uid_, namesUid_, transformsUid_;
};

class asoF_Cut : public asoF_Boolean {
public:
  static unsigned TypeId();
  asoF_Cut(ftr_FeatureList* list, cow_String const& baseInstance, cow_List<cow_String> const& cuttingInstances,
           cow_String const& resultantPart, cow_String const& resultantInstance, bool keepIntersections);
  explicit asoF_Cut(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<asoF_Cut>(*this); }
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  bool Regenerate(ftr_FeatureList& list) override;
  bool IsOutOfDate() const override;
  cow_String GetDescription() const override { return "Assembly Cut"; }
  cow_String GetSpecDescription() const override;
  bool UsesPart(cow_String const& part) const override { return part == basePart_ || tools_.Contains(part); }

  cow_String const& GetBasePartName() const { return basePart_; }
  gsl_Matrix const& GetBaseTransform() const { return baseTransform_; }
  cow_List<cow_String> const& GetToolPartNames() const { return tools_; }
  cow_List<gsl_Matrix> const& GetToolTransforms() const { return transforms_; }

private:
  cow_List<cow_String> tools_;
  cow_List<gsl_Matrix> transforms_;
  cow_String basePart_;
  gsl_Matrix baseTransform_;
  cls_Uid uid_, namesUid_, transformsUid_;
};

void asoF_BooleanMD(cls_ClassRegistrar& registrar);
void asoF_MergeMD(cls_ClassRegistrar& registrar);
void asoF_CutMD(cls_ClassRegistrar& registrar);
