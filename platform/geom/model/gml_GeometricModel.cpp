#include "gml_GeometricModel.h"
#include "gml_SweepGenerators.h"

#include <cstdlib>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <unordered_map>
#include <utility>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRep_Builder.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeSweep.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_TFace.hxx>
#include <BRep_TVertex.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>

#include "cax_Body.h"
#include "gsl_Util.h"
#include "mem_AllocationOperators.h"
#include "utl_Threads.h"

namespace {
template <class Value>
gml_SharedMarks<Value> CarriedMarks(gml_PersistentIds const& ids, gml_SharedMarks<Value> const& marks,
                                    int lookUpBelow);
template <class Marks, class Cells>
void CarryLostCellMarks(gml_GeometricModel const& now, Marks& into, gml_PersistentIds const& previous,
                        Marks const& marks, Cells const& earlierCells);
}  // namespace

gml_GeometricModel::gml_GeometricModel() = default;

gml_GeometricModel::gml_GeometricModel(TopoDS_Shape const& body) : body_(body) {
  Build();
  for (int s = 0; s < gml_PersistentIds::NumSlots; ++s) {
    int kind = gml_PersistentIds::KindOfSlot(s);
    ids_.AssignFresh(kind, NumberOf(kind));
  }
}

gml_GeometricModel::gml_GeometricModel(TopoDS_Shape const& body, gml_GeometricModel const& previous,
                                       Handle(BRepTools_History) const& history)
    : body_(body) {
  Follow(previous, history, nullptr);
}

void gml_GeometricModel::Follow(gml_GeometricModel const& previous, Handle(BRepTools_History) const& history,
                                gml_CellBoxes const* known) {
  Basis basis = previous.AsBasis();
  basis.known = known;
  Renumber renumbered;
  Extents kept = Build(&basis, nullptr, &renumbered);
  CarryIds(previous.ids_, basis, history, kept, &renumbered);
  CarryAttachments(ids_, previous.attachments_);
  CarryGenerators(ids_, previous.generators_);
  CarryStrings(ids_, previous.strings_);
  CarryLostCellMarks(*this, strings_, previous.ids_, previous.strings_, basis.comps[gml_CellKind]);
}

gml_GeometricModel::gml_GeometricModel(TopoDS_Shape const& body, gml_GeometricModel const& previous,
                                       Handle(BRepTools_History) const& history, gml_Splice const& splice)
    : body_(body) {
  bool const spliced = BuildSpliced(previous, splice, history);
  Basis const basis = previous.AsBasis();
  if (!spliced) {
    Extents kept = Build(&basis, &splice);
    CarryIds(previous.ids_, basis, history, kept);
  }
  // A splice keeps every earlier face, edge and vertex with its id: of the
  // marks, only the cell's are looked up.
  int const lookUpBelow = spliced ? gml_FaceKind : gml_ShellKind + 1;
  attachments_ = CarriedMarks(ids_, previous.attachments_, lookUpBelow);
  generators_ = CarriedMarks(ids_, previous.generators_, lookUpBelow);
  strings_ = CarriedMarks(ids_, previous.strings_, lookUpBelow);
  CarryLostCellMarks(*this, strings_, previous.ids_, previous.strings_, basis.comps[gml_CellKind]);
}

gml_GeometricModel::~gml_GeometricModel() {
  // Components first: their attributes may look at the model.
  DropComponents();
}

void gml_GeometricModel::DropComponents() {
  for (int kind = 1; kind < 8; ++kind) {
    for (OwnedComponent& owned : comps_[kind]) {
      gml_GeometricComponent* gc = owned.release();
      bool const located =
          kind == gml_LoopKind && !static_cast<gml_LoopGI const*>(gc)->wire_.Location().IsIdentity();
      if (gc->GetAttrib() || located) InPlace()(gc);
    }
    comps_[kind].clear();
  }
}

void gml_GeometricComponent::SetOriginalGC(gml_GeometricComponent* gc) {
  original_ = gc;
  if (gc && model_) model_->links_ = true;
}

void gml_GeometricModel::Clear() {
  DropComponents();
  links_ = false;
  compBlocks_.Release();
  for (gml_ShapeTable* map : {&cells_, &shells_, &faces_, &edges_, &vertices_}) map->Clear();
  children_.clear();
  ends_.clear();
  cellBoxes_.clear();
  for (auto& ix : index_) ix = gml_BoxTree();
  bbox_ = gsl_BBox();
  tolerance_ = gsl_Util::DistanceResolution();
}

void* gml_GeometricModel::Blocks::Refill(std::size_t bytes) {
  std::size_t const size = std::max(size_, bytes);
  blocks_.reserve(blocks_.size() + 1);
  blocks_.emplace_back(new char[size]);
  next_ = blocks_.back().get() + bytes;
  end_ = blocks_.back().get() + size;
  return blocks_.back().get();
}

template <class T>
T* gml_GeometricModel::MakeComponent(int index) {
  if (compBlocks_.IsNull()) {
    // Blocks of about the room the body's components take, within bounds.
    std::size_t entities = 0;
    for (gml_ShapeTable const* map : {&cells_, &shells_, &faces_, &edges_, &vertices_})
      entities += std::size_t(map->Extent());
    compBlocks_.Start(std::clamp<std::size_t>(entities * 160, 4096, std::size_t(1) << 20));
  }
  static_assert(alignof(T) <= alignof(void*), "the blocks align components by pointers");
  void* where = compBlocks_.Allocate(sizeof(T));
  T* gc = new (where) T(this, index);
  comps_[gc->Kind()].emplace_back(gc);
  return gc;
}

gml_ShapeTable const& gml_GeometricModel::ShapeMap(int kind) const {
  switch (kind) {
    case gml_CellKind: return cells_;
    case gml_ShellKind: return shells_;
    case gml_FaceKind: return faces_;
    case gml_EdgeKind: return edges_;
    default: return vertices_;
  }
}

gml_GeometricModel::Basis gml_GeometricModel::AsBasis() const {
  Basis b;
  b.maps[0] = &cells_;
  b.maps[1] = &shells_;
  b.maps[2] = &faces_;
  b.maps[3] = &edges_;
  b.maps[4] = &vertices_;
  b.comps = comps_;
  b.children = &children_;
  b.ends = &ends_;
  b.boxes = &cellBoxes_;
  b.tolerance = tolerance_;
  b.plain = plain_;
  return b;
}

gml_GeometricModel::Extents gml_GeometricModel::Build(Basis const* basis, gml_Splice const* splice,
                                                      Renumber* renumbered) {
  Clear();
  if (body_.IsNull()) return Extents{};
  Renumber renumber;
  Extents kept = MapShapes(basis, splice ? nullptr : &renumber);
  Assemble(basis, kept, nullptr, renumber.fromFace.empty() ? nullptr : &renumber);
  Measure(basis, kept, basis ? splice : nullptr);
  if (renumbered) *renumbered = std::move(renumber);
  return kept;
}

void gml_GeometricModel::CarryIds(gml_PersistentIds const& previous, Basis const& basis,
                                  Handle(BRepTools_History) const& history, Extents const& kept,
                                  Renumber const* renumbered) {
  // Where the maps put each earlier face, edge and vertex, when they took
  // them over: every one still in the body is there.
  bool const known = renumbered && !renumbered->fromFace.empty();
  std::vector<int> faceOf;
  if (known) {
    faceOf.assign(std::size_t(basis.maps[2]->Extent()) + 1, 0);
    for (std::size_t i = 1; i < renumbered->fromFace.size(); ++i)
      if (int j = renumbered->fromFace[i]) faceOf[std::size_t(j)] = int(i);
  }
  for (int s = 0; s < gml_PersistentIds::NumSlots; ++s) {
    int kind = gml_PersistentIds::KindOfSlot(s);
    int k = kind == gml_CellKind ? 0 : kind == gml_FaceKind ? 2 : kind == gml_EdgeKind ? 3 : 4;
    std::vector<int> const* newOf = !known                ? nullptr
                                    : kind == gml_FaceKind ? &faceOf
                                    : kind == gml_EdgeKind ? &renumbered->edgeOf
                                    : kind == gml_VertexKind ? &renumbered->vertexOf
                                                             : nullptr;
    ids_.Carry(kind, previous, *basis.maps[k], ShapeMap(kind), history, kept[std::size_t(k)], newOf);
  }
}

namespace {
// The map of each tracked kind (solids, shells, faces, edges, vertices) by
// shape type, null for the others.
using KindMaps = gml_ShapeTablesByType;

void MapKinds(TopoDS_Shape const& shape, KindMaps const& maps) { gml_MapShapeTypes(shape, maps); }

void MapKinds(TopoDS_Shape const& shape, gml_ShapeTable* const (&maps)[5]) {
  KindMaps byType{};
  byType[TopAbs_SOLID] = maps[0];
  byType[TopAbs_SHELL] = maps[1];
  byType[TopAbs_FACE] = maps[2];
  byType[TopAbs_EDGE] = maps[3];
  byType[TopAbs_VERTEX] = maps[4];
  MapKinds(shape, byType);
}
}  // namespace

bool gml_GeometricModel::MapByFaces(Basis const& basis, Renumber& r) {
  gml_ShapeTable const &oldFaces = *basis.maps[2], &oldEdges = *basis.maps[3], &oldVertices = *basis.maps[4];
  auto const& was = basis.comps;
  int const nf = oldFaces.Extent();
  if (!basis.plain || body_.ShapeType() != TopAbs_SOLID || nf == 0 || was[gml_FaceKind].size() != std::size_t(nf))
    return false;
  // The block of each earlier face: the edges and vertices its walk met
  // first, which follow those of the faces before it. A face held inside
  // its cell or in none was met otherwise than its key says.
  std::vector<int> edgeEnd(std::size_t(nf) + 1, 0), vertexEnd(std::size_t(nf) + 1, 0);
  for (int j = 1; j <= nf; ++j) {
    auto const* f = static_cast<gml_FaceGI const*>(was[gml_FaceKind][std::size_t(j - 1)].get());
    if (f->front_ == f->back_) return false;
    int e = edgeEnd[std::size_t(j - 1)], v = vertexEnd[std::size_t(j - 1)];
    for (gml_LoopGI const* l : f->loops_)
      for (gml_CoedgeGI const* c : l->coedges_) {
        e = std::max(e, c->edge_->GetGCIndex());
        for (gml_VertexGI const* x : {c->edge_->start_, c->edge_->end_})
          if (x) v = std::max(v, x->GetGCIndex());
      }
    edgeEnd[std::size_t(j)] = e;
    vertexEnd[std::size_t(j)] = v;
  }
  if (edgeEnd[std::size_t(nf)] != oldEdges.Extent() || vertexEnd[std::size_t(nf)] != oldVertices.Extent())
    return false;
  r.edgeOf.assign(std::size_t(oldEdges.Extent()) + 1, 0);
  r.vertexOf.assign(std::size_t(oldVertices.Extent()) + 1, 0);
  // Room for about the earlier body's entities: the tables then grow no more
  // than a few entries past it.
  faces_.ReSize(nf + 16);
  edges_.ReSize(oldEdges.Extent() + 16);
  vertices_.ReSize(oldVertices.Extent() + 16);
  r.fromFace.assign(1, 0);
  r.fromEdge.assign(1, 0);
  r.fromVertex.assign(1, 0);
  r.fromFace.reserve(std::size_t(nf) + 16);
  r.fromEdge.reserve(std::size_t(oldEdges.Extent()) + 16);
  r.fromVertex.reserve(std::size_t(oldVertices.Extent()) + 16);
  KindMaps byType{};
  byType[TopAbs_EDGE] = &edges_;
  byType[TopAbs_VERTEX] = &vertices_;
  // The entities a walk added from `e` and `v` on, matched with the earlier ones.
  auto matchWalked = [&](int e, int v) {
    for (int i = e + 1; i <= edges_.Extent(); ++i) {
      int j = oldEdges.FindIndex(edges_(i));
      r.fromEdge.push_back(j);
      if (j) r.edgeOf[std::size_t(j)] = i;
    }
    for (int i = v + 1; i <= vertices_.Extent(); ++i) {
      int j = oldVertices.FindIndex(vertices_(i));
      r.fromVertex.push_back(j);
      if (j) r.vertexOf[std::size_t(j)] = i;
    }
  };
  // A face the basis holds as it is met takes its block over; one met
  // before its block, or whose edges the walk has not all met by then, is
  // not laid out as the walk lays it.
  auto takeBlock = [&](int j) {
    for (int o = edgeEnd[std::size_t(j - 1)] + 1; o <= edgeEnd[std::size_t(j)]; ++o) {
      int const i = edges_.Extent() + 1;
      if (edges_.Add(oldEdges(o)) != i) return false;
      r.fromEdge.push_back(o);
      r.edgeOf[std::size_t(o)] = i;
    }
    for (int o = vertexEnd[std::size_t(j - 1)] + 1; o <= vertexEnd[std::size_t(j)]; ++o) {
      int const i = vertices_.Extent() + 1;
      if (vertices_.Add(oldVertices(o)) != i) return false;
      r.fromVertex.push_back(o);
      r.vertexOf[std::size_t(o)] = i;
    }
    auto const* f = static_cast<gml_FaceGI const*>(was[gml_FaceKind][std::size_t(j - 1)].get());
    for (gml_LoopGI const* l : f->loops_)
      for (gml_CoedgeGI const* c : l->coedges_) {
        if (!r.edgeOf[std::size_t(c->edge_->GetGCIndex())]) return false;
        for (gml_VertexGI const* x : {c->edge_->start_, c->edge_->end_})
          if (x && !r.vertexOf[std::size_t(x->GetGCIndex())]) return false;
      }
    return true;
  };
  int next = 1;  // the earlier face a face taken over may be at the earliest
  auto face = [&](TopoDS_Shape const& f) {
    int const at = faces_.Extent() + 1;
    if (faces_.Add(f) != at) return true;
    TopAbs_Orientation const o = f.Orientation();
    int j = oldFaces.FindIndex(f);
    r.fromFace.push_back(j);
    if (j >= next && (o == TopAbs_FORWARD || o == TopAbs_REVERSED) && oldFaces.Held(j).IsEqual(f)) {
      next = j + 1;
      return takeBlock(j);
    }
    int const e = edges_.Extent(), v = vertices_.Extent();
    for (TopoDS_Iterator it(f); it.More(); it.Next()) MapKinds(it.Value(), byType);
    matchWalked(e, v);
    return true;
  };
  // The solid, its shells and their faces; anything else is walked whole.
  cells_.Add(body_);
  for (TopoDS_Iterator sh(body_); sh.More(); sh.Next()) {
    TopoDS_Shape const& shell = sh.Value();
    if (shell.ShapeType() != TopAbs_SHELL) return false;
    int const at = shells_.Extent() + 1;
    if (shells_.Add(shell) != at) continue;
    for (TopoDS_Iterator it(shell); it.More(); it.Next())
      if (it.Value().ShapeType() != TopAbs_FACE || !face(it.Value())) return false;
  }
  return true;
}

