#include "bme_FEMList.h"

#include <ostream>
#include <vector>

#include "bme_Mesh.h"
#include "nex_Exception.h"

namespace {

[[noreturn]] void Fail(char const* text) { NEX_THROW(nex_TextException(atr_String(text))); }

template <class F>
void ForEachBit(omi_BlkBitVect const& bits, F&& f) {
  bits.ForEachSet(f);
}

void CheckElement(unsigned element) {
  if (element > ElementFaceEdge::ElementMask) Fail("bme_FEMList: element number too large for a face or edge list");
}

void SetCanonicalEdge(omi_BlkBitVect& bits, unsigned element, shp_Topology const& t, int edge) {
  int f, k;
  t.CanonicalFaceEdge(edge, f, k);
  if (f >= 0) bits.SetBit(element * 32u + unsigned(f) * 4u + unsigned(k));
}

// The elements touching any node of the list, each once.
template <class F>
void ForEachElementNearNodes(bme_Mesh const& mesh, omi_BlkBitVect const& nodes, F&& f) {
  bme_FEMConnect const& conn = mesh.CreateInverseConnectivity();
  omi_BlkBitVect seen;
  ForEachBit(nodes, [&](uint32_t n) {
    if (int(n) >= conn.NumNodes()) return;
    int const* els = conn.ElementsOfNode(int(n));
    for (int i = 0; i < conn.NumElementsOfNode(int(n)); ++i) {
      uint32_t e = uint32_t(els[i]);
      if (seen.Test(e)) continue;
      seen.SetBit(e);
      f(e);
    }
  });
}

}  // namespace

bme_FEMList::bme_FEMList(bme_Mesh const* mesh, bme_FEMListEnm kind) : mesh_(mesh), kind_(kind) {}

bme_FEMList& bme_FEMList::operator=(bme_FEMList const& o) {
  if (kind_ != o.kind_) Fail("bme_FEMList: lists of different kinds");
  mesh_ = o.mesh_;
  bits_ = o.bits_;
  return *this;
}

bme_Mesh const& bme_FEMList::TheMesh() const {
  if (!mesh_) Fail("bme_FEMList: the list has no mesh");
  return *mesh_;
}

void bme_FEMList::CheckSameMesh(bme_FEMList const& o) const {
  if (mesh_ != o.mesh_) Fail("bme_FEMList: lists of different meshes");
}

void bme_FEMList::DumpList(std::ostream& out) const {
  static char const* const names[] = {"nodes", "elements", "faces", "edges"};
  out << "bme_FEMList " << names[kind_] << " (" << Count() << "):";
  ForEachBit(bits_, [&](uint32_t b) {
    switch (kind_) {
      case bme_NodeListType:
      case bme_ElemListType: out << ' ' << b; break;
      case bme_FaceListType: out << ' ' << (b >> 3) << '.' << (b & 7u); break;
      case bme_EdgeListType: out << ' ' << (b >> 5) << '.' << ((b >> 2) & 7u) << '.' << (b & 3u); break;
    }
  });
  out << '\n';
}

std::unique_ptr<bme_FEMNodeList> bme_FEMList::MakeNodeList() const {
  auto l = std::make_unique<bme_FEMNodeList>(mesh_);
  SetToFEMList(*l);
  return l;
}
std::unique_ptr<bme_FEMElemList> bme_FEMList::MakeElemList() const {
  auto l = std::make_unique<bme_FEMElemList>(mesh_);
  SetToFEMList(*l);
  return l;
}
std::unique_ptr<bme_FEMFaceList> bme_FEMList::MakeFaceList() const {
  auto l = std::make_unique<bme_FEMFaceList>(mesh_);
  SetToFEMList(*l);
  return l;
}
std::unique_ptr<bme_FEMEdgeList> bme_FEMList::MakeEdgeList() const {
  auto l = std::make_unique<bme_FEMEdgeList>(mesh_);
  SetToFEMList(*l);
  return l;
}

