#include "bme_Mesh.h"

#include <algorithm>

#include "bme_NodeMerger.h"
#include "mem_AllocationOperators.h"
#include "nex_Exception.h"
#include "omi_BlkBitVect.h"
#include "utl_Threads.h"

void bme_BBox::Add(double const* p) {
  for (int a = 0; a < 3; ++a) {
    min[a] = std::min(min[a], p[a]);
    max[a] = std::max(max[a], p[a]);
  }
}

namespace {
bme_NodeData const& EmptyNodes() {
  static bme_NodeData const empty;
  return empty;
}
bme_ElementData const& EmptyElements() {
  static bme_ElementData const empty;
  return empty;
}
}  // namespace

bme_Mesh::bme_Mesh() = default;

bme_Mesh::bme_Mesh(std::unique_ptr<bme_NodeData> nodes, std::unique_ptr<bme_ElementData> elements)
    : nodes_(std::move(nodes)), elements_(std::move(elements)) {}

bme_Mesh::bme_Mesh(bme_Mesh const& o)
    : nodes_(o.nodes_),
      elements_(o.elements_),
      connect_(o.connect_),
      faceKeys_(o.faceKeys_),
      edgeKeys_(o.edgeKeys_),
      bbox_(o.bbox_),
      modifications_(o.modifications_) {}

bme_Mesh& bme_Mesh::operator=(bme_Mesh const& o) {
  nodes_ = o.nodes_;
  elements_ = o.elements_;
  connect_ = o.connect_;
  faceKeys_ = o.faceKeys_;
  edgeKeys_ = o.edgeKeys_;
  bbox_ = o.bbox_;
  modifications_ = o.modifications_;
  return *this;
}

bme_Mesh::~bme_Mesh() = default;

int bme_Mesh::NumNodes() const { return ConstGetNodeData().NumNodes(); }
int bme_Mesh::NumElements() const { return ConstGetElementData().NumElements(); }

bme_NodeData const& bme_Mesh::ConstGetNodeData() const {
  return nodes_.IsNull() ? EmptyNodes() : *nodes_.ConstGet();
}

bme_NodeData& bme_Mesh::GetNodeData() {
  bbox_.reset();
  return *nodes_.Get();
}

bme_ElementData const& bme_Mesh::ConstGetElementData() const {
  return elements_.IsNull() ? EmptyElements() : *elements_.ConstGet();
}

bme_ElementData& bme_Mesh::GetElementData() {
  DropTopology();
  ++modifications_;
  return *elements_.Get();
}

void bme_Mesh::ReplaceElementData(std::unique_ptr<bme_ElementData> elements) {
  if (!elements) NEX_THROW(nex_TextException(atr_String("bme_Mesh: null element data")));
  DropTopology();
  ++modifications_;
  elements_ = cow_COW<bme_ElementData>(std::move(elements));
}

bme_ElementClass const* bme_Mesh::GetClassAndIndex(int element, int& index) const {
  int cls;
  ConstGetElementData().GetClassAndElemIndex(element, cls, index);
  return &ConstGetElementData().Class(cls);
}

bme_FEMConnect const& bme_Mesh::CreateInverseConnectivity() const {
  // Node edits keep the table (coordinates do not change it), but a changed
  // node count does.
  if (connect_ && connect_->NumNodes() != NumNodes()) connect_.reset();
  if (!connect_) connect_ = std::make_shared<bme_FEMConnect const>(NumNodes(), ConstGetElementData());
  return *connect_;
}

bme_FaceKeyTable const& bme_Mesh::GetFaceKeys() const {
  if (!faceKeys_) {
    bme_ElementData const& elements = ConstGetElementData();
    faceKeys_ = std::make_shared<bme_FaceKeyTable const>(elements, utl_ThreadsFor(std::size_t(elements.NumElements()) * 4),
                                                         NumNodes());
  }
  return *faceKeys_;
}

