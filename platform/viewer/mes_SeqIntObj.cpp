#include "mes_SeqIntObj.h"

#include <algorithm>
#include <cmath>

#include "gdy_CompositeHit.h"
#include "nex_Exception.h"
#include "omu_CommandException.h"
#include "omu_PrimTuple.h"
#include "shp_Topology.h"

mes_SeqSource::mes_SeqSource(int hitKind, std::shared_ptr<gme_Mesh const> mesh, omu_Shortcut const& repository,
                             cow_String const& instanceName)
    : brp_SeqSource(hitKind, repository, instanceName), mesh_(std::move(mesh)) {
  if (mesh_ && mesh_->NumNodes() > 0) {
    bme_BBox const& box = mesh_->GetBoundingBox();
    double d = 0;
    for (int i = 0; i < 3; ++i) d += (box.max[i] - box.min[i]) * (box.max[i] - box.min[i]);
    tolerance_ = std::max(1e-6 * std::sqrt(d), 1e-12);
  }
}

int mes_SeqSource::Count() const {
  if (!mesh_) return 0;
  return Kind() == gdy_NODE_HIT ? mesh_->NumNodes() : mesh_->NumElements();
}

std::unique_ptr<omu_InterfaceObj> mes_SeqSource::MakeEntity(int index) const {
  if (Kind() == gdy_NODE_HIT) return std::make_unique<mes_NodeIntObj>(shared_from_this(), index);
  return std::make_unique<mes_ElementIntObj>(shared_from_this(), index);
}

void mes_SeqSource::PointOn(int index, double point[3]) const {
  if (index < 0 || index >= Count()) NEX_THROW(omu_IndexErrorException(atr_String("index out of range")));
  bme_NodeData const& nodes = mesh_->ConstGetNodeData();
  if (Kind() == gdy_NODE_HIT) {
    double const* c = nodes.Coords(index);
    std::copy(c, c + 3, point);
    return;
  }
  bme_ElementData const& elements = mesh_->ConstGetElementData();
  int n = elements.GetClass(index)->NumNodesPerElement();
  int const* conn = elements.Connectivity(index);
  point[0] = point[1] = point[2] = 0;
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < 3; ++i) point[i] += nodes.Coords(conn[k])[i] / n;
}

long long mes_SeqSource::Key(long long i, long long j, long long k) const {
  // Cells are few per axis (at most about the cube root of the count each).
  return (i * 2097152LL + j) * 2097152LL + k;
}

void mes_SeqSource::BuildGrid() const {
  built_ = true;
  int n = Count();
  if (n == 0) return;
  bme_BBox const& box = mesh_->GetBoundingBox();
  double extent = 0;
  for (int i = 0; i < 3; ++i) {
    origin_[i] = box.min[i] - tolerance_;
    extent = std::max(extent, box.max[i] - box.min[i]);
  }
  cell_ = std::max(extent / std::max(1.0, std::cbrt(double(n))), 10 * tolerance_);
  auto cellOf = [&](double v, int axis) { return (long long)std::floor((v - origin_[axis]) / cell_); };
  if (Kind() == gdy_NODE_HIT) {
    for (int node = 0; node < n; ++node) {
      double p[3];
      PointOn(node, p);
      grid_[Key(cellOf(p[0], 0), cellOf(p[1], 1), cellOf(p[2], 2))].push_back(node);
    }
    return;
  }
  bme_NodeData const& nodes = mesh_->ConstGetNodeData();
  bme_ElementData const& elements = mesh_->ConstGetElementData();
  boxes_.assign(std::size_t(n) * 6, 0.0);
  for (int e = 0; e < n; ++e) {
    double* lo = &boxes_[std::size_t(e) * 6];
    double* hi = lo + 3;
    std::fill(lo, lo + 3, 1e300);
    std::fill(hi, hi + 3, -1e300);
    int count = elements.GetClass(e)->NumNodesPerElement();
    int const* conn = elements.Connectivity(e);
    for (int k = 0; k < count; ++k)
      for (int i = 0; i < 3; ++i) {
        lo[i] = std::min(lo[i], nodes.Coords(conn[k])[i]);
        hi[i] = std::max(hi[i], nodes.Coords(conn[k])[i]);
      }
    for (long long i = cellOf(lo[0], 0); i <= cellOf(hi[0], 0); ++i)
      for (long long j = cellOf(lo[1], 1); j <= cellOf(hi[1], 1); ++j)
        for (long long k = cellOf(lo[2], 2); k <= cellOf(hi[2], 2); ++k) grid_[Key(i, j, k)].push_back(e);
  }
}

