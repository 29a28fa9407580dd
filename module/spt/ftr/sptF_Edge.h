#pragma once
// sptF_Edge: the base of the edge partitions (component 603, class 10). It
// keeps the target edges as descriptors (and the coedges picked while the
// feature is created), finds them again on replay with whether each now runs
// against the sense it was picked in, and splits edges of one model by a
// cutting tool, at normalised parameters or at a point, installing the split
// model as the geometry of the target's instance.
#include <vector>

#include "cow_List.h"
#include "gml_InstanceGC.h"
#include "gml_ToolGeometry.h"
#include "gsl_Geometry.h"
#include "sptF_Targets.h"
#include "sptF_Types.h"

class sptF_Edge : public gmu_Feature {
public:
  // Works on its own sketches, picks and the part's results alone.
  bool RegeneratesFromResultsAlone() const override { return true; }
  static unsigned TypeId() { return sptF_TypeId(sptF_EdgeNumber); }
  ~sptF_Edge() override;

  bool IsOk() const override { return ok_; }
  cow_String GetDescription() const override;
  void GetEditedInstances(bool all, omi_BlkBitVect& instances) const override;
  bool OkToDeletePartMeshOnCreation() const override { return false; }
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;

  unsigned GetNumTargetEdges() const { return targets_.Count(); }
  geu_EdgeDescriptor const& GetTargetDescriptor(int i) const { return targets_.Descriptor(i); }
  bool HasCreationCoedges() const { return targets_.HasCreation(); }
  gml_CoedgeGI* GetCreationCoedge(int i) const { return targets_.Creation(i); }

  // The targets as found now (null where one is not found; false when none
  // is). On replay with `sense`, `reversed` receives for each target whether
  // its edge now runs from the end it was picked at; otherwise every flag is
  // false.
  bool GetTargetEdges(std::vector<gml_CoedgeGI*>& coedges, std::vector<bool>& reversed, bool sense) const;
  bool GetTargetEdges(std::vector<gml_CoedgeGI*>& coedges) const;
  int GetTargetInstance(int i) const { return targets_.Descriptor(i).Owner(); }
  gsl_Matrix GetTargetTransform(int i) const;

  // Splits n edges of one model (the first coedge's) where the tool crosses
  // them; false, nothing changed, when a coedge lies in another model.
  bool SplitEdges(gml_CoedgeGI* const* coedges, int n, gsl_Matrix const& edgesTransform, gml_ToolGeometry const* tool,
                  gsl_Matrix const& toolTransform, int target);
  // Each model's target edges (virtual ones as their members) where the
  // plane through p normal to n crosses them. True when a model was split.
  bool SplitEdgesByPlane(std::vector<gml_CoedgeGI*> const& found, gsl_Point const& p, gsl_Vector const& n);
  // Each target edge at the normalised position t measured from the end it
  // was picked at (a reversed target at 1 - t of its edge; a virtual edge on
  // the member under that position). True only when every model was split.
  bool SplitEdgesAtParameter(std::vector<gml_CoedgeGI*> const& found, double t, std::vector<bool> const& reversed);
  // The coedge's edge at its point nearest q; `model` receives the split
  // model. False when nothing was split.
  bool SplitEdgeAtPoint(gml_CoedgeGI* coedge, gsl_Point const& q, gml_GeometricModel const*& model);

protected:
  sptF_Edge(ftr_FeatureList* list, gml_BaseIGC<gml_CoedgeGI> const& edge);
  sptF_Edge(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CoedgeGI>> const& edges);
  sptF_Edge(sptF_Edge const& o) = default;
  explicit sptF_Edge(cls_ReadVisitor const& r);
  bool ok_ = true;

private:
  void AddTarget(gml_BaseIGC<gml_CoedgeGI> const& edge);
  sptF_Targets<geu_EdgeDescriptor, gml_CoedgeGI> targets_;
  cls_Uid uid_;
};

void sptF_EdgeMD(cls_ClassRegistrar& registrar);