void bme_FEMList::SetToFEMList(bme_FEMList& list) const {
  switch (kind_) {
    case bme_NodeListType: list.SetFromNodeList(static_cast<bme_FEMNodeList const&>(*this)); break;
    case bme_ElemListType: list.SetFromElemList(static_cast<bme_FEMElemList const&>(*this)); break;
    case bme_FaceListType: list.SetFromFaceList(static_cast<bme_FEMFaceList const&>(*this)); break;
    case bme_EdgeListType: list.SetFromEdgeList(static_cast<bme_FEMEdgeList const&>(*this)); break;
  }
}

void bme_FEMList::SetFromElemClass(int cls) {
  bme_Mesh const& m = TheMesh();
  if (cls < 0 || cls >= m.NumElementClasses()) Fail("bme_FEMList: no such element class");
  bme_FEMElemList elems(mesh_);
  bme_ElementData const& el = m.ConstGetElementData();
  for (int i = 0; i < el.Class(cls).NumElements(); ++i) elems.AddElem(unsigned(el.GlobalIndex(cls, i)));
  SetFromElemList(elems);
}

bme_FEMList& bme_FEMList::operator|=(bme_FEMList const& o) {
  if (kind_ != o.kind_) Fail("bme_FEMList: lists of different kinds");
  CheckSameMesh(o);
  bits_ |= o.bits_;
  return *this;
}

bme_FEMList& bme_FEMList::operator&=(bme_FEMList const& o) {
  if (kind_ != o.kind_) Fail("bme_FEMList: lists of different kinds");
  CheckSameMesh(o);
  bits_ &= o.bits_;
  return *this;
}

bme_FEMList& bme_FEMList::Subtract(bme_FEMList const& o) {
  if (kind_ != o.kind_) Fail("bme_FEMList: lists of different kinds");
  CheckSameMesh(o);
  bits_.Subtract(o.bits_);
  return *this;
}

// Nodes.

void bme_FEMNodeList::SetAll() {
  bits_.Clear();
  for (int n = 0; n < TheMesh().NumNodes(); ++n) bits_.SetBit(uint32_t(n));
}

void bme_FEMNodeList::SetFromNodeList(bme_FEMNodeList const& list) {
  CheckSameMesh(list);
  if (&list != this) bits_ = list.bits_;
}

void bme_FEMNodeList::SetFromElemList(bme_FEMElemList const& list) {
  CheckSameMesh(list);
  bme_ElementData const& el = TheMesh().ConstGetElementData();
  omi_BlkBitVect out;
  ForEachBit(list.Bits(), [&](uint32_t e) {
    if (int(e) >= el.NumElements()) return;
    int const* c = el.Connectivity(int(e));
    for (int i = 0; i < el.GetClass(int(e))->NumNodesPerElement(); ++i) out.SetBit(uint32_t(c[i]));
  });
  bits_ = std::move(out);
}

void bme_FEMNodeList::SetFromFaceList(bme_FEMFaceList const& list) {
  CheckSameMesh(list);
  bme_ElementData const& el = TheMesh().ConstGetElementData();
  omi_BlkBitVect out;
  ForEachBit(list.Bits(), [&](uint32_t b) {
    int e = int(b >> 3), f = int(b & 7u);
    if (e >= el.NumElements()) return;
    shp_Topology const& t = el.Topology(e);
    if (f >= t.NumFaces()) return;
    int const* c = el.Connectivity(e);
    for (int i = 0; i < t.NumFaceNodes(f); ++i) out.SetBit(uint32_t(c[t.FaceNodes(f)[i]]));
  });
  bits_ = std::move(out);
}

void bme_FEMNodeList::SetFromEdgeList(bme_FEMEdgeList const& list) {
  CheckSameMesh(list);
  bme_ElementData const& el = TheMesh().ConstGetElementData();
  omi_BlkBitVect out;
  ForEachBit(list.Bits(), [&](uint32_t b) {
    int e = int(b >> 5), f = int((b >> 2) & 7u), k = int(b & 3u);
    if (e >= el.NumElements()) return;
    shp_Topology const& t = el.Topology(e);
    if (f >= t.NumFaces() || k >= t.NumFaceEdges(f)) return;
    int nodes[3];
    int n = t.EdgeConnectivity(el.Connectivity(e), f, k, nodes);
    for (int i = 0; i < n; ++i) out.SetBit(uint32_t(nodes[i]));
  });
  bits_ = std::move(out);
}

// Elements.

