#include "gme_ReinforcementBuilder.h"

#include <cstring>

namespace {
char const* SurfaceType(int nodes) {
  switch (nodes) {
    case 3: return "SFM3D3";
    case 4: return "SFM3D4";
    case 6: return "SFM3D6";
    case 8: return "SFM3D8";
    default: return nullptr;
  }
}

char const* LineType(int nodes) { return nodes == 2 ? "T3D2" : nodes == 3 ? "T3D3" : nullptr; }

// Appends elements to the first class of each type (made when there is
// none), with the class looked up once per type.
class Appender {
public:
  Appender(gme_Mesh& mesh, gme_ReinforcementData& data, int setId)
      : elements_(mesh.GetElementData()), data_(data), setId_(setId) {}
  void Add(char const* type, int const* nodes) {
    if (!type) return;
    int& cls = ClassOf(type);
    data_.Record(setId_, elements_.AppendElement(cls, nodes));
    built_ = true;
  }
  bool Built() const { return built_; }

private:
  int& ClassOf(char const* type) {
    for (auto& c : classes_)
      if (c.first == type) return c.second;
    int cls = elements_.FindClass(type);
    if (cls < 0) cls = elements_.AddClass(std::make_unique<bme_ElementClass>(type));
    classes_.emplace_back(type, cls);
    return classes_.back().second;
  }
  bme_ElementData& elements_;
  gme_ReinforcementData& data_;
  int setId_;
  std::vector<std::pair<char const*, int>> classes_;
  bool built_ = false;
};

// Appends the elements of one discrete entity to the last classes: the
// class that was last continues when it has the type, another type gets a
// class of its own.
class TailAppender {
public:
  explicit TailAppender(gme_Mesh& mesh)
      : elements_(mesh.GetElementDataUncounted()), lastBefore_(elements_.NumClasses() - 1) {}
  void Add(char const* type, int const* nodes) {
    if (!type) return;
    int e = elements_.AppendElement(ClassOf(type), nodes);
    if (count_++ == 0) first_ = e;
  }
  int First() const { return count_ ? first_ : elements_.NumElements(); }
  int Count() const { return count_; }
  bme_ElementData const& Data() const { return elements_; }

private:
  int ClassOf(char const* type) {
    for (auto const& c : classes_)
      if (c.first == type) return c.second;
    int cls = -1;
    if (lastBefore_ >= 0 && std::strcmp(elements_.Class(lastBefore_).GetElemType(), type) == 0) cls = lastBefore_;
    if (cls < 0) cls = elements_.AddClass(std::make_unique<bme_ElementClass>(type));
    classes_.emplace_back(type, cls);
    return cls;
  }
  bme_ElementData& elements_;
  int lastBefore_;
  std::vector<std::pair<char const*, int>> classes_;
  int first_ = 0;
  int count_ = 0;
};
}  // namespace

bool gme_ReinforcementBuilder::BuildReinforcements(gme_Mesh& mesh, std::vector<int> const& codes, int kind, int setId,
                                                   gme_ReinforcementData& data) {
  if (kind != Elements && kind != ElementFaces && kind != ElementEdges) return false;
  // The connectivity is read before each append: appending may move rows.
  int const count = mesh.NumElements();
  Appender out(mesh, data, setId);
  bme_ElementData const& elements = mesh.ConstGetElementData();
  int nodes[shp_Topology::MaxFaceNodes];
  for (int code : codes) {
    if (code < 0) continue;
    int element = kind == Elements ? code : kind == ElementFaces ? code / 8 : code / 32;
    // Only the elements there were before: never a reinforcement's own.
    if (element >= count || data.IsReinforcementElement(element)) continue;
    shp_Topology const& topology = elements.Topology(element);
    int const* conn = elements.Connectivity(element);
    if (kind == Elements) {
      int family = topology.Family();
      int n = topology.NumNodes();
      if (n > shp_Topology::MaxFaceNodes) continue;
      for (int i = 0; i < n; ++i) nodes[i] = conn[i];
      if (family == shp_Shell && topology.Dimension() == 2) out.Add(SurfaceType(n), nodes);
      else if (family == shp_LineFamily) out.Add(LineType(n), nodes);
    } else if (kind == ElementFaces) {
      int face = code % 8;
      if (face >= topology.NumFaces()) continue;
      int n = topology.NumFaceNodes(face);
      unsigned char const* local = topology.FaceNodes(face);
      for (int i = 0; i < n; ++i) nodes[i] = conn[local[i]];
      out.Add(SurfaceType(n), nodes);
    } else {
      int face = (code / 4) % 8, edge = code % 4;
      if (face >= topology.NumFaces() || edge >= topology.NumFaceEdges(face)) continue;
      int local[3];
      int n = topology.FaceEdgeNodes(face, edge, local);
      for (int i = 0; i < n; ++i) nodes[i] = conn[local[i]];
      out.Add(LineType(n), nodes);
    }
  }
  return out.Built();
}

