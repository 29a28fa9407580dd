#pragma once
// What the split steps of the face and cell partitions share: the geometry
// and placement of an instance, the owner of a picked entity, installing a
// split model, and the progress lines and files under debug flag 603.
#include <memory>

#include "ftr_Feature.h"
#include "gml_GeometricModel.h"
#include "gml_ToolGeometry.h"
#include "gsl_Geometry.h"

// The evaluated model of the instance (1000: the part), or null.
gml_GeometricModel const* sptF_InstanceModel(ftr_Feature const& feature, int instance);
// The instance's placement (the identity when it has none).
gsl_Matrix sptF_InstanceTransform(ftr_Feature const& feature, int instance);
// The feature a picked entity of the instance comes from: the instance
// itself in the assembly; on a part the feature that made the entity (a
// coedge's edge), or without a known maker in the list the feature that
// made the part's present state.
int sptF_PickOwner(ftr_FeatureList const* list, int instance, gml_GeometricComponent const* picked);
// Marks the feature when the split model is no longer a good body, then
// installs the model as the instance's geometry. `copied`: the model is a
// copy whose components may still point back to their originals (a model
// derived from another has no such links to clear).
void sptF_InstallSplitModel(ftr_Feature& feature, int instance, std::unique_ptr<gml_GeometricModel> model,
                            bool copied = true);
// True when the partitions' debug flag is above 1.
bool sptF_Debugging();
// Under the debug flag: the dump before a split ("CurrentModel.sat" and,
// with a tool, "CuttingShell.sat", with their progress lines, `start` last).
void sptF_DumpBeforeSplit(gml_GeometricModel const& model, gml_ToolGeometry const* tool, char const* start);
// Under the debug flag: the check of the split model; false when it fails.
bool sptF_CheckAfterSplit(gml_GeometricModel const& model);
// A copy of the model to split, with the components' counterparts found by
// index.
std::unique_ptr<gml_GeometricModel> sptF_CopyForSplit(gml_GeometricModel const& model);
template <class T>
T* sptF_Counterpart(gml_GeometricModel const& copy, T const* gc) {
  return gc ? static_cast<T*>(copy.GetComponent(gc->Kind(), gc->GetGCIndex())) : nullptr;
}
// The sizes of the model's cell, face, edge and vertex tables.
struct sptF_TableSizes {
  int cells, faces, edges, vertices;
  explicit sptF_TableSizes(gml_GeometricModel const& m)
      : cells(m.NumberOfCells()), faces(m.NumberOfFaces()), edges(m.NumberOfEdges()), vertices(m.NumberOfVertices()) {}
  bool operator==(sptF_TableSizes const& o) const {
    return cells == o.cells && faces == o.faces && edges == o.edges && vertices == o.vertices;
  }
};
