#include "gme_MeshEditor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "bme_EdgeGroups.h"
#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "ftr_FeatureList.h"
#include "gme_ElemTypeDefaults.h"
#include "gme_Mesh.h"
#include "gsl_Geometry.h"
#include "mes_EvaluatedMesh.h"
#include "shp_Topology.h"
#include "utl_Threads.h"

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
  if (cls < 0) cls = ClassFor(mesh, primitive, int(nodes.size()), false);
  if (cls < 0) return -1;
  bme_ElementData& elements = mesh.GetElementData();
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

cow_String gme_MeshEditor::GetDefaultElementType(int shape, ftr_Theory const& theory) {
  return DefaultType(gme_ShapePrimitive(shape), theory);
}

cow_String gme_MeshEditor::DefaultType(int primitive, ftr_Theory const& theory) {
  if (!primitive) return cow_String();
  cow_String type = gme_GetDefaultElementType(primitive, theory.space, theory.type, theory.twistDof);
  if (type.IsEmpty()) type = gme_GetDefaultElementType(primitive, theory.space, ftr_Theory::DEFORMABLE, false);
  if (type.IsEmpty()) type = gme_GetDefaultElementType(primitive, ftr_Theory::THREE_D, ftr_Theory::DEFORMABLE, false);
  return type;
}

namespace {
// The first (with `mostPopulated`, the fullest) class of the primitive
// with `count` nodes, or -1.
int HeldClassFor(bme_ElementData const& data, int primitive, int count, bool mostPopulated) {
  int cls = -1;
  for (int c = 0; c < data.NumClasses(); ++c) {
    bme_ElementClass const& k = data.Class(c);
    if (k.Topology().Shape() != primitive || k.NumNodesPerElement() != count) continue;
    if (cls < 0 || (mostPopulated && k.NumElements() > data.Class(cls).NumElements())) cls = c;
    if (!mostPopulated) break;
  }
  return cls;
}
}  // namespace

int gme_MeshEditor::ClassFor(gme_Mesh& mesh, int primitive, int count, bool mostPopulated) const {
  int const cls = HeldClassFor(mesh.ConstGetElementData(), primitive, count, mostPopulated);
  if (cls >= 0) return cls;
  cow_String const type = DefaultType(primitive, list_ ? list_->GetTheory() : ftr_Theory());
  if (type.IsEmpty()) return -1;
  return mesh.GetElementData().AddClass(std::make_unique<bme_ElementClass>(type.Text()));
}

int gme_MeshEditor::ClassFor(bme_ElementData const& data, int primitive, int count,
                             std::vector<cow_String>& addedTypes) const {
  int const cls = HeldClassFor(data, primitive, count, true);
  if (cls >= 0) return cls;
  cow_String const type = DefaultType(primitive, list_ ? list_->GetTheory() : ftr_Theory());
  if (type.IsEmpty()) return -1;
  addedTypes.push_back(type);
  return data.NumClasses() + int(addedTypes.size()) - 1;
}

