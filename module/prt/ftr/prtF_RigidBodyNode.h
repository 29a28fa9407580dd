#pragma once
// prtF_RigidBodyNode (component 607, class 16; feature type 51, "RP"): the
// reference point of a part or of the assembly. It holds its own copy of a
// dot, a node label and an instance name, and at each regeneration shows
// the dot's point among its owner's reference points. A dot given by plain
// coordinates makes them the parameters "xValue", "yValue" and "zValue",
// which then place the point at every regeneration.
#include "cow_COW.h"
#include "ftr_PrimaryObject.h"
#include "prtF_Feature.h"

class prtF_RigidBodyNode : public prtF_Feature {
public:
  static unsigned TypeId() { return prtF_TypeId(16); }
  static constexpr int Version = 800;
  static constexpr int FeatureType = 51;
  using DotHandle = cow_COW<gsl_Dot, cow_Virtual<gsl_Dot>>;

  // A point at the dot (copied; it must be given) on the owner: named "RP"
  // on a part, by the feature list from the stem "RP" on the assembly.
  prtF_RigidBodyNode(unsigned instId, ftr_PrimaryObject* owner, gsl_Dot const* dot, int nodeLabel,
                     cow_String instanceName);
  // Shares the dot until one of the two changes it.
  prtF_RigidBodyNode(prtF_RigidBodyNode const& o);
  explicit prtF_RigidBodyNode(cls_ReadVisitor const& r);
  ~prtF_RigidBodyNode() override;

  void PreDelete() override;
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_RigidBodyNode>(*this); }
  void Suppress() override;
  bool IsDetachable() const override { return true; }
  bool IsOk() const override { return ok_; }
  void UpdateTimeStamps() override;
  bool Regenerate(ftr_FeatureList& list) override;
  cow_String GetDescription() const override { return cow_String("RP"); }
  cow_String GetSpecDescription() const override;
  int GetEditedInstance(bool all) const override { return all ? 2147483647 : ftr_OWNER_ID; }
  unsigned DynTypeId() const override { return TypeId(); }
  bool StripAttachments() override { return true; }
  bool RestoreAttachments() override { return true; }
  void DBWrite(cls_WriteVisitor const& w) const override;

  gsl_Dot const* GetDot() const { return dot_.ConstGet(); }
  int GetNodeLabel() const { return nodeLabel_; }
  cow_String const& GetInstanceName() const { return instanceName_; }

private:
  // The owner's evaluated datum and reference points forget this feature.
  void TellOwner();

  bool ok_ = true;
  DotHandle dot_;
  int nodeLabel_ = 0;
  cow_String instanceName_;
  cls_Uid uid_;
};

void prtF_RigidBodyNodeMD(cls_ClassRegistrar& registrar);
