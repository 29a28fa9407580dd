#pragma once
// sptF_Face: the base of the face partitions (component 603, class 11). It
// keeps the target faces (a descriptor each, and the picked face while the
// feature is created), finds them again when the feature is replayed, and
// splits faces of one model with a cutting tool, putting the split model in
// place of the geometry of the target's instance.
#include <functional>
#include <memory>
#include <vector>

#include "cow_List.h"
#include "gml_InstanceGC.h"
#include "gml_ToolGeometry.h"
#include "gsl_Geometry.h"
#include "sptF_Targets.h"
#include "sptF_Types.h"

class sptF_Face : public gmu_Feature {
public:
  // Works on its own sketches, picks and the part's results alone.
  bool RegeneratesFromResultsAlone() const override { return true; }
  static unsigned TypeId() { return sptF_TypeId(sptF_FaceNumber); }
  ~sptF_Face() override;

  cow_String GetDescription() const override;
  void GetEditedInstances(bool all, omi_BlkBitVect& instances) const override;
  bool OkToDeletePartMeshOnCreation() const override { return false; }
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;

  unsigned GetNumTargetFaces() const { return targets_.Count(); }
  geu_FaceDescriptor const& GetTargetDescriptor(int i) const { return targets_.Descriptor(i); }
  // Whether the faces picked at creation are held (null entries after a read).
  bool HasCreationFaces() const { return targets_.HasCreation(); }
  gml_FaceGI* GetCreationFace(int i) const { return targets_.Creation(i); }

  // The target faces as the feature finds them now (one entry per target,
  // null where one is not found); false when there are none.
  bool GetTargetFaces(std::vector<gml_FaceGI*>& faces) const;
  // The instance recorded by target i's descriptor (1000: the part).
  int GetTargetInstance(int i) const { return targets_.Descriptor(i).Owner(); }
  // The evaluated model of target i's instance, or null.
  gml_GeometricModel const* GetInstanceGeom(int i) const;
  // The placement of target i's instance, and of a descriptor's instance.
  gsl_Matrix GetTargetTransform(int i) const;
  gsl_Matrix GetDescriptorTransform(geu_GeomDescriptor const& d) const;
  // Splits n faces of one model by the tool and installs the split model as
  // the geometry of target i's instance. False, nothing changed, when the
  // faces lie in different models or the split fails.
  bool SplitFaces(gml_FaceGI* const* faces, int n, gsl_Matrix const& facesTransform, gml_ToolGeometry const* tool,
                  gsl_Matrix const& toolTransform, int target);

protected:
  sptF_Face(ftr_FeatureList* list, gml_BaseIGC<gml_FaceGI> const& face);
  sptF_Face(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_FaceGI>> const& faces);
  sptF_Face(sptF_Face const& o);
  explicit sptF_Face(cls_ReadVisitor const& r);
  // False when the stored record was damaged (the leaves then read not OK).
  bool ReadIntact() const { return intact_; }

  // The common regeneration of the leaves that cut groups of faces: targets
  // found and compacted, grouped by model (virtual faces expanded), one tool
  // per group from `tool`, which also gives the two transforms; a missing
  // tool skips the group. True when at least one group was split.
  struct GroupTool {
    std::unique_ptr<gml_ToolGeometry> tool;
    gsl_Matrix facesTransform;
    gsl_Matrix toolTransform;
  };
  // `check` runs on the compacted faces before grouping (null: none).
  bool RegenerateGroups(std::function<bool(std::vector<gml_FaceGI*> const&)> const& check,
                        std::function<GroupTool(std::vector<gml_FaceGI*> const&, int)> const& tool);

private:
  void AddTarget(gml_BaseIGC<gml_FaceGI> const& face);
  sptF_Targets<geu_FaceDescriptor, gml_FaceGI> targets_;
  bool intact_ = true;
  cls_Uid uid_;
};

void sptF_FaceMD(cls_ClassRegistrar& registrar);
