#pragma once
// asoF_AsmBooleanOp: one run of an assembly merge or cut. It unites the
// bodies of the listed parts (or cuts the tool parts' bodies from the base
// part's), each placed by its transform, installs the result in the blank
// feature of the resultant part with the persistent ids of the previous
// result carried over, regenerates that part, copies the sets, surfaces and
// section assignments of the source parts onto it and updates the
// assembly's sets on the resultant instance.
//
// Body indices: the listed parts 1 to n in order, the base of a cut n + 1.
// The drivers let no failure out: each is shown through the work-in-progress
// reporter and the run answers false. The kernel's persistent-attribute
// context is put back on every path.
#include <memory>

#include "cls_xo1DArrayList.h"
#include "cow_List.h"
#include "cow_String.h"
#include "ftr_FeatureList.h"
#include "gml_BasePersIdMapper.h"
#include "gml_BoolOp.h"
#include "gsl_Geometry.h"
#include "mem_AllocationOperators.h"

class ptoK_Part;

class asoF_AsmBaseBooleanOp : public mem_AllocationOperators {
public:
  virtual ~asoF_AsmBaseBooleanOp();
  asoF_AsmBaseBooleanOp(asoF_AsmBaseBooleanOp const&) = delete;
  asoF_AsmBaseBooleanOp& operator=(asoF_AsmBaseBooleanOp const&) = delete;

  void Init(cow_String const& basePart, cow_List<cow_String> const& parts, bool keepIntersections, bool mapping,
            bool extra, cow_String const& resultantPart, cow_String const& resultantInstance, bool merge);
  // A merge that also makes one face of the faces of different bodies on
  // one surface that the fuse left apart (gml_BoolOptions::unifySeams).
  void SetUnifySeams(bool unify) { unifySeams_ = unify; }
  void CreateBaseBody(gml_GeometricModel const& model, gsl_Matrix const& transform, int index);
  // Refuses a model with virtual topology or invalid geometry (nex_TextException).
  void CreateBodyAndAppend(gml_GeometricModel const& model, gsl_Matrix const& transform, int index);
  void CreateToolBodies(cow_List<gsl_Matrix> const& transforms);
  void CreateCutBodies(gsl_Matrix const& baseTransform, cow_List<gsl_Matrix> const& transforms);
  // Set `interrupted` to 1 when the user stopped the Boolean.
  virtual void PerformMerge(int& interrupted);
  virtual void PerformCut(int& interrupted);

  // The part at a position of the part names, and the base part (the key
  // error when the model has none of that name).
  virtual ptoK_Part const& GetPartAtIndex(int position) const;
  virtual ptoK_Part const& GetBasePart() const;
  // Hooks: the model and id the regions of a source part are mapped from.
  virtual gml_GeometricModel const* GetModelAtIndex(int) const { return nullptr; }
  virtual gml_GeometricModel const* GetBaseModel() const { return nullptr; }
  virtual int GetIdAtIndex(int) const { return -1; }
  virtual int GetBaseId() const { return -1; }

  gml_BoolOp const* GetBoolOp() const { return bool_.get(); }
  gml_BodyInstance const& GetBaseBody() const { return baseBody_; }
  cow_List<gml_BodyInstance> const& GetToolBodies() const { return toolBodies_; }
  ptoK_Part* GetResultantPart() const { return resultant_; }
  cow_String const& GetModelName() const { return modelName_; }

protected:
  asoF_AsmBaseBooleanOp() = default;
  gml_BoolOptions Options() const;

  cow_String basePart_;
  cow_List<cow_String> parts_;
  bool extra_ = false;
  bool mapping_ = false;
  bool keepIntersections_ = false;
  bool merge_ = true;
  bool unifySeams_ = false;
  cow_String resultantPart_;
  cow_String resultantInstance_;
  std::unique_ptr<gml_BoolOp> bool_;
  gml_BodyInstance baseBody_;
  cow_List<gml_BodyInstance> toolBodies_;
  ptoK_Part* resultant_ = nullptr;
  cow_String modelName_;
};

class asoF_AsmBooleanOp : public asoF_AsmBaseBooleanOp {
public:
  explicit asoF_AsmBooleanOp(ftr_FeatureList* assembly);
  ~asoF_AsmBooleanOp() override;

  bool RunMerge(cow_List<cow_String> const& parts, cow_List<gsl_Matrix> const& transforms, bool keepIntersections,
                bool mapping, cow_String const& resultantPart, cow_String const& resultantInstance);
  bool RunCut(cow_String const& basePart, gsl_Matrix const& baseTransform, cow_List<cow_String> const& tools,
              cow_List<gsl_Matrix> const& transforms, bool keepIntersections, bool mapping,
              cow_String const& resultantPart, cow_String const& resultantInstance);

  // The Boolean, then the report of the parts it left out.
  void PerformMerge(int& interrupted) override;
  void PerformCut(int& interrupted) override;

  void UpdateBlankFeature();
  void RegenerateResultantPart();
  void MapPartRegions();
  void UpdateResultantInstanceRegions();

  cow_List<std::shared_ptr<gml_BoolMap>> const& GetParentBoolMaps() const { return parentMaps_; }
  bool UpdatesRegions() const { return updateRegions_; }

private:
  bool Run(std::function<void()> const& steps);
  void ReportLeftOut(char const* message);
  void MakeParentBoolMap(gml_BasePersIdMapper const& mapper);

  ftr_FeatureList* assembly_;
  cow_List<std::shared_ptr<gml_BoolMap>> parentMaps_;
  bool updateRegions_ = false;
};