gml_GeometricModel::Extents gml_GeometricModel::MapShapes(Basis const* basis, Renumber* renumber) {
  gml_ShapeTable* const maps[5] = {&cells_, &shells_, &faces_, &edges_, &vertices_};
  Extents kept{};
  if (body_.ShapeType() != TopAbs_COMPOUND) {
    if (!basis || !renumber || !MapByFaces(*basis, *renumber)) {
      if (renumber) *renumber = Renumber();
      for (gml_ShapeTable* map : maps) map->Clear();
      MapKinds(body_, maps);
    }
  } else {
    // Child by child, as one walk of the body would meet them. Leading
    // children that the basis body begins with too give the same entities
    // in the same order: those are taken from its maps.
    for (TopoDS_Iterator it(body_); it.More(); it.Next()) children_.push_back(it.Value());
    std::size_t same = 0;
    if (basis) {
      std::size_t n = std::min(children_.size(), basis->children->size());
      while (same < n && children_[same].IsEqual((*basis->children)[same])) ++same;
    }
    ends_.reserve(children_.size());
    if (same > 0) {
      kept = (*basis->ends)[same - 1];
      for (int k = 0; k < 5; ++k) maps[k]->AssignFirst(*basis->maps[k], kept[std::size_t(k)]);
      ends_.assign(basis->ends->begin(), basis->ends->begin() + std::ptrdiff_t(same));
    }
    for (std::size_t c = same; c < children_.size(); ++c) {
      MapKinds(children_[c], maps);
      Extents e;
      for (int k = 0; k < 5; ++k) e[std::size_t(k)] = maps[k]->Extent();
      ends_.push_back(e);
    }
  }
  // A face inside its cell is held internal there; as a face of its own it
  // lies forward, so that its wires and edges keep their senses on it.
  for (int i = kept[2] + 1; i <= faces_.Extent(); ++i)
    if (faces_.Held(i).Orientation() == TopAbs_INTERNAL || faces_.Held(i).Orientation() == TopAbs_EXTERNAL)
      faces_.Substitute(i, faces_(i).Oriented(TopAbs_FORWARD));
  return kept;
}

namespace {
// An edge holding its end vertices alone.
bool PlainEdge(TopoDS_Shape const& edge) {
  int n = 0;
  for (TopoDS_Iterator it(edge, false, false); it.More(); it.Next(), ++n)
    if (it.Value().ShapeType() != TopAbs_VERTEX ||
        (it.Value().Orientation() != TopAbs_FORWARD && it.Value().Orientation() != TopAbs_REVERSED))
      return false;
  return n <= 2;
}

// A face holding wires alone.
bool PlainFace(TopoDS_Shape const& face) {
  for (TopoDS_Iterator it(face, false, false); it.More(); it.Next())
    if (it.Value().ShapeType() != TopAbs_WIRE) return false;
  return true;
}

std::vector<TopoDS_Shape> ChildrenOf(TopoDS_Shape const& shape) {
  std::vector<TopoDS_Shape> out;
  for (TopoDS_Iterator it(shape); it.More(); it.Next()) out.push_back(it.Value());
  return out;
}

// The outer one of a face's wires, the wires before `from` holding it at
// `outer`: the kernel's rule (BRepTools::OuterWire: the last wire whose
// parameter box holds the boxes of those before it) read against the
// later wires' boxes alone.
std::size_t OuterAfter(TopoDS_Face const& face, std::vector<TopoDS_Shape> const& wires, std::size_t outer,
                       std::size_t from) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(face, TopoDS::Wire(wires[outer]), u0, u1, v0, v1);
  for (std::size_t w = from; w < wires.size(); ++w) {
    double a0, a1, b0, b1;
    BRepTools::UVBounds(face, TopoDS::Wire(wires[w]), a0, a1, b0, b1);
    if (a0 <= u0 && a1 >= u1 && b0 <= v0 && b1 >= v1) {
      outer = w;
      u0 = a0, u1 = a1, v0 = b0, v1 = b1;
    }
  }
  return outer;
}
}  // namespace

