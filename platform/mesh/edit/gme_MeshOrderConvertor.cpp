#include "gme_MeshOrderConvertor.h"

#include <algorithm>
#include <cstring>

#include "gme_ElementEdges.h"
#include "gme_RegularGrid2D.h"
#include "nex_Exception.h"

namespace {
bool IsGasketName(char const* name) { return name && std::strncmp(name, "GK", 2) == 0; }

int CommonStart(char const* a, char const* b) {
  int n = 0;
  while (a[n] && a[n] == b[n]) ++n;
  return n;
}

int CommonEnd(char const* a, char const* b) {
  std::size_t i = std::strlen(a), j = std::strlen(b);
  int n = 0;
  while (i > 0 && j > 0 && a[--i] == b[--j]) ++n;
  return n;
}

[[noreturn]] void FailOutside() {
  NEX_THROW(nex_TextException(atr_String("gme_MeshOrderConvertor: an element refers to a node outside the mesh")));
}
}  // namespace

gme_MeshOrderConvertor::gme_MeshOrderConvertor(gme_Mesh* mesh) : mesh_(mesh) {}

gme_MeshOrderConvertor::~gme_MeshOrderConvertor() = default;

shp_PrimitiveEnum gme_MeshOrderConvertor::OtherOrderShape(shp_PrimitiveEnum shape) {
  switch (shape) {
    case shp_Line2: return shp_Line3;
    case shp_Line3: return shp_Line2;
    case shp_Tri3: return shp_Tri6;
    case shp_Tri6: return shp_Tri3;
    case shp_Quad4: return shp_Quad8;
    case shp_Quad8: return shp_Quad4;
    case shp_Hex8: return shp_Hex20;
    case shp_Hex20: return shp_Hex8;
    case shp_Wedge6: return shp_Wedge15;
    case shp_Wedge15: return shp_Wedge6;
    case shp_Tet4: return shp_Tet10;
    case shp_Tet10: return shp_Tet4;
    default: return shp_None;
  }
}

shp_Topology const* gme_MeshOrderConvertor::TargetType(shp_Topology const& from, shp_PrimitiveEnum shape,
                                                       char const* wanted, int gasket) {
  bool const form = gasket < 0 ? IsGasketName(from.Name()) : gasket == 1;
  if (wanted && *wanted) {
    shp_Topology const* t = shp_Topology::Find(wanted);
    if (t && t->Shape() == shape && IsGasketName(t->Name()) == form) return t;
  }
  // The closest name: the longest common start, then the longest common
  // end ("C3D8R" takes "C3D20R", "T3D2" "T3D3"); the table order breaks ties.
  int count = 0;
  shp_Topology const* all = shp_Topology::All(count);
  shp_Topology const* best = nullptr;
  int bestScore = -1;
  for (int i = 0; i < count; ++i) {
    if (all[i].Shape() != shape || all[i].Family() != from.Family() || IsGasketName(all[i].Name()) != form) continue;
    int const score = CommonStart(from.Name(), all[i].Name()) * 100 + CommonEnd(from.Name(), all[i].Name());
    if (score > bestScore) best = &all[i], bestScore = score;
  }
  return best;
}

char const* gme_MeshOrderConvertor::WantedName(std::size_t i) const {
  return i < names_.size() ? names_[i].Text() : nullptr;
}

void gme_MeshOrderConvertor::InitArraysAndMaps() {
  renumbered_ = false;
  newIndex_.clear();
  created_.clear();
  converted_.clear();
}

void gme_MeshOrderConvertor::ConvertToFirstOrder() {
  InitArraysAndMaps();
  ChangeOrder(false);
}

void gme_MeshOrderConvertor::ConvertToSecondOrder() {
  InitArraysAndMaps();
  ChangeOrder(true);
}

void gme_MeshOrderConvertor::ConvertRegularToGasket(bool secondOrder) {
  InitArraysAndMaps();
  ChangeOrder(secondOrder);
  ChangeForm(true);
}

void gme_MeshOrderConvertor::ConvertGasketToRegular(bool secondOrder) {
  InitArraysAndMaps();
  ChangeOrder(secondOrder);
  ChangeForm(false);
}

