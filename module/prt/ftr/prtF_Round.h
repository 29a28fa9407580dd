#pragma once
// prtF_Round (component 607, class 11): rounds (feature type 25) or
// chamfers (type 63) chosen edges of a part. Each edge is kept as a
// descriptor and found again in the regenerated model; all found edges are
// blended in one kernel operation that replaces the part's model.
#include <ostream>

#include "prtF_Feature.h"
#include "prtF_RepairFeatures.h"

// The kinds of blend the kernel makes.
enum cax_BlendType { cax_ROUND_BLEND = 0, cax_CHAMFER_BLEND = 1 };

class prtF_Round : public prtF_Feature {
public:
  // Works on its own sketches, picks and the part's results alone.
  bool RegeneratesFromResultsAlone() const override { return true; }
  static unsigned TypeId() { return prtF_TypeId(11); }
  static constexpr int Version = 800;

  // `edges` are coedges of the instance's evaluated model. A null edge
  // marks the feature not OK; its slot and those after it stay empty.
  prtF_Round(unsigned instId, ftr_FeatureList* list, int count, gml_CoedgeGI const** edges, double radius,
             cax_BlendType blendType);
  prtF_Round(prtF_Round const& o);
  prtF_Round& operator=(prtF_Round const& o);
  explicit prtF_Round(cls_ReadVisitor const& r);

  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_Round>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;

  double GetRadius() const { return radius_; }
  void SetRadius(double radius) { radius_ = radius; }
  cax_BlendType GetBlendType() const { return blendType_; }
  prtF_DescriptorList<geu_EdgeDescriptor> const& Descriptors() const { return edges_; }

  void Print(std::ostream& out) const;
  void PrintSummary(std::ostream& out) const;

private:
  bool ok_ = true;
  double radius_ = 0.0;
  prtF_DescriptorList<geu_EdgeDescriptor> edges_;
  cax_BlendType blendType_ = cax_ROUND_BLEND;
  cls_Uid uid_;
};

void prtF_RoundMD(cls_ClassRegistrar& registrar);