void gml_GeometricModel::Assemble(Basis const* basis, Extents const& kept, Remap const* remap,
                                  Renumber const* renumber) {
  plain_ = basis ? basis->plain : true;
  auto& cells = comps_[gml_CellKind];
  auto& shells = comps_[gml_ShellKind];
  auto& faces = comps_[gml_FaceKind];
  auto& loops = comps_[gml_LoopKind];
  auto& coedges = comps_[gml_CoedgeKind];
  auto& edges = comps_[gml_EdgeKind];
  auto& vertices = comps_[gml_VertexKind];
  // Room first: a component made is held at once, so that a failed
  // allocation loses none.
  cells.reserve(std::size_t(cells_.Extent()));
  shells.reserve(std::size_t(shells_.Extent()));
  faces.reserve(std::size_t(faces_.Extent()));
  edges.reserve(std::size_t(edges_.Extent()));
  vertices.reserve(std::size_t(vertices_.Extent()));
  for (int i = 1; i <= cells_.Extent(); ++i) MakeComponent<gml_CellGI>(i);
  for (int i = 1; i <= shells_.Extent(); ++i) MakeComponent<gml_ShellGI>(i);
  for (int i = 1; i <= faces_.Extent(); ++i) MakeComponent<gml_FaceGI>(i);
  for (int i = 1; i <= edges_.Extent(); ++i) MakeComponent<gml_EdgeGI>(i);
  for (int i = 1; i <= vertices_.Extent(); ++i) MakeComponent<gml_VertexGI>(i);
  auto cell = [&](int i) { return static_cast<gml_CellGI*>(cells[std::size_t(i - 1)].get()); };
  auto shell = [&](int i) { return static_cast<gml_ShellGI*>(shells[std::size_t(i - 1)].get()); };
  auto face = [&](int i) { return static_cast<gml_FaceGI*>(faces[std::size_t(i - 1)].get()); };
  auto edge = [&](int i) { return static_cast<gml_EdgeGI*>(edges[std::size_t(i - 1)].get()); };
  auto vertex = [&](int i) { return static_cast<gml_VertexGI*>(vertices[std::size_t(i - 1)].get()); };
  auto newLoop = [&] {
    if (loops.size() == loops.capacity()) loops.reserve(2 * loops.size() + 16);
    return MakeComponent<gml_LoopGI>(int(loops.size()) + 1);
  };
  // The next coedge of the loop, along the edge (held as the wire holds it).
  auto addCoedge = [&](gml_LoopGI* loop, TopAbs_Orientation orientation, bool sense, gml_EdgeGI* on) {
    if (coedges.size() == coedges.capacity()) coedges.reserve(2 * coedges.size() + 16);
    auto* co = MakeComponent<gml_CoedgeGI>(int(coedges.size()) + 1);
    co->orientation_ = orientation;
    co->sense_ = sense;
    co->loop_ = loop;
    co->edge_ = on;
    on->coedges_.PushBack(compBlocks_, co);
    loop->coedges_.PushBack(compBlocks_, co);
  };
  // Links the loop's coedges head to tail (each to the one before it, the
  // first to the last).
  auto closeRing = [](gml_LoopGI* loop) {
    auto& lc = loop->coedges_;
    if (lc.empty()) return;
    gml_CoedgeGI* before = lc.back();
    for (gml_CoedgeGI* co : lc) {
      co->previous_ = before;
      before->next_ = co;
      before = co;
    }
  };
  int const nc = kept[0], ns = kept[1], nf = kept[2], ne = kept[3], nv = kept[4];

  // The entities taken over keep the relations they had among themselves,
  // in the order a walk of the body gives them; what the other entities add
  // to them comes after, as the walk below adds it.
  if (!remap && basis && (nc || ns || nf || ne || nv)) {
    auto const& from = basis->comps;
    auto old = [&](int kind, int i) { return from[kind][std::size_t(i - 1)].get(); };
    for (int i = 1; i <= ne; ++i) {
      auto const* oe = static_cast<gml_EdgeGI const*>(old(gml_EdgeKind, i));
      if (oe->start_) edge(i)->start_ = vertex(oe->start_->GetGCIndex());
      if (oe->end_) edge(i)->end_ = vertex(oe->end_->GetGCIndex());
      edge(i)->SetCreatingFeature(oe->CreatingFeature());
    }
    for (int i = 1; i <= ne; ++i)
      edge(i)->coedges_.Reserve(compBlocks_, static_cast<gml_EdgeGI const*>(old(gml_EdgeKind, i))->coedges_.size());
    for (int i = 1; i <= nv; ++i) {
      auto const* ov = static_cast<gml_VertexGI const*>(old(gml_VertexKind, i));
      vertex(i)->SetCreatingFeature(ov->CreatingFeature());
      auto const& from = ov->edges_;
      auto& to = vertex(i)->edges_;
      to.Reserve(compBlocks_, from.size());
      for (gml_EdgeGI const* e : from)
        if (e->GetGCIndex() <= ne) to.PushBack(compBlocks_, edge(e->GetGCIndex()));
    }
    for (int i = 1; i <= nc; ++i) {
      cell(i)->SetCreatingFeature(old(gml_CellKind, i)->CreatingFeature());
      auto const& from = static_cast<gml_CellGI const*>(old(gml_CellKind, i))->shells_;
      cell(i)->shells_.Reserve(compBlocks_, from.size());
      for (gml_ShellGI const* sh : from) cell(i)->shells_.PushBack(compBlocks_, shell(sh->GetGCIndex()));
    }
    for (int i = 1; i <= ns; ++i) {
      auto const* os = static_cast<gml_ShellGI const*>(old(gml_ShellKind, i));
      if (os->cell_ && os->cell_->GetGCIndex() <= nc) shell(i)->cell_ = cell(os->cell_->GetGCIndex());
      shell(i)->faces_.Reserve(compBlocks_, os->faces_.size());
      for (gml_FaceGI const* f : os->faces_) shell(i)->faces_.PushBack(compBlocks_, face(f->GetGCIndex()));
    }
    // Room for the loops and coedges taken over.
    loops.reserve(basis->comps[gml_LoopKind].size() + 16);
    coedges.reserve(basis->comps[gml_CoedgeKind].size() + 16);
    for (int i = 1; i <= nf; ++i) {
      auto const* of = static_cast<gml_FaceGI const*>(old(gml_FaceKind, i));
      gml_FaceGI* f = face(i);
      f->SetCreatingFeature(of->CreatingFeature());
      if (of->front_ && of->front_->GetGCIndex() <= nc) f->front_ = cell(of->front_->GetGCIndex());
      if (of->back_ && of->back_->GetGCIndex() <= nc) f->back_ = cell(of->back_->GetGCIndex());
      if (of->shell_ && of->shell_->GetGCIndex() <= ns) f->shell_ = shell(of->shell_->GetGCIndex());
      f->loops_.Reserve(compBlocks_, of->loops_.size());
      for (gml_LoopGI const* ol : of->loops_) {
        gml_LoopGI* loop = newLoop();
        loop->face_ = f;
        loop->wire_ = ol->wire_;
        loop->outer_ = ol->outer_;
        loop->coedges_.Reserve(compBlocks_, ol->coedges_.size());
        f->loops_.PushBack(compBlocks_, loop);
        for (gml_CoedgeGI const* oc : ol->coedges_)
          addCoedge(loop, oc->orientation_, oc->sense_, edge(oc->edge_->GetGCIndex()));
        closeRing(loop);
      }
    }
  }

  // Edges and their end vertices: an edge of the basis (a plain one) has
  // them where the renumbering put its own.
  auto endsFrom = [&](gml_EdgeGI* ge, int i) {
    if (!renumber || !basis->plain) return false;
    int const j = renumber->fromEdge[std::size_t(i)];
    if (j == 0) return false;
    auto const* oe = static_cast<gml_EdgeGI const*>(basis->comps[gml_EdgeKind][std::size_t(j - 1)].get());
    int const s = oe->start_ ? renumber->vertexOf[std::size_t(oe->start_->GetGCIndex())] : 0;
    int const t = oe->end_ ? renumber->vertexOf[std::size_t(oe->end_->GetGCIndex())] : 0;
    if ((oe->start_ && !s) || (oe->end_ && !t)) return false;
    ge->start_ = s ? vertex(s) : nullptr;
    ge->end_ = t ? vertex(t) : nullptr;
    return true;
  };
  for (int i = ne + 1; i <= edges_.Extent() && !remap; ++i) {
    gml_EdgeGI* ge = edge(i);
    if (!endsFrom(ge, i)) {
      plain_ = plain_ && PlainEdge(edges_(i));
      TopoDS_Edge e = TopoDS::Edge(edges_(i).Oriented(TopAbs_FORWARD));
      TopoDS_Vertex vf, vl;
      TopExp::Vertices(e, vf, vl);
      if (!vf.IsNull()) ge->start_ = vertex(vertices_.FindIndex(vf));
      if (!vl.IsNull()) ge->end_ = vertex(vertices_.FindIndex(vl));
    }
    for (gml_VertexGI* v : {ge->start_, ge->end_})
      if (v && (v->edges_.empty() || v->edges_.back() != ge)) v->edges_.PushBack(compBlocks_, ge);
  }

  // Cells, their shells, and the cells on either side of each face.
  for (int c = nc + 1; c <= cells_.Extent() && !remap; ++c) {
    for (TopoDS_Iterator it(cells_(c)); it.More(); it.Next()) {
      if (it.Value().ShapeType() != TopAbs_SHELL) continue;
      gml_ShellGI* s = shell(shells_.FindIndex(it.Value()));
      if (!s->cell_) s->cell_ = cell(c);
      if (std::find(cell(c)->shells_.begin(), cell(c)->shells_.end(), s) == cell(c)->shells_.end())
        cell(c)->shells_.PushBack(compBlocks_, s);
    }
    for (TopExp_Explorer ex(cells_(c), TopAbs_FACE); ex.More(); ex.Next()) {
      gml_FaceGI* f = face(faces_.FindIndex(ex.Current()));
      TopAbs_Orientation o = ex.Current().Orientation();
      TopAbs_Orientation own = faces_(f->GetGCIndex()).Orientation();
      if (o == TopAbs_INTERNAL || o == TopAbs_EXTERNAL) {
        if (!f->front_) f->front_ = cell(c);
        if (!f->back_) f->back_ = cell(c);
      } else if (o == own && !f->front_) {
        f->front_ = cell(c);
      } else if (!f->back_) {
        f->back_ = cell(c);
      }
    }
  }
  std::vector<int> lastShell(std::size_t(faces_.Extent()) + 1, 0);
  for (int s = ns + 1; s <= shells_.Extent() && !remap; ++s) {
    for (TopExp_Explorer ex(shells_(s), TopAbs_FACE); ex.More(); ex.Next()) {
      int fi = faces_.FindIndex(ex.Current());
      gml_FaceGI* f = face(fi);
      if (lastShell[std::size_t(fi)] != s) shell(s)->faces_.PushBack(compBlocks_, f);
      lastShell[std::size_t(fi)] = s;
      if (!f->shell_) f->shell_ = shell(s);
    }
  }

  // The loops of a face the basis has too (the same shape, sense and
  // place): its wires are walked as they were there, so they are taken
  // over, their coedges on this model's edges; false when an edge is not
  // in this body.
  std::vector<int> onEdges;
  auto takeLoops = [&](int fi, gml_FaceGI const* of) {
    onEdges.clear();
    for (gml_LoopGI const* ol : of->loops_)
      for (gml_CoedgeGI const* oc : ol->coedges_) {
        int const j = oc->edge_->GetGCIndex();
        int e = renumber ? renumber->edgeOf[std::size_t(j)] : edges_.FindIndex(basis->maps[3]->FindKey(j));
        if (e == 0) return false;
        onEdges.push_back(e);
      }
    std::size_t next = 0;
    for (gml_LoopGI const* ol : of->loops_) {
      gml_LoopGI* loop = newLoop();
      loop->face_ = face(fi);
      loop->wire_ = ol->wire_;
      loop->outer_ = ol->outer_;
      loop->coedges_.Reserve(compBlocks_, ol->coedges_.size());
      face(fi)->loops_.PushBack(compBlocks_, loop);
      for (gml_CoedgeGI const* oc : ol->coedges_) addCoedge(loop, oc->orientation_, oc->sense_, edge(onEdges[next++]));
      closeRing(loop);
    }
    return true;
  };

  // A loop walked from the kernel's wire: its coedges in order along it.
  auto walkLoop = [&](int fi, TopoDS_Face const& fs, TopoDS_Shape const& wire, bool isOuter) {
    gml_LoopGI* loop = newLoop();
    loop->face_ = face(fi);
    loop->wire_ = gml_HeldShape(wire);
    loop->outer_ = isOuter;
    face(fi)->loops_.PushBack(compBlocks_, loop);

    std::vector<TopoDS_Edge> stored;
    for (TopoDS_Iterator eit(wire); eit.More(); eit.Next())
      if (eit.Value().ShapeType() == TopAbs_EDGE) stored.push_back(TopoDS::Edge(eit.Value()));
      else plain_ = false;
    std::size_t k = stored.size();
    std::unordered_multimap<int, std::size_t> byFirst;
    for (std::size_t p = 0; p < k; ++p)
      byFirst.emplace(vertices_.FindIndex(TopExp::FirstVertex(stored[p], true)), p);
    std::vector<bool> used(k, false);
    std::vector<std::size_t> order;
    // The kernel's wire walk follows the face's parameter space, which
    // settles seams and closed edges; take its order when it uses every
    // stored edge once.
    std::unordered_multimap<void const*, std::size_t> byShape;
    for (std::size_t p = 0; p < k; ++p) byShape.emplace(stored[p].TShape().get(), p);
    for (BRepTools_WireExplorer wx(TopoDS::Wire(wire), fs); wx.More(); wx.Next()) {
      std::size_t hit = k;
      auto same = byShape.equal_range(wx.Current().TShape().get());
      for (auto it = same.first; it != same.second; ++it)
        if (!used[it->second] && stored[it->second].IsEqual(wx.Current()) && it->second < hit) hit = it->second;
      if (hit == k) break;
      used[hit] = true;
      order.push_back(hit);
    }
    if (order.size() != k) {
      order.clear();
      used.assign(k, false);
    }
    std::size_t scan = 0;
    if (k && order.empty()) {
      order.push_back(0);
      used[0] = true;
    }
    while (order.size() < k) {
      int last = vertices_.FindIndex(TopExp::LastVertex(stored[order.back()], true));
      std::size_t next = k;
      auto range = byFirst.equal_range(last);
      for (auto it = range.first; it != range.second; ++it)
        if (!used[it->second] && (next == k || it->second < next)) next = it->second;
      if (next == k) {
        while (used[scan]) ++scan;
        next = scan;
      }
      used[next] = true;
      order.push_back(next);
    }
    for (std::size_t p : order)
      addCoedge(loop, stored[p].Orientation(), stored[p].Orientation() != TopAbs_REVERSED,
                edge(edges_.FindIndex(stored[p])));
    closeRing(loop);
  };

  // A face new to this model that holds every loop of one face of the
  // basis, on the same surface, first and in their order, then wires of
  // its own (a face given more holes): the basis's loops are taken over
  // and only the new wires walked. The outer loop is the kernel's choice
  // (BRepTools::OuterWire: the last wire whose parameter box holds the
  // boxes of those before it), which the basis settled for its loops.
  std::unordered_map<void const*, std::pair<gml_FaceGI const*, std::size_t>> loopOf;
  bool loopsMapped = false;
  auto takeSomeLoops = [&](int fi, TopoDS_Face const& fs) {
    std::vector<TopoDS_Shape> wires;
    for (TopoDS_Iterator wit(fs); wit.More(); wit.Next())
      if (wit.Value().ShapeType() == TopAbs_WIRE) wires.push_back(wit.Value());
    if (wires.size() < 2) return false;
    if (!loopsMapped) {
      loopsMapped = true;
      for (auto const& c : basis->comps[gml_FaceKind]) {
        auto const* of = static_cast<gml_FaceGI const*>(c.get());
        for (std::size_t l = 0; l < of->loops_.size(); ++l) loopOf[of->loops_[l]->wire_.TShape()] = {of, l};
      }
    }
    auto it = loopOf.find(wires.front().TShape().get());
    if (it == loopOf.end() || it->second.second != 0) return false;
    gml_FaceGI const* of = it->second.first;
    std::size_t const kept = of->loops_.size();
    TopoDS_Face const was = TopoDS::Face(basis->maps[2]->FindKey(of->GetGCIndex()));
    TopLoc_Location la, lb;
    if (kept >= wires.size() || was.Orientation() != fs.Orientation() ||
        BRep_Tool::Surface(was, la) != BRep_Tool::Surface(fs, lb) || !la.IsEqual(lb))
      return false;
    std::size_t outer = kept;
    for (std::size_t l = 0; l < kept; ++l) {
      if (!of->loops_[l]->wire_.IsEqual(wires[l])) return false;
      if (of->loops_[l]->outer_) outer = l;
    }
    if (outer == kept) return false;
    onEdges.clear();
    for (std::size_t l = 0; l < kept; ++l)
      for (gml_CoedgeGI const* oc : of->loops_[l]->coedges_) {
        int e = edges_.FindIndex(basis->maps[3]->FindKey(oc->edge_->GetGCIndex()));
        if (e == 0) return false;
        onEdges.push_back(e);
      }
    outer = OuterAfter(fs, wires, outer, kept);
    std::size_t next = 0;
    for (std::size_t l = 0; l < kept; ++l) {
      gml_LoopGI const* ol = of->loops_[l];
      gml_LoopGI* loop = newLoop();
      loop->face_ = face(fi);
      loop->wire_ = ol->wire_;
      loop->outer_ = l == outer;
      loop->coedges_.Reserve(compBlocks_, ol->coedges_.size());
      face(fi)->loops_.PushBack(compBlocks_, loop);
      for (gml_CoedgeGI const* oc : ol->coedges_) addCoedge(loop, oc->orientation_, oc->sense_, edge(onEdges[next++]));
      closeRing(loop);
    }
    for (std::size_t w = kept; w < wires.size(); ++w) walkLoop(fi, fs, wires[w], w == outer);
    return true;
  };

  // A face new to this model made from a face of the basis by putting
  // pieces in place of some edges of its wires (a face beside a cut that
  // split its edges), on the same surface, its wires in the same order:
  // the basis's loops are taken over, each split edge's coedge replaced by
  // its pieces' in turn along the loop. The kernel's walk of a wire starts
  // at its first edge; taken only where the basis loop starts at its
  // wire's first edge, the new loop starting at the new wire's.
  auto takeSplitLoops = [&](int fi, TopoDS_Face const& fs) {
    if (!basis->plain) return false;
    std::vector<TopoDS_Shape> wires = ChildrenOf(fs);
    if (wires.empty() || wires[0].ShapeType() != TopAbs_WIRE) return false;
    gml_FaceGI const* of = nullptr;
    int known = 0;
    for (TopoDS_Iterator e(wires[0]); e.More() && known == 0; e.Next()) known = basis->maps[3]->FindIndex(e.Value());
    if (known == 0) return false;
    TopLoc_Location at;
    Handle(Geom_Surface) const& surface = BRep_Tool::Surface(fs, at);
    for (gml_CoedgeGI const* c : static_cast<gml_EdgeGI const*>(basis->comps[gml_EdgeKind][std::size_t(known - 1)].get())->coedges_) {
      gml_FaceGI const* f = c->loop_ ? c->loop_->face_ : nullptr;
      if (!f || f->loops_.size() != wires.size()) continue;
      TopoDS_Face const was = TopoDS::Face(basis->maps[2]->FindKey(f->GetGCIndex()));
      TopLoc_Location wasAt;
      if (was.Orientation() == fs.Orientation() && BRep_Tool::Surface(was, wasAt) == surface && wasAt.IsEqual(at)) {
        of = f;
        break;
      }
    }
    if (!of) return false;
    // Each new loop's coedges in turn: orientation and edge index.
    std::vector<std::vector<std::pair<TopAbs_Orientation, int>>> rings(wires.size());
    // The old wire's edges by kernel shape (sorted), with their places in it.
    std::vector<std::pair<void const*, std::size_t>> at0;
    // The run of new edges each old one became: runs[runAt[p] .. runAt[p + 1]).
    std::vector<std::size_t> runAt, runs;
    gml_ShapeTable const& oldEdges = *basis->maps[3];
    for (std::size_t l = 0; l < wires.size(); ++l) {
      gml_LoopGI const* ol = of->loops_[l];
      if (wires[l].ShapeType() != TopAbs_WIRE || ol->coedges_.empty()) return false;
      std::vector<TopoDS_Shape> was = ChildrenOf(ol->wire_.Shape()), now = ChildrenOf(wires[l]);
      if (was.size() != ol->coedges_.size() || !was[0].IsSame(ol->coedges_[0]->edge_->Shape())) return false;
      at0.clear();
      for (std::size_t p = 0; p < was.size(); ++p) {
        TopAbs_Orientation o = was[p].Orientation();
        if (was[p].ShapeType() != TopAbs_EDGE || (o != TopAbs_FORWARD && o != TopAbs_REVERSED)) return false;
        at0.emplace_back(was[p].TShape().get(), p);
      }
      std::sort(at0.begin(), at0.end());
      for (std::size_t k = 1; k < at0.size(); ++k)
        if (at0[k].first == at0[k - 1].first) return false;
      runAt.assign(1, 0);
      runs.clear();
      std::size_t q = 0;
      for (std::size_t p = 0; p < was.size(); ++p) {
        if (q < now.size() && now[q].IsEqual(was[p])) {
          runs.push_back(q++);
          runAt.push_back(runs.size());
          continue;
        }
        std::size_t const from = q;
        while (q < now.size() && !(p + 1 < was.size() && now[q].IsEqual(was[p + 1]))) ++q;
        // The pieces chain from the edge's start to its end.
        TopoDS_Vertex v = TopExp::FirstVertex(TopoDS::Edge(was[p]), true);
        TopoDS_Vertex const end = TopExp::LastVertex(TopoDS::Edge(was[p]), true);
        std::vector<bool> used(q - from, false);
        for (std::size_t taken = 0; taken < q - from; ++taken) {
          std::size_t next = q;
          for (std::size_t r = from; r < q && next == q; ++r)
            if (!used[r - from] && now[r].ShapeType() == TopAbs_EDGE &&
                TopExp::FirstVertex(TopoDS::Edge(now[r]), true).IsSame(v))
              next = r;
          if (next == q) return false;
          used[next - from] = true;
          runs.push_back(next);
          v = TopExp::LastVertex(TopoDS::Edge(now[next]), true);
        }
        if (runs.size() - runAt.back() < 2 || v.IsNull() || !v.IsSame(end)) return false;
        runAt.push_back(runs.size());
      }
      if (q != now.size()) return false;
      auto& ring = rings[l];
      ring.reserve(now.size());
      for (std::size_t c = 0; c < ol->coedges_.size(); ++c) {
        gml_CoedgeGI const* oc = ol->coedges_[c];
        int const j = oc->edge_->GetGCIndex();
        gml_HeldShape const& held = oldEdges.Held(j);
        // The loop's coedges mostly follow the wire's order.
        std::size_t p = c;
        if (was[p].TShape().get() != held.TShape()) {
          auto it = std::lower_bound(at0.begin(), at0.end(), std::make_pair(static_cast<void const*>(held.TShape()),
                                                                             std::size_t(0)));
          if (it == at0.end() || it->first != held.TShape()) return false;
          p = it->second;
        }
        if (oc->orientation_ != was[p].Orientation()) return false;
        bool const kept = runAt[p + 1] - runAt[p] == 1;
        for (std::size_t k = runAt[p]; k < runAt[p + 1]; ++k) {
          std::size_t const r = runs[k];
          // An edge kept is where the renumbering put it.
          int e = kept && renumber && held.IsSame(now[r]) ? renumber->edgeOf[std::size_t(j)] : 0;
          if (e == 0) e = edges_.FindIndex(now[r]);
          if (e == 0) return false;
          ring.emplace_back(now[r].Orientation(), e);
        }
      }
      // The new wire's first edge leads.
      int const first = edges_.FindIndex(now[0]);
      std::size_t lead = 0;
      while (lead < runAt[1] && ring[lead].second != first) ++lead;
      if (lead == runAt[1]) return false;
      std::rotate(ring.begin(), ring.begin() + std::ptrdiff_t(lead), ring.end());
    }
    for (std::size_t l = 0; l < wires.size(); ++l) {
      gml_LoopGI* loop = newLoop();
      loop->face_ = face(fi);
      loop->wire_ = gml_HeldShape(wires[l]);
      loop->outer_ = of->loops_[l]->outer_;
      loop->coedges_.Reserve(compBlocks_, rings[l].size());
      face(fi)->loops_.PushBack(compBlocks_, loop);
      for (auto const& c : rings[l]) addCoedge(loop, c.first, c.first != TopAbs_REVERSED, edge(c.second));
      closeRing(loop);
    }
    return true;
  };

  if (remap) {
    // A splice: the earlier entities keep their relations, renumbered;
    // only what the splice made is read from the body.
    auto const& from = basis->comps;
    auto old = [&](int kind, int i) { return from[kind][std::size_t(i - 1)].get(); };
    for (int i = 1; i <= vertices_.Extent(); ++i)
      if (int j = remap->fromVertex[std::size_t(i)]) {
        auto const* ov = static_cast<gml_VertexGI const*>(old(gml_VertexKind, j));
        vertex(i)->SetCreatingFeature(ov->CreatingFeature());
        vertex(i)->edges_.Reserve(compBlocks_, ov->edges_.size());
      }
    for (int i = 1; i <= edges_.Extent(); ++i) {
      gml_EdgeGI* ge = edge(i);
      if (int j = remap->fromEdge[std::size_t(i)]) {
        auto const* oe = static_cast<gml_EdgeGI const*>(old(gml_EdgeKind, j));
        ge->SetCreatingFeature(oe->CreatingFeature());
        if (oe->start_) ge->start_ = vertex(remap->vertexOf[std::size_t(oe->start_->GetGCIndex())]);
        if (oe->end_) ge->end_ = vertex(remap->vertexOf[std::size_t(oe->end_->GetGCIndex())]);
        ge->coedges_.Reserve(compBlocks_, oe->coedges_.size());
      } else {
        plain_ = plain_ && PlainEdge(edges_(i));
        TopoDS_Vertex vf, vl;
        TopExp::Vertices(TopoDS::Edge(edges_(i).Oriented(TopAbs_FORWARD)), vf, vl);
        if (!vf.IsNull()) ge->start_ = vertex(vertices_.FindIndex(vf));
        if (!vl.IsNull()) ge->end_ = vertex(vertices_.FindIndex(vl));
      }
      for (gml_VertexGI* v : {ge->start_, ge->end_})
        if (v && (v->edges_.empty() || v->edges_.back() != ge)) v->edges_.PushBack(compBlocks_, ge);
    }
    // The one cell and its one shell; the faces before keep their sides.
    cell(1)->shells_.PushBack(compBlocks_, shell(1));
    shell(1)->cell_ = cell(1);
    auto const* os = static_cast<gml_ShellGI const*>(old(gml_ShellKind, 1));
    shell(1)->faces_.Reserve(compBlocks_, std::size_t(faces_.Extent()));
    for (gml_FaceGI const* f : os->faces_) shell(1)->faces_.PushBack(compBlocks_, face(f->GetGCIndex()));
    for (int i = 1; i <= remap->faces; ++i) {
      auto const* of = static_cast<gml_FaceGI const*>(old(gml_FaceKind, i));
      face(i)->SetCreatingFeature(of->CreatingFeature());
      if (of->front_) face(i)->front_ = cell(1);
      if (of->back_) face(i)->back_ = cell(1);
      if (of->shell_) face(i)->shell_ = shell(1);
    }
    for (auto const& made : remap->made) {
      gml_FaceGI* f = face(made.first);
      f->front_ = f->back_ = nullptr;
      TopAbs_Orientation o = made.second.Orientation();
      if (o == TopAbs_INTERNAL || o == TopAbs_EXTERNAL) f->front_ = f->back_ = cell(1);
      else if (o == faces_(made.first).Orientation()) f->front_ = cell(1);
      else f->back_ = cell(1);
      f->shell_ = shell(1);
      if (made.first > remap->faces) shell(1)->faces_.PushBack(compBlocks_, f);
    }
    // Loops face by face: those of the faces before taken over, the new
    // wires of a replaced face walked (its outer loop settled as the
    // kernel settles it, against the new wires' boxes), added faces walked.
    loops.reserve(basis->comps[gml_LoopKind].size() + 16);
    coedges.reserve(basis->comps[gml_CoedgeKind].size() + 16);
    std::size_t m = 0;
    for (int fi = 1; fi <= faces_.Extent(); ++fi) {
      bool made = m < remap->made.size() && remap->made[m].first == fi;
      std::size_t const keep = made && m < remap->keptLoops.size() ? remap->keptLoops[m] : 0;
      if (made) ++m;
      // Only a face the splice made is read from the body (an unchanged
      // one's shape is not touched).
      TopoDS_Face fs;
      if (made || fi > remap->faces) fs = TopoDS::Face(faces_(fi));
      if (fi > remap->faces) {
        plain_ = plain_ && PlainFace(fs);
        TopoDS_Wire outer = BRepTools::OuterWire(fs);
        for (TopoDS_Iterator wit(fs); wit.More(); wit.Next())
          if (wit.Value().ShapeType() == TopAbs_WIRE) walkLoop(fi, fs, wit.Value(), wit.Value().IsSame(outer));
        continue;
      }
      auto const* of = static_cast<gml_FaceGI const*>(old(gml_FaceKind, fi));
      std::vector<TopoDS_Shape> wires;
      std::size_t outer = of->loops_.size();
      if (made) {
        wires = ChildrenOf(fs);
        for (std::size_t l = 0; l < keep; ++l)
          if (of->loops_[l]->outer_) outer = l;
        outer = OuterAfter(fs, wires, outer, keep);
      }
      face(fi)->loops_.Reserve(compBlocks_, made ? wires.size() : of->loops_.size());
      for (std::size_t l = 0; l < of->loops_.size(); ++l) {
        gml_LoopGI const* ol = of->loops_[l];
        gml_LoopGI* loop = newLoop();
        loop->face_ = face(fi);
        loop->wire_ = ol->wire_;
        loop->outer_ = made ? l == outer : ol->outer_;
        loop->coedges_.Reserve(compBlocks_, ol->coedges_.size());
        face(fi)->loops_.PushBack(compBlocks_, loop);
        for (gml_CoedgeGI const* oc : ol->coedges_)
          addCoedge(loop, oc->orientation_, oc->sense_, edge(remap->edgeOf[std::size_t(oc->edge_->GetGCIndex())]));
        closeRing(loop);
      }
      for (std::size_t w = keep; w < wires.size(); ++w) walkLoop(fi, fs, wires[w], w == outer);
    }
  }

  // Loops and coedges, face by face, each loop's coedges in order along it.
  for (int fi = nf + 1; fi <= faces_.Extent() && !remap; ++fi) {
    TopoDS_Face const fs = TopoDS::Face(faces_(fi));
    if (basis) {
      gml_ShapeTable const& was = *basis->maps[2];
      int j = renumber ? renumber->fromFace[std::size_t(fi)] : was.FindIndex(fs);
      if (j > 0 && was.Held(j).IsEqual(fs) &&
          takeLoops(fi, static_cast<gml_FaceGI const*>(basis->comps[gml_FaceKind][std::size_t(j - 1)].get())))
        continue;
      plain_ = plain_ && PlainFace(fs);
      if (j == 0 && (takeSomeLoops(fi, fs) || takeSplitLoops(fi, fs))) continue;
    } else {
      plain_ = plain_ && PlainFace(fs);
    }
    TopoDS_Wire outer = BRepTools::OuterWire(fs);
    for (TopoDS_Iterator wit(fs); wit.More(); wit.Next())
      if (wit.Value().ShapeType() == TopAbs_WIRE) walkLoop(fi, fs, wit.Value(), wit.Value().IsSame(outer));
  }
  for (auto& e : edges) {
    auto& ring = static_cast<gml_EdgeGI*>(e.get())->coedges_;
    if (ring.size() < 2) continue;
    for (std::size_t p = 0; p + 1 < ring.size(); ++p) ring[p]->partner_ = ring[p + 1];
    ring.back()->partner_ = ring.front();
  }
}