void bme_FEMElemList::FilterByDimension(bme_ElemDimensions keep) {
  bme_ElementData const& el = TheMesh().ConstGetElementData();
  omi_BlkBitVect out;
  ForEachBit(bits_, [&](uint32_t e) {
    if (int(e) >= el.NumElements()) return;
    if (keep.Keeps(el.Topology(int(e)).Dimension())) out.SetBit(e);
  });
  bits_ = std::move(out);
}

void bme_FEMElemList::SetAll() {
  bits_.Clear();
  uint32_t const n = uint32_t(TheMesh().NumElements());
  for (uint32_t w = 0; w < n / 32; ++w) bits_.OrWord(w, ~0u);
  if (n % 32) bits_.OrWord(n / 32, (1u << (n % 32)) - 1u);
}

void bme_FEMElemList::SetFromNodeList(bme_FEMNodeList const& list) {
  CheckSameMesh(list);
  omi_BlkBitVect out;
  ForEachElementNearNodes(TheMesh(), list.Bits(), [&](uint32_t e) { out.SetBit(e); });
  bits_ = std::move(out);
}

void bme_FEMElemList::SetFromElemList(bme_FEMElemList const& list) {
  CheckSameMesh(list);
  if (&list != this) bits_ = list.bits_;
}

void bme_FEMElemList::SetFromFaceList(bme_FEMFaceList const& list) {
  CheckSameMesh(list);
  omi_BlkBitVect out;
  ForEachBit(list.Bits(), [&](uint32_t b) { out.SetBit(b >> 3); });
  bits_ = std::move(out);
}

void bme_FEMElemList::SetFromEdgeList(bme_FEMEdgeList const& list) {
  CheckSameMesh(list);
  omi_BlkBitVect out;
  ForEachBit(list.Bits(), [&](uint32_t b) { out.SetBit(b >> 5); });
  bits_ = std::move(out);
}

// Faces.

void bme_FEMFaceList::AddFace(unsigned element, unsigned face) {
  CheckElement(element);
  if (face > 7) Fail("bme_FEMFaceList: face number out of range");
  bits_.SetBit(element * 8u + face);
}

void bme_FEMFaceList::SetAll() {
  bme_ElementData const& el = TheMesh().ConstGetElementData();
  bits_.Clear();
  for (int e = 0; e < el.NumElements(); ++e) {
    CheckElement(unsigned(e));
    for (int f = 0; f < el.Topology(e).NumFaces(); ++f) bits_.SetBit(uint32_t(e) * 8u + uint32_t(f));
  }
}

void bme_FEMFaceList::SetFromNodeList(bme_FEMNodeList const& list) {
  CheckSameMesh(list);
  bme_ElementData const& el = TheMesh().ConstGetElementData();
  omi_BlkBitVect out;
  ForEachElementNearNodes(TheMesh(), list.Bits(), [&](uint32_t e) {
    shp_Topology const& t = el.Topology(int(e));
    int const* c = el.Connectivity(int(e));
    for (int f = 0; f < t.NumFaces(); ++f) {
      bool all = true;
      for (int i = 0; i < t.NumFaceNodes(f) && all; ++i) all = list.HasNode(unsigned(c[t.FaceNodes(f)[i]]));
      if (all) {
        CheckElement(e);
        out.SetBit(e * 8u + uint32_t(f));
      }
    }
  });
  bits_ = std::move(out);
}

void bme_FEMFaceList::SetFromElemList(bme_FEMElemList const& list) {
  CheckSameMesh(list);
  bme_ElementData const& el = TheMesh().ConstGetElementData();
  omi_BlkBitVect out;
  // Eight face bits an element, four elements a word.
  ForEachBit(list.Bits(), [&](uint32_t e) {
    if (int(e) >= el.NumElements()) return;
    CheckElement(e);
    uint32_t const faces = (1u << el.Topology(int(e)).NumFaces()) - 1u;
    out.OrWord(e >> 2, faces << ((e & 3u) * 8u));
  });
  bits_ = std::move(out);
}

void bme_FEMFaceList::SetFromFaceList(bme_FEMFaceList const& list) {
  CheckSameMesh(list);
  if (&list != this) bits_ = list.bits_;
}