bme_EdgeKeyTable const& bme_Mesh::GetEdgeKeys() const {
  if (!edgeKeys_) {
    bme_ElementData const& elements = ConstGetElementData();
    edgeKeys_ = std::make_shared<bme_EdgeKeyTable const>(elements, utl_ThreadsFor(std::size_t(elements.NumElements()) * 6),
                                                         NumNodes());
  }
  return *edgeKeys_;
}

bme_BBox const& bme_Mesh::GetBoundingBox() const {
  if (!bbox_) {
    auto box = std::make_shared<bme_BBox>();
    bme_NodeData const& nd = ConstGetNodeData();
    for (int i = 0; i < nd.NumNodes(); ++i) box->Add(nd.Coords(i));
    bbox_ = box;
  }
  return *bbox_;
}

void bme_Mesh::GetFreeFaces(omi_BlkBitVect& faces) const { GetFaceKeys().FreeFaces(faces); }

bme_ElementData& bme_Mesh::GetElementDataUncounted() {
  DropTopology();
  return *elements_.Get();
}

void bme_Mesh::DropTopology() const {
  connect_.reset();
  faceKeys_.reset();
  edgeKeys_.reset();
}

void bme_Mesh::InvalidateMeshData() {
  DropTopology();
  bbox_.reset();
  ++modifications_;
}

void bme_Mesh::RenumberNodes(std::vector<int> const& map) {
  if (int(map.size()) != NumNodes())
    NEX_THROW(nex_TextException(atr_String("bme_Mesh: renumbering map does not match the node count")));
  // Check the elements first so that a refused map changes nothing; a map
  // that drops no node refuses none.
  bme_ElementData const& el = ConstGetElementData();
  if (std::any_of(map.begin(), map.end(), [](int v) { return v < 0; }))
    for (int c = 0; c < el.NumClasses(); ++c)
      for (int n : el.Class(c).Rows())
        if (n < 0 || std::size_t(n) >= map.size() || map[std::size_t(n)] < 0)
          NEX_THROW(nex_TextException(atr_String("bme_Mesh: an element refers to a removed node")));
  int const threads = utl_ThreadsFor(map.size());
  bme_NodeData nodes = ConstGetNodeData().Renumbered(map, threads);
  if (el.NumElements() > 0) GetElementData().RenumberNodes(map, threads);
  nodes_ = cow_COW<bme_NodeData>(std::make_unique<bme_NodeData>(std::move(nodes)));
  InvalidateMeshData();
}

void bme_Mesh::RenumberElements(std::vector<int> const& map) {
  GetElementData().RenumberElements(map);
  InvalidateMeshData();
}

int bme_Mesh::AppendMesh(bme_Mesh const& other) {
  // Appending a mesh to itself reads from a shared copy, not from the data
  // that grows.
  if (&other == this) {
    bme_Mesh const self(*this);
    return AppendMesh(self);
  }
  int offset = NumNodes();
  int nodeLabelShift = ConstGetNodeData().MaxLabel();
  int elemLabelShift = ConstGetElementData().MaxLabel();
  bme_NodeData const& on = other.ConstGetNodeData();
  bme_ElementData const& oe = other.ConstGetElementData();
  // Data shared with another mesh is copied once, with room for what comes;
  // data of this mesh alone grows in place.
  if (nodes_.ShareCount() > 1 && !nodes_.IsNull())
    nodes_ = cow_COW<bme_NodeData>(std::make_unique<bme_NodeData>(ConstGetNodeData(), on.NumNodes()));
  GetNodeData().Append(on, nodeLabelShift);
  if (oe.NumElements() == 0) return offset;
  if (elements_.ShareCount() > 1 && !elements_.IsNull())
    elements_ = cow_COW<bme_ElementData>(std::make_unique<bme_ElementData>(ConstGetElementData(), oe));
  GetElementData().Append(oe, offset, elemLabelShift);
  InvalidateMeshData();
  return offset;
}