int mes_SeqSource::FindAt(double const point[3], double const*) const {
  if (!built_) BuildGrid();
  if (grid_.empty()) return -1;
  long long lo[3], hi[3];
  for (int i = 0; i < 3; ++i) {
    lo[i] = (long long)std::floor((point[i] - tolerance_ - origin_[i]) / cell_);
    hi[i] = (long long)std::floor((point[i] + tolerance_ - origin_[i]) / cell_);
    if (hi[i] < 0 || lo[i] > 2000000) return -1;
  }
  int best = -1;
  double bestDistance = 0;
  for (long long i = lo[0]; i <= hi[0]; ++i)
    for (long long j = lo[1]; j <= hi[1]; ++j)
      for (long long k = lo[2]; k <= hi[2]; ++k) {
        auto it = grid_.find(Key(i, j, k));
        if (it == grid_.end()) continue;
        for (int candidate : it->second) {
          if (Kind() != gdy_NODE_HIT) {
            double const* box = &boxes_[std::size_t(candidate) * 6];
            bool inside = true;
            for (int a = 0; a < 3; ++a)
              inside = inside && point[a] >= box[a] - tolerance_ && point[a] <= box[a + 3] + tolerance_;
            if (!inside) continue;
          }
          double p[3];
          PointOn(candidate, p);
          double d = 0;
          for (int a = 0; a < 3; ++a) d += (p[a] - point[a]) * (p[a] - point[a]);
          if (Kind() == gdy_NODE_HIT && d > tolerance_ * tolerance_) continue;
          if (best < 0 || d < bestDistance || (d == bestDistance && candidate < best)) {
            best = candidate;
            bestDistance = d;
          }
        }
      }
  return best;
}

// Entities.

omu_InterfaceObj::memberTable const mes_NodeIntObj::members[] = {
    {"label", OMU_GETTER(mes_NodeIntObj, GetLabel), nullptr},
    {"coordinates", OMU_GETTER(mes_NodeIntObj, GetCoordinates), nullptr},
    {nullptr, nullptr, nullptr}};

mes_NodeIntObj::mes_NodeIntObj(std::shared_ptr<brp_SeqSource const> source, int index)
    : brp_EntityIntObj(std::move(source), index) {
  DescribeType("MeshNode", nullptr, members);
}

namespace {
gme_Mesh const& MeshOf(brp_EntityIntObj const& e) { return *static_cast<mes_SeqSource const*>(e.Source().get())->Mesh(); }
}  // namespace

omu_Owned mes_NodeIntObj::GetLabel() { return std::make_unique<omu_PrimNumber>(MeshOf(*this).ConstGetNodeData().Label(Index())); }

omu_Owned mes_NodeIntObj::GetCoordinates() {
  double const* c = MeshOf(*this).ConstGetNodeData().Coords(Index());
  auto t = std::make_unique<omu_PrimTuple>(3);
  for (int i = 0; i < 3; ++i) t->Put(c[i]);
  return t;
}

