#pragma once
// prtF_ModLoft (component 607, class 34): a lofted solid or shell through
// an ordered series of section sketches, each laid in the part by its own
// transform, united with the part or cut from it. Each section may carry a
// tangent line (the loft's direction there) or ask for the section's
// normal, with a factor; mapping curves tie chosen vertices of the sections
// together.
//
// Feature types: 70 and 71 "Solid Loft" (united), 72 "Cut Loft"
// (subtracted), 73 "Shell Loft" (a shell, united).
//
// The feature holds its own copies of the sketches, transforms, tangent
// lines and mapping curves in counted handles: copies of the feature share
// them, a regeneration that changes one changes a private copy, and the
// last holder releases them. Every per-section list must be as long as the
// list of sketches, or the regeneration fails with "Bad !!!".
#include <memory>
#include <ostream>
#include <vector>

#include "cls_xpLists.h"
#include "gcu_Transform.h"
#include "gml_ModelProperties.h"
#include "gml_ToolGeometry.h"
#include "prtF_MappingCurve.h"

class ftr_PrimaryObject;

// The tangency asked of a section without a tangent line.
enum prtF_SectionTangencyEnm { prtF_SECTION_TANGENCY_NONE = 0, prtF_SECTION_TANGENCY_NORMAL = 1 };

class prtF_ModLoft : public prtF_Feature {
public:
  // Works on its own sketches, picks and the part's results alone.
  bool RegeneratesFromResultsAlone() const override { return true; }
  static unsigned TypeId() { return prtF_TypeId(34); }
  static constexpr int Version = 800;
  template <class T>
  using Handles = std::vector<std::shared_ptr<T>>;

  // Every per-section array has `sectionCount` entries; a tangent entry may
  // be null. The feature keeps copies of what it is given.
  prtF_ModLoft(unsigned instId, ftr_PrimaryObject* primary, int type, gml_BaseSketch const* const* sketches,
               gcu_Transform const* const* placements, prtF_SectionTangencyEnm const* specs,
               gsl_StLine const* const* tangents, double const* factors, prtF_MappingCurve const* const* curves,
               unsigned sectionCount, unsigned curveCount);
  prtF_ModLoft(prtF_ModLoft const& o);
  explicit prtF_ModLoft(cls_ReadVisitor const& r);
  ~prtF_ModLoft() override;

  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_ModLoft>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;
  cow_String GetSpecDescription() const override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  // "Loft feature" and the id.
  void Print(std::ostream& out) const;

  Handles<gml_BaseSketch> const& Sketches() const { return sketches_; }
  Handles<gcu_Transform> const& Placements() const { return placements_; }
  prtF_MappingCurveArray const& MappingCurves() const { return curves_; }
  Handles<gsl_StLine> const& Tangents() const { return tangents_; }
  cow_List<double> const& TangentFactors() const { return factors_.Values(); }
  cow_List<int> const& TangencySpecs() const { return specs_.Values(); }
  bdo_Space GetModellingSpace() const { return space_; }
  unsigned SectionCount() const { return sectionCount_; }
  // The tangent vectors of the last regeneration that got so far.
  std::vector<gsl_Vector> const& TangentVectors() const { return tangentVectors_; }

protected:
  // The loft construction (gml_Construct::Loft); null when it fails.
  virtual std::unique_ptr<gml_ToolGeometry> BuildLoft(std::vector<TopoDS_Shape> const& sections,
                                                      std::vector<gsl_Vector> const& tangents,
                                                      std::vector<double> const& factors,
                                                      std::vector<std::vector<gsl_Point>> const& mappings, bool solid);

private:
  bool Build(ftr_FeatureList& list);
  void RecordParents();

  Handles<gml_BaseSketch> sketches_;
  Handles<gcu_Transform> placements_;
  prtF_MappingCurveArray curves_;
  Handles<gsl_StLine> tangents_;
  cls_xp1DArrayListDouble factors_;
  cls_xp1DArrayListInt specs_;
  bool ok_ = true;
  bdo_Space space_ = bdo_THREE_D;
  unsigned sectionCount_ = 0;
  cls_Uid uid_;
  // Identities of the stored lists.
  cls_Uid sketchesUid_, placementsUid_, tangentsUid_;
  std::vector<gsl_Vector> tangentVectors_;
};

void prtF_ModLoftMD(cls_ClassRegistrar& registrar);
