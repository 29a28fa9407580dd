#include "qreK_QueryHelpers.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "bme_FEMList.h"
#include "bme_Mesh.h"
#include "brp_HitRecord.h"
#include "cmdC_WIP.h"
#include "gdy_Scene.h"
#include "gme_Mesh.h"
#include "gml_GeometricComponent.h"
#include "mgt_MergeOperations.h"
#include "mgt_MeshPart.h"
#include "mgt_MeshPartArray.h"
#include "omi_BlkBitVect.h"
#include "qreK_LabelMap.h"
#include "shp_Topology.h"

namespace {
qreK_Components* invalidEntities = nullptr;

void Verbose(atr_String const& line) { cmdC_GetWIP()->Verbose(line); }

gdy_GeomEditor* GeometryEditor(gdy_Scene*& scene) {
  scene = gcu_GetCurrentScene(false);
  return scene ? scene->GetGdyEditor()->GetGeomEditorByType(cow_String("brp_DisplayEditor")) : nullptr;
}

// One report line: a kind of element and how many there are.
struct Group {
  shp_Topology const* type = nullptr;  // null for the preview groups
  int code = 0;
  unsigned count = 0;
};

char const* ShapeKey(int code) {
  if (code == 0) return "qreK_QueryMesh_PointShape";
  if (code <= 2) return "qreK_QueryMesh_LineShape";
  if (code <= 4) return "qreK_QueryMesh_TriShape";
  if (code <= 7) return "qreK_QueryMesh_QuadShape";
  if (code <= 9) return "qreK_QueryMesh_HexShape";
  if (code <= 11) return "qreK_QueryMesh_WedgeShape";
  return "qreK_QueryMesh_TetShape";
}

void PrintCount(char const* key, unsigned count) {
  atr_String line = qreK_LabelMap::LabelString(key);
  line << std::to_string(count).c_str();
  Verbose(line);
}

void PrintPreview(Group const& g, char const* shapeKey) {
  atr_String line = qreK_LabelMap::LabelString(g.count == 1 ? "qreK_QueryMesh_ElemFmtNoType"
                                                            : "qreK_QueryMesh_ElemFmtPluralNoType");
  line.ReplaceNonTranslated("%NUM", std::to_string(g.count).c_str());
  line.ReplaceNonTranslated("%SHAPE", qreK_LabelMap::LabelString(shapeKey));
  Verbose(line);
}
}  // namespace

bool qreK_Highlight(qreK_Components const& components, unsigned instanceId) {
  gdy_Scene* scene = nullptr;
  gdy_GeomEditor* editor = GeometryEditor(scene);
  if (!editor) return false;
  for (gml_GeometricComponent const* gc : components) {
    if (!gc) continue;
    int number = 0;
    brp_HitRecord::brp_CType const type = brp_HitRecord::TypeOfComponent(*gc, number);
    if (type == brp_HitRecord::brp_NONE) continue;
    gdy_CompositeHitSet hits;
    hits.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_GEOM_HITREC, brp_HitRecord::KindOf(type), gdy_NO_SIDE,
                                    int(instanceId)),
                number);
    editor->Highlight(hits, true, 1);
  }
  scene->Refresh();
  return true;
}

void qreK_ClearHighlightedGeometry() {
  gdy_Scene* scene = nullptr;
  gdy_GeomEditor* editor = GeometryEditor(scene);
  if (!editor) return;
  editor->ClearAllHighlights();
  scene->GetGdyEditor()->GetTransientEditor()->ClearPoints();
  scene->Refresh();
}

void qreK_SetInvalidEntsList(qreK_Components* list) { invalidEntities = list; }
qreK_Components* qreK_GetInvalidEntsList() { return invalidEntities; }

int qreK_ShapeCode(shp_Topology const& topology) {
  switch (topology.Shape()) {
    case shp_Point: return 0;
    case shp_Line2: return 1;
    case shp_Line3: return 2;
    case shp_Tri3: return 3;
    case shp_Tri6: return 4;
    case shp_Quad4: return 5;
    case shp_Quad8: return 6;
    case shp_Hex8: return 8;
    case shp_Hex20: return 9;
    case shp_Wedge6: return 10;
    case shp_Wedge15: return 11;
    case shp_Tet4: return 12;
    case shp_Tet10: return 13;
    default: return 14;
  }
}

int qreK_ShapeRank(int code) {
  static int const ranks[] = {0, 1, 2, 6, 7, 3, 4, 5};
  if (code >= 0 && code <= 7) return ranks[code];
  if (code >= 8 && code <= 13) return code;
  return 99;
}

void qreK_SendPartHeadingToClient(mgt_MeshPart const& part) {
  atr_String line =
      qreK_LabelMap::LabelString(part.IsPartInstance() ? "qreK_QueryMesh_PartInst" : "qreK_QueryMesh_MeshPart");
  line.ReplaceNonTranslated(0, part.GetName().Text());
  Verbose(line);
}