void gme_MeshOrderConvertor::ChangeOrder(bool toSecond) {
  if (!mesh_) return;
  bme_ElementData const& data = mesh_->ConstGetElementData();
  struct Job {
    int cls;
    shp_Topology const* to;
  };
  std::vector<Job> jobs;
  for (std::size_t i = 0; i < classes_.size(); ++i) {
    int const cls = classes_[i];
    if (cls < 0 || cls >= data.NumClasses()) continue;
    shp_Topology const& from = data.Class(cls).Topology();
    if (from.IsSecondOrder() == toSecond) continue;
    shp_PrimitiveEnum const shape = OtherOrderShape(from.Shape());
    if (shape == shp_None) continue;
    shp_Topology const* to = TargetType(from, shape, WantedName(i), -1);
    if (!to || std::any_of(jobs.begin(), jobs.end(), [cls](Job const& j) { return j.cls == cls; })) continue;
    jobs.push_back({cls, to});
  }
  if (jobs.empty()) return;

  int const numNodes = mesh_->NumNodes();
  std::vector<std::vector<int>> rows(jobs.size());
  std::vector<char> former;  // first order: nodes that were mid nodes of converted rows
  if (toSecond) {
    for (int c = 0; c < data.NumClasses(); ++c)
      for (int n : data.Class(c).Rows())
        if (n < 0 || n >= numNodes) FailOutside();
    std::vector<int> jobOf(std::size_t(data.NumClasses()), -1);
    for (std::size_t j = 0; j < jobs.size(); ++j) {
      jobOf[std::size_t(jobs[j].cls)] = int(j);
      bme_ElementClass const& cls = data.Class(jobs[j].cls);
      int const width = jobs[j].to->NumNodes(), corner = jobs[j].to->NumCorners();
      rows[j].assign(std::size_t(cls.NumElements()) * std::size_t(width), -1);
      for (int el = 0; el < cls.NumElements(); ++el)
        std::copy(cls.Connectivity(el), cls.Connectivity(el) + corner, &rows[j][std::size_t(el) * std::size_t(width)]);
    }
    // Each edge belongs to its lower corner: walking the nodes in order, the
    // edges of the elements around a node that start there are matched in
    // a short list (no hash over the mesh). Mid nodes of second-order
    // elements already there come first and are reused. Two lines of one
    // class on the same two corners (a closed chain of two) are two edges.
    struct Near {
      int other;
      int mid;
      int lineClass;
    };
    std::vector<Near> near;
    bme_FEMConnect const& connect = mesh_->CreateInverseConnectivity();
    bme_NodeData& nodes = mesh_->GetNodeData();
    for (int a = 0; a < numNodes; ++a) {
      near.clear();
      int const* around = connect.ElementsOfNode(a);
      int const count = connect.NumElementsOfNode(a);
      for (int k = 0; k < count; ++k) {
        int cls = 0, index = 0;
        data.GetClassAndElemIndex(around[k], cls, index);
        shp_Topology const& t = data.Class(cls).Topology();
        if (jobOf[std::size_t(cls)] >= 0 || !t.IsSecondOrder()) continue;
        int const* row = data.Class(cls).Connectivity(index);
        for (int e = 0; e < t.NumEdges(); ++e) {
          unsigned char const* local = t.EdgeNodes(e);
          int const p = row[local[0]], q = row[local[1]];
          if (std::min(p, q) != a) continue;
          int const other = std::max(p, q);
          if (std::none_of(near.begin(), near.end(), [other](Near const& x) { return x.other == other; }))
            near.push_back({other, row[local[2]], -1});
        }
      }
      for (int k = 0; k < count; ++k) {
        int cls = 0, index = 0;
        data.GetClassAndElemIndex(around[k], cls, index);
        int const j = jobOf[std::size_t(cls)];
        if (j < 0) continue;
        shp_Topology const& to = *jobs[std::size_t(j)].to;
        int const lineClass = to.Dimension() == 1 ? cls : -1;
        int* dst = &rows[std::size_t(j)][std::size_t(index) * std::size_t(to.NumNodes())];
        for (int e = 0; e < to.NumEdges(); ++e) {
          unsigned char const* local = to.EdgeNodes(e);
          int const p = dst[local[0]], q = dst[local[1]];
          if (std::min(p, q) != a || dst[local[2]] >= 0) continue;
          int const other = std::max(p, q);
          auto it = std::find_if(near.begin(), near.end(), [other](Near const& x) { return x.other == other; });
          if (it != near.end() && !(lineClass >= 0 && it->lineClass == lineClass)) {
            dst[local[2]] = it->mid;
            continue;
          }
          double const* pa = nodes.Coords(p);
          double const* pb = nodes.Coords(q);
          double const x = (pa[0] + pb[0]) * 0.5, y = (pa[1] + pb[1]) * 0.5, z = (pa[2] + pb[2]) * 0.5;
          int const mid = nodes.Append(x, y, z);
          created_.push_back(mid);
          dst[local[2]] = mid;
          if (it == near.end()) near.push_back({other, mid, lineClass});
        }
      }
    }
  } else {
    former.assign(std::size_t(numNodes), 0);
    for (std::size_t j = 0; j < jobs.size(); ++j) {
      bme_ElementClass const& cls = data.Class(jobs[j].cls);
      int const width = cls.NumNodesPerElement(), corner = jobs[j].to->NumCorners();
      rows[j].resize(std::size_t(cls.NumElements()) * std::size_t(corner));
      for (int el = 0; el < cls.NumElements(); ++el) {
        int const* src = cls.Connectivity(el);
        for (int k = 0; k < width; ++k)
          if (src[k] < 0 || src[k] >= numNodes) FailOutside();
        std::copy(src, src + corner, &rows[j][std::size_t(el) * std::size_t(corner)]);
        for (int k = corner; k < width; ++k) former[std::size_t(src[k])] = 1;
      }
    }
  }

  bme_ElementData& edit = mesh_->GetElementDataUncounted();
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    edit.MutableClass(jobs[j].cls).ChangeType(jobs[j].to->Name(), std::move(rows[j]));
    converted_.push_back(jobs[j].cls);
  }
  if (toSecond) return;

  // Mid nodes that no element uses any more leave the mesh.
  std::vector<char> used(std::size_t(numNodes), 0);
  for (int c = 0; c < edit.NumClasses(); ++c)
    for (int n : edit.Class(c).Rows())
      if (n >= 0 && n < numNodes) used[std::size_t(n)] = 1;
  std::vector<int> map(static_cast<std::size_t>(numNodes));
  int next = 0;
  bool removed = false;
  for (int n = 0; n < numNodes; ++n) {
    bool const drop = former[std::size_t(n)] && !used[std::size_t(n)];
    map[std::size_t(n)] = drop ? -1 : next++;
    removed = removed || drop;
  }
  if (!removed) return;
  mesh_->GetNodeData().Renumber(map);
  edit.RenumberNodes(map);
  if (!subset_.empty()) {
    std::vector<char> moved(std::size_t(next), 0);
    for (std::size_t n = 0; n < subset_.size() && n < map.size(); ++n)
      if (subset_[n] && map[n] >= 0) moved[std::size_t(map[n])] = 1;
    subset_ = std::move(moved);
  }
  newIndex_ = std::move(map);
  renumbered_ = true;
}

