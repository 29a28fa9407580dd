#include "mms_MeshOrderConvertor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include "cax_MeshControls.h"
#include "cmdC_WIP.h"
#include "gme_ElementEdges.h"
#include "gme_RegularGrid2D.h"
#include "gml_Lists.h"
#include "mms_ElemTypeAttribs.h"
#include "mms_LabelMap.h"
#include "mms_MeshRegion.h"
#include "msh_NodeProjection.h"
#include "msh_ReinforcementLookup.h"
#include "mut_MesException.h"

namespace {

char const kCorrupt[] = "mms_MeshOrderConverter:Error: Failed to convert mesh order.\nYour mesh may be in a corrupted state";
char const kMixFirst[] =
    "mms_MeshOrderConverter:ERROR*** Cannot convert the order of a mixture\nof gasket and regular elements";
char const kMixSecond[] =
    "mms_MeshOrderConverter:ERROR*** Cannot convert the order of a\nmixture of gasket and regular elements";

[[noreturn]] void Fail(char const* text) { NEX_THROW(mut_MesException(atr_String(text), false)); }

// Walks the pairs of a set.
template <class F>
void ForEachPair(gml_ScopedGCBitVect const& set, F&& f) {
  gml_ScopedGCBitVectTrav trav(set);
  gml_GeometricComponent const* gc = nullptr;
  unsigned scope = 0;
  for (bool more = trav.First(gc, scope); more; more = trav.Next(gc, scope)) f(gc, scope);
}

// The element-type name of a class's shape family.
cow_String FamilyName(cax_ElemControls const& data, shp_Topology const& t) {
  switch (t.TopologyCode()) {
    case 1: case 2: case 5: case 6: case 8: case 9:
      return data.GetLineQuadHexElem();
    case 3: case 4: case 10: case 11:
      return data.GetTriWedgeElem();
    default:
      return data.GetTetElem();
  }
}

bool IsAcousticInfinite(char const* name) {
  return name && (std::strcmp(name, "ACIN2D3") == 0 || std::strcmp(name, "ACINAX3") == 0);
}

double Distance(double const* p, double const* q) {
  double const dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

template <class V>
bool SameNodeSet(V const& a, V const& b) {
  if (a.size() != b.size()) return false;
  V x(a), y(b);
  std::sort(x.begin(), x.end());
  std::sort(y.begin(), y.end());
  return x == y;
}

}  // namespace

// What a pass may change, kept so that a failed pass changes nothing.
struct mms_MeshOrderConvertor::Snapshot {
  explicit Snapshot(mms_MeshOrderConvertor const& c) : mesh(*c.mesh_), placed(*c.placed_) {
    if (msh_DVertexArray const* a = c.mesh_->Dvl())
      for (int i = 0; i < a->NumDEntities(); ++i) vertices.push_back(a->Get(i).NodeIndex());
    if (msh_DCoedgeArray const* a = c.mesh_->Dcel())
      for (int i = 0; i < a->NumDEntities(); ++i) coedges.push_back(a->Get(i).Nodes());
    if (msh_DFaceArray const* a = c.mesh_->Dfl())
      for (int i = 0; i < a->NumDEntities(); ++i) faces.push_back(a->Get(i).Nodes());
    if (msh_DCellArray const* a = c.mesh_->Dcl())
      for (int i = 0; i < a->NumDEntities(); ++i) cells.push_back(a->Get(i).Nodes());
  }
  void Restore(mms_MeshOrderConvertor& c) {
    static_cast<bme_Mesh&>(*c.mesh_) = mesh;
    *c.placed_ = placed;
    if (msh_DVertexArray* a = c.mesh_->Dvl())
      for (int i = 0; i < a->NumDEntities() && std::size_t(i) < vertices.size(); ++i)
        a->Get(i).SetNodeIndex(vertices[std::size_t(i)]);
    if (msh_DCoedgeArray* a = c.mesh_->Dcel())
      for (int i = 0; i < a->NumDEntities() && std::size_t(i) < coedges.size(); ++i)
        a->Get(i).Nodes() = std::move(coedges[std::size_t(i)]);
    if (msh_DFaceArray* a = c.mesh_->Dfl())
      for (int i = 0; i < a->NumDEntities() && std::size_t(i) < faces.size(); ++i)
        a->Get(i).Nodes() = std::move(faces[std::size_t(i)]);
    if (msh_DCellArray* a = c.mesh_->Dcl())
      for (int i = 0; i < a->NumDEntities() && std::size_t(i) < cells.size(); ++i)
        a->Get(i).Nodes() = std::move(cells[std::size_t(i)]);
    c.ForgetIndexes();
  }
  bme_Mesh mesh;
  omi_BlkBitVect placed;
  std::vector<int> vertices;
  std::vector<std::vector<int>> coedges, faces, cells;
};

mms_MeshOrderConvertor::mms_MeshOrderConvertor(msh_Mesh* mesh, gml_ScopedGCBitVect const& entities)
    : gme_MeshOrderConvertor(mesh), mesh_(mesh), placed_(new omi_BlkBitVect()) {
  if (!mesh) return;
  std::unordered_map<gml_GeometricComponent const*, bool> meshed;
  ForEachPair(entities, [&](gml_GeometricComponent const* gc, unsigned scope) {
    if (!gc) return;
    auto it = meshed.find(gc);
    if (it == meshed.end()) it = meshed.emplace(gc, HasOwnMesh(gc)).first;
    // A skin on the element faces of solids, or a stringer on an edge of
    // them, is a mesh of its own on a component that has none.
    if (it->second || (scope != 0 && PairElements(gc, scope))) entities_.Add(gc, scope);
  });
  scopedFresh_ = true;
}

bool mms_MeshOrderConvertor::HasOwnMesh(gml_GeometricComponent const* gc) const {
  bme_ElementData const& data = mesh_->ConstGetElementData();
  auto holds = [&](std::vector<int> const& elements, int dimension) {
    for (int e : elements)
      if (e >= 0 && e < data.NumElements() && (dimension == 0 || data.Topology(e).Dimension() == dimension))
        return true;
    return false;
  };
  switch (gc->Kind()) {
    case gml_EdgeKind:
      for (int i : CoedgesOfEdge(static_cast<gml_EdgeGI const*>(gc)))
        if (holds(mesh_->Dcel()->Get(i).Elements(), 1)) return true;
      return false;
    case gml_FaceKind:
      for (int i : FacesOfFace(static_cast<gml_FaceGI const*>(gc)))
        if (holds(mesh_->Dfl()->Get(i).Elements(), 2)) return true;
      return false;
    case gml_CellKind:
      if (msh_DCell const* c = mesh_->FindDCell(static_cast<gml_CellGI const*>(gc))) return holds(c->Elements(), 0);
      return false;
    default:
      return false;
  }
}

mms_MeshOrderConvertor::~mms_MeshOrderConvertor() = default;

// ---- indexes over the mesh

void mms_MeshOrderConvertor::ForgetIndexes() const {
  lookup_.reset();
  coedgesOfEdge_.reset();
  facesOfFace_.reset();
}

msh_ReinforcementLookup const& mms_MeshOrderConvertor::Lookup() const {
  if (!lookup_) lookup_ = std::make_unique<msh_ReinforcementLookup>(*mesh_);
  return *lookup_;
}

std::vector<int> const& mms_MeshOrderConvertor::CoedgesOfEdge(gml_EdgeGI const* edge) const {
  static std::vector<int> const none;
  if (!coedgesOfEdge_) {
    coedgesOfEdge_.reset(new std::unordered_map<gml_EdgeGI const*, std::vector<int>>());
    if (msh_DCoedgeArray const* a = mesh_->Dcel())
      for (int i = 0; i < a->NumDEntities(); ++i)
        if (gml_CoedgeGI const* c = a->Get(i).GCoedge()) (*coedgesOfEdge_)[c->Edge()].push_back(i);
  }
  auto it = coedgesOfEdge_->find(edge);
  return it == coedgesOfEdge_->end() ? none : it->second;
}

std::vector<int> const& mms_MeshOrderConvertor::FacesOfFace(gml_FaceGI const* face) const {
  static std::vector<int> const none;
  if (!facesOfFace_) {
    facesOfFace_.reset(new std::unordered_map<gml_FaceGI const*, std::vector<int>>());
    if (msh_DFaceArray const* a = mesh_->Dfl())
      for (int i = 0; i < a->NumDEntities(); ++i)
        if (a->Get(i).GFace()) (*facesOfFace_)[a->Get(i).GFace()].push_back(i);
  }
  auto it = facesOfFace_->find(face);
  return it == facesOfFace_->end() ? none : it->second;
}

std::vector<int> const* mms_MeshOrderConvertor::PairElements(gml_GeometricComponent const* gc, unsigned scope) const {
  if (!mesh_ || !gc) return nullptr;
  switch (gc->Kind()) {
    case gml_EdgeKind: {
      std::vector<int> const& list = CoedgesOfEdge(static_cast<gml_EdgeGI const*>(gc));
      if (list.empty()) return nullptr;
      msh_DCoedge const& dc = mesh_->Dcel()->Get(list.front());
      if (scope == 0) return &dc.Elements();
      auto it = scoped_.find({gc, scope});
      if (it == scoped_.end()) it = scoped_.emplace(std::make_pair(gc, scope), Lookup().OnCoedge(dc.GCoedge(), int(scope))).first;
      return it->second.empty() ? nullptr : &it->second;
    }
    case gml_FaceKind: {
      auto const* face = static_cast<gml_FaceGI const*>(gc);
      if (scope != 0) {
        auto it = scoped_.find({gc, scope});
        if (it == scoped_.end()) it = scoped_.emplace(std::make_pair(gc, scope), Lookup().OnFace(face, int(scope))).first;
        return it->second.empty() ? nullptr : &it->second;
      }
      // The face's own mesh: the first discrete face of surface elements,
      // else the first one (element faces of solids).
      std::vector<int> const& list = FacesOfFace(face);
      if (list.empty()) return nullptr;
      bme_ElementData const& data = mesh_->ConstGetElementData();
      for (int index : list) {
        std::vector<int> const& elements = mesh_->Dfl()->Get(index).Elements();
        if (!elements.empty() && elements.front() >= 0 && elements.front() < data.NumElements() &&
            data.Topology(elements.front()).Dimension() == 2)
          return &elements;
      }
      return &mesh_->Dfl()->Get(list.front()).Elements();
    }
    case gml_CellKind:
      if (scope != 0) return nullptr;
      if (msh_DCell const* c = mesh_->FindDCell(static_cast<gml_CellGI const*>(gc))) return &c->Elements();
      return nullptr;
    default:
      return nullptr;
  }
}

// ---- classes and selections

void mms_MeshOrderConvertor::CollectElementClasses(gml_GeometricComponent const* gc, unsigned scope,
                                                   std::vector<int>& classes) const {
  std::vector<int> const* elements = PairElements(gc, scope);
  if (elements) mms_CollectElemClasses(*elements, mesh_, classes);
}

bool mms_MeshOrderConvertor::HasFirstOrderClass(gml_GeometricComponent const* gc, unsigned scope) const {
  std::vector<int> classes;
  CollectElementClasses(gc, scope, classes);
  for (int c : classes)
    if (!gme_ClassIsSecondOrder(mesh_->GetElementClass(c))) return true;
  return false;
}

bool mms_MeshOrderConvertor::HasGasketClass(gml_GeometricComponent const* gc, unsigned scope) const {
  std::vector<int> classes;
  CollectElementClasses(gc, scope, classes);
  return std::any_of(classes.begin(), classes.end(), [this](int c) { return ClassIsGasket(c); });
}

void mms_MeshOrderConvertor::Select(bool (mms_MeshOrderConvertor::*test)(gml_GeometricComponent const*, unsigned) const,
                                    bool wanted, gml_ScopedGCBitVect& out) const {
  ForEachPair(entities_, [&](gml_GeometricComponent const* gc, unsigned s) {
    if ((this->*test)(gc, s) == wanted) out.Add(gc, s);
  });
}

void mms_MeshOrderConvertor::SelectGasketPairs(gml_ScopedGCBitVect& out) const {
  Select(&mms_MeshOrderConvertor::HasGasketClass, true, out);
}

void mms_MeshOrderConvertor::SelectRegularPairs(gml_ScopedGCBitVect& out) const {
  Select(&mms_MeshOrderConvertor::HasGasketClass, false, out);
}

void mms_MeshOrderConvertor::SelectFirstOrderPairs(gml_ScopedGCBitVect& out) const {
  Select(&mms_MeshOrderConvertor::HasFirstOrderClass, true, out);
}

void mms_MeshOrderConvertor::SelectSecondOrderPairs(gml_ScopedGCBitVect& out) const {
  Select(&mms_MeshOrderConvertor::HasFirstOrderClass, false, out);
}

void mms_MeshOrderConvertor::SetClassesAndTypes() {
  std::vector<int> classes;
  std::vector<cow_String> names;
  std::vector<char> seen(std::size_t(mesh_->NumElementClasses()), 0);
  bme_ElementData const& data = mesh_->ConstGetElementData();
  ForEachPair(working_, [&](gml_GeometricComponent const* gc, unsigned scope) {
    std::vector<int> const* elements = PairElements(gc, scope);
    if (!elements) return;
    bool read = false;
    cax_ElemControls controls;
    for (int e : *elements) {
      if (e < 0 || e >= data.NumElements()) continue;
      int cls = 0, index = 0;
      data.GetClassAndElemIndex(e, cls, index);
      if (seen[std::size_t(cls)]) continue;
      seen[std::size_t(cls)] = 1;
      if (!read) {
        controls = mms_GetElementTypeData(gc, scope);
        read = true;
      }
      classes.push_back(cls);
      names.push_back(FamilyName(controls, data.Class(cls).Topology()));
    }
  });
  SetClassesToConvert(std::move(classes));
  SetElementTypeList(std::move(names));
}

// ---- renumbering and reverse maps

void mms_MeshOrderConvertor::RenumberDiscreteEntityNodes() {
  if (!HasNodeRenumbering()) return;
  std::vector<int> const& map = NodeRenumbering();
  std::size_t const length = map.size();
  auto check = [&](int node) {
    if (node >= 0 && std::size_t(node) >= length) Fail(kCorrupt);
  };
  auto mapped = [&](int node) { return node < 0 || map[std::size_t(node)] < 0 ? -1 : map[std::size_t(node)]; };
  msh_DVertexArray* dvl = mesh_->Dvl();
  msh_DCoedgeArray* dcel = mesh_->Dcel();
  msh_DFaceArray* dfl = mesh_->Dfl();
  msh_DCellArray* dcl = mesh_->Dcl();
  // Every list is checked before any is changed.
  if (dvl)
    for (int i = 0; i < dvl->NumDEntities(); ++i) check(dvl->Get(i).NodeIndex());
  if (dcel)
    for (int i = 0; i < dcel->NumDEntities(); ++i)
      for (int n : dcel->Get(i).Nodes()) check(n);
  if (dfl)
    for (int i = 0; i < dfl->NumDEntities(); ++i)
      for (int n : dfl->Get(i).Nodes()) check(n);
  if (dcl)
    for (int i = 0; i < dcl->NumDEntities(); ++i)
      for (int n : dcl->Get(i).Nodes()) check(n);
  if (dvl)
    for (int i = 0; i < dvl->NumDEntities(); ++i) dvl->Get(i).SetNodeIndex(mapped(dvl->Get(i).NodeIndex()));
  if (dcel)
    for (int i = 0; i < dcel->NumDEntities(); ++i)
      for (int& n : dcel->Get(i).Nodes()) n = mapped(n);
  if (dfl)
    for (int i = 0; i < dfl->NumDEntities(); ++i)
      for (int& n : dfl->Get(i).Nodes()) n = mapped(n);
  if (dcl)
    for (int i = 0; i < dcl->NumDEntities(); ++i)
      for (int& n : dcl->Get(i).Nodes()) n = mapped(n);
  if (!placed_->IsEmpty()) {
    std::unique_ptr<omi_BlkBitVect> moved(new omi_BlkBitVect());
    for (std::size_t n = 0; n < length; ++n)
      if (placed_->Test(uint32_t(n)) && map[n] >= 0) moved->SetBit(uint32_t(map[n]));
    placed_ = std::move(moved);
  }
  ForgetIndexes();
}

void mms_MeshOrderConvertor::ClearDiscreteReverseMaps() {
  if (msh_DFaceArray* a = mesh_->Dfl()) a->ClearReverseMaps();
  if (msh_DCoedgeArray* a = mesh_->Dcel()) a->ClearReverseMaps();
  if (msh_DCellArray* a = mesh_->Dcl()) a->ClearReverseMaps();
  if (msh_DVertexArray* a = mesh_->Dvl()) a->ClearReverseMaps();
}

// ---- passes

void mms_MeshOrderConvertor::WithRollback(std::function<void()> const& pass) {
  Snapshot snapshot(*this);
  try {
    pass();
  } catch (...) {
    snapshot.Restore(*this);
    throw;
  }
}

void mms_MeshOrderConvertor::RunFirstOrderPass() {
  if (working_.IsEmpty()) return;
  WithRollback([this] {
    SetClassesAndTypes();
    gme_MeshOrderConvertor::ConvertToFirstOrder();
    ForgetIndexes();
    RenumberDiscreteEntityNodes();
    RebuildCoedgeNodes(false);
    RebuildFaceNodes(false);
    RebuildCellNodes();
  });
  mesh_->InvalidateMeshData();
}

void mms_MeshOrderConvertor::RunSecondOrderPass() {
  if (working_.IsEmpty()) return;
  WithRollback([this] {
    SetClassesAndTypes();
    gme_MeshOrderConvertor::ConvertToSecondOrder();
    ForgetIndexes();
    RenumberDiscreteEntityNodes();
    RebuildCoedgeNodes(true);
    RebuildFaceNodes(true);
    RebuildCellNodes();
    ProjectReinforcementMidNodes();
  });
  mesh_->InvalidateMeshData();
}

void mms_MeshOrderConvertor::ThrowIfMixed(char const* text) const {
  bool gasket = false, regular = false;
  gml_ScopedGCBitVectTrav trav(working_);
  gml_GeometricComponent const* gc = nullptr;
  unsigned scope = 0;
  for (bool more = trav.First(gc, scope); more; more = trav.Next(gc, scope)) {
    (HasGasketClass(gc, scope) ? gasket : regular) = true;
    if (gasket && regular) Fail(text);
  }
}

void mms_MeshOrderConvertor::StartConversion() {
  placed_->Clear();
  if (!scopedFresh_) scoped_.clear();
  scopedFresh_ = false;
}

void mms_MeshOrderConvertor::RunOrderConversion(bool toSecond) {
  StartConversion();
  working_ = gml_ScopedGCBitVect();
  if (toSecond)
    SelectFirstOrderPairs(working_);
  else
    SelectSecondOrderPairs(working_);
  if (working_.IsEmpty()) return;
  ThrowIfMixed(toSecond ? kMixSecond : kMixFirst);
  if (toSecond) {
    RunSecondOrderPass();
    CheckProjectedElements();
  } else {
    RunFirstOrderPass();
  }
  ClearDiscreteReverseMaps();
}

void mms_MeshOrderConvertor::ConvertToFirstOrder() { RunOrderConversion(false); }

void mms_MeshOrderConvertor::ConvertToSecondOrder() { RunOrderConversion(true); }

void mms_MeshOrderConvertor::RunGasketConversion(bool toGasket, bool secondOrder) {
  StartConversion();
  gml_ScopedGCBitVect local;
  // First the entities that keep their form, then those that change it:
  // each brought to the order asked.
  for (int step = 0; step < 2; ++step) {
    if (step == 1) InitArraysAndMaps();
    local = gml_ScopedGCBitVect();
    working_ = gml_ScopedGCBitVect();
    if ((step == 0) == toGasket)
      SelectGasketPairs(local);
    else
      SelectRegularPairs(local);
    ForEachPair(local, [&](gml_GeometricComponent const* gc, unsigned s) {
      if (HasFirstOrderClass(gc, s) == secondOrder) working_.Add(gc, s);
    });
    if (working_.IsEmpty()) continue;
    if (secondOrder)
      RunSecondOrderPass();
    else
      RunFirstOrderPass();
  }
  InitArraysAndMaps();
  working_ = local;
  if (!working_.IsEmpty()) {
    WithRollback([&] {
      SetClassesAndTypes();
      if (toGasket)
        gme_MeshOrderConvertor::ConvertRegularToGasket(secondOrder);
      else
        gme_MeshOrderConvertor::ConvertGasketToRegular(secondOrder);
      ForgetIndexes();
      if (secondOrder) {
        RenumberDiscreteEntityNodes();
        RebuildCoedgeNodes(true);
        RebuildFaceNodes(true);
        RebuildCellNodes();
      }
    });
    mesh_->InvalidateMeshData();
  }
  if (secondOrder) CheckProjectedElements();
  ClearDiscreteReverseMaps();
}

void mms_MeshOrderConvertor::ConvertRegularToGasket(bool secondOrder) { RunGasketConversion(true, secondOrder); }

void mms_MeshOrderConvertor::ConvertGasketToRegular(bool secondOrder) { RunGasketConversion(false, secondOrder); }

void mms_MeshOrderConvertor::ConvertRnfToSecondOrder() {
  StartConversion();
  working_ = entities_;
  if (working_.IsEmpty()) return;
  WithRollback([this] {
    SetClassesAndTypes();
    gme_MeshOrderConvertor::ConvertToSecondOrder();
    ForgetIndexes();
    RenumberDiscreteEntityNodes();
    ProjectReinforcementMidNodes();
  });
  ClearDiscreteReverseMaps();
  mesh_->InvalidateMeshData();
}

void mms_MeshOrderConvertor::CheckInfAcousticOrientations() const {
  if (!mesh_) return;
  bme_ElementData const& data = mesh_->ConstGetElementData();
  std::vector<int> flip;
  std::vector<char> listed(std::size_t(data.NumClasses()), 0);
  ForEachPair(entities_, [&](gml_GeometricComponent const* gc, unsigned scope) {
    if (gc->Kind() != gml_EdgeKind) return;
    std::vector<int> const* elements = PairElements(gc, scope);
    if (!elements) return;
    cax_ElemControls const controls = mms_GetElementTypeData(gc, 0);
    for (int e : *elements) {
      if (e < 0 || e >= data.NumElements()) continue;
      int cls = 0, index = 0;
      data.GetClassAndElemIndex(e, cls, index);
      if (listed[std::size_t(cls)]) continue;
      shp_Topology const& t = data.Class(cls).Topology();
      cow_String const wanted = FamilyName(controls, t);
      if (IsAcousticInfinite(wanted.Text()) != IsAcousticInfinite(t.Name())) {
        listed[std::size_t(cls)] = 1;
        flip.push_back(cls);
      }
    }
  });
  if (flip.empty()) return;
  const_cast<mms_MeshOrderConvertor*>(this)->FlipSO_LineConnect(flip);
  mesh_->InvalidateMeshData();
}

// ---- node lists and placement

void mms_MeshOrderConvertor::MarkPlaced(int node) {
  if (node >= 0) placed_->SetBit(uint32_t(node));
}

bool mms_MeshOrderConvertor::IsPlaced(int node) const { return node >= 0 && placed_->Test(uint32_t(node)); }

void mms_MeshOrderConvertor::RebuildCoedgeNodes(bool secondOrder) {
  if (!mesh_->Dcel()) return;
  std::vector<gml_EdgeGI const*> edges;
  std::unordered_set<gml_EdgeGI const*> seen;
  auto add = [&](gml_EdgeGI const* e) {
    if (e && seen.insert(e).second) edges.push_back(e);
  };
  auto addFace = [&](gml_FaceGI const* f) {
    for (gml_EdgeGI const* e : f->Edges()) add(e);
  };
  ForEachPair(working_, [&](gml_GeometricComponent const* gc, unsigned scope) {
    if (scope != 0) return;
    if (gc->Kind() == gml_EdgeKind) add(static_cast<gml_EdgeGI const*>(gc));
    if (gc->Kind() == gml_FaceKind) addFace(static_cast<gml_FaceGI const*>(gc));
    if (gc->Kind() == gml_CellKind)
      for (gml_FaceGI const* f : static_cast<gml_CellGI const*>(gc)->Faces()) addFace(f);
  });
  // Every discrete coedge on the edges (the partners' and those seen from
  // each cell alike), each once.
  for (gml_EdgeGI const* e : edges)
    for (int index : CoedgesOfEdge(e)) RebuildDiscreteCoedge(mesh_->Dcel()->Get(index), secondOrder);
}

void mms_MeshOrderConvertor::RebuildDiscreteCoedge(msh_DCoedge& dc, bool secondOrder) {
  std::vector<int> const& old = dc.Nodes();
  std::vector<int> const& elements = dc.Elements();
  int const n = int(elements.size());
  if (n == 0) return;
  bme_ElementData const& data = mesh_->ConstGetElementData();
  int const numNodes = mesh_->NumNodes();
  auto inElement = [&](int node, int element) {
    if (element < 0 || element >= data.NumElements()) return false;
    int const* c = data.Connectivity(element);
    int const w = data.GetClass(element)->NumNodesPerElement();
    return std::find(c, c + w, node) != c + w;
  };
  // Closed: as many corners as elements (node n, when there, is a mid node).
  bool const closed = int(old.size()) == n || (int(old.size()) > n && IsMidSideNode(old[std::size_t(n)], elements.back()));
  int const corners = closed ? n : n + 1;
  bool ordered = int(old.size()) >= corners;
  for (int i = 0; i < n && ordered; ++i) {
    int const a = old[std::size_t(i)], b = old[std::size_t(i + 1 == n && closed ? 0 : i + 1)];
    ordered = a >= 0 && b >= 0 && a < numNodes && b < numNodes && inElement(a, elements[std::size_t(i)]) &&
              inElement(b, elements[std::size_t(i)]);
  }
  std::vector<int> next;
  if (!ordered) {
    // Element by element: its edge on the coedge gives the end nodes kept
    // and the mid node listed.
    std::unordered_set<int> ends;
    std::vector<int> mids;
    for (int i = 0; i < n; ++i) {
      int edge = 0;
      if (std::size_t(i) < dc.EdgeCodes().size() && dc.EdgeCodes()[std::size_t(i)] != 0)
        edge = std::abs(int(dc.EdgeCodes()[std::size_t(i)])) - 1;
      else if (elements[std::size_t(i)] < 0 || elements[std::size_t(i)] >= data.NumElements() ||
               data.Topology(elements[std::size_t(i)]).Dimension() != 1)
        continue;
      int a = 0, b = 0, mid = -1;
      bool noMid = true;
      if (!msh_GetElemEdgeNodes(*mesh_, elements[std::size_t(i)], edge, a, b, mid, noMid)) continue;
      ends.insert(a);
      ends.insert(b);
      if (!noMid && secondOrder) mids.push_back(mid);
    }
    for (int node : old)
      if (ends.count(node)) next.push_back(node);
    next.insert(next.end(), mids.begin(), mids.end());
  } else {
    if (!dc.GCoedge()) return;
    next.assign(old.begin(), old.begin() + corners);
    if (secondOrder) {
      std::unordered_set<int> before(old.begin(), old.end());
      std::vector<double> params;
      bool paramsRead = false;
      for (int i = 0; i < n; ++i) {
        int const a = next[std::size_t(i)], b = next[std::size_t(i + 1 == n && closed ? 0 : i + 1)];
        int const m = FindMidNode(a, b, elements[std::size_t(i)]);
        if (m < 0) continue;
        next.push_back(m);
        if (before.count(m)) continue;
        if (!paramsRead) {
          params = dc.BuildNodeParamArray(*mesh_, TopoDS::Edge(dc.GCoedge()->Edge()->Shape()), closed);
          paramsRead = true;
        }
        if (params.size() == std::size_t(n) + 1)
          PlaceMidNodeOnCurve(m, dc.GCoedge(), params[std::size_t(i)], params[std::size_t(i) + 1]);
      }
    }
  }
  if (!SameNodeSet(next, old)) dc.Nodes() = std::move(next);
}

int mms_MeshOrderConvertor::FindMidNode(int a, int b, int element) const {
  bme_ElementData const& data = mesh_->ConstGetElementData();
  if (element < 0 || element >= data.NumElements()) Fail(kCorrupt);
  int cls = 0, index = 0;
  data.GetClassAndElemIndex(element, cls, index);
  bme_ElementClass const& c = data.Class(cls);
  if (!NodeSubsetInUse() || (!InNodeSubset(a) && !InNodeSubset(b))) {
    shp_Topology const& t = c.Topology();
    int const* row = c.Connectivity(index);
    for (int f = 0; f < t.NumFaces(); ++f)
      for (int k = 0; k < t.NumFaceEdges(f); ++k) {
        int nodes[3];
        int const count = t.EdgeConnectivity(row, f, k, nodes);
        if (count < 2) continue;
        if ((nodes[0] == a && nodes[1] == b) || (nodes[0] == b && nodes[1] == a)) return count >= 3 ? nodes[2] : -1;
      }
  }
  int face = 0, edge = 0, mid = -1;
  if (!gme_FindElemEdgeFromEndNodes(*mesh_, element, a, b, face, edge)) Fail(kCorrupt);
  return gme_GetMidNodeOnEdge(c, index, face, edge, mid) ? mid : -1;
}

bool mms_MeshOrderConvertor::IsMidSideNode(int node, int element) const {
  if (node < 0 || node >= mesh_->NumNodes() || element < 0 || element >= mesh_->NumElements()) return true;
  bme_ElementData const& data = mesh_->ConstGetElementData();
  shp_Topology const& t = data.Topology(element);
  if (!t.IsSecondOrder()) return false;
  int const* c = data.Connectivity(element);
  int const* end = c + t.NumNodes();
  int const* at = std::find(c, end, node);
  if (at == end) return false;
  return int(at - c) >= t.NumCorners();
}

void mms_MeshOrderConvertor::PlaceMidNodeOnCurve(int node, gml_CoedgeGI const* coedge, double t0, double t1) {
  if (node < 0 || node >= mesh_->NumNodes() || !coedge || !coedge->Edge() || IsPlaced(node)) return;
  MarkPlaced(node);
  gml_EdgeGI const* edge = coedge->Edge();
  double t = (t0 + t1) * 0.5;
  gsl_Point p = edge->PointAt(t);
  if (edge->CurveKind() == gml_EllipseCurve) {
    gsl_Point const p0 = edge->PointAt(t0), p1 = edge->PointAt(t1);
    double const dA = std::fabs(p0.x() - p.x()) + std::fabs(p0.y() - p.y()) + std::fabs(p0.z() - p.z());
    double const dB = std::fabs(p1.x() - p.x()) + std::fabs(p1.y() - p.y()) + std::fabs(p1.z() - p.z());
    if (std::fabs(dA - dB) > (dA + dB) * 0.25) {
      // The parameter midpoint is clearly off the middle: step half the
      // chord along the curve from the end of the smaller parameter.
      double const half = p0.Distance(p1) * 0.5;
      gml_Range const range = edge->ParamRange();
      double const period = range.Length();
      double low = std::min(t0, t1);
      while (period > 0.0 && low >= range.high) low -= period;
      while (period > 0.0 && low < range.low) low += period;
      t = edge->ParamAtLength(edge->ArcLength(range.low, low) + half);
      p = edge->PointAt(t);
    }
  }
  bme_NodeData& nodes = mesh_->GetNodeData();
  nodes.SetCoords(node, p.x(), p.y(), p.z());
  if (nodes.Kind(node) == 0) nodes.SetKind(node, 2);
}

void mms_MeshOrderConvertor::RebuildFaceNodes(bool secondOrder) {
  if (!mesh_->Dfl()) return;
  std::vector<gml_FaceGI const*> faces;
  std::unordered_set<gml_FaceGI const*> seen;
  std::unordered_set<gml_CellGI const*> cells;
  auto add = [&](gml_FaceGI const* f) {
    if (f && seen.insert(f).second) faces.push_back(f);
  };
  ForEachPair(working_, [&](gml_GeometricComponent const* gc, unsigned scope) {
    if (scope != 0) return;
    if (gc->Kind() == gml_FaceKind) add(static_cast<gml_FaceGI const*>(gc));
    if (gc->Kind() == gml_CellKind) {
      auto const* cell = static_cast<gml_CellGI const*>(gc);
      cells.insert(cell);
      for (gml_FaceGI const* f : cell->Faces()) add(f);
    }
  });
  msh_DFaceArray& dfl = *mesh_->Dfl();
  for (gml_FaceGI const* face : faces) {
    std::vector<int> const& list = FacesOfFace(face);
    if (list.empty()) continue;
    if (gml_FaceTwoSided(face)) {
      RebuildDiscreteFace(dfl.Get(list.front()), secondOrder);
      continue;
    }
    gml_CellGI const* front = face->PtrFrontCell();
    gml_CellGI const* back = face->PtrBackCell();
    bool const both = front && back && front != back;
    for (int index : list) {
      msh_DFace& df = dfl.Get(index);
      if (df.IsPreview()) continue;
      // With two cells, only the sides of the cells converted.
      if (both && df.GCell() && !cells.count(df.GCell())) continue;
      RebuildDiscreteFace(df, secondOrder);
    }
  }
}

void mms_MeshOrderConvertor::RebuildDiscreteFace(msh_DFace& df, bool secondOrder) {
  gml_FaceGI const* face = df.GFace();
  if (!face) return;
  bme_ElementData const& data = mesh_->ConstGetElementData();
  std::vector<int> const& old = df.Nodes();
  std::unordered_set<int> before(old.begin(), old.end());
  std::unordered_set<int> listed;
  std::vector<int> next, project, faceNodes;
  next.reserve(old.size());
  std::vector<int> const& elements = df.Elements();
  std::vector<unsigned char> const& codes = df.FaceCodes();
  for (std::size_t i = 0; i < elements.size(); ++i) {
    int const e = elements[i];
    if (e < 0 || e >= data.NumElements()) Fail(kCorrupt);
    shp_Topology const& t = data.Topology(e);
    int const* c = data.Connectivity(e);
    int const code = i < codes.size() ? int(codes[i]) : 0;
    int const faceIndex = code > 0 ? code - 1 : 0;
    if (code > 0) {
      if (!gme_GetNodesOnElemFace(t, c, faceIndex, faceNodes)) Fail(kCorrupt);
    } else {
      faceNodes.assign(c, c + t.NumNodes());
    }
    for (int node : faceNodes)
      if (listed.insert(node).second) next.push_back(node);
    if (!secondOrder || !t.IsSecondOrder() || faceIndex >= t.NumFaces()) continue;
    unsigned char const* local = t.FaceNodes(faceIndex);
    for (int k = t.NumFaceCorners(faceIndex); k < t.NumFaceNodes(faceIndex); ++k) {
      int const node = c[local[k]];
      if (before.count(node) || IsPlaced(node)) continue;
      MarkPlaced(node);
      project.push_back(node);
    }
  }
  if (!project.empty()) {
    bme_NodeData& nodes = mesh_->GetNodeData();
    msh_ProjectNodesOntoSurface(nodes, project, TopoDS::Face(face->Shape()));
    for (int node : project) nodes.SetKind(node, 1);
  }
  if (SameNodeSet(next, old)) return;
  bme_NodeData& nodes = mesh_->GetNodeData();
  for (int node : next)
    if (nodes.Kind(node) == 0) nodes.SetKind(node, 1);
  df.Nodes() = std::move(next);
}

void mms_MeshOrderConvertor::RebuildCellNodes() {
  bme_ElementData const& data = mesh_->ConstGetElementData();
  std::vector<int> stamp;
  int round = 0;
  ForEachPair(working_, [&](gml_GeometricComponent const* gc, unsigned scope) {
    if (scope != 0 || gc->Kind() != gml_CellKind) return;
    msh_DCell* cell = mesh_->FindDCell(static_cast<gml_CellGI const*>(gc));
    if (!cell) return;
    if (stamp.empty()) stamp.assign(std::size_t(mesh_->NumNodes()), 0);
    ++round;
    std::vector<int> nodes;
    for (int e : cell->Elements()) {
      if (e < 0 || e >= data.NumElements()) Fail(kCorrupt);
      int const* c = data.Connectivity(e);
      for (int k = 0; k < data.GetClass(e)->NumNodesPerElement(); ++k)
        if (stamp[std::size_t(c[k])] != round) {
          stamp[std::size_t(c[k])] = round;
          nodes.push_back(c[k]);
        }
    }
    cell->Nodes() = std::move(nodes);
  });
}

void mms_MeshOrderConvertor::ProjectAlongEdge(gml_EdgeGI const* edge, msh_DCoedge const& dc, int segments,
                                              unsigned, std::vector<int> const& elements,
                                              std::vector<int> const& classes) {
  if (!edge || edge->CurveKind() == gml_LineCurve || segments <= 0) return;
  std::vector<int> const& nodes = dc.Nodes();
  int const m = int(nodes.size());
  bool const closed = edge->StartVertex() == edge->EndVertex();
  if (m == (closed ? 2 * segments : 2 * segments + 1)) return;  // mid nodes listed already
  if (m < (closed ? segments : segments + 1)) return;          // not a chain of the segments
  bme_NodeData& data = mesh_->GetNodeData();
  TopoDS_Edge const shape = TopoDS::Edge(edge->Shape());
  for (int i = 0; i < segments; ++i) {
    int const a = nodes[std::size_t(i)];
    int const b = i + 1 == segments && m == segments ? nodes[0] : nodes[std::size_t(i + 1)];
    int const element = GetElementId(a, b, elements, classes);
    if (element < 0) continue;
    int const mid = FindMidNode(a, b, element);
    if (mid < 0 || IsPlaced(mid)) continue;
    msh_ProjectNodeOntoCurve(data, mid, shape);
    MarkPlaced(mid);
    if (data.Kind(mid) == 0) data.SetKind(mid, 2);
  }
}

void mms_MeshOrderConvertor::ProjectReinforcementMidNodes() {
  gme_ReinforcementData const* records = mesh_->GetReinforcements();
  if (!records || records->NumElements() == 0) return;
  std::vector<std::pair<gml_GeometricComponent const*, unsigned>> edges, faces;
  ForEachPair(working_, [&](gml_GeometricComponent const* gc, unsigned scope) {
    if (scope == 0) return;
    if (gc->Kind() == gml_EdgeKind) edges.emplace_back(gc, scope);
    if (gc->Kind() == gml_FaceKind) faces.emplace_back(gc, scope);
  });
  for (auto const& pair : edges) {
    auto const* edge = static_cast<gml_EdgeGI const*>(pair.first);
    std::vector<int> const& list = CoedgesOfEdge(edge);
    if (list.empty()) continue;
    msh_DCoedge const& dc = mesh_->Dcel()->Get(list.front());
    std::vector<int> const* found = PairElements(edge, pair.second);
    if (!found) continue;
    std::vector<int> const elements = *found;
    std::vector<int> classes;
    mms_CollectElemClasses(elements, mesh_, classes);
    ProjectAlongEdge(edge, dc, int(elements.size()), pair.second, elements, classes);
  }
  for (auto const& pair : faces) {
    auto const* face = static_cast<gml_FaceGI const*>(pair.first);
    std::vector<int> const* found = PairElements(face, pair.second);
    if (!found) continue;
    std::vector<int> const elements = *found;
    std::vector<int> classes;
    mms_CollectElemClasses(elements, mesh_, classes);
    for (gml_EdgeGI const* edge : face->Edges()) {
      if (edge->CurveKind() == gml_LineCurve) continue;
      std::vector<int> const& list = CoedgesOfEdge(edge);
      if (list.empty()) continue;
      msh_DCoedge const& dc = mesh_->Dcel()->Get(list.front());
      ProjectAlongEdge(edge, dc, int(dc.Elements().size()), pair.second, elements, classes);
    }
    if (face->IsPlanar()) continue;
    bme_ElementData const& data = mesh_->ConstGetElementData();
    std::vector<int> project;
    for (int e : elements) {
      shp_Topology const& t = data.Topology(e);
      if (!t.IsSecondOrder()) continue;
      int const* c = data.Connectivity(e);
      unsigned char const* local = t.FaceNodes(0);
      for (int k = t.NumFaceCorners(0); k < t.NumFaceNodes(0); ++k) {
        int const node = c[local[k]];
        if (IsPlaced(node)) continue;
        MarkPlaced(node);
        project.push_back(node);
      }
    }
    if (!project.empty()) msh_ProjectNodesOntoSurface(mesh_->GetNodeData(), project, TopoDS::Face(face->Shape()));
  }
}

// ---- withdrawal of spoiling placements

bool mms_MeshOrderConvertor::ElementAcceptsPlacement(int element) const {
  bme_ElementData const& data = mesh_->ConstGetElementData();
  if (element < 0 || element >= data.NumElements()) return true;
  shp_Topology const& t = data.Topology(element);
  int const* c = data.Connectivity(element);
  if (NodeSubsetInUse())
    for (int k = 0; k < t.NumNodes(); ++k)
      if (InNodeSubset(c[k])) return true;
  bool unsupported = false;
  if (mesh_->GetSolverQualityChecks(element, unsupported) == gme_SQ_Error && !unsupported) return false;
  if (gme_ElementIsInverted(*mesh_, element)) return false;
  bme_NodeData const& nodes = mesh_->ConstGetNodeData();
  double remembered = -1.0;
  double shortest = 1e300;
  std::vector<int> mids;
  for (int e = 0; e < t.NumEdges(); ++e) {
    unsigned char const* local = t.EdgeNodes(e);
    double const* a = nodes.Coords(c[local[0]]);
    double const* b = nodes.Coords(c[local[1]]);
    double const length = Distance(a, b);
    shortest = std::min(shortest, length);
    if (t.NumEdgeNodes() < 3) continue;
    int const m = c[local[2]];
    if (nodes.Kind(m) != 1 && nodes.Kind(m) != 2) continue;
    double const* pm = nodes.Coords(m);
    double const tol = 0.05 * length;
    if (Distance(pm, a) < tol || Distance(pm, b) < tol) return false;
    for (int other : mids) {
      double const d = Distance(pm, nodes.Coords(other));
      if (d < tol) remembered = d;
    }
    mids.push_back(m);
  }
  if (remembered >= 0.0 && !(remembered > 0.1 * shortest)) return false;
  return true;
}

int mms_MeshOrderConvertor::CheckProjectedElements() {
  ForEachPair(entities_, [&](gml_GeometricComponent const* gc, unsigned) { mms_SetElemTypeFromAttribs(mesh_, gc); });
  if (placed_->IsEmpty()) return 0;
  bme_ElementData const& data = mesh_->ConstGetElementData();
  int const numNodes = mesh_->NumNodes();
  std::vector<char> marked(std::size_t(data.NumElements()), 0);
  std::vector<int> list;
  {
    bme_FEMConnect const& connect = mesh_->CreateInverseConnectivity();
    for (int n = 0; n < numNodes; ++n) {
      if (!placed_->Test(uint32_t(n))) continue;
      int const* around = connect.ElementsOfNode(n);
      for (int k = 0; k < connect.NumElementsOfNode(n); ++k)
        if (!marked[std::size_t(around[k])]) {
          marked[std::size_t(around[k])] = 1;
          list.push_back(around[k]);
        }
    }
  }
  std::sort(list.begin(), list.end());
  // `marked`: still on the list. An element accepted in one pass is looked
  // at again only when a node of it was moved back since.
  std::vector<int> check = list;
  int corrected = 0;
  bool moved = false;
  while (!check.empty()) {
    std::vector<int> movedNodes;
    for (int e : check) {
      if (!marked[std::size_t(e)] || ElementAcceptsPlacement(e)) continue;
      shp_Topology const& t = data.Topology(e);
      int const* c = data.Connectivity(e);
      if (t.NumEdgeNodes() >= 3)
        for (int k = 0; k < t.NumEdges(); ++k) {
          unsigned char const* local = t.EdgeNodes(k);
          int const m = c[local[2]];
          if (!IsPlaced(m)) continue;
          bme_NodeData& nodes = mesh_->GetNodeData();
          double const* a = nodes.Coords(c[local[0]]);
          double const* b = nodes.Coords(c[local[1]]);
          double const x = (a[0] + b[0]) * 0.5, y = (a[1] + b[1]) * 0.5, z = (a[2] + b[2]) * 0.5;
          double const* pm = nodes.Coords(m);
          if (pm[0] == x && pm[1] == y && pm[2] == z) continue;
          nodes.SetCoords(m, x, y, z);
          movedNodes.push_back(m);
          moved = true;
        }
      if (ElementAcceptsPlacement(e)) ++corrected;
      marked[std::size_t(e)] = 0;
    }
    // The next pass: the remaining elements on a node just moved back.
    std::vector<int> next;
    if (!movedNodes.empty()) {
      bme_FEMConnect const& connect = mesh_->CreateInverseConnectivity();
      std::vector<char> queued(std::size_t(data.NumElements()), 0);
      for (int n : movedNodes) {
        int const* around = connect.ElementsOfNode(n);
        for (int k = 0; k < connect.NumElementsOfNode(n); ++k) {
          int const e = around[k];
          if (marked[std::size_t(e)] && !queued[std::size_t(e)]) {
            queued[std::size_t(e)] = 1;
            next.push_back(e);
          }
        }
      }
      std::sort(next.begin(), next.end());
    }
    check = std::move(next);
  }
  if (moved) {
    mesh_->InvalidateMeshData();
    if (corrected > 0) {
      atr_String const text = mms_LabelMap::LabelString("mms_OrderConv_FailProject");
      if (std::getenv("ZENTRO_MESHORDERCONVERT_TESTNODEPROJECT")) {
        cmdC_GetWIP()->Warning(text);
      } else {
        atr_String shown("Warning: ");
        shown << text;
        cmdC_GetWIP()->Display(shown);
      }
    }
  }
  return corrected;
}