bool gme_ReinforcementBuilder::RemoveReinforcements(gme_Mesh& mesh, gme_ReinforcementData& data,
                                                    omi_BlkBitVect& elements, omi_BlkBitVect& nodes) {
  elements.Clear();
  nodes.Clear();
  if (data.NumElements() == 0) {
    data.Clear();
    return false;
  }
  int const count = mesh.NumElements();
  std::vector<int> map(std::size_t(count), -1);
  int next = 0;
  bool removed = false;
  for (int e = 0; e < count; ++e) {
    if (data.IsReinforcementElement(e)) {
      elements.SetBit(uint32_t(e));
      removed = true;
    } else {
      map[std::size_t(e)] = next++;
    }
  }
  if (removed) mesh.RenumberElements(map);
  data.Clear();
  return removed;
}

void gme_ReinforcementBuilder::Build2DReinforcement(gme_Mesh* mesh, int const* elements, unsigned const* faceCodes,
                                                    int count, int& firstNew, int& newCount, bool hostOrder) {
  firstNew = mesh ? mesh->NumElements() : 0;
  newCount = 0;
  if (!mesh || !elements || count <= 0) return;
  int const before = mesh->NumElements();
  TailAppender out(*mesh);
  int nodes[shp_Topology::MaxFaceNodes];
  for (int i = 0; i < count; ++i) {
    int element = elements[i];
    if (element < 0 || element >= before) continue;
    // Rows may move as elements are appended: read them each time.
    shp_Topology const& topology = out.Data().Topology(element);
    int const* conn = out.Data().Connectivity(element);
    unsigned code = faceCodes ? faceCodes[i] : 0u;
    int n = 0;
    if (code == 0) {
      if (topology.Family() != shp_Shell || topology.Dimension() != 2) continue;
      n = hostOrder ? topology.NumNodes() : topology.NumCorners();
      if (n > shp_Topology::MaxFaceNodes) continue;
      for (int k = 0; k < n; ++k) nodes[k] = conn[k];
    } else {
      int face = int(code) - 1;
      if (face >= topology.NumFaces()) continue;
      n = hostOrder ? topology.NumFaceNodes(face) : topology.NumFaceCorners(face);
      unsigned char const* local = topology.FaceNodes(face);
      for (int k = 0; k < n; ++k) nodes[k] = conn[local[k]];
    }
    out.Add(SurfaceType(n), nodes);
  }
  firstNew = out.First();
  newCount = out.Count();
}

void gme_ReinforcementBuilder::Build1DReinforcement(gme_Mesh* mesh, int const* nodes, int numNodes, int firstElement,
                                                    int& firstNew, int numElements, bool hostOrder) {
  firstNew = mesh ? mesh->NumElements() : 0;
  if (!mesh || !nodes || numElements <= 0 || numNodes < 2) return;
  int const numMeshNodes = mesh->NumNodes();
  bool const secondOrder = hostOrder && firstElement >= 0 && firstElement < mesh->NumElements() &&
                           mesh->ConstGetElementData().Topology(firstElement).IsSecondOrder() &&
                           numNodes >= 2 * numElements;
  int const corners = secondOrder ? numNodes - numElements : numNodes;
  TailAppender out(*mesh);
  for (int k = 0; k < numElements; ++k) {
    if (k + 1 > corners || (k + 1 == corners && corners != numElements)) break;
    int row[3] = {nodes[k], nodes[(k + 1) % corners], secondOrder ? nodes[corners + k] : -1};
    bool inside = true;
    for (int i = 0; i < (secondOrder ? 3 : 2); ++i) inside = inside && row[i] >= 0 && row[i] < numMeshNodes;
    if (inside) out.Add(secondOrder ? "T3D3" : "T3D2", row);
  }
  firstNew = out.First();
}

void gme_ReinforcementBuilder::Build1DReinforcement(gme_Mesh* mesh, int const* elements, int const* edgeCodes,
                                                    int count, int& firstNew, bool hostOrder) {
  firstNew = mesh ? mesh->NumElements() : 0;
  if (!mesh || !elements || count <= 0) return;
  int const before = mesh->NumElements();
  TailAppender out(*mesh);
  for (int i = 0; i < count; ++i) {
    int element = elements[i];
    if (element < 0 || element >= before) continue;
    shp_Topology const& topology = out.Data().Topology(element);
    int const* conn = out.Data().Connectivity(element);
    int code = edgeCodes ? edgeCodes[i] : 1;
    int edge = (code == 0 ? 1 : code < 0 ? -code : code) - 1;
    if (edge >= topology.NumEdges()) continue;
    unsigned char const* local = topology.EdgeNodes(edge);
    bool const three = hostOrder && topology.NumEdgeNodes() == 3;
    int row[3] = {conn[local[0]], conn[local[1]], three ? conn[local[2]] : -1};
    if (code < 0) std::swap(row[0], row[1]);
    out.Add(three ? "T3D3" : "T3D2", row);
  }
  firstNew = out.First();
}