void gme_MeshOrderConvertor::ChangeForm(bool toGasket) {
  if (!mesh_) return;
  bme_ElementData const& data = mesh_->ConstGetElementData();
  std::vector<std::pair<int, shp_Topology const*>> jobs;
  for (std::size_t i = 0; i < classes_.size(); ++i) {
    int const cls = classes_[i];
    if (cls < 0 || cls >= data.NumClasses() || ClassIsGasket(cls) == toGasket) continue;
    shp_Topology const& from = data.Class(cls).Topology();
    shp_Topology const* to = TargetType(from, from.Shape(), WantedName(i), toGasket ? 1 : 0);
    if (to) jobs.emplace_back(cls, to);
  }
  if (jobs.empty()) return;
  bme_ElementData& edit = mesh_->GetElementDataUncounted();
  for (auto const& j : jobs) {
    if (IsGasketName(edit.Class(j.first).GetElemType()) == toGasket) continue;  // listed twice
    edit.MutableClass(j.first).SetElemType(j.second->Name());
    if (std::find(converted_.begin(), converted_.end(), j.first) == converted_.end()) converted_.push_back(j.first);
  }
}

void gme_MeshOrderConvertor::FlipSO_LineConnect(std::vector<int> const& classes) {
  if (!mesh_ || classes.empty()) return;
  bme_ElementData& edit = mesh_->GetElementDataUncounted();
  std::vector<int> done;
  for (int cls : classes) {
    if (cls < 0 || cls >= edit.NumClasses() || std::find(done.begin(), done.end(), cls) != done.end()) continue;
    done.push_back(cls);
    bme_ElementClass& c = edit.MutableClass(cls);
    if (c.Topology().Shape() != shp_Line3) continue;
    for (int el = 0; el < c.NumElements(); ++el) {
      int* row = c.MutableConnectivity(el);
      std::swap(row[0], row[1]);
    }
  }
}

bool gme_MeshOrderConvertor::ClassIsGasket(int cls) const {
  if (!mesh_ || cls < 0 || cls >= mesh_->NumElementClasses()) return false;
  return IsGasketName(mesh_->GetElementClass(cls).GetElemType());
}

void gme_MeshOrderConvertor::SetNodeSubset(std::vector<int> const& nodes) {
  int const n = mesh_ ? mesh_->NumNodes() : 0;
  subset_.assign(std::size_t(n), 0);
  for (int node : nodes)
    if (node >= 0 && node < n) subset_[std::size_t(node)] = 1;
  subsetInUse_ = true;
}

void gme_MeshOrderConvertor::ClearNodeSubset() {
  subset_.clear();
  subsetInUse_ = false;
}

bool gme_MeshOrderConvertor::InNodeSubset(int node) const {
  return subsetInUse_ && node >= 0 && std::size_t(node) < subset_.size() && subset_[std::size_t(node)];
}

int gme_MeshOrderConvertor::GetElementId(int a, int b, std::vector<int> const& elements,
                                         std::vector<int> const& classes) const {
  if (!mesh_ || a < 0 || a >= mesh_->NumNodes()) return -1;
  bme_FEMConnect const& connect = mesh_->CreateInverseConnectivity();
  bme_ElementData const& data = mesh_->ConstGetElementData();
  int const* around = connect.ElementsOfNode(a);
  for (int k = 0; k < connect.NumElementsOfNode(a); ++k) {
    int const e = around[k];
    int cls = 0, index = 0;
    data.GetClassAndElemIndex(e, cls, index);
    if (std::find(classes.begin(), classes.end(), cls) == classes.end()) continue;
    if (!std::binary_search(elements.begin(), elements.end(), e)) continue;
    int face = 0, edge = 0;
    if (gme_FindElemEdgeFromEndNodes(*mesh_, e, a, b, face, edge)) return e;
  }
  return -1;
}