bool qreK_QueryPartMesh(mgt_MeshPart const& part) {
  gme_Mesh const* mesh = part.ConstGetMesh();
  if (!mesh) return false;
  qreK_SendPartHeadingToClient(part);
  cow_List<unsigned int> classes;
  for (int c = 0; c < mesh->NumElementClasses(); ++c) classes.Append(unsigned(c));
  qreK_PrintNodeAndElementStats(mesh, unsigned(mesh->NumNodes()), classes);
  return true;
}

void qreK_PrintNodeAndElementStats(bme_Mesh const* mesh, unsigned numNodes, cow_List<unsigned int> const& classes) {
  if (!mesh || numNodes == 0) return;
  omi_BlkBitVect preview;
  mgt_GetPreviewElementClasses(mesh, preview);
  std::vector<Group> groups;
  int triPreview = -1, quadPreview = -1;
  unsigned total = 0;
  unsigned const numClasses = unsigned(mesh->NumElementClasses());
  for (int i = 0; i < classes.Length(); ++i) {
    unsigned const c = classes.ConstGet(i);
    if (c >= numClasses) continue;
    bme_ElementClass const& cls = mesh->GetElementClass(int(c));
    unsigned const count = unsigned(cls.NumElements());
    total += count;
    shp_Topology const* type = &cls.Topology();
    int const code = qreK_ShapeCode(*type);
    int* previewSlot = !preview.Test(c) ? nullptr : code == 3 ? &triPreview : code == 5 ? &quadPreview : nullptr;
    if (previewSlot) {
      if (*previewSlot < 0) {
        *previewSlot = int(groups.size());
        groups.push_back(Group{nullptr, code, 0});
      }
      groups[std::size_t(*previewSlot)].count += count;
      continue;
    }
    auto g = std::find_if(groups.begin(), groups.end(), [&](Group const& x) { return x.type == type; });
    if (g == groups.end()) {
      groups.push_back(Group{type, code, count});
    } else {
      g->count += count;
    }
  }
  // Equal ranks keep their order.
  std::stable_sort(groups.begin(), groups.end(),
                   [](Group const& a, Group const& b) { return qreK_ShapeRank(a.code) < qreK_ShapeRank(b.code); });

  PrintCount("qreK_QueryMesh_NumNodes", numNodes);
  if (total == 0) return;
  PrintCount("qreK_QueryMesh_NumElems", total);
  for (Group const& g : groups) {
    if (!g.type || g.code > 13) continue;
    atr_String line =
        qreK_LabelMap::LabelString(g.count == 1 ? "qreK_QueryMesh_ElemFmt" : "qreK_QueryMesh_ElemFmtPlural");
    line.ReplaceNonTranslated("%NUM", std::to_string(g.count).c_str());
    int const order = g.type->Order();
    char const* orderKey = g.code == 0 ? nullptr
                           : order == 1 ? "qreK_QueryMesh_LinearOrder"
                           : order == 2 ? "qreK_QueryMesh_QuadOrder"
                                        : nullptr;
    line.ReplaceNonTranslated("%ORDER", orderKey ? qreK_LabelMap::LabelString(orderKey) : atr_String());
    line.ReplaceNonTranslated("%SHAPE", qreK_LabelMap::LabelString(ShapeKey(g.code)));
    line.ReplaceNonTranslated("%TYPE", g.type->Name());
    Verbose(line);
  }
  for (Group const& g : groups)
    if (!g.type && g.code == 3) PrintPreview(g, "qreK_QueryMesh_TriPreviewShape");
  for (Group const& g : groups)
    if (!g.type && g.code == 5) PrintPreview(g, "qreK_QueryMesh_QuadPreviewShape");
}

void qreK_PrintNodeAndElementStats(bme_FEMElemList const& elements, unsigned numNodes) {
  bme_Mesh const* mesh = elements.Mesh();
  if (!mesh) return;
  bme_ElementData const& data = mesh->ConstGetElementData();
  std::set<unsigned> present;
  for (omi_BlkBitVect::Trav t(elements.Bits()); t.More(); t.Next()) {
    int cls = 0, index = 0;
    data.GetClassAndElemIndex(int(t.Current()), cls, index);
    present.insert(unsigned(cls));
  }
  cow_List<unsigned int> classes;
  for (unsigned c : present) classes.Append(c);
  qreK_PrintNodeAndElementStats(mesh, numNodes, classes);
}

void qreK_PrintAssemblyTotals(mgt_MeshPartArray const& parts) {
  unsigned nodes = 0, elements = 0;
  for (int i = 0; i < parts.Count(); ++i) {
    gme_Mesh const* mesh = parts.ConstGet(i).ConstGetMesh();
    if (!mesh) continue;
    nodes += unsigned(mesh->NumNodes());
    elements += unsigned(mesh->NumElements());
  }
  Verbose(qreK_LabelMap::LabelString("qreK_QueryMesh_Assembly"));
  PrintCount("qreK_QueryMesh_NumNodes", nodes);
  PrintCount("qreK_QueryMesh_NumElems", elements);
}