void gml_GeometricModel::Measure(Basis const* basis, Extents const& kept, gml_Splice const* splice,
                                 std::vector<TopoDS_Face> const* extras) {
  // A body of solids alone: each cell's box is kept (taken from the basis
  // for a cell it has too), and the body's box is theirs together, which
  // is the box the kernel gives the whole body.
  bool solids = body_.ShapeType() == TopAbs_SOLID;
  if (!solids && body_.ShapeType() == TopAbs_COMPOUND && !children_.empty()) {
    solids = true;
    for (TopoDS_Shape const& c : children_) solids = solids && c.ShapeType() == TopAbs_SOLID;
  }
  Bnd_Box box;
  if (solids) {
    cellBoxes_.resize(std::size_t(cells_.Extent()));
    for (int i = 1; i <= cells_.Extent(); ++i) {
      Bnd_Box& cb = cellBoxes_[std::size_t(i - 1)];
      int j = i <= kept[0] ? i : basis ? basis->maps[0]->FindIndex(cells_(i)) : 0;
      Bnd_Box const* given = nullptr;
      if (j == 0 && basis && basis->known)
        for (auto const& k : *basis->known)
          if (!given && k.first.IsSame(cells_(i))) given = &k.second;
      if (j > 0 && std::size_t(j) <= basis->boxes->size())
        cb = (*basis->boxes)[std::size_t(j - 1)];
      else if (given)
        cb = *given;
      else if (!splice || !cells_(i).IsSame(splice->united) || !SplicedBox(*basis, *splice, extras, cb))
        BRepBndLib::Add(cells_(i), cb, false);
      box.Add(cb);
    }
  } else {
    BRepBndLib::Add(body_, box, false);
  }
  bbox_ = gml_TightBox(box);
  // The largest tolerance of the body's vertices, edges and faces, read
  // from the maps rather than by walking the body again. The kernel may
  // raise the tolerance of an entity it kept, so every entity is read,
  // but for a splice, which leaves what it keeps as it was.
  if (splice && SplicedTolerance(*basis, *splice, extras, tolerance_)) return;
  // Read from the entities as BRep_Tool reads them, which gives no less
  // than the kernel's confusion.
  double t = vertices_.IsEmpty() && edges_.IsEmpty() && faces_.IsEmpty() ? 0.0 : Precision::Confusion();
  for (int i = 1; i <= vertices_.Extent(); ++i)
    t = std::max(t, static_cast<BRep_TVertex const*>(vertices_.Held(i).TShape())->Tolerance());
  for (int i = 1; i <= edges_.Extent(); ++i)
    t = std::max(t, static_cast<BRep_TEdge const*>(edges_.Held(i).TShape())->Tolerance());
  for (int i = 1; i <= faces_.Extent(); ++i)
    t = std::max(t, static_cast<BRep_TFace const*>(faces_.Held(i).TShape())->Tolerance());
  tolerance_ = std::max(gsl_Util::DistanceResolution(), t);
}

