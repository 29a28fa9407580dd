#pragma once
// prtF_Feature: the base of every part feature (component 607, class 14).
// It keeps the instance whose evaluated geometry the feature edits, gives
// the feature descriptions by feature type, applies tool bodies to the
// part's geometric model by Booleans (with a validity check of the tool
// while the feature is created or out of date), and takes the part's
// attachment geometry out around a regeneration and puts it back after.
//
// Every change of the evaluated geometry is built on a copy of the model and
// installed only when it succeeded: a failed Boolean leaves the part as it
// was.
#include <vector>

#include "cax_Body.h"
#include "ftr_Feature.h"
#include "ftr_OwnerId.h"
#include "gml_GeometricModel.h"
#include "gsl_Geometry.h"

constexpr int prtF_Component = 607;
constexpr unsigned prtF_TypeId(int classNumber) { return (unsigned(prtF_Component) << 16) + unsigned(classNumber); }

class prtF_Feature : public gmu_Feature {
public:
  static unsigned TypeId() { return prtF_TypeId(14); }
  ~prtF_Feature() override;

  void UpdateTimeStamps() override;
  void AddToGraph(dep_Graph& graph) const override;
  cow_String GetDescription() const override;
  cow_String GetSpecDescription() const override { return GetDescription(); }
  int GetEditedInstance(bool) const override { return ftr_OWNER_ID; }
  unsigned DynTypeId() const override { return TypeId(); }
  bool StripAttachments() override;
  bool RestoreAttachments() override;
  void DBWrite(cls_WriteVisitor const& w) const override;

  unsigned GetInstId() const { return instId_; }
  // The evaluated model of the instance, or null.
  gml_GeometricModel const* GetEvaluatedGeom() const;
  // The same, adding an empty model for the instance when it has none.
  gml_GeometricModel const* GetOrAddEvaluatedGeom();
  // Installs the model as the instance's evaluated model; false for none.
  bool ReplaceEvaluatedGeom(std::unique_ptr<gml_GeometricModel> model);
  bool GeomHasVirtualComps() const;

  // Material-adding features unite their tool with the part, cutting ones
  // subtract it. The tool body stays the caller's.
  bool UniteBody(cax_BODY tool, bool check = true, bool keep = false);
  bool SubtractBody(cax_BODY tool, bool check = true);
  // Merges a wire body into the part.
  bool MergeBody(cax_BODY body);
  // Joins a body to the part's model without a Boolean; with an attachment
  // kind (gml_AttachmentKind) every edge of the body is marked as such.
  bool CombineBody(cax_BODY body, int attachmentKind = 0);
  // Records the feature's axis (part coordinates) among the part's
  // evaluated datums, in place of the one it recorded before.
  bool RecordAxis(gsl_Point const& point, gsl_Vector const& direction);

  int RemovedAttachmentCount() const { return removedAttachments_; }
  cls_Uid const& PrtUid() const { return uid_; }

  // The description text of a feature type (empty for the types the
  // framework describes).
  static cow_String DescriptionOfType(int featureType);
  // The validity warning text of the feature's Boolean check.
  static atr_String ValidityWarning(cow_String const& name, bool created);
  // Records a regeneration failure: the translated message becomes the
  // kernel's error text (only while none is set when `onlyWhenNone`).
  static bool Fail(char const* message, bool onlyWhenNone = false);
  // Finds the dot again on the part as the list holds it now: a dot tied to
  // a feature through the list, then a dot on an entity (a vertex, a point
  // of an edge) on its instance's model and a dot at a datum point where
  // its feature's datum is. False when it cannot.
  static bool RegenerateDot(gsl_Dot& dot, ftr_FeatureList const& list);
  // Reads an integer flag parameter back (true when above 0) and writes it
  // again as 0 or 1; the flag stays as it was when there is no parameter.
  void ReadFlagParam(char const* name, bool& flag);

protected:
  prtF_Feature(unsigned instId, ftr_FeatureList* list);
  prtF_Feature(prtF_Feature const& o);
  prtF_Feature& operator=(prtF_Feature const& o);
  explicit prtF_Feature(cls_ReadVisitor const& r);

  // The part or instance whose model the feature changes.
  void SetInstId(unsigned id) { instId_ = id; }
  // The shared step of UniteBody and SubtractBody (gml_BooleanOp).
  bool ApplyBoolean(int operation, cax_BODY tool, bool check, bool keep);
  // The feature that stands for the owner of geometry picked on the part
  // when no maker is known: the one that made the part's present state
  // (the last active one; 0 for none).
  int PickedGeometryOwner() const;
  // Makes the features that made the picked components (a coedge's edge
  // for a coedge) parents of this one; a pick of no known maker in the
  // list (or on an instance: `owner` not the part) takes
  // PickedGeometryOwner instead. Null picks are skipped.
  void AppendPickedOwners(int owner, std::vector<gml_GeometricComponent const*> const& picked);
  // Gives the feature a default name from the description of its type.
  void NameFromDescription(cow_String const& stem, cow_String const& suffix = cow_String());

private:
  unsigned instId_;
  cax_BODY attachments_ = nullptr;
  int removedAttachments_ = 0;
  cls_Uid uid_;
};

// The metadata callback of prtF_Feature (abstract).
void prtF_FeatureMD(cls_ClassRegistrar& registrar);