void bme_FEMFaceList::SetFromEdgeList(bme_FEMEdgeList const& list) {
  CheckSameMesh(list);
  omi_BlkBitVect out;
  ForEachBit(list.Bits(), [&](uint32_t b) { out.SetBit(b >> 2); });
  bits_ = std::move(out);
}

void bme_FEMFaceList::SetFree() {
  omi_BlkBitVect free;
  TheMesh().GetFreeFaces(free);
  bits_ &= free;
}

void bme_FEMFaceList::SetNonUnique() {
  bme_ElementData const& el = TheMesh().ConstGetElementData();
  bme_FaceKeyTable const& keys = TheMesh().GetFaceKeys();
  std::vector<bool> listed(std::size_t(keys.NumKeys()), false);
  ForEachBit(bits_, [&](uint32_t b) {
    int e = int(b >> 3), f = int(b & 7u);
    if (e < el.NumElements() && f < el.Topology(e).NumFaces()) listed[keys.KeyOf(e, f)] = true;
  });
  for (int e = 0; e < el.NumElements(); ++e)
    for (int f = 0; f < el.Topology(e).NumFaces(); ++f)
      if (listed[keys.KeyOf(e, f)]) bits_.SetBit(uint32_t(e) * 8u + uint32_t(f));
}

void bme_FEMFaceList::SetFreeFaces() {
  bits_.Clear();
  TheMesh().GetFreeFaces(bits_);
}

// Edges.

void bme_FEMEdgeList::AddEdge(unsigned element, unsigned face, unsigned edge) {
  CheckElement(element);
  if (face > 7 || edge > 3) Fail("bme_FEMEdgeList: face or edge number out of range");
  bits_.SetBit(element * 32u + face * 4u + edge);
}

void bme_FEMEdgeList::SetAll() {
  bme_ElementData const& el = TheMesh().ConstGetElementData();
  bits_.Clear();
  for (int e = 0; e < el.NumElements(); ++e) {
    CheckElement(unsigned(e));
    shp_Topology const& t = el.Topology(e);
    for (int g = 0; g < t.NumEdges(); ++g) SetCanonicalEdge(bits_, unsigned(e), t, g);
  }
}

void bme_FEMEdgeList::SetFromNodeList(bme_FEMNodeList const& list) {
  CheckSameMesh(list);
  bme_ElementData const& el = TheMesh().ConstGetElementData();
  omi_BlkBitVect out;
  ForEachElementNearNodes(TheMesh(), list.Bits(), [&](uint32_t e) {
    shp_Topology const& t = el.Topology(int(e));
    int const* c = el.Connectivity(int(e));
    for (int g = 0; g < t.NumEdges(); ++g) {
      bool all = true;
      for (int i = 0; i < t.NumEdgeNodes() && all; ++i) all = list.HasNode(unsigned(c[t.EdgeNodes(g)[i]]));
      if (all) {
        CheckElement(e);
        SetCanonicalEdge(out, e, t, g);
      }
    }
  });
  bits_ = std::move(out);
}

void bme_FEMEdgeList::SetFromElemList(bme_FEMElemList const& list) {
  CheckSameMesh(list);
  bme_ElementData const& el = TheMesh().ConstGetElementData();
  omi_BlkBitVect out;
  ForEachBit(list.Bits(), [&](uint32_t e) {
    if (int(e) >= el.NumElements()) return;
    CheckElement(e);
    shp_Topology const& t = el.Topology(int(e));
    for (int g = 0; g < t.NumEdges(); ++g) SetCanonicalEdge(out, e, t, g);
  });
  bits_ = std::move(out);
}

void bme_FEMEdgeList::SetFromFaceList(bme_FEMFaceList const& list) {
  CheckSameMesh(list);
  bme_ElementData const& el = TheMesh().ConstGetElementData();
  omi_BlkBitVect out;
  ForEachBit(list.Bits(), [&](uint32_t b) {
    uint32_t e = b >> 3;
    int f = int(b & 7u);
    if (int(e) >= el.NumElements()) return;
    shp_Topology const& t = el.Topology(int(e));
    if (f >= t.NumFaces()) return;
    for (int k = 0; k < t.NumFaceEdges(f); ++k) {
      int g = t.FaceEdgeToElementEdge(f, k);
      if (g >= 0) SetCanonicalEdge(out, e, t, g);
    }
  });
  bits_ = std::move(out);
}

