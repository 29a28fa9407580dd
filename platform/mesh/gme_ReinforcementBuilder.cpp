#include "gme_ReinforcementBuilder.h"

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
    if (cls < 0) cls = elements_.AddClass(new bme_ElementClass(type));
    classes_.emplace_back(type, cls);
    return classes_.back().second;
  }
  bme_ElementData& elements_;
  gme_ReinforcementData& data_;
  int setId_;
  std::vector<std::pair<char const*, int>> classes_;
  bool built_ = false;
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