std::vector<int> bme_Mesh::AppendMeshes(std::vector<bme_Mesh const*> const& others) {
  bool const self = std::find(others.begin(), others.end(), this) != others.end();
  if (self || others.size() < 2) {
    std::vector<int> offsets;
    for (bme_Mesh const* m : others) offsets.push_back(AppendMesh(*m));
    return offsets;
  }
  std::vector<int> const offsets = AppendNodesOf(others);
  AppendElementsOf(others, offsets);
  return offsets;
}

std::vector<int> bme_Mesh::AppendNodesOf(std::vector<bme_Mesh const*> const& others) {
  std::vector<int> offsets;
  std::vector<bme_NodeData const*> nodes;
  std::size_t entries = 0;
  int at = NumNodes();
  for (bme_Mesh const* m : others) {
    if (m == this) NEX_THROW(nex_TextException(atr_String("bme_Mesh: a mesh cannot take its own nodes in two steps")));
    offsets.push_back(at);
    at += m->NumNodes();
    nodes.push_back(&m->ConstGetNodeData());
    entries += std::size_t(m->NumNodes()) + std::size_t(m->NumElements());
  }
  GetNodeData().AppendAll(nodes, utl_ThreadsFor(entries));
  return offsets;
}

void bme_Mesh::AppendNodesOf(std::vector<bme_Mesh const*> const& others, std::vector<int> const& map) {
  if (NumNodes() > 0 || NumElements() > 0) {
    AppendNodesOf(others);
    RenumberNodes(map);
    return;
  }
  std::vector<bme_NodeData const*> nodes;
  std::size_t entries = 0;
  for (bme_Mesh const* m : others) {
    if (m == this) NEX_THROW(nex_TextException(atr_String("bme_Mesh: a mesh cannot take its own nodes in two steps")));
    nodes.push_back(&m->ConstGetNodeData());
    entries += std::size_t(m->NumNodes()) + std::size_t(m->NumElements());
  }
  GetNodeData().AppendAllRenumbered(nodes, map, utl_ThreadsFor(entries));
  InvalidateMeshData();
}

void bme_Mesh::AppendElementsOf(std::vector<bme_Mesh const*> const& others, std::vector<int> const& offsets,
                                std::vector<int> const* nodeMap) {
  std::vector<bme_ElementData const*> elements;
  std::size_t entries = 0;
  for (bme_Mesh const* m : others) {
    elements.push_back(&m->ConstGetElementData());
    entries += std::size_t(m->NumNodes()) + std::size_t(m->NumElements());
  }
  if (std::none_of(elements.begin(), elements.end(), [](bme_ElementData const* e) { return e->NumElements() > 0; }))
    return;
  int const threads = utl_ThreadsFor(entries);
  if (nodeMap)
    GetElementData().AppendAll(elements, offsets, threads, *nodeMap);
  else
    GetElementData().AppendAll(elements, offsets, threads);
  InvalidateMeshData();
}

int bme_Mesh::MergeCoincidentNodes(double tolerance, omi_BlkBitVect const* candidates) {
  std::vector<int> rep = bme_NodeMerger(tolerance).FindCoincident(ConstGetNodeData(), candidates);
  int removed = 0;
  std::vector<int> map = bme_NodeMerger::RenumberingMap(rep, removed);
  if (removed > 0) RenumberNodes(map);
  return removed;
}

void bme_Mesh::ApplyTransform(double const (&m)[3][4]) {
  bme_NodeData& nd = GetNodeData();
  for (int i = 0; i < nd.NumNodes(); ++i) {
    double const* p = nd.Coords(i);
    double q[3];
    for (int r = 0; r < 3; ++r) q[r] = m[r][0] * p[0] + m[r][1] * p[1] + m[r][2] * p[2] + m[r][3];
    nd.SetCoords(i, q[0], q[1], q[2]);
  }
}

void bme_Mesh::AssignDefaultLabels() {
  GetNodeData().AssignDefaultLabels();
  if (NumElements() > 0) GetElementData().AssignDefaultLabels();
}

bool bme_Mesh::SameContent(bme_Mesh const& o) const {
  return ConstGetNodeData() == o.ConstGetNodeData() && ConstGetElementData() == o.ConstGetElementData();
}