namespace {
// The edge key of an edge bit; false for a bit naming no edge.
bool EdgeKeyOf(bme_ElementData const& el, bme_EdgeKeyTable const& keys, uint32_t b, uint32_t& key) {
  int e = int(b >> 5), f = int((b >> 2) & 7u), k = int(b & 3u);
  if (e >= el.NumElements()) return false;
  shp_Topology const& t = el.Topology(e);
  if (f >= t.NumFaces() || k >= t.NumFaceEdges(f)) return false;
  int g = t.FaceEdgeToElementEdge(f, k);
  if (g < 0) return false;
  key = keys.KeyOf(e, g);
  return true;
}
}  // namespace

void bme_FEMEdgeList::SetOrphan() {
  bme_Mesh const& mesh = TheMesh();
  bme_ElementData const& el = mesh.ConstGetElementData();
  bme_EdgeKeyTable const& keys = mesh.GetEdgeKeys();
  // Uses of each edge key among the listed edges.
  std::vector<uint32_t> uses(std::size_t(keys.NumKeys()), 0);
  ForEachBit(bits_, [&](uint32_t b) {
    uint32_t key;
    if (EdgeKeyOf(el, keys, b, key)) ++uses[key];
  });
  omi_BlkBitVect out;
  ForEachBit(bits_, [&](uint32_t b) {
    uint32_t key;
    if (EdgeKeyOf(el, keys, b, key) && uses[key] == 1) out.SetBit(b);
  });
  bits_ = std::move(out);
}

void bme_FEMEdgeList::SetUnique() {
  bme_Mesh const& mesh = TheMesh();
  bme_ElementData const& el = mesh.ConstGetElementData();
  bme_EdgeKeyTable const& keys = mesh.GetEdgeKeys();
  std::vector<bool> seen(std::size_t(keys.NumKeys()), false);
  omi_BlkBitVect out;
  ForEachBit(bits_, [&](uint32_t b) {
    uint32_t key;
    if (!EdgeKeyOf(el, keys, b, key) || seen[key]) return;
    seen[key] = true;
    out.SetBit(b);
  });
  bits_ = std::move(out);
}

void bme_FEMEdgeList::SetNonUnique() {
  bme_Mesh const& mesh = TheMesh();
  bme_ElementData const& el = mesh.ConstGetElementData();
  bme_EdgeKeyTable const& keys = mesh.GetEdgeKeys();
  std::vector<bool> listed(std::size_t(keys.NumKeys()), false);
  bool any = false;
  ForEachBit(bits_, [&](uint32_t b) {
    uint32_t key;
    if (EdgeKeyOf(el, keys, b, key)) listed[key] = any = true;
  });
  if (!any) return;
  for (int e = 0; e < el.NumElements(); ++e) {
    shp_Topology const& t = el.Topology(e);
    for (int edge = 0; edge < t.NumEdges(); ++edge) {
      if (!listed[keys.KeyOf(e, edge)]) continue;
      int face = 0, faceEdge = 0;
      t.CanonicalFaceEdge(edge, face, faceEdge);
      bits_.SetBit(uint32_t(e) * 32u + uint32_t(face) * 4u + uint32_t(faceEdge));
    }
  }
}

void bme_FEMEdgeList::SetFromEdgeList(bme_FEMEdgeList const& list) {
  CheckSameMesh(list);
  if (&list != this) bits_ = list.bits_;
}

// Traversers.

bool bme_FEMNodeListTrav::First(unsigned& node) {
  cur_ = list_->Bits().NextSet(0);
  if (cur_ < 0) return false;
  node = unsigned(cur_);
  return true;
}

bool bme_FEMNodeListTrav::Next(unsigned& node) {
  if (cur_ < 0) return false;
  cur_ = list_->Bits().NextSet(uint64_t(cur_) + 1);
  if (cur_ < 0) return false;
  node = unsigned(cur_);
  return true;
}

bool bme_FEMElComListTrav::FirstBit(uint32_t& bit) {
  cur_ = list_->Bits().NextSet(0);
  if (cur_ < 0) return false;
  bit = uint32_t(cur_);
  return true;
}

