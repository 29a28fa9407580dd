#include "gme_MeshEditor.h"

#include <algorithm>
#include <memory>

#include "bme_ElementData.h"
#include "ftr_FeatureList.h"
#include "gme_ElemTypeDefaults.h"
#include "gme_Mesh.h"
#include "mes_EvaluatedMesh.h"
#include "shp_Topology.h"

namespace {
struct ShapeRow {
  int primitive;
  int nodes;
};
ShapeRow const shapes[] = {{shp_Line2, 2},  {shp_Line3, 3},  {shp_Tri3, 3},   {shp_Tri6, 6},
                           {shp_Quad4, 4},  {shp_Quad8, 8},  {shp_Tet4, 4},   {shp_Tet10, 10},
                           {shp_Wedge6, 6}, {shp_Wedge15, 15}, {shp_Hex8, 8}, {shp_Hex20, 20}};
constexpr int numShapes = int(sizeof(shapes) / sizeof(shapes[0]));
}  // namespace

int gme_ShapePrimitive(int shape) { return shape >= 0 && shape < numShapes ? shapes[shape].primitive : 0; }
int gme_ShapeNodeCount(int shape) { return shape >= 0 && shape < numShapes ? shapes[shape].nodes : 0; }

int gme_MeshEditor::CreateElement(int shape, std::vector<int> const& nodes, int key, int label, bool checkNodes,
                                  int elementClass, bool store) {
  if (!list_) return -1;
  std::unique_ptr<gme_Mesh> mesh = mes_GetMesh(*list_, key);
  if (!mesh) return -1;
  int const index = CreateElement(*mesh, shape, nodes, label, checkNodes, elementClass);
  if (index >= 0 && store) mes_SetMesh(*list_, key, std::shared_ptr<gme_Mesh const>(std::move(mesh)));
  return index;
}

int gme_MeshEditor::CreateElement(gme_Mesh& mesh, int shape, std::vector<int> const& nodes, int label,
                                  bool checkNodes, int elementClass) const {
  int const primitive = gme_ShapePrimitive(shape);
  if (!primitive || int(nodes.size()) != gme_ShapeNodeCount(shape)) return -1;
  int const numNodes = mesh.NumNodes();
  for (int n : nodes)
    if (n < 0 || n >= numNodes) return -1;
  if (checkNodes) {
    std::vector<int> sorted(nodes);
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return -1;
  }
  bme_ElementData const& data = mesh.ConstGetElementData();
  if (label >= 0 && data.NumElements() > 0 && data.FindLabel(label) >= 0) return -1;
  int cls = elementClass;
  if (cls >= 0 && (cls >= data.NumClasses() || data.Class(cls).Topology().Shape() != primitive ||
                   data.Class(cls).NumNodesPerElement() != int(nodes.size())))
    return -1;
  for (int c = 0; cls < 0 && c < data.NumClasses(); ++c)
    if (data.Class(c).Topology().Shape() == primitive && data.Class(c).NumNodesPerElement() == int(nodes.size()))
      cls = c;
  bme_ElementData& elements = mesh.GetElementData();
  if (cls < 0) {
    ftr_Theory theory = list_ ? list_->GetTheory() : ftr_Theory();
    cow_String type = gme_GetDefaultElementType(primitive, theory.space, theory.type, theory.twistDof);
    if (type.IsEmpty()) type = gme_GetDefaultElementType(primitive, theory.space, ftr_Theory::DEFORMABLE, false);
    if (type.IsEmpty()) type = gme_GetDefaultElementType(primitive, ftr_Theory::THREE_D, ftr_Theory::DEFORMABLE, false);
    if (type.IsEmpty()) return -1;
    cls = elements.AddClass(new bme_ElementClass(type.Text()));
  }
  // A label of 0 is the user's: the class reads 0 as "choose one".
  int const index = elements.AppendElement(cls, nodes.data(), label > 0 ? label : 0);
  if (label == 0) {
    int c = 0, row = 0;
    elements.GetClassAndElemIndex(index, c, row);
    elements.MutableClass(c).SetLabel(row, 0);
  }
  mesh.InvalidateMeshData();
  return index;
}