namespace {
gsl_Vector Sub(double const* a, double const* b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
}  // namespace

int gme_GetOptimumQuadDiagonal(bme_NodeData const& nodes, int const* corners) {
  double const* c[4] = {nodes.Coords(corners[0]), nodes.Coords(corners[1]), nodes.Coords(corners[2]),
                        nodes.Coords(corners[3])};
  // The sides and diagonals once; the quadrilateral's normal is the cross
  // product of its diagonals.
  gsl_Vector const e01 = Sub(c[1], c[0]), e12 = Sub(c[2], c[1]), e23 = Sub(c[3], c[2]), e30 = Sub(c[0], c[3]);
  gsl_Vector const d02 = Sub(c[2], c[0]), d13 = Sub(c[3], c[1]);
  gsl_Vector normal = d02.Cross(d13);
  double const length = normal.Length();
  if (length > 0.0) normal = gsl_Vector(normal.x() / length, normal.y() / length, normal.z() / length);
  double const s01 = e01.Dot(e01), s12 = e12.Dot(e12), s23 = e23.Dot(e23), s30 = e30.Dot(e30);
  double const s02 = d02.Dot(d02), s13 = d13.Dot(d13);
  // Quality of a triangle from twice its signed area and its squared sides.
  auto quality = [](double twiceArea, double sum) {
    return sum <= 0.0 ? -1.0 : 2.0 * std::sqrt(3.0) * twiceArea / sum;
  };
  // (C0, C2, C3), (C2, C0, C1); (C1, C3, C0), (C3, C1, C2).
  double const a023 = -d02.Cross(e30).Dot(normal), a201 = d02.Cross(e12).Dot(normal);
  double const a130 = -d13.Cross(e01).Dot(normal), a312 = d13.Cross(e23).Dot(normal);
  double const first = std::min(quality(a023, s02 + s23 + s30), quality(a201, s02 + s01 + s12));
  double const second = std::min(quality(a130, s13 + s30 + s01), quality(a312, s13 + s12 + s23));
  return second > first ? 1 : 0;
}

namespace {
// Whether every listed element is a first- or second-order quadrilateral
// of the data; `secondOrder` tells whether one is of the second.
bool AllQuads(bme_ElementData const& data, std::vector<int> const& quads, bool& secondOrder) {
  secondOrder = false;
  int const numElements = data.NumElements();
  for (int q : quads) {
    if (q < 0 || q >= numElements) return false;
    int const shape = data.Topology(q).Shape();
    if ((shape != shp_Quad4 || data.GetClass(q)->NumNodesPerElement() != 4) &&
        (shape != shp_Quad8 || data.GetClass(q)->NumNodesPerElement() != 8))
      return false;
    if (shape == shp_Quad8) secondOrder = true;
  }
  return true;
}

bool IsQuad8(bme_ElementData const& data, int q) { return data.Topology(q).Shape() == shp_Quad8; }

// Each quadrilateral's cut, in blocks shared among threads (each choice
// reads only its own corners); `along02[i]` tells whether the i-th is cut
// along C0-C2. Answers the highest label of the quadrilaterals.
int ChooseDiagonals(bme_NodeData const& nodes, bme_ElementData const& data, std::vector<int> const& quads,
                    std::vector<char>& along02) {
  constexpr std::size_t kDiagonals = std::size_t(1) << 14;
  std::size_t const count = quads.size();
  int const blocks = int((count + kDiagonals - 1) / kDiagonals);
  std::vector<int> high(std::size_t(blocks), 0);
  utl_ParallelFor(blocks, utl_ThreadsFor(count), [&](int b) {
    std::size_t const end = std::min(count, std::size_t(b + 1) * kDiagonals);
    int h = 0;
    for (std::size_t i = std::size_t(b) * kDiagonals; i < end; ++i) {
      along02[i] = gme_GetOptimumQuadDiagonal(nodes, data.Connectivity(quads[i])) == 0 ? 1 : 0;
      h = std::max(h, data.Label(quads[i]));
    }
    high[std::size_t(b)] = h;
  });
  return blocks > 0 ? *std::max_element(high.begin(), high.end()) : 0;
}

// The two triangles of a quadrilateral's nodes `n` cut as `along02` says,
// 3 nodes each (6 with `quadratic`, `d` the diagonal's new midside node).
void WriteTris(int const* n, bool along02, bool quadratic, int d, int* t) {
  int const a = along02 ? 0 : 1;  // the diagonal's first corner
  int const c0 = n[a], c1 = n[a + 1], c2 = n[(a + 2) % 4], c3 = n[(a + 3) % 4];
  if (!quadratic) {
    t[0] = c0, t[1] = c2, t[2] = c3, t[3] = c2, t[4] = c0, t[5] = c1;
    return;
  }
  // Midside nodes of the edges after each corner, from the diagonal's first.
  int const m01 = n[4 + a], m12 = n[4 + (a + 1) % 4], m23 = n[4 + (a + 2) % 4], m30 = n[4 + (a + 3) % 4];
  int const tri[12] = {c0, c2, c3, d, m23, m30, c2, c0, c1, d, m01, m12};
  std::copy(tri, tri + 12, t);
}

// The midpoint of a quadrilateral's diagonal.
std::array<double, 3> DiagonalMidpoint(bme_NodeData const& nodes, int const* n, bool along02) {
  int const a = along02 ? 0 : 1;
  double const* p = nodes.Coords(n[a]);
  double const* r = nodes.Coords(n[(a + 2) % 4]);
  return {0.5 * (p[0] + r[0]), 0.5 * (p[1] + r[1]), 0.5 * (p[2] + r[2])};
}
}  // namespace

int gme_MeshEditor::SplitQuadsIntoTris(gme_Mesh& mesh, std::vector<int> const& quads,
                                       std::vector<char>& firstDiagonal, std::vector<int>& newNodes) const {
  firstDiagonal.assign(quads.size(), 0);
  newNodes.assign(quads.size(), -1);
  if (quads.empty()) return -1;
  bool secondOrder = false;
  if (!AllQuads(mesh.ConstGetElementData(), quads, secondOrder)) return -1;
  int const numElements = mesh.NumElements();
  int const tri3 = ClassFor(mesh, shp_Tri3, 3, true);
  int const tri6 = secondOrder ? ClassFor(mesh, shp_Tri6, 6, true) : -1;
  if (tri3 < 0 || (secondOrder && tri6 < 0)) return -1;
  bme_ElementData& elements = mesh.GetElementData();
  int quadratic = 0;
  for (int q : quads) quadratic += IsQuad8(elements, q) ? 1 : 0;
  int const linear = int(quads.size()) - quadratic;
  elements.ReserveAppend(tri3, 2 * linear);
  // The nodes are copied for change only when midside nodes are added.
  bme_NodeData* added = nullptr;
  if (quadratic > 0) {
    elements.ReserveAppend(tri6, 2 * quadratic);
    added = &mesh.GetNodeData();
    added->Reserve(added->NumNodes() + quadratic);
  }
  bme_NodeData const& nodeData = added ? *added : mesh.ConstGetNodeData();
  ChooseDiagonals(nodeData, elements, quads, firstDiagonal);
  // Runs of picks of one order go over in blocks of triangles appended at
  // once, in pick order.
  constexpr std::size_t kBlock = 4096;
  std::size_t const count = quads.size();
  std::vector<int> rows, labels;
  rows.reserve(2 * kBlock * 6);
  labels.reserve(2 * kBlock);
  for (std::size_t begin = 0; begin < count;) {
    bool const quadratic = IsQuad8(elements, quads[begin]);
    std::size_t end = begin + 1;
    while (end < count && end - begin < kBlock && IsQuad8(elements, quads[end]) == quadratic) ++end;
    std::size_t const width = quadratic ? 12 : 6;
    rows.resize((end - begin) * width);
    labels.resize(2 * (end - begin));
    for (std::size_t i = begin; i < end; ++i) {
      int cls = 0, row = 0;
      elements.GetClassAndElemIndex(quads[i], cls, row);
      bme_ElementClass const& quad = elements.Class(cls);
      int const* n = quad.Connectivity(row);
      bool const along02 = firstDiagonal[i] != 0;
      int d = -1;
      if (quadratic) {
        std::array<double, 3> const m = DiagonalMidpoint(nodeData, n, along02);
        d = newNodes[i] = added->Append(m[0], m[1], m[2]);
      }
      WriteTris(n, along02, quadratic, d, rows.data() + (i - begin) * width);
      labels[2 * (i - begin)] = quad.Label(row);
      labels[2 * (i - begin) + 1] = 0;
    }
    elements.AppendElements(quadratic ? tri6 : tri3, int(labels.size()), rows.data(), labels.data());
    begin = end;
  }
  mesh.InvalidateMeshData();
  return numElements;
}

int gme_MeshEditor::ReplaceQuadsWithTris(gme_Mesh& mesh, std::vector<int> const& quads,
                                         std::vector<char>& firstDiagonal, std::vector<int>& newNodes) const {
  firstDiagonal.assign(quads.size(), 0);
  newNodes.assign(quads.size(), -1);
  if (quads.empty()) return -1;
  bme_ElementData const& data = mesh.ConstGetElementData();
  bool secondOrder = false;
  if (!AllQuads(data, quads, secondOrder)) return -1;
  std::vector<cow_String> addedTypes;
  int const tri3 = ClassFor(data, shp_Tri3, 3, addedTypes);
  int const tri6 = secondOrder ? ClassFor(data, shp_Tri6, 6, addedTypes) : -1;
  if (tri3 < 0 || (secondOrder && tri6 < 0)) return -1;
  bme_NodeData const& nodes = mesh.ConstGetNodeData();
  int const highest = ChooseDiagonals(nodes, data, quads, firstDiagonal);
  std::size_t const count = quads.size();
  // Runs of picks of one order, each with its first pick and the second-
  // order picks before it; the k-th second-order pick's new node is the
  // node count plus k.
  std::vector<bme_ElementData::AppendRun> runs;
  std::vector<std::size_t> runPick, runQuadratic;
  std::vector<char> runSecond;
  std::size_t quadratic = 0;
  for (std::size_t begin = 0; begin < count;) {
    bool const second = IsQuad8(data, quads[begin]);
    std::size_t end = begin + 1;
    while (end < count && IsQuad8(data, quads[end]) == second) ++end;
    runs.push_back({second ? tri6 : tri3, 2 * (end - begin)});
    runPick.push_back(begin);
    runQuadratic.push_back(quadratic);
    runSecond.push_back(second ? 1 : 0);
    if (second) quadratic += end - begin;
    begin = end;
  }
  // The first triangle takes the quadrilateral's label, the second the next
  // free one, as appending them in turn gives: one past the highest label
  // so far when no quadrilateral's label is above it.
  int const numNodes = mesh.NumNodes(), maxLabel = data.MaxLabel();
  std::vector<int> seconds;
  if (highest > maxLabel) {
    seconds.resize(count);
    int high = maxLabel;
    for (std::size_t i = 0; i < count; ++i) seconds[i] = high = std::max(high, data.Label(quads[i])) + 1;
  }
  auto fill = [&](std::size_t run, std::size_t first, std::size_t end, int* rows, int* labels) {
    bool const second = runSecond[run] != 0;
    std::size_t const width = second ? 12 : 6;
    for (std::size_t k = first; k < end; k += 2) {
      std::size_t const inRun = k / 2, i = runPick[run] + inRun;
      int cls = 0, row = 0;
      data.GetClassAndElemIndex(quads[i], cls, row);
      bme_ElementClass const& quad = data.Class(cls);
      int const d = second ? numNodes + int(runQuadratic[run] + inRun) : -1;
      WriteTris(quad.Connectivity(row), firstDiagonal[i] != 0, second, d, rows + (k - first) / 2 * width);
      labels[k - first] = quad.Label(row);
      labels[k - first + 1] = seconds.empty() ? maxLabel + 1 + int(i) : seconds[i];
    }
  };
  std::vector<char> gone(std::size_t(data.NumElements()), 0);
  for (int q : quads) gone[std::size_t(q)] = 1;
  std::vector<char const*> types;
  for (cow_String const& t : addedTypes) types.push_back(t.Text());
  std::unique_ptr<bme_ElementData> replaced =
      data.Replaced(gone, types, runs, fill, true, utl_ThreadsFor(2 * count));
  if (!replaced) {
    // Labels or rows the closing renumbers: append, then delete.
    int const numElements = mesh.NumElements();
    int const made = SplitQuadsIntoTris(mesh, quads, firstDiagonal, newNodes);
    if (made < 0) return -1;
    std::vector<int> closing(std::size_t(mesh.NumElements()), 0);
    for (int q : quads) closing[std::size_t(q)] = -1;
    int next = 0;
    for (int& v : closing) v = v < 0 ? -1 : next++;
    mesh.RenumberElements(closing);
    return numElements - int(std::count(gone.begin(), gone.end(), 1));
  }
  int const first = replaced->NumElements() - int(2 * count);
  if (quadratic > 0) {
    bme_NodeData& added = mesh.GetNodeData();
    added.Reserve(added.NumNodes() + int(quadratic));
    for (std::size_t i = 0; i < count; ++i) {
      if (!IsQuad8(data, quads[i])) continue;
      std::array<double, 3> const m = DiagonalMidpoint(added, data.Connectivity(quads[i]), firstDiagonal[i] != 0);
      newNodes[i] = added.Append(m[0], m[1], m[2]);
    }
  }
  mesh.ReplaceElementData(std::move(replaced));
  mesh.InvalidateMeshData();
  return first;
}

namespace {
// The corner count of a triangle element of the mesh (3 first order, 6
// second), 0 for anything else.
int TriNodes(bme_ElementData const& data, int e) {
  if (e < 0 || e >= data.NumElements()) return 0;
  int const shape = data.Topology(e).Shape();
  int const n = data.GetClass(e)->NumNodesPerElement();
  return (shape == shp_Tri3 && n == 3) || (shape == shp_Tri6 && n == 6) ? n : 0;
}
}  // namespace

bool gme_MeshEditor::GetTriAdjacencyInfo(gme_Mesh const& mesh, int first, int second, int& edge, int& other) {
  bme_ElementData const& data = mesh.ConstGetElementData();
  if (first == second || !TriNodes(data, first) || !TriNodes(data, second)) return false;
  int const* a = data.Connectivity(first);
  int const* b = data.Connectivity(second);
  auto has = [&](int n) { return b[0] == n || b[1] == n || b[2] == n; };
  for (int i = 0; i < 3; ++i) {
    if (!has(a[i]) || !has(a[(i + 1) % 3])) continue;
    for (int j = 0; j < 3; ++j)
      if (b[j] != a[i] && b[j] != a[(i + 1) % 3]) {
        if (b[j] == a[(i + 2) % 3]) return false;  // the same triangle twice
        edge = i;
        other = b[j];
        return true;
      }
  }
  return false;
}

bool gme_MeshEditor::TrisHaveInconsistentNormals(gme_Mesh const& mesh, int first, int second) {
  int edge = 0, other = 0;
  if (!GetTriAdjacencyInfo(mesh, first, second, edge, other)) return false;
  bme_ElementData const& data = mesh.ConstGetElementData();
  int const* a = data.Connectivity(first);
  int const* b = data.Connectivity(second);
  int const u = a[edge], v = a[(edge + 1) % 3];
  // Consistent neighbours run the shared edge in opposite directions.
  for (int j = 0; j < 3; ++j)
    if (b[j] == u && b[(j + 1) % 3] == v) return true;
  return false;
}

bool gme_MeshEditor::ShellsHaveConsistentNormals(gme_Mesh const& mesh, std::vector<int> const& elements,
                                                 std::vector<int>& offending) {
  bme_ElementData const& data = mesh.ConstGetElementData();
  // Each corner edge of a shell under its lower corner, coded element * 2
  // + 1 when the connectivity runs from lower to upper.
  bme_EdgeGroups const groups(mesh.NumNodes(), [&](auto const& add) {
    for (int e : elements) {
      if (e < 0 || e >= mesh.NumElements()) continue;
      shp_Topology const& t = data.Topology(e);
      if (t.Dimension() != 2) continue;
      int const corners = t.NumCorners();
      if (corners != 3 && corners != 4) continue;
      int const* conn = data.Connectivity(e);
      for (int k = 0; k < corners; ++k) {
        int const a = conn[k], b = conn[(k + 1) % corners];
        add(uint32_t(std::min(a, b)), uint32_t(std::max(a, b)), uint32_t(e) * 2 + (a < b ? 1 : 0));
      }
    }
  });
  std::size_t const before = offending.size();
  groups.ForEachEdge([&](uint32_t, uint32_t, uint32_t const* codes, int count) {
    if (count == 2 && (codes[0] & 1) == (codes[1] & 1)) {
      offending.push_back(int(codes[0] / 2));
      offending.push_back(int(codes[1] / 2));
    }
  });
  std::sort(offending.begin() + long(before), offending.end());
  offending.erase(std::unique(offending.begin() + long(before), offending.end()), offending.end());
  return offending.size() == before;
}

bool gme_MeshEditor::GetQuadNodesBoundingMergedTris(gme_Mesh const& mesh, int first, int second,
                                                    std::vector<int>& nodes, std::vector<int>& dropped) {
  nodes.clear();
  dropped.clear();
  bme_ElementData const& data = mesh.ConstGetElementData();
  int const count = TriNodes(data, first);
  int edge = 0, q = 0;
  if (count != TriNodes(data, second) || !GetTriAdjacencyInfo(mesh, first, second, edge, q)) return false;
  int const* a = data.Connectivity(first);
  int const* b = data.Connectivity(second);
  int const u = a[edge], v = a[(edge + 1) % 3], p = a[(edge + 2) % 3];
  nodes = {u, q, v, p};
  if (count == 3) return true;
  // Midside node j of a triangle lies between corners j and j + 1.
  auto midside = [](int const* t, int x, int y) {
    for (int j = 0; j < 3; ++j)
      if ((t[j] == x && t[(j + 1) % 3] == y) || (t[j] == y && t[(j + 1) % 3] == x)) return t[3 + j];
    return -1;
  };
  nodes.insert(nodes.end(), {midside(b, u, q), midside(b, q, v), a[3 + (edge + 1) % 3], a[3 + (edge + 2) % 3]});
  dropped.push_back(a[3 + edge]);
  return true;
}

int gme_MeshEditor::CreateQuadToReplaceTris(gme_Mesh& mesh, int first, int second) const {
  std::vector<int> nodes, dropped;
  if (!GetQuadNodesBoundingMergedTris(mesh, first, second, nodes, dropped)) return -1;
  bool const quadratic = nodes.size() == 8;
  int const cls = ClassFor(mesh, quadratic ? shp_Quad8 : shp_Quad4, int(nodes.size()), true);
  if (cls < 0) return -1;
  int const label = mesh.ConstGetElementData().Label(first);
  int const index = mesh.GetElementData().AppendElement(cls, nodes.data(), label);
  mesh.InvalidateMeshData();
  return index;
}