bool bme_FEMElComListTrav::NextBit(uint32_t& bit) {
  if (cur_ < 0) return false;
  cur_ = list_->Bits().NextSet(uint64_t(cur_) + 1);
  if (cur_ < 0) return false;
  bit = uint32_t(cur_);
  return true;
}

int bme_FEMElComListTrav::ClassNumber(uint32_t element) const {
  bme_Mesh const* m = list_->Mesh();
  if (!m || int(element) >= m->NumElements()) Fail("bme_FEMList: the list names an element the mesh does not have");
  int cls, index;
  m->ConstGetElementData().GetClassAndElemIndex(int(element), cls, index);
  return cls;
}

void bme_FEMElComListTrav::ClassOf(uint32_t element, unsigned& index, bme_ElementClass const*& cls) const {
  int c = ClassNumber(element), i;
  list_->Mesh()->ConstGetElementData().GetClassAndElemIndex(int(element), c, i);
  index = unsigned(i);
  cls = &list_->Mesh()->GetElementClass(c);
}

bool bme_FEMElComListTrav::NextClassBit(uint32_t& bit, int cls) {
  while (NextBit(bit))
    if (ClassNumber(bit >> width_) != cls) return true;
  return false;
}

bool bme_FEMElemListTrav::First(unsigned& element, unsigned& index, bme_ElementClass const*& cls) {
  uint32_t b;
  if (!FirstBit(b)) return false;
  element = b;
  ClassOf(b, index, cls);
  return true;
}

bool bme_FEMElemListTrav::Next(unsigned& element, unsigned& index, bme_ElementClass const*& cls) {
  uint32_t b;
  if (!NextBit(b)) return false;
  element = b;
  ClassOf(b, index, cls);
  return true;
}

bool bme_FEMElemListTrav::NextClass(unsigned& element, unsigned& index, bme_ElementClass const*& cls) {
  if (cur_ < 0) return false;
  uint32_t b;
  if (!NextClassBit(b, ClassNumber(uint32_t(cur_)))) return false;
  element = b;
  ClassOf(b, index, cls);
  return true;
}

bool bme_FEMElemListTrav::First(unsigned& element) {
  uint32_t b;
  if (!FirstBit(b)) return false;
  element = b;
  return true;
}

bool bme_FEMElemListTrav::Next(unsigned& element) {
  uint32_t b;
  if (!NextBit(b)) return false;
  element = b;
  return true;
}

bool bme_FEMFaceListTrav::First(ElementFaceEdge& face) {
  uint32_t b;
  if (!FirstBit(b)) return false;
  face.SetFace(b >> 3, b & 7u);
  return true;
}

bool bme_FEMFaceListTrav::Next(ElementFaceEdge& face) {
  uint32_t b;
  if (!NextBit(b)) return false;
  face.SetFace(b >> 3, b & 7u);
  return true;
}

bool bme_FEMFaceListTrav::First(ElementFaceEdge& face, unsigned& index, bme_ElementClass const*& cls) {
  if (!First(face)) return false;
  ClassOf(face.Element(), index, cls);
  return true;
}

bool bme_FEMFaceListTrav::Next(ElementFaceEdge& face, unsigned& index, bme_ElementClass const*& cls) {
  if (!Next(face)) return false;
  ClassOf(face.Element(), index, cls);
  return true;
}

bool bme_FEMEdgeListTrav::First(ElementFaceEdge& edge) {
  uint32_t b;
  if (!FirstBit(b)) return false;
  edge.SetEdge(b >> 5, (b >> 2) & 7u, b & 3u);
  return true;
}

bool bme_FEMEdgeListTrav::Next(ElementFaceEdge& edge) {
  uint32_t b;
  if (!NextBit(b)) return false;
  edge.SetEdge(b >> 5, (b >> 2) & 7u, b & 3u);
  return true;
}

bool bme_FEMEdgeListTrav::First(ElementFaceEdge& edge, unsigned& index, bme_ElementClass const*& cls) {
  if (!First(edge)) return false;
  ClassOf(edge.Element(), index, cls);
  return true;
}

bool bme_FEMEdgeListTrav::Next(ElementFaceEdge& edge, unsigned& index, bme_ElementClass const*& cls) {
  if (!Next(edge)) return false;
  ClassOf(edge.Element(), index, cls);
  return true;
}