namespace {
// The wires a face spliced in holds beyond those of the face it replaced,
// on a face of their own; null when the new face does not begin with the
// old one's wires or lies otherwise.
TopoDS_Face ExtraLoops(TopoDS_Shape const& before, TopoDS_Shape const& after) {
  if (before.ShapeType() != TopAbs_FACE || after.ShapeType() != TopAbs_FACE ||
      before.Orientation() != after.Orientation())
    return TopoDS_Face();
  TopLoc_Location la, lb;
  if (BRep_Tool::Surface(TopoDS::Face(before), la) != BRep_Tool::Surface(TopoDS::Face(after), lb) ||
      !la.IsEqual(lb) || BRep_Tool::Tolerance(TopoDS::Face(before)) != BRep_Tool::Tolerance(TopoDS::Face(after)))
    return TopoDS_Face();
  TopoDS_Iterator a(after);
  for (TopoDS_Iterator b(before); b.More(); b.Next(), a.Next())
    if (!a.More() || !a.Value().IsEqual(b.Value())) return TopoDS_Face();
  BRep_Builder builder;
  TopoDS_Face extra = TopoDS::Face(after.EmptyCopied());
  for (; a.More(); a.Next()) builder.Add(extra, a.Value());
  return extra;
}
}  // namespace

bool gml_GeometricModel::SplicedBox(Basis const& basis, gml_Splice const& splice,
                                    std::vector<TopoDS_Face> const* extras, Bnd_Box& box) const {
  // The kernel's box of a solid joins those of its faces, and that of a
  // planar face those of its edges: a planar face given more loops adds
  // only their edges' boxes to its solid's.
  int j = basis.maps[0]->FindIndex(splice.solid);
  if (j == 0 || std::size_t(j) > basis.boxes->size()) return false;
  Bnd_Box b = (*basis.boxes)[std::size_t(j - 1)];
  for (std::size_t i = 0; i < splice.replaced.size(); ++i) {
    auto const& r = splice.replaced[i];
    TopoDS_Face const extra = extras ? (*extras)[i] : ExtraLoops(r.first, r.second);
    if (extra.IsNull() || BRepAdaptor_Surface(extra, false).GetType() != GeomAbs_Plane ||
        !TopExp_Explorer(r.first, TopAbs_EDGE).More())
      return false;
    BRepBndLib::Add(extra, b, false);
  }
  for (TopoDS_Shape const& f : splice.added) BRepBndLib::Add(f, b, false);
  box = b;
  return true;
}

bool gml_GeometricModel::SplicedTolerance(Basis const& basis, gml_Splice const& splice,
                                          std::vector<TopoDS_Face> const* extras, double& tolerance) const {
  // Only the replaced faces leave, for faces of their tolerance.
  double t = basis.tolerance;
  std::vector<TopoDS_Shape> made(splice.added);
  for (std::size_t i = 0; i < splice.replaced.size(); ++i) {
    TopoDS_Face const extra = extras ? (*extras)[i] : ExtraLoops(splice.replaced[i].first, splice.replaced[i].second);
    if (extra.IsNull()) return false;
    made.push_back(extra);
  }
  for (TopoDS_Shape const& f : made) {
    t = std::max(t, BRep_Tool::Tolerance(TopoDS::Face(f)));
    for (TopExp_Explorer e(f, TopAbs_EDGE); e.More(); e.Next())
      t = std::max(t, BRep_Tool::Tolerance(TopoDS::Edge(e.Current())));
    for (TopExp_Explorer v(f, TopAbs_VERTEX); v.More(); v.Next())
      t = std::max(t, BRep_Tool::Tolerance(TopoDS::Vertex(v.Current())));
  }
  tolerance = std::max(gsl_Util::DistanceResolution(), t);
  return true;
}