omu_InterfaceObj::memberTable const mes_ElementIntObj::members[] = {
    {"label", OMU_GETTER(mes_ElementIntObj, GetLabel), nullptr},
    {"type", OMU_GETTER(mes_ElementIntObj, GetType), nullptr},
    {"connectivity", OMU_GETTER(mes_ElementIntObj, GetConnectivity), nullptr},
    {"elementEdges", OMU_GETTER(mes_ElementIntObj, GetElementEdges), nullptr},
    {"elementFaces", OMU_GETTER(mes_ElementIntObj, GetElementFaces), nullptr},
    {nullptr, nullptr, nullptr}};

mes_ElementIntObj::mes_ElementIntObj(std::shared_ptr<brp_SeqSource const> source, int index)
    : brp_EntityIntObj(std::move(source), index) {
  DescribeType("MeshElement", nullptr, members);
}

omu_Owned mes_ElementIntObj::GetLabel() {
  return std::make_unique<omu_PrimNumber>(MeshOf(*this).ConstGetElementData().Label(Index()));
}

omu_Owned mes_ElementIntObj::GetType() {
  return std::make_unique<omu_PrimString>(MeshOf(*this).ConstGetElementData().GetClass(Index())->GetElemType());
}

omu_Owned mes_ElementIntObj::GetConnectivity() {
  bme_ElementData const& elements = MeshOf(*this).ConstGetElementData();
  int n = elements.GetClass(Index())->NumNodesPerElement();
  int const* conn = elements.Connectivity(Index());
  auto t = std::make_unique<omu_PrimTuple>(n);
  for (int k = 0; k < n; ++k) t->Put(conn[k]);
  return t;
}

omu_Owned mes_ElementIntObj::GetElementEdges() {
  bme_ElementData const& elements = MeshOf(*this).ConstGetElementData();
  shp_Topology const& topology = elements.Topology(Index());
  int const count = topology.NumEdges();
  auto t = std::make_unique<omu_PrimTuple>(count);
  for (int k = 0; k < count; ++k) {
    int face = 0, edge = 0;
    topology.CanonicalFaceEdge(k, face, edge);
    t->Put(std::make_unique<mes_ElemEdgeIntObj>(Source(), Index(), face * 4 + edge));
  }
  return t;
}

omu_InterfaceObj::memberTable const mes_ElemEdgeIntObj::members[] = {
    {"edge", OMU_GETTER(mes_ElemEdgeIntObj, GetEdge), nullptr},
    {"nodes", OMU_GETTER(mes_ElemEdgeIntObj, GetNodes), nullptr},
    {nullptr, nullptr, nullptr}};

mes_ElemEdgeIntObj::mes_ElemEdgeIntObj(std::shared_ptr<brp_SeqSource const> source, int element, int edge)
    : brp_EntityIntObj(std::move(source), element), edge_(edge) {
  DescribeType("MeshEdge", nullptr, members);
  if (Source()->Repository().HasValue())
    SetShortcut(omu_Shortcut(omu_SimpleDictShortcutImpl(
        omu_Shortcut(omu_SimpleMemShortcutImpl(
            omu_Shortcut(omu_SimpleDictShortcutImpl(Source()->Repository(), Index())), cow_String("elementEdges"))),
        edge_)));
}

omu_Owned mes_ElemEdgeIntObj::GetEdge() { return std::make_unique<omu_PrimNumber>(edge_); }

omu_Owned mes_ElemEdgeIntObj::GetNodes() {
  bme_ElementData const& elements = MeshOf(*this).ConstGetElementData();
  int out[3] = {-1, -1, -1};
  int const n = elements.Topology(Index()).EdgeConnectivity(elements.Connectivity(Index()), edge_ / 4, edge_ % 4, out);
  auto t = std::make_unique<omu_PrimTuple>(n);
  for (int k = 0; k < n; ++k) t->Put(out[k]);
  return t;
}

bool mes_ElemEdgeIntObj::operator==(omu_Primitive const& o) const {
  auto const* e = dynamic_cast<mes_ElemEdgeIntObj const*>(&o);
  return e && e->edge_ == edge_ && brp_EntityIntObj::operator==(o);
}

