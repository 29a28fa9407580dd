#pragma once
// sptF_Cell: the base of the cell partitions (component 603, class 1). It
// keeps the target cells as sptF_Face keeps faces, splits solid cells of one
// model by a cutting tool or by a patch spanned by edges, and takes the
// part's attachment geometry out of the model before a split and puts it
// back after.
#include <functional>
#include <memory>
#include <vector>

#include "cax_Body.h"
#include "cow_List.h"
#include "gml_InstanceGC.h"
#include "gml_ToolGeometry.h"
#include "gsl_Geometry.h"
#include "sptF_Targets.h"
#include "sptF_Types.h"

class sptF_Cell : public gmu_Feature {
public:
  // Works on its own sketches, picks and the part's results alone.
  bool RegeneratesFromResultsAlone() const override { return true; }
  static unsigned TypeId() { return sptF_TypeId(sptF_CellNumber); }
  ~sptF_Cell() override;

  cow_String GetDescription() const override;
  void GetEditedInstances(bool all, omi_BlkBitVect& instances) const override;
  bool OkToDeletePartMeshOnCreation() const override { return false; }
  unsigned DynTypeId() const override { return TypeId(); }
  // The framework's calls around a regeneration.
  bool StripAttachments() override { return RemoveAttachments(); }
  bool RestoreAttachments() override;
  void DBWrite(cls_WriteVisitor const& w) const override;

  unsigned GetNumTargetCells() const { return targets_.Count(); }
  geu_CellDescriptor const& GetTargetDescriptor(int i) const { return targets_.Descriptor(i); }
  bool HasCreationCells() const { return targets_.HasCreation(); }
  gml_CellGI* GetCreationCell(int i) const { return targets_.Creation(i); }

  bool GetTargetCells(std::vector<gml_CellGI*>& cells) const;
  int GetTargetInstance(int i) const { return targets_.Descriptor(i).Owner(); }
  gml_GeometricModel const* GetInstanceGeom(int i) const;
  gsl_Matrix GetTargetTransform(int i) const;
  gsl_Matrix GetDescriptorTransform(geu_GeomDescriptor const& d) const;

  // Splits n solid cells of one model (the first cell's) by the tool and
  // installs the split model as the geometry of `instance`. False when the
  // split fails or changes none of the model's component tables.
  bool SplitCells(gml_ToolGeometry const* tool, gml_CellGI* const* cells, int n, int instance,
                  gsl_Matrix const& cellsTransform, gsl_Matrix const& toolTransform);
  // Splits one cell by the patch spanned by n coedges; `model` receives the
  // cell's model.
  bool SplitCellByEdgePatch(gml_CellGI* cell, int n, gml_CoedgeGI* const* coedges,
                            gml_GeometricModel const*& model);
  // The same with the patch's boundary as kernel edges or wires, each on
  // its face when `faces` gives one.
  bool SplitCellByEntityPatch(gml_CellGI* cell, std::vector<TopoDS_Shape> const& entities, gml_FaceGI* const* faces,
                              gml_GeometricModel const*& model);

  // Takes the part's attachment geometry out of target 0's model (true when
  // there is none to take), and puts it back after the split.
  bool RemoveAttachments();
  int RemovedAttachmentCount() const { return removed_; }

protected:
  // The regeneration of the leaves that cut groups of cells: the targets
  // found now, compacted and grouped by model, one tool per group from
  // `tool` with the two transforms; a missing tool skips the group. True
  // when at least one group was split.
  struct GroupTool {
    std::unique_ptr<gml_ToolGeometry> tool;
    // A tool the caller keeps (one tool for every group), used when `tool`
    // is empty.
    gml_ToolGeometry const* shared = nullptr;
    gsl_Matrix cellsTransform;
    gsl_Matrix toolTransform;
    gml_ToolGeometry const* Get() const { return tool ? tool.get() : shared; }
  };
  bool SplitGroups(std::vector<gml_CellGI*> const& found,
                   std::function<GroupTool(std::vector<gml_CellGI*> const& cells, int target)> const& tool);
  // The plane cut of the plane leaves: each group by the plane through p
  // with normal n, sized by the group's cells.
  bool SplitCellsByPlane(std::vector<gml_CellGI*> const& found, gsl_Point const& p, gsl_Vector const& n);

  sptF_Cell(ftr_FeatureList* list, gml_BaseIGC<gml_CellGI> const& cell);
  sptF_Cell(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CellGI>> const& cells);
  sptF_Cell(sptF_Cell const& o);
  explicit sptF_Cell(cls_ReadVisitor const& r);
  bool ReadIntact() const { return intact_; }

private:
  void AddTarget(gml_BaseIGC<gml_CellGI> const& cell);
  sptF_Targets<geu_CellDescriptor, gml_CellGI> targets_;
  bool intact_ = true;
  // The attachments taken out before a split (none held when removed_ is 0).
  cax_BODY attachments_ = nullptr;
  int removed_ = 0;
  cls_Uid uid_;
};

void sptF_CellMD(cls_ClassRegistrar& registrar);