bool gml_GeometricModel::BuildSpliced(gml_GeometricModel const& previous, gml_Splice const& splice,
                                      Handle(BRepTools_History) const& history) {
  // A body of one solid of one shell, each face once in it, made a
  // compound of the solid spliced.
  if (!previous.plain_ || previous.body_.IsNull() || previous.cells_.Extent() != 1 ||
      previous.shells_.Extent() != 1 || body_.IsNull() || body_.ShapeType() != TopAbs_COMPOUND ||
      splice.replaced.empty() || history.IsNull() || previous.NumberOfCells() != 1)
    return false;
  std::vector<TopoDS_Shape> top = ChildrenOf(body_);
  if (top.size() != 1 || top[0].ShapeType() != TopAbs_SOLID || !top[0].IsSame(splice.united) ||
      !previous.cells_(1).IsSame(splice.solid))
    return false;
  std::vector<TopoDS_Shape> oldShells = ChildrenOf(previous.cells_(1)), newShells = ChildrenOf(top[0]);
  if (oldShells.size() != 1 || newShells.size() != 1 || oldShells[0].ShapeType() != TopAbs_SHELL ||
      newShells[0].ShapeType() != TopAbs_SHELL || !previous.shells_(1).IsEqual(oldShells[0]))
    return false;
  // The new shell walked beside the earlier faces: a plain model of one
  // shell holding each face once has them in the shell's order, as the
  // shell holds them (a face held inside its cell, kept forward there, is
  // no splice's).
  std::size_t const oldCount = std::size_t(oldShells[0].NbChildren());
  std::size_t const newCount = std::size_t(newShells[0].NbChildren());
  int const nf = previous.faces_.Extent();
  if (std::size_t(nf) != oldCount || newCount != oldCount + splice.added.size()) return false;

  // The faces replaced (by index) and added, as the shell holds them.
  Remap remap;
  remap.faces = nf;
  std::vector<TopoDS_Shape> addedFaces;  // as the shell holds them
  addedFaces.reserve(splice.added.size());
  std::vector<TopoDS_Face> extras(splice.replaced.size());  // the wires each replaced face gained
  std::vector<std::size_t> extraOf;                          // by face made
  std::size_t f = 0;
  for (TopoDS_Iterator newAt(newShells[0]); newAt.More(); newAt.Next(), ++f) {
    TopoDS_Shape const& now = newAt.Value();
    if (now.ShapeType() != TopAbs_FACE) return false;
    if (f >= oldCount) {
      if (!now.IsSame(splice.added[f - oldCount])) return false;
      addedFaces.push_back(now);
      continue;
    }
    gml_HeldShape const& was = previous.faces_.Held(int(f) + 1);
    if (!was.IsEqual(now)) {
      int const k = int(f) + 1;
      TopoDS_Shape const before = was.Shape();
      std::size_t listed = splice.replaced.size();
      for (std::size_t r = 0; r < splice.replaced.size() && listed == splice.replaced.size(); ++r)
        if (splice.replaced[r].first.IsSame(before) && splice.replaced[r].second.IsSame(now)) listed = r;
      if (listed == splice.replaced.size() || !extras[listed].IsNull()) return false;
      extras[listed] = ExtraLoops(before, now);
      if (extras[listed].IsNull()) return false;
      gml_FaceGI const* of = previous.GetFace(k);
      bool outer = false;
      for (gml_LoopGI const* l : of->loops_) outer = outer || l->outer_;
      bool led = false;
      for (TopTools_ListOfShape::Iterator it(history->Modified(before)); it.More(); it.Next())
        led = led || it.Value().IsSame(now);
      if (!outer || of->loops_.size() != std::size_t(before.NbChildren()) || !led) return false;
      remap.made.emplace_back(k, now);
      extraOf.push_back(listed);
    }
  }
  if (f != newCount || remap.made.size() != splice.replaced.size()) return false;
  for (auto const& m : remap.made) remap.keptLoops.push_back(previous.GetFace(m.first)->loops_.size());
  std::size_t const replacedCount = remap.made.size();
  for (std::size_t a = 0; a < splice.added.size(); ++a) remap.made.emplace_back(nf + int(a) + 1, addedFaces[a]);

  // The maps: the previous ones with the replaced faces in place, the new
  // wires' edges and vertices in blocks where a walk of the body meets
  // them (after the entities of the faces up to theirs), the added faces'
  // after all.
  auto forward = [](TopoDS_Shape const& f) {
    return f.Orientation() == TopAbs_INTERNAL || f.Orientation() == TopAbs_EXTERNAL ? f.Oriented(TopAbs_FORWARD) : f;
  };
  cells_.Add(top[0]);
  shells_.Add(newShells[0]);
  faces_ = previous.faces_;
  edges_ = previous.edges_;
  vertices_ = previous.vertices_;
  std::vector<std::pair<int, int>> edgeBlocks, vertexBlocks;  // (earlier entity they follow, count)
  int shiftE = 0, shiftV = 0, upToE = 0, upToV = 0, face = 0;
  for (std::size_t r = 0; r < replacedCount; ++r) {
    int const k = remap.made[r].first;
    faces_.Substitute(k, forward(remap.made[r].second));
    for (; face < k; ++face)
      for (gml_LoopGI const* l : previous.GetFace(face + 1)->loops_)
        for (gml_CoedgeGI const* c : l->coedges_) {
          gml_EdgeGI const* e = c->edge_;
          upToE = std::max(upToE, e->GetGCIndex());
          for (gml_VertexGI const* v : {e->start_, e->end_})
            if (v) upToV = std::max(upToV, v->GetGCIndex());
        }
    int const e0 = edges_.Extent(), v0 = vertices_.Extent();
    // The wires the face gained, held by their face as the new face holds
    // them.
    for (TopoDS_Iterator wi(extras[extraOf[r]]); wi.More(); wi.Next()) {
      for (TopExp_Explorer e(wi.Value(), TopAbs_EDGE); e.More(); e.Next()) edges_.Add(e.Current());
      for (TopExp_Explorer v(wi.Value(), TopAbs_VERTEX); v.More(); v.Next()) vertices_.Add(v.Current());
    }
    edges_.MoveLastAfter(upToE + shiftE, edges_.Extent() - e0);
    vertices_.MoveLastAfter(upToV + shiftV, vertices_.Extent() - v0);
    edgeBlocks.emplace_back(upToE, edges_.Extent() - e0);
    vertexBlocks.emplace_back(upToV, vertices_.Extent() - v0);
    shiftE += edges_.Extent() - e0;
    shiftV += vertices_.Extent() - v0;
  }
  for (std::size_t a = replacedCount; a < remap.made.size(); ++a) {
    TopoDS_Shape const& f = remap.made[a].second;
    if (faces_.Contains(f)) {
      Clear();
      return false;
    }
    faces_.Add(forward(f));
  }
  for (std::size_t a = replacedCount; a < remap.made.size(); ++a)
    for (TopExp_Explorer e(remap.made[a].second, TopAbs_EDGE); e.More(); e.Next()) edges_.Add(e.Current());
  for (std::size_t a = replacedCount; a < remap.made.size(); ++a)
    for (TopExp_Explorer v(remap.made[a].second, TopAbs_VERTEX); v.More(); v.Next()) vertices_.Add(v.Current());
  children_ = top;
  ends_.push_back({cells_.Extent(), shells_.Extent(), faces_.Extent(), edges_.Extent(), vertices_.Extent()});

  // Earlier indices to new ones and back.
  auto renumber = [](int earlier, int now, std::vector<std::pair<int, int>> const& blocks, std::vector<int>& of,
                     std::vector<int>& back) {
    of.assign(std::size_t(earlier) + 1, 0);
    back.assign(std::size_t(now) + 1, 0);
    int shift = 0;
    std::size_t b = 0;
    for (int i = 1; i <= earlier; ++i) {
      while (b < blocks.size() && blocks[b].first < i) shift += blocks[b++].second;
      of[std::size_t(i)] = i + shift;
      back[std::size_t(i + shift)] = i;
    }
  };
  renumber(previous.edges_.Extent(), edges_.Extent(), edgeBlocks, remap.edgeOf, remap.fromEdge);
  renumber(previous.vertices_.Extent(), vertices_.Extent(), vertexBlocks, remap.vertexOf, remap.fromVertex);

  Basis basis = previous.AsBasis();
  Assemble(&basis, Extents{}, &remap);
  Measure(&basis, Extents{}, &splice, &extras);

  // Ids: the earlier entities keep theirs (a replaced face is its face's
  // one image), the solid its own where the operation kept it.
  bool kept = false;
  for (TopTools_ListOfShape::Iterator it(history->Modified(previous.cells_(1))); it.More(); it.Next())
    kept = kept || it.Value().IsSame(top[0]);
  std::vector<int> cellFrom{0, kept ? 1 : 0}, faceFrom(std::size_t(faces_.Extent()) + 1, 0);
  for (int i = 1; i <= nf; ++i) faceFrom[std::size_t(i)] = i;
  if (kept) GetCell(1)->SetCreatingFeature(previous.GetCell(1)->CreatingFeature());
  ids_.CarryByIndex(gml_CellKind, previous.ids_, cellFrom);
  ids_.CarryByIndex(gml_FaceKind, previous.ids_, faceFrom);
  ids_.CarryByIndex(gml_EdgeKind, previous.ids_, remap.fromEdge);
  ids_.CarryByIndex(gml_VertexKind, previous.ids_, remap.fromVertex);
  return true;
}

Bnd_Box gml_GeometricModel::CellKernelBox(int index) const {
  Bnd_Box box;
  if (index < 1 || index > cells_.Extent()) return box;
  if (std::size_t(index) <= cellBoxes_.size()) return cellBoxes_[std::size_t(index - 1)];
  BRepBndLib::Add(cells_(index), box, false);
  return box;
}

std::unique_ptr<gml_GeometricModel> gml_GeometricModel::Copy(bool deep) const {
  // Held until it is whole: a copy that fails half way is freed.
  std::unique_ptr<gml_GeometricModel> held;
  gml_GeometricModel* m;
  if (deep && !body_.IsNull()) {
    BRepBuilderAPI_Copy copier(body_);
    TopTools_ListOfShape args;
    args.Append(body_);
    Handle(BRepTools_History) history = new BRepTools_History(args, copier);
    held.reset(m = new gml_GeometricModel(copier.Shape(), *this, history));
  } else {
    // The same body: its maps, box and tolerance are taken over, only the
    // components are made anew.
    held.reset(m = new gml_GeometricModel());
    m->body_ = body_;
    if (!body_.IsNull()) {
      m->cells_ = cells_;
      m->shells_ = shells_;
      m->faces_ = faces_;
      m->edges_ = edges_;
      m->vertices_ = vertices_;
      m->children_ = children_;
      m->ends_ = ends_;
      m->cellBoxes_ = cellBoxes_;
      // Every entity is the same as here: the relations are copied.
      Basis basis = AsBasis();
      m->Assemble(&basis, {cells_.Extent(), shells_.Extent(), faces_.Extent(), edges_.Extent(), vertices_.Extent()});
      m->bbox_ = bbox_;
      m->tolerance_ = tolerance_;
    }
    m->ids_ = ids_;
  }
  m->facetLevel_ = facetLevel_;
  m->goodBody_ = goodBody_;
  m->caxGoodBody_ = caxGoodBody_;
  m->outward_ = outward_;
  m->ignoreInvalid_ = ignoreInvalid_;
  m->restoredIgnored_ = restoredIgnored_;
  m->color_ = color_;
  if (!deep || body_.IsNull()) m->attachments_ = attachments_;
  if (!deep || body_.IsNull()) m->generators_ = generators_;
  if (!deep || body_.IsNull()) m->strings_ = strings_;
  m->CopyAttribsFrom(*this);
  for (int kind = 1; kind < 8; ++kind) {
    int n = std::min(NumberOf(kind), m->NumberOf(kind));
    for (int i = 1; i <= n; ++i) {
      gml_GeometricComponent* to = m->GetComponent(kind, i);
      gml_GeometricComponent* from = GetComponent(kind, i);
      to->SetOriginalGC(from);
      to->SetCreatingFeature(from->CreatingFeature());
      to->CopyAttribsFrom(*from);
    }
  }
  return held;
}

std::unique_ptr<gml_GeometricModel> gml_GeometricModel::Derive(TopoDS_Shape const& body,
                                                               Handle(BRepTools_History) const& history) const {
  return Derive(body, history, gml_CellBoxes());
}

std::unique_ptr<gml_GeometricModel> gml_GeometricModel::Derive(TopoDS_Shape const& body,
                                                               Handle(BRepTools_History) const& history,
                                                               gml_CellBoxes const& known) const {
  auto m = std::make_unique<gml_GeometricModel>();
  m->body_ = body;
  m->Follow(*this, history, known.empty() ? nullptr : &known);
  // What a copy takes over and a new body leaves as it was.
  m->facetLevel_ = facetLevel_;
  m->goodBody_ = goodBody_;
  m->caxGoodBody_ = caxGoodBody_;
  m->ignoreInvalid_ = ignoreInvalid_;
  m->restoredIgnored_ = restoredIgnored_;
  m->color_ = color_;
  m->CopyAttribsFrom(*this);
  return m;
}

void gml_GeometricModel::SetBodyAndBBox(TopoDS_Shape const& body, Handle(BRepTools_History) const& history) {
  // The old maps and ids are moved out, not copied: Build refills the maps
  // and Carry every slot of the ids.
  gml_ShapeTable oldMaps[gml_PersistentIds::NumSlots];
  for (int s = 0; s < gml_PersistentIds::NumSlots; ++s)
    oldMaps[s].Exchange(const_cast<gml_ShapeTable&>(ShapeMap(gml_PersistentIds::KindOfSlot(s))));
  // The old components, children and boxes are the rebuild's basis (their
  // blocks held until they go).
  Blocks oldBlocks;
  oldBlocks.Swap(compBlocks_);
  std::vector<OwnedComponent> oldComps[8];
  for (int k = 0; k < 8; ++k) oldComps[k].swap(comps_[k]);
  std::vector<TopoDS_Shape> oldChildren;
  std::vector<Extents> oldEnds;
  std::vector<Bnd_Box> oldBoxes;
  oldChildren.swap(children_);
  oldEnds.swap(ends_);
  oldBoxes.swap(cellBoxes_);
  gml_ShapeTable oldShells;
  oldShells.Exchange(shells_);
  Basis basis;
  basis.maps[1] = &oldShells;
  for (int s = 0; s < gml_PersistentIds::NumSlots; ++s) {
    int kind = gml_PersistentIds::KindOfSlot(s);
    int k = kind == gml_CellKind ? 0 : kind == gml_FaceKind ? 2 : kind == gml_EdgeKind ? 3 : 4;
    basis.maps[k] = &oldMaps[s];
  }
  basis.comps = oldComps;
  basis.children = &oldChildren;
  basis.ends = &oldEnds;
  basis.boxes = &oldBoxes;
  basis.tolerance = tolerance_;
  basis.plain = plain_;
  gml_PersistentIds oldIds = std::move(ids_);
  TopoDS_Shape oldBody = body_;
  bool oldOutward = outward_;
  try {
    body_ = body;
    outward_ = false;
    Extents kept = Build(&basis);
    CarryIds(oldIds, basis, history, kept);
    CarryAttachments(ids_, gml_SharedMarks<int>(attachments_));
    CarryGenerators(ids_, gml_SharedMarks<int>(generators_));
    StringMarks const earlier(strings_);
    CarryStrings(ids_, earlier);
    CarryLostCellMarks(*this, strings_, oldIds, earlier, basis.comps[gml_CellKind]);
  } catch (...) {
    // A failure while rebuilding leaves the model on its old body.
    body_ = oldBody;
    outward_ = oldOutward;
    Build();
    ids_ = std::move(oldIds);
    throw;
  }
}

