#pragma once
// prtF_SkinLoft (component 607, class 38): a solid or shell lofted through
// sections that are wire edges of the part, guided by paths (wire edges
// too) or shaped by tangency conditions at the first and last section. At
// regeneration the edges are found again by their descriptors, the loft is
// built, the consumed wire edges are removed and the loft is united with
// the part (subtracted for a cut loft, type 72; type 73 builds a shell).
// The removal and the Boolean work on a copy of the part's model: a
// failure leaves the part with its wire edges.
//
// The host constructs it with its sections, then calls SetPaths or
// SetEndCondition: whichever comes last decides how the loft is built.
// A section or path entry without an instance leaves the loft incomplete,
// and an incomplete loft fails every regeneration.
#include <ostream>
#include <vector>

#include "gml_InstanceGC.h"
#include "omu_PrimEnum.h"
#include "prtF_RepairFeatures.h"

enum prtF_TangencyEnm {
  prtF_TANGENCY_NONE = 0,
  prtF_TANGENCY_NORMAL = 1,
  prtF_TANGENCY_RADIAL = 2,
  prtF_TANGENCY_SPECIFIED = 3
};
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<prtF_TangencyEnm, 1>::table[];

class prtF_SkinLoft : public prtF_Feature {
public:
  using EdgeArray = prtF_DescriptorList<geu_EdgeDescriptor>;
  static unsigned TypeId() { return prtF_TypeId(38); }
  static constexpr int Version = 800;

  // `sections` holds `count` lists of edges, each an edge and its instance.
  prtF_SkinLoft(int instId, int featureType, int count, ftr_FeatureList* list, cow_List<gml_InstanceGC> const* sections,
                bool keepInternalBoundaries);
  // A copy keeps the feature's identifier and has paths only when the
  // source has the has-path flag.
  prtF_SkinLoft(prtF_SkinLoft const& o);
  prtF_SkinLoft& operator=(prtF_SkinLoft const& o);
  explicit prtF_SkinLoft(cls_ReadVisitor const& r);
  ~prtF_SkinLoft() override;

  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_SkinLoft>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;

  // Guides the loft by `count` paths (lists of edges with their instances).
  void SetPaths(int count, cow_List<gml_InstanceGC> const* paths, bool virtualGuides);
  // Shapes the loft's ends; stored paths stay (and are written).
  void SetEndCondition(prtF_TangencyEnm start, double startAngle, double startMagnitude, prtF_TangencyEnm end,
                       double endAngle, double endMagnitude);
  // The "keepInternalBoundaries" parameter; types 71 and 73 gain it (false)
  // when they have none.
  bool GetKeepInternalBoundaries();
  // The status lines.
  void Print(std::ostream& out) const;

  int SectionCount() const { return int(sections_.size()); }
  int PathCount() const { return int(paths_.size()); }
  EdgeArray const& Section(int i) const { return sections_[std::size_t(i)]; }
  EdgeArray const& Path(int i) const { return paths_[std::size_t(i)]; }
  bool HasPath() const { return hasPath_; }
  bool VirtualGuides() const { return virtualGuides_; }
  bool AngleDefined() const { return angleDefined_; }
  prtF_TangencyEnm StartCondition() const { return startCondition_; }
  prtF_TangencyEnm EndCondition() const { return endCondition_; }
  double StartAngle() const { return startAngle_; }
  double EndAngle() const { return endAngle_; }
  double StartMagnitude() const { return startMagnitude_; }
  double EndMagnitude() const { return endMagnitude_; }
  // False when an entry of a section or a path had no instance.
  bool IsComplete() const { return sectionsComplete_ && pathsComplete_; }
  cls_Uid const& Uid() const { return uid_; }

private:
  void CopyFrom(prtF_SkinLoft const& o);
  // The descriptors of each list up to an entry without an instance;
  // false when there was one (`stopAll`: the later lists stay empty too).
  bool Describe(int count, cow_List<gml_InstanceGC> const* lists, bool stopAll, std::vector<EdgeArray>& out);
  bool Build(ftr_FeatureList& list);

  bool ok_ = true;
  std::vector<EdgeArray> sections_;
  bool hasPath_ = false;
  bool virtualGuides_ = false;
  std::vector<EdgeArray> paths_;
  bool angleDefined_ = false;
  prtF_TangencyEnm startCondition_ = prtF_TANGENCY_NONE;
  prtF_TangencyEnm endCondition_ = prtF_TANGENCY_NONE;
  double startAngle_ = 0.0;
  double endAngle_ = 0.0;
  double startMagnitude_ = 0.0;
  double endMagnitude_ = 0.0;
  bool sectionsComplete_ = true;
  bool pathsComplete_ = true;
  cls_Uid uid_;
  cls_Uid sectionsUid_;
  cls_Uid pathsUid_;
};

void prtF_SkinLoftMD(cls_ClassRegistrar& registrar);