omu_Owned mes_ElementIntObj::GetElementFaces() {
  int const count = std::max(MeshOf(*this).ConstGetElementData().Topology(Index()).NumFaces(), 1);
  auto t = std::make_unique<omu_PrimTuple>(count);
  for (int f = 0; f < count; ++f) t->Put(std::make_unique<mes_ElemFaceIntObj>(Source(), Index(), f));
  return t;
}

omu_InterfaceObj::memberTable const mes_ElemFaceIntObj::members[] = {
    {"face", OMU_GETTER(mes_ElemFaceIntObj, GetFace), nullptr},
    {"nodes", OMU_GETTER(mes_ElemFaceIntObj, GetNodes), nullptr},
    {nullptr, nullptr, nullptr}};

mes_ElemFaceIntObj::mes_ElemFaceIntObj(std::shared_ptr<brp_SeqSource const> source, int element, int face)
    : brp_EntityIntObj(std::move(source), element), face_(face) {
  DescribeType("MeshFace", nullptr, members);
  if (Source()->Repository().HasValue())
    SetShortcut(omu_Shortcut(omu_SimpleDictShortcutImpl(
        omu_Shortcut(omu_SimpleMemShortcutImpl(
            omu_Shortcut(omu_SimpleDictShortcutImpl(Source()->Repository(), Index())), cow_String("elementFaces"))),
        face_)));
}

omu_Owned mes_ElemFaceIntObj::GetFace() { return std::make_unique<omu_PrimNumber>(face_); }

omu_Owned mes_ElemFaceIntObj::GetNodes() {
  bme_ElementData const& elements = MeshOf(*this).ConstGetElementData();
  shp_Topology const& topology = elements.Topology(Index());
  int const* conn = elements.Connectivity(Index());
  if (topology.NumFaces() == 0) {
    int const n = elements.GetClass(Index())->NumNodesPerElement();
    auto t = std::make_unique<omu_PrimTuple>(n);
    for (int k = 0; k < n; ++k) t->Put(conn[k]);
    return t;
  }
  int const n = topology.NumFaceNodes(face_);
  unsigned char const* local = topology.FaceNodes(face_);
  auto t = std::make_unique<omu_PrimTuple>(n);
  for (int k = 0; k < n; ++k) t->Put(conn[local[k]]);
  return t;
}

bool mes_ElemFaceIntObj::operator==(omu_Primitive const& o) const {
  auto const* e = dynamic_cast<mes_ElemFaceIntObj const*>(&o);
  return e && e->face_ == face_ && brp_EntityIntObj::operator==(o);
}

omu_ItemMembers::Value mes_SeqIntObj::ItemMember(int index, std::string_view name) const {
  Value v;
  Item const& item = Items()[std::size_t(index)];
  if (name == "index") {
    v.form = Integer;
    v.integer = item.index;
    return v;
  }
  // A stale handle's members are refused as its object refuses them.
  item.source->CheckCurrent(item.index);
  gme_Mesh const& mesh = *static_cast<mes_SeqSource const*>(item.source.get())->Mesh();
  if (Kind() == gdy_NODE_HIT) {
    bme_NodeData const& nodes = mesh.ConstGetNodeData();
    if (name == "label") {
      v.form = Integer;
      v.integer = nodes.Label(item.index);
    } else if (name == "coordinates") {
      v.form = Reals;
      v.reals = nodes.Coords(item.index);
      v.count = 3;
    }
    return v;
  }
  bme_ElementData const& elements = mesh.ConstGetElementData();
  if (name == "label") {
    v.form = Integer;
    v.integer = elements.Label(item.index);
  } else if (name == "type") {
    v.form = Text;
    v.text = elements.GetClass(item.index)->GetElemType();
  } else if (name == "connectivity") {
    v.form = Integers;
    v.integers = elements.Connectivity(item.index);
    v.count = elements.GetClass(item.index)->NumNodesPerElement();
  }
  return v;
}