int gml_GeometricModel::NumberOfWireEdges() const { return int(GetWireEdges().size()); }

int gml_GeometricModel::NumberOfShellFaces() const {
  int n = 0;
  for (int i = 1; i <= NumberOfFaces(); ++i) {
    gml_FaceGI const* f = GetFace(i);
    n += !f->PtrFrontCell() && !f->PtrBackCell();
  }
  return n;
}

gml_GeometricComponent* gml_GeometricModel::ComponentOf(TopoDS_Shape const& shape) const {
  if (shape.IsNull()) return nullptr;
  switch (shape.ShapeType()) {
    case TopAbs_SOLID: return GetComponent(gml_CellKind, cells_.FindIndex(shape));
    case TopAbs_SHELL: return GetComponent(gml_ShellKind, shells_.FindIndex(shape));
    case TopAbs_FACE: return GetComponent(gml_FaceKind, faces_.FindIndex(shape));
    case TopAbs_EDGE: return GetComponent(gml_EdgeKind, edges_.FindIndex(shape));
    case TopAbs_VERTEX: return GetComponent(gml_VertexKind, vertices_.FindIndex(shape));
    default: return nullptr;
  }
}

TopoDS_Shape gml_GeometricModel::ShapeOf(int kind, int index) const {
  gml_GeometricComponent* gc = GetComponent(kind, index);
  if (!gc) return TopoDS_Shape();
  switch (kind) {
    case gml_CellKind: return cells_(index);
    case gml_ShellKind: return shells_(index);
    case gml_FaceKind: return faces_(index);
    case gml_EdgeKind: {
      TopoDS_Shape edge = edges_(index);
      edge.Orientation(TopAbs_FORWARD);
      return edge;
    }
    case gml_VertexKind: return vertices_(index);
    default: return gc->Shape();  // loops and coedges keep their own
  }
}

gml_CoedgeGI* gml_GeometricModel::EdgeToCoedge(gml_EdgeGI const* edge) const {
  return edge && !edge->Coedges().empty() ? edge->Coedges().front() : nullptr;
}

std::vector<gml_EdgeGI*> gml_GeometricModel::GetFreeEdgeEntityList() const {
  std::vector<gml_EdgeGI*> list;
  for (auto const& e : comps_[gml_EdgeKind]) {
    auto* ge = static_cast<gml_EdgeGI*>(e.get());
    if (ge->IsFree() && !ge->IsDegenerate()) list.push_back(ge);
  }
  return list;
}

std::vector<gml_EdgeGI*> gml_GeometricModel::GetWireEdges() const {
  std::vector<gml_EdgeGI*> list;
  for (auto const& e : comps_[gml_EdgeKind])
    if (static_cast<gml_EdgeGI*>(e.get())->IsWire()) list.push_back(static_cast<gml_EdgeGI*>(e.get()));
  return list;
}

void gml_GeometricModel::MeasureBoxes(int kind) const {
  gml_BoxTree& tree = index_[kind];
  if (tree.HoldsBoxes()) return;
  int const n = NumberOf(kind);
  std::vector<gml_BoxTree::Box> boxes(std::size_t(std::max(0, n)));
  auto measure = [&](int i) {
    gsl_BBox const b = GetComponent(kind, i + 1)->BBox();
    gml_BoxTree::Box& box = boxes[std::size_t(i)];
    box.lo[0] = b.Low().x();
    box.lo[1] = b.Low().y();
    box.lo[2] = b.Low().z();
    box.hi[0] = b.High().x();
    box.hi[1] = b.High().y();
    box.hi[2] = b.High().z();
  };
  // Each box reads its own shape alone, mostly from memory the model left
  // cold: blocks of them are measured on the library's threads (one on
  // virtual topology, whose shapes are not read at once, and while a test
  // arms an allocation failure).
  constexpr int kBlock = 512;
  int const blocks = (n + kBlock - 1) / kBlock;
  int const threads = HasVirtualComps() || mem_FailAfterArmed() ? 1 : std::min(blocks, utl_SpareThreads());
  if (threads <= 1) {
    for (int i = 0; i < n; ++i) measure(i);
  } else {
    utl_ParallelFor(blocks, threads, [&](int k) {
      for (int i = k * kBlock, end = std::min(n, i + kBlock); i < end; ++i) measure(i);
    });
  }
  tree.Hold(std::move(boxes));
}

void gml_GeometricModel::BuildIndex(int kind) const {
  MeasureBoxes(kind);
  if (!index_[kind].IsBuilt()) index_[kind].Build();
}

gsl_BBox gml_GeometricModel::IndexedBox(int kind, int index) const {
  if (kind < gml_CellKind || kind > gml_VertexKind || index < 1 || index > NumberOf(kind)) return gsl_BBox();
  MeasureBoxes(kind);
  gml_BoxTree::Box const& b = index_[kind].ItemBox(index - 1);
  return gsl_BBox(gsl_Point(b.lo[0], b.lo[1], b.lo[2]), gsl_Point(b.hi[0], b.hi[1], b.hi[2]));
}

double gml_GeometricModel::DistanceTo(gml_GeometricComponent const* gc, gsl_Point const& p, double tol) const {
  double none = std::numeric_limits<double>::infinity();
  switch (gc->Kind()) {
    case gml_VertexKind: {
      double d = static_cast<gml_VertexGI const*>(gc)->Point().Distance(p);
      return d <= tol ? d : none;
    }
    case gml_EdgeKind: {
      auto const* e = static_cast<gml_EdgeGI const*>(gc);
      if (e->IsDegenerate()) return none;
      double d = e->DistanceTo(p);
      return d <= tol ? d : none;
    }
    case gml_FaceKind: {
      auto const* f = static_cast<gml_FaceGI const*>(gc);
      if (!f->Contains(p, tol)) return none;
      return f->ClosestPoint(p).Distance(p);
    }
    case gml_CellKind: return static_cast<gml_CellGI const*>(gc)->Contains(p, tol) ? 0.0 : none;
    default: return none;
  }
}

std::vector<gml_GeometricComponent*> gml_GeometricModel::FindAllAt(int kind, gsl_Point const& p,
                                                                   double tolerance) const {
  std::vector<gml_GeometricComponent*> found;
  if (kind < gml_CellKind || kind > gml_VertexKind) return found;
  if (tolerance < 0.0) tolerance = tolerance_;
  BuildIndex(kind);
  std::vector<int> candidates;
  index_[kind].Query(p, tolerance, candidates);
  for (int c : candidates) {
    gml_GeometricComponent* gc = GetComponent(kind, c + 1);
    if (std::isfinite(DistanceTo(gc, p, tolerance))) found.push_back(gc);
  }
  return found;
}

gml_GeometricComponent* gml_GeometricModel::FindAt(int kind, gsl_Point const& p, double tolerance) const {
  if (kind < gml_CellKind || kind > gml_VertexKind) return nullptr;
  if (tolerance < 0.0) tolerance = tolerance_;
  BuildIndex(kind);
  std::vector<int> candidates;
  index_[kind].Query(p, tolerance, candidates);
  gml_GeometricComponent* best = nullptr;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (int c : candidates) {
    gml_GeometricComponent* gc = GetComponent(kind, c + 1);
    double d = DistanceTo(gc, p, tolerance);
    if (d < bestDistance) {
      bestDistance = d;
      best = gc;
    }
  }
  return best;
}

void gml_GeometricModel::TakePersistentIds(std::vector<cax_StringAttribute> const& attributes) {
  for (int kind : {gml_CellKind, gml_FaceKind, gml_EdgeKind, gml_VertexKind}) {
    gml_ShapeTable const& map = ShapeMap(kind);
    std::vector<int> ids(std::size_t(map.Extent()) + 1, 0);
    bool any = false;
    for (cax_StringAttribute const& a : attributes) {
      if (a.name != "VXM_PERS_ID") continue;
      int i = map.FindIndex(a.entity);
      if (i <= 0) continue;
      ids[std::size_t(i)] = std::atoi(a.value.c_str());
      any = true;
    }
    if (any) ids_.Assign(kind, ids);
  }
}

std::vector<gml_GeometricComponent*> gml_GeometricModel::FindByPersistentId(int kind, int id) const {
  std::vector<gml_GeometricComponent*> found;
  for (int i : ids_.Resolve(kind, id))
    if (gml_GeometricComponent* gc = GetComponent(kind, i)) found.push_back(gc);
  return found;
}

bool gml_GeometricModel::GenerateFacets(int level) {
  if (body_.IsNull()) return false;
  level = std::clamp(level, 1, 4);
  double size = bbox_.IsEmpty() ? 1.0 : bbox_.Diagonal().Length();
  double deflection = size * 0.02 / double(1 << (level - 1));
  bool ok = cax_RunGuarded([&] {
    BRepMesh_IncrementalMesh mesher(body_, deflection, false, 0.5, false);
    return mesher.IsDone();
  });
  if (ok) facetLevel_ = level;
  return ok;
}

void gml_GeometricModel::ResetOriginalGCs() {
  if (!links_) return;
  for (auto& list : comps_)
    for (auto& gc : list) gc->SetOriginalGC(nullptr);
  links_ = false;
}

double gml_GeometricModel::Volume() const {
  if (body_.IsNull()) return 0.0;
  double v = 0.0;
  for (auto const& c : comps_[gml_CellKind]) v += static_cast<gml_CellGI*>(c.get())->Volume();
  return v;
}

double gml_GeometricModel::Area() const {
  if (body_.IsNull()) return 0.0;
  GProp_GProps props;
  BRepGProp::SurfaceProperties(body_, props);
  return props.Mass();
}

double gml_GeometricModel::VolumeBound() const {
  if (body_.IsNull()) return 0.0;
  double v = 0.0;
  for (int i = 1; i <= cells_.Extent(); ++i) {
    Bnd_Box const box = CellKernelBox(i);
    if (box.IsVoid()) continue;
    double lo[3], hi[3];
    box.Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
    v += (hi[0] - lo[0]) * (hi[1] - lo[1]) * (hi[2] - lo[2]);
  }
  return std::isfinite(v) ? v : std::numeric_limits<double>::infinity();
}

double gml_GeometricModel::AreaBound() const {
  double constexpr kUnknown = std::numeric_limits<double>::infinity();
  if (body_.IsNull()) return 0.0;
  constexpr int kSteps = 8;
  double total = 0.0;
  try {
    for (TopExp_Explorer x(body_, TopAbs_FACE); x.More(); x.Next()) {
      TopoDS_Face const& face = TopoDS::Face(x.Current());
      double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
      BRepTools::UVBounds(face, u0, u1, v0, v1);
      double const box = (u1 - u0) * (v1 - v0);
      if (!std::isfinite(box)) return kUnknown;
      BRepAdaptor_Surface const surface(face, false);
      double most = 0.0;
      for (int i = 0; i <= kSteps; ++i)
        for (int j = 0; j <= kSteps; ++j) {
          gp_Pnt p;
          gp_Vec du, dv;
          surface.D1(u0 + (u1 - u0) * i / kSteps, v0 + (v1 - v0) * j / kSteps, p, du, dv);
          most = std::max(most, du.Crossed(dv).Magnitude());
        }
      total += 2.0 * most * box;
    }
  } catch (Standard_Failure const&) {
    return kUnknown;
  }
  return std::isfinite(total) ? total : kUnknown;
}

// ---------------------------------------------------------------- validity

bool gml_GeometricModel::CheckModel(bool, int, bool) const { return body_.IsNull() || cax_CheckBody(body_); }

std::vector<gml_GeometricComponent*> gml_GeometricModel::GetTolerantEntityList() const {
  std::vector<gml_GeometricComponent*> out;
  double resolution = gsl_Util::DistanceResolution();
  for (int i = 1; i <= NumberOfVertices(); ++i)
    if (BRep_Tool::Tolerance(TopoDS::Vertex(vertices_(i))) > resolution) out.push_back(GetVertex(i));
  for (int i = 1; i <= NumberOfEdges(); ++i)
    if (BRep_Tool::Tolerance(TopoDS::Edge(edges_(i))) > resolution) out.push_back(GetEdge(i));
  for (int i = 1; i <= NumberOfFaces(); ++i)
    if (BRep_Tool::Tolerance(TopoDS::Face(faces_(i))) > resolution) out.push_back(GetFace(i));
  return out;
}

std::string gml_GetColor(gml_GeometricModel const* model) { return model ? model->Color() : std::string(); }

// ---------------------------------------------------------------- attachments

void gml_GeometricModel::SetAttachmentKind(gml_GeometricComponent const* gc, int kind) {
  if (!gc || gc->Model() != this || (gc->Kind() != gml_EdgeKind && gc->Kind() != gml_VertexKind)) return;
  std::pair<int, int> key(gc->Kind(), gc->PersistentId());
  if (kind == gml_NotAttachment) {
    if (attachments_.Read().Contains(key)) attachments_.Write().Remove(key);
  } else {
    attachments_.Write().Set(key, kind);
  }
}

int gml_GeometricModel::AttachmentKind(gml_GeometricComponent const* gc) const {
  if (!gc || gc->Model() != this || attachments_.empty()) return gml_NotAttachment;
  int const* kind = attachments_.Read().Find(std::make_pair(gc->Kind(), gc->PersistentId()));
  return kind ? *kind : int(gml_NotAttachment);
}

std::vector<gml_GeometricComponent*> gml_GeometricModel::GetAttachments() const {
  std::vector<gml_GeometricComponent*> out;
  for (auto const& m : attachments_.Read()) {
    int index = ids_.IndexOf(m.first.first, m.first.second);
    if (index > 0) out.push_back(GetComponent(m.first.first, index));
  }
  std::sort(out.begin(), out.end(), [](gml_GeometricComponent const* a, gml_GeometricComponent const* b) {
    return a->Kind() != b->Kind() ? a->Kind() < b->Kind() : a->GetGCIndex() < b->GetGCIndex();
  });
  return out;
}

namespace {
// The marks re-keyed onto the current ids: an id that became several (a
// split entity) marks every piece. Marks whose entities all kept their ids
// are the same marks; those of kinds from `lookUpBelow` on are known to
// have kept theirs (the marks run in kind order).
template <class Value>
gml_SharedMarks<Value> CarriedMarks(gml_PersistentIds const& ids, gml_SharedMarks<Value> const& marks,
                                    int lookUpBelow) {
  bool kept = true;
  for (auto it = marks.Read().begin(); it != marks.Read().end() && kept && it->first.first < lookUpBelow; ++it)
    kept = ids.IndexOf(it->first.first, it->first.second) > 0;
  if (kept) return marks;
  typename gml_SharedMarks<Value>::Map out;
  for (auto const& m : marks.Read())
    for (int index : ids.Resolve(m.first.first, m.first.second))
      out.Set(std::make_pair(m.first.first, ids.Id(m.first.first, index)), m.second);
  return gml_SharedMarks<Value>(std::move(out));
}
}  // namespace

void gml_GeometricModel::CarryAttachments(gml_PersistentIds const& ids, gml_SharedMarks<int> const& marks) {
  attachments_ = CarriedMarks(ids, marks, gml_ShellKind + 1);
}

// ---------------------------------------------------------------- generator types

void gml_GeometricModel::CarryGenerators(gml_PersistentIds const& ids, gml_SharedMarks<int> const& marks) {
  generators_ = CarriedMarks(ids, marks, gml_ShellKind + 1);
}

void gml_GeometricModel::SetGeneratorType(gml_GeometricComponent const* face, cax_GeneratorType type) {
  if (!face || face->Model() != this || face->Kind() != gml_FaceKind) return;
  std::pair<int, int> key(gml_FaceKind, face->PersistentId());
  if (type == cax_GT_None) {
    if (generators_.Read().Contains(key)) generators_.Write().Remove(key);
  } else {
    int const* was = generators_.Read().Find(key);
    if (!was || *was != type) generators_.Write().Set(key, type);
  }
}

cax_GeneratorType gml_GeometricModel::GeneratorType(gml_GeometricComponent const* gc) const {
  if (!gc || gc->Model() != this || gc->Kind() != gml_FaceKind || generators_.empty()) return cax_GT_None;
  int const* type = generators_.Read().Find(std::make_pair(int(gml_FaceKind), gc->PersistentId()));
  return type ? cax_GeneratorType(*type) : cax_GT_None;
}

void gml_AddSweepGenerators(BRepBuilderAPI_MakeShape& sweep, TopoDS_Shape const& first, TopoDS_Shape const& last,
                            TopoDS_Shape const& profile, gml_SweepGeneratorFaces& faces) {
  if (!profile.IsNull()) {
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(profile, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i)
      for (TopTools_ListIteratorOfListOfShape it(sweep.Generated(edges(i))); it.More(); it.Next())
        if (it.Value().ShapeType() == TopAbs_FACE) faces.emplace_back(it.Value(), cax_GT_SweepSide);
  }
  if (!first.IsNull())
    for (TopExp_Explorer f(first, TopAbs_FACE); f.More(); f.Next()) faces.emplace_back(f.Current(), cax_GT_SweepStart);
  if (!last.IsNull())
    for (TopExp_Explorer f(last, TopAbs_FACE); f.More(); f.Next()) faces.emplace_back(f.Current(), cax_GT_SweepEnd);
}

void gml_GeometricModel::RecordSweepGenerators(BRepPrimAPI_MakeSweep& sweep, TopoDS_Shape const& profile) {
  gml_SweepGeneratorFaces faces;
  gml_AddSweepGenerators(sweep, sweep.FirstShape(), sweep.LastShape(), profile, faces);
  for (auto const& f : faces)
    if (gml_GeometricComponent* gc = ComponentOf(f.first)) SetGeneratorType(gc, f.second);
}

// ---------------------------------------------------------------- text attributes

namespace {
gml_GeometricComponent const* AttributeHolder(gml_GeometricComponent const* gc) {
  if (gc && gc->Kind() == gml_CoedgeKind) return static_cast<gml_CoedgeGI const*>(gc)->Edge();
  return gc;
}
bool HoldsIds(int kind) {
  return kind == gml_CellKind || kind == gml_FaceKind || kind == gml_EdgeKind || kind == gml_VertexKind;
}
}  // namespace

void gml_GeometricModel::SetStringAttribute(gml_GeometricComponent const* gc, std::string const& name,
                                            std::string const& value) {
  gc = AttributeHolder(gc);
  if (!gc || gc->Model() != this || !HoldsIds(gc->Kind())) return;
  strings_.Write().Get(std::make_pair(gc->Kind(), gc->PersistentId()))[name] = value;
}

std::string const* gml_GeometricModel::GetStringAttribute(gml_GeometricComponent const* gc,
                                                          std::string const& name) const {
  gc = AttributeHolder(gc);
  if (!gc || gc->Model() != this || strings_.empty()) return nullptr;
  auto const* texts = strings_.Read().Find(std::make_pair(gc->Kind(), gc->PersistentId()));
  if (!texts) return nullptr;
  auto at = texts->find(name);
  return at == texts->end() ? nullptr : &at->second;
}

void gml_GeometricModel::TakeStringAttributes(std::vector<cax_StringAttribute> const& attributes) {
  for (cax_StringAttribute const& a : attributes) {
    if (a.entity.IsNull()) continue;
    if (a.name == gml_GeneratorAttribute) {
      SetGeneratorType(ComponentOf(a.entity), cax_GeneratorType(std::atoi(a.value.c_str())));
      continue;
    }
    if (gml_GeometricComponent* gc = ComponentOf(a.entity)) {
      SetStringAttribute(gc, a.name, a.value);
      continue;
    }
    if (a.entity.ShapeType() != TopAbs_EDGE) continue;
    // An edge split by the operation: its pieces, found through the edge
    // index at points along it, each checked to lie along it.
    TopoDS_Edge const& edge = TopoDS::Edge(a.entity);
    BRepAdaptor_Curve c(edge);
    double tolerance = std::max(Tolerance(), BRep_Tool::Tolerance(edge));
    std::vector<gml_GeometricComponent*> near;
    for (int k = 0; k <= 16; ++k) {
      gp_Pnt p = c.Value(c.FirstParameter() + (c.LastParameter() - c.FirstParameter()) * k / 16.0);
      for (gml_GeometricComponent* gc : FindAllAt(gml_EdgeKind, gsl_Point(p.X(), p.Y(), p.Z()), tolerance))
        if (std::find(near.begin(), near.end(), gc) == near.end()) near.push_back(gc);
    }
    for (gml_GeometricComponent* gc : near) {
      BRepAdaptor_Curve piece(TopoDS::Edge(gc->Shape()));
      gp_Pnt mid = piece.Value(0.5 * (piece.FirstParameter() + piece.LastParameter()));
      BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(mid).Vertex(), edge);
      if (d.IsDone() && d.NbSolution() > 0 && d.Value() <= tolerance) SetStringAttribute(gc, a.name, a.value);
    }
  }
}

void gml_GeometricModel::CarryStrings(gml_PersistentIds const& ids, StringMarks const& marks) {
  strings_ = CarriedMarks(ids, marks, gml_ShellKind + 1);
}

namespace {
// The marks of earlier cells whose ids lead nowhere now (a fuse makes its
// cell anew, recording no earlier cell as having become it) put on the new
// cell that holds their faces on the same side, found from the first face
// still there: cells that kept or took over an id keep their own marks.
// Where several reach one cell, those of the largest earlier id win, as
// for merged faces. The marks run in kind order, cells first.
template <class Marks, class Cells>
void CarryLostCellMarks(gml_GeometricModel const& now, Marks& into, gml_PersistentIds const& previous,
                        Marks const& marks, Cells const& earlierCells) {
  for (auto it = marks.Read().begin(); it != marks.Read().end() && it->first.first == gml_CellKind; ++it) {
    if (!now.FindByPersistentId(gml_CellKind, it->first.second).empty()) continue;
    int const j = previous.IndexOf(gml_CellKind, it->first.second);
    if (j <= 0 || std::size_t(j) > earlierCells.size()) continue;
    auto const* cell = static_cast<gml_CellGI const*>(earlierCells[std::size_t(j - 1)].get());
    gml_CellGI const* made = nullptr;
    for (gml_ShellGI const* shell : cell->Shells())
      for (gml_FaceGI const* face : shell->Faces()) {
        if (made) break;
        bool const front = face->PtrFrontCell() == cell;
        for (gml_GeometricComponent const* gc : now.FindByPersistentId(gml_FaceKind, face->PersistentId())) {
          auto const* f = static_cast<gml_FaceGI const*>(gc);
          gml_CellGI const* side = front ? f->PtrFrontCell() : f->PtrBackCell();
          if (side && previous.IndexOf(gml_CellKind, side->PersistentId()) == 0) made = side;
        }
      }
    if (made) into.Write().Set(std::make_pair(int(gml_CellKind), made->PersistentId()), it->second);
  }
}
}  // namespace

std::vector<gml_GeometricComponent*> gml_VirtualMembers(gml_GeometricComponent const* gc) {
  gml_GeometricModel const* model = gc ? gc->Model() : nullptr;
  gml_VirtualCompIntegrator const* integrator = model ? model->VirtualCompIntegrator() : nullptr;
  return integrator ? integrator->VirtualMembers(gc) : std::vector<gml_GeometricComponent*>();
}

bool gml_IsVirtual(gml_GeometricComponent const* gc) { return !gml_VirtualMembers(gc).empty(); }
