#include "mgt_MeshVerifyTool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>

#include "asoF_PartInstance.h"
#include "bas_NewModel.h"
#include "gme_ElemTypeDefaults.h"
#include "gme_Mesh.h"
#include "gml_GeometricModel.h"
#include "mgt_Utils.h"
#include "msh_Mesh.h"
#include "msh_ReinforcementLookup.h"
#include "nex_Exception.h"
#include "ptoC_PartAttribute.h"
#include "ptoK_Part.h"
#include "rgnK_Region.h"
#include "mgt_StableTimeCalc.h"

gme_BasicElementShape mgt_GetElementClassShape(int code) {
  switch (code) {
    case 0: return gme_PointShape;
    case 1:
    case 2: return gme_Line;
    case 3:
    case 4: return gme_Tri;
    case 5:
    case 6: return gme_Quad;
    case 8:
    case 9: return gme_Hex;
    case 10:
    case 11: return gme_Wedge;
    case 12:
    case 13: return gme_Tet;
    default: return gme_NoShape;
  }
}

gme_BasicElementShape mgt_GetElementClassShape(bme_ElementClass const& cls) {
  return mgt_GetElementClassShape(cls.Topology().TopologyCode());
}

namespace {

bool EnvOn(char const* name) {
  char const* v = std::getenv(name);
  return v && std::strcmp(v, "ON") == 0;
}

// Adds every element of a class to the list.
void AddClass(bme_ElementData const& ed, int cls, bme_FEMElemList& list) {
  int n = ed.Class(cls).NumElements();
  for (int i = 0; i < n; ++i) list.AddElem(unsigned(ed.GlobalIndex(cls, i)));
}

// Calls f(bit) for every set bit in increasing order.
template <class F>
void ForEachBit(omi_BlkBitVect const& bits, F&& f) {
  for (int64_t b = bits.NextSet(0); b >= 0; b = bits.NextSet(uint64_t(b) + 1)) f(uint32_t(b));
}

// The elements of the list in ascending order, word by word.
void IdsOf(bme_FEMElemList const& list, std::vector<int>& ids) {
  ids.clear();
  omi_BlkBitVect const& bits = list.Bits();
  ids.reserve(bits.Count());
  uint64_t const words = bits.Capacity() >> 5;
  for (uint64_t w = 0; w < words; ++w) {
    uint32_t const* word = bits.Word(uint32_t(w));
    for (uint32_t v = word ? *word : 0u; v; v &= v - 1) ids.push_back(int((w << 5) + uint64_t(__builtin_ctz(v))));
  }
}

}  // namespace

mgt_MeshVerifyTool::mgt_MeshVerifyTool(ftr_PrimaryObject const& object, bool report)
    : object_(&object), report_(report) {}

void mgt_MeshVerifyTool::SetModel(bas_NewModel const* model, cow_String const& modelName) {
  model_ = model;
  modelName_ = modelName;
}

void mgt_MeshVerifyTool::SelectAllClasses(mgt_MeshPart const& part) {
  omi_BlkBitVect set;
  if (gme_Mesh const* mesh = part.ConstGetMesh())
    for (int c = 0; c < mesh->NumElementClasses(); ++c) set.SetBit(uint32_t(c));
  classes_.Set(int(part.GetID()), set);
}

bool mgt_MeshVerifyTool::SetPart(mgt_MeshPart const& part) {
  if (part.ConstGetPrimaryObject() != object_) return false;
  ClearSelection();
  parts_.Add(part);
  SelectAllClasses(part);
  return true;
}

bool mgt_MeshVerifyTool::SetParts(mgt_MeshPartArray const& parts) {
  if (parts.IsEmpty() || parts.ConstGet(0).ConstGetPrimaryObject() != object_) return false;
  ClearSelection();
  parts_ = parts;
  for (int i = 0; i < parts.Count(); ++i) SelectAllClasses(parts.ConstGet(i));
  return true;
}

namespace {

// The elements a native mesh holds on a component: a cell's, a face's
// surface elements, an edge's line elements.
void ElementsOnComponent(msh_Mesh const& mesh, gml_GeometricComponent const* gc, bme_FEMElemList& out) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  auto add = [&](std::vector<int> const& elements, int dimension) {
    for (int e : elements)
      if (e >= 0 && e < ed.NumElements() && (dimension < 0 || ed.Topology(e).Dimension() == dimension))
        out.AddElem(unsigned(e));
  };
  if (auto const* cell = gml_Cast<gml_CellGI>(gc)) {
    if (msh_DCell const* d = mesh.FindDCell(cell)) add(d->Elements(), -1);
  } else if (auto const* face = gml_Cast<gml_FaceGI>(gc)) {
    if (msh_DFace const* d = mesh.FindDFace(face)) add(d->Elements(), 2);
  } else if (auto const* coedge = gml_Cast<gml_CoedgeGI>(gc)) {
    // The coedge and its partners around the edge, each once.
    gml_CoedgeGI const* c = coedge;
    do {
      if (msh_DCoedge const* d = mesh.GetDiscreteCoedge(c)) add(d->Elements(), 1);
      c = c->Partner();
    } while (c && c != coedge);
  }
}

// The elements of reinforcement `id` (a skin on a face, a stringer along an
// edge: on the coedge or a partner) on a component of a native mesh.
void ReinforcementOnComponent(msh_ReinforcementLookup const& lookup, gml_GeometricComponent const* gc, int id,
                              bme_FEMElemList& out) {
  std::vector<int> elements;
  if (auto const* face = gml_Cast<gml_FaceGI>(gc)) {
    elements = lookup.OnFace(face, id);
  } else if (auto const* coedge = gml_Cast<gml_CoedgeGI>(gc)) {
    gml_CoedgeGI const* c = coedge;
    do {
      std::vector<int> along = lookup.OnCoedge(c, id);
      elements.insert(elements.end(), along.begin(), along.end());
      c = c->Partner();
    } while (c && c != coedge);
  }
  for (int e : elements) out.AddElem(unsigned(e));
}

bool HasDiscreteEntity(msh_Mesh const& mesh, gml_GeometricComponent const* gc) {
  if (auto const* cell = gml_Cast<gml_CellGI>(gc)) return mesh.FindDCell(cell) != nullptr;
  if (auto const* face = gml_Cast<gml_FaceGI>(gc)) return mesh.FindDFace(face) != nullptr;
  if (auto const* coedge = gml_Cast<gml_CoedgeGI>(gc)) return mesh.GetDiscreteCoedge(coedge) != nullptr;
  if (auto const* vertex = gml_Cast<gml_VertexGI>(gc)) return mesh.GetDiscreteVertex(vertex) != nullptr;
  return false;
}

}  // namespace

bool mgt_MeshVerifyTool::SetRegions(cow_List<gml_InstanceGC> const& regions,
                                    cow_List<unsigned> const& reinforcementIds) {
  if (regions.IsEmpty()) return false;
  ClearSelection();
  regions_ = regions;
  // Each component with its reinforcement id (0 for its own elements).
  bool const scoped = reinforcementIds.Length() == regions.Length();
  std::map<int, std::vector<std::pair<gml_GeometricComponent const*, int>>> byInstance;
  for (int i = 0; i < regions.Length(); ++i)
    byInstance[regions[i].Owner()].emplace_back(regions[i].GC(), scoped ? int(reinforcementIds[i]) : 0);
  for (auto const& entry : byInstance) {
    omi_BlkBitVect set;
    mgt_MeshPart part = PartOf(unsigned(entry.first));
    if (msh_Mesh const* native = part.ConstGetNativeMesh()) {
      bme_FEMElemList elements(native);
      std::unique_ptr<msh_ReinforcementLookup> lookup;
      for (auto const& [gc, id] : entry.second) {
        if (id == 0) {
          ElementsOnComponent(*native, gc, elements);
          continue;
        }
        if (!lookup) lookup = std::make_unique<msh_ReinforcementLookup>(*native);
        ReinforcementOnComponent(*lookup, gc, id, elements);
      }
      bme_ElementData const& ed = native->ConstGetElementData();
      ForEachBit(elements.Bits(), [&](uint32_t e) {
        int cls, index;
        ed.GetClassAndElemIndex(int(e), cls, index);
        set.SetBit(uint32_t(cls));
      });
    }
    classes_.Set(entry.first, set);
  }
  return true;
}

bool mgt_MeshVerifyTool::SetRegions(gdy_CompositeHitSet const& hits) {
  if (hits.NumCompositeHits() == 0 || hits.IsEmpty()) return false;
  ClearSelection();
  if (hits.GetCompositeHit(0)->Kind() == 3) {
    for (int i = 0; i < hits.NumCompositeHits(); ++i) AddElementHits(hits.GetCompositeHit(i));
    return !elements_.IsEmpty();
  }
  // Each hit's geometric components (mesh hits give none), with the id of
  // the reinforcement its context names (0 for none).
  cow_List<gml_InstanceGC> regions;
  cow_List<unsigned> reinforcements;
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* hit = hits.GetCompositeHit(i);
    if (!hit) continue;
    gdy_CompositeHitSet one;
    one.AddCompositeHit(hit->Copy());
    cow_List<gml_InstanceGC> found;
    mgt_GetGCs(object_, &one, found);
    gdy_CompositeHitCTX const& ctx = hit->Context();
    unsigned const id = ctx.reinforcement ? mgt_GetReinfIdFromName(object_, unsigned(hit->InstanceId()),
                                                                   ctx.reinforcementName, ctx.reinforcementKind == 21)
                                          : 0u;
    for (gml_InstanceGC const& g : found) {
      regions.Append(g);
      reinforcements.Append(id);
    }
  }
  return SetRegions(regions, reinforcements);
}

void mgt_MeshVerifyTool::AddElementHits(gdy_CompositeHit const* hit) {
  if (!hit || hit->HitCount() == 0 || hit->Kind() != 3) return;
  mgt_MeshPart part = PartOf(unsigned(hit->InstanceId()));
  gme_Mesh const* mesh = part.ConstGetMesh();
  if (!mesh) return;
  bme_FEMElemList list(mesh);
  for (int e : hit->Numbers())
    if (e >= 0 && e < mesh->NumElements()) list.AddElem(unsigned(e));
  AddElements(int(part.GetID()), list);
}

void mgt_MeshVerifyTool::AddElements(int instance, bme_FEMElemList const& elements) {
  if (!elements_.Contains(instance)) {
    elements_.Set(instance, omi_BlkBitVect());
    classes_.Set(instance, omi_BlkBitVect());
  }
  elements_.Get(instance) |= elements.Bits();
  omi_BlkBitVect& classes = classes_.Get(instance);
  bme_Mesh const* mesh = elements.Mesh();
  if (!mesh) return;
  bme_ElementData const& ed = mesh->ConstGetElementData();
  ForEachBit(elements.Bits(), [&](uint32_t e) {
    if (int(e) >= ed.NumElements()) return;
    int cls, index;
    ed.GetClassAndElemIndex(int(e), cls, index);
    classes.SetBit(uint32_t(cls));
  });
}

void mgt_MeshVerifyTool::SetShape(gme_BasicElementShape shape) {
  shape_ = shape;
  ClearResults();
}

void mgt_MeshVerifyTool::ClearSelection() {
  parts_.Clear();
  regions_.Clear();
  elements_.Clear();
  classes_.Clear();
  ClearResults();
}

void mgt_MeshVerifyTool::ClearResults() {
  values_.Clear();
  ids_.Clear();
  evaluated_.Clear();
  unsupported_.Clear();
  failure_ = mgt_STF_None;
}

void mgt_MeshVerifyTool::Reset() {
  ClearSelection();
  shape_ = gme_NoShape;
  criterion_ = gme_MQM_Distortion;
}

bool mgt_MeshVerifyTool::SkipClass(bme_ElementClass const& cls) const {
  return shape_ != gme_NoShape && mgt_GetElementClassShape(cls) != shape_;
}

void mgt_MeshVerifyTool::GetSelectedElements(mgt_MeshPart const& part, bme_FEMElemList& out) const {
  out.Clear();
  gme_Mesh const* mesh = part.ConstGetMesh();
  omi_BlkBitVect const* classes = classes_.Find(int(part.GetID()));
  if (!mesh || !classes) return;
  bme_ElementData const& ed = mesh->ConstGetElementData();
  ForEachBit(*classes, [&](uint32_t c) {
    if (int(c) >= ed.NumClasses() || SkipClass(ed.Class(int(c)))) return;
    AddClass(ed, int(c), out);
  });
  if (!elements_.IsEmpty())
    if (omi_BlkBitVect const* picked = elements_.Find(int(part.GetID()))) out.MutableBits() &= *picked;
}

bool mgt_MeshVerifyTool::IsClassSupported(gme_Mesh const& mesh, unsigned cls) const {
  if (criterion_ == gme_MQM_SolverChecks || (criterion_ == gme_MQM_Distortion && values_.IsEmpty()))
    return mesh.ElemClassSolverChecksSupported(int(cls));
  if ((criterion_ == gme_MQM_TimeIncrement || criterion_ == gme_MQM_MaxFrequency) && !model_) return false;
  if (int(cls) >= mesh.NumElementClasses()) return false;
  gme_BasicElementShape shape = mgt_GetElementClassShape(mesh.GetElementClass(int(cls)));
  if (shape == gme_PointShape) return false;
  if (shape == gme_Line &&
      (criterion_ == gme_MQM_Distortion || criterion_ == gme_MQM_MinAngle || criterion_ == gme_MQM_MaxAngle ||
       criterion_ == gme_MQM_ShapeFactor || criterion_ == gme_MQM_None))
    return false;
  if (criterion_ == gme_MQM_ShapeFactor && shape != gme_Tet && shape != gme_Tri) return false;
  return true;
}

// Computation.

unsigned mgt_MeshVerifyTool::Compute(gme_MQMType criterion) {
  ClearResults();
  criterion_ = criterion;
  omu_Varray<int> ids;
  GetInstanceIds(ids);
  unsigned n = 0;
  for (int id : ids) n += ComputeQuality(unsigned(id));
  return n;
}

unsigned mgt_MeshVerifyTool::Compute(unsigned instance, gme_MQMType criterion) {
  if (criterion != criterion_ || Computed(instance)) ClearResults();
  criterion_ = criterion;
  return ComputeQuality(instance);
}

unsigned mgt_MeshVerifyTool::ComputeSolverChecks(bool aspectCheck, bool angleCheck) {
  ClearResults();
  criterion_ = gme_MQM_SolverChecks;
  omu_Varray<int> ids;
  GetInstanceIds(ids);
  unsigned n = 0;
  for (int id : ids) n += ComputeChecks(unsigned(id), aspectCheck, angleCheck);
  return n;
}

unsigned mgt_MeshVerifyTool::ComputeSolverChecks(unsigned instance, bool aspectCheck, bool angleCheck) {
  if (criterion_ != gme_MQM_SolverChecks || Computed(instance)) ClearResults();
  criterion_ = gme_MQM_SolverChecks;
  return ComputeChecks(instance, aspectCheck, angleCheck);
}

void mgt_MeshVerifyTool::Store(unsigned instance, std::vector<float> const& values, std::vector<int> const& ids,
                               unsigned evaluated) {
  // Lists sized for their contents grow in a few large blocks.
  cow_List<float> v(int(values.size()));
  v.SetFromArray(values.data(), int(values.size()));
  cow_List<int> i(int(ids.size()));
  i.SetFromArray(ids.data(), int(ids.size()));
  values_.Set(int(instance), v);
  ids_.Set(int(instance), i);
  evaluated_.Set(instance, evaluated);
}

unsigned mgt_MeshVerifyTool::ComputeQuality(unsigned instance) {
  if (criterion_ == gme_MQM_None) return 0;
  if (criterion_ == gme_MQM_SolverChecks) return ComputeChecks(instance, false, false);
  mgt_MeshPart part = PartOf(instance);
  gme_Mesh const* mesh = part.ConstGetMesh();
  if (!mesh) {
    if (report_) mgt_ReportNoMesh(part);
    return 0;
  }
  omi_BlkBitVect const* classes = classes_.Find(int(instance));
  if (!classes) return 0;
  bme_ElementData const& ed = mesh->ConstGetElementData();
  omi_BlkBitVect const* picked = elements_.Find(int(instance));
  bme_FEMElemList evaluate(mesh);
  unsigned unsupported = 0;
  bme_FEMElemList range(mesh);
  ForEachBit(*classes, [&](uint32_t c) {
    if (int(c) >= ed.NumClasses()) return;
    bme_ElementClass const& cls = ed.Class(int(c));
    if (SkipClass(cls) || cls.NumElements() == 0) return;
    range.Clear();
    AddClass(ed, int(c), range);
    if (picked) {
      range.MutableBits() &= *picked;
      if (range.IsEmpty()) return;
    }
    if (IsClassSupported(*mesh, c))
      evaluate |= range;
    else
      unsupported += unsigned(range.Count());
  });
  unsupported_.Set(instance, unsupported);
  if (criterion_ == gme_MQM_TimeIncrement || criterion_ == gme_MQM_MaxFrequency)
    return ComputeTimeIncrement(instance, evaluate);
  std::vector<float> values;
  mesh->GetQuality(criterion_, evaluate, values);
  std::vector<int> ids;
  IdsOf(evaluate, ids);
  Store(instance, values, ids, unsigned(values.size()));
  return unsigned(values.size());
}

unsigned mgt_MeshVerifyTool::ComputeChecks(unsigned instance, bool aspectCheck, bool angleCheck) {
  omi_BlkBitVect const* classes = classes_.Find(int(instance));
  if (!classes) return 0;
  mgt_MeshPart part = PartOf(instance);
  gme_Mesh const* mesh = part.ConstGetMesh();
  if (!mesh || mesh->NumElements() == 0) {
    if (report_) mgt_ReportNoMesh(part);
    return 0;
  }
  bme_ElementData const& ed = mesh->ConstGetElementData();
  std::vector<int> errors, warnings, unsupported;
  unsigned total = 0;
  if (parts_.IsEmpty() || shape_ != gme_NoShape) {
    if (!elements_.IsEmpty()) {
      bme_FEMElemList selected(mesh);
      GetSelectedElements(part, selected);
      ForEachBit(selected.Bits(), [&](uint32_t e) {
        bool no = false;
        gme_SolverQualityType q = mesh->GetSolverQualityChecks(int(e), no, aspectCheck, angleCheck);
        if (no)
          unsupported.push_back(int(e));
        else if (q == gme_SQ_Error)
          errors.push_back(int(e));
        else if (q == gme_SQ_Warning)
          warnings.push_back(int(e));
      });
      total = unsigned(selected.Count());
    } else {
      ForEachBit(*classes, [&](uint32_t c) {
        if (int(c) >= ed.NumClasses() || SkipClass(ed.Class(int(c)))) return;
        bool no = false;
        mesh->GetSolverQualityChecks(int(c), errors, warnings, no, aspectCheck, angleCheck);
        int n = ed.Class(int(c)).NumElements();
        if (no)
          for (int i = 0; i < n; ++i) unsupported.push_back(ed.GlobalIndex(int(c), i));
        total += unsigned(n);
      });
    }
  } else {
    if (EnvOn("ZENTRO_OUTOFMEMORY_TESTING")) NEX_THROW(nex_OutOfMemoryException(0));
    if (EnvOn("ZENTRO_BADALLOC_TESTING")) throw std::bad_alloc();
    bool no = false;
    mesh->GetSolverQualityChecks(errors, warnings, no, aspectCheck, angleCheck);
    total = unsigned(mesh->NumElements());
    if (no)
      for (int c = 0; c < ed.NumClasses(); ++c)
        if (!mesh->ElemClassSolverChecksSupported(c))
          for (int i = 0; i < ed.Class(c).NumElements(); ++i) unsupported.push_back(ed.GlobalIndex(c, i));
  }
  unsigned verified = total - unsigned(unsupported.size());
  std::vector<int> ids;
  ids.reserve(errors.size() + warnings.size() + unsupported.size());
  std::vector<float> values;
  values.reserve(ids.capacity());
  for (int e : errors) ids.push_back(e), values.push_back(1.0f);
  for (int e : warnings) ids.push_back(e), values.push_back(-1.0f);
  for (int e : unsupported) ids.push_back(e), values.push_back(0.0f);
  Store(instance, values, ids, verified);
  unsupported_.Set(instance, total - verified);
  return verified;
}


// Counts of the selection.

void mgt_MeshVerifyTool::GetInstanceIds(omu_Varray<int>& ids) const {
  for (auto const& entry : classes_) ids.Add(entry.first);
}

int mgt_MeshVerifyTool::GetStatsIndex(gme_BasicElementShape shape) {
  switch (shape) {
    case gme_PointShape: return 0;
    case gme_Line: return 1;
    case gme_Quad: return 2;
    case gme_Tri: return 3;
    case gme_Hex: return 4;
    case gme_Wedge: return 5;
    case gme_Tet: return 6;
    default: return 9999;
  }
}

bool mgt_MeshVerifyTool::GetStats(int stats[11]) const {
  for (int i = 0; i < 11; ++i) stats[i] = 0;
  for (auto const& entry : classes_) {
    if (PartMode() || RegionMode())
      GetStatsByClass(unsigned(entry.first), stats);
    else
      GetStatsByElem(unsigned(entry.first), stats);
  }
  return true;
}

void mgt_MeshVerifyTool::GetStatsByClass(unsigned instance, int stats[11]) const {
  mgt_MeshPart part = PartOf(instance);
  gme_Mesh const* mesh = part.ConstGetMesh();
  if (!mesh) return;
  auto const* native = dynamic_cast<msh_Mesh const*>(mesh);
  int tris = 0, quads = 0;
  bool testPreview = false;
  if (native) {
    if (PartMode())
      mgt_CountPreviewElements(mesh, tris, quads);
    else
      testPreview = native->ContainsPreviewElems();
  }
  bme_ElementData const& ed = mesh->ConstGetElementData();
  bme_FEMElemList collected(mesh);
  std::size_t count = 0;
  if (omi_BlkBitVect const* classes = classes_.Find(int(instance)))
    ForEachBit(*classes, [&](uint32_t c) {
      if (int(c) >= ed.NumClasses()) return;
      bme_ElementClass const& cls = ed.Class(int(c));
      int slot = GetStatsIndex(mgt_GetElementClassShape(cls));
      if (slot < 7) stats[slot] += cls.NumElements();
      AddClass(ed, int(c), collected);
      count += std::size_t(cls.NumElements());
      if (testPreview && native->IsPreviewClass(int(c)))
        (cls.Topology().TopologyCode() == 3 ? tris : quads) += cls.NumElements();
    });
  if (int(count) == mesh->NumElements()) {
    stats[7] += mesh->NumNodes();
  } else {
    bme_FEMNodeList nodes(mesh);
    nodes.SetFromElemList(collected);
    stats[7] += int(nodes.Count());
  }
  stats[8] += tris;
  stats[9] += quads;
  if (native) {
    if (PartMode()) {
      stats[10] += native->GetNumMeshedRegions(true);
    } else {
      for (gml_InstanceGC const& r : regions_)
        if (unsigned(r.Owner()) == instance && HasDiscreteEntity(*native, r.GC())) ++stats[10];
    }
  }
}

void mgt_MeshVerifyTool::GetStatsByElem(unsigned instance, int stats[11]) const {
  mgt_MeshPart part = PartOf(instance);
  gme_Mesh const* mesh = part.ConstGetMesh();
  omi_BlkBitVect const* picked = elements_.Find(int(instance));
  if (!mesh || !picked) return;
  bme_ElementData const& ed = mesh->ConstGetElementData();
  std::vector<char> preview(std::size_t(ed.NumClasses()), 0);
  auto const* native = dynamic_cast<msh_Mesh const*>(mesh);
  if (native && native->ContainsPreviewElems())
    if (omi_BlkBitVect const* classes = classes_.Find(int(instance)))
      ForEachBit(*classes, [&](uint32_t c) {
        if (int(c) < ed.NumClasses()) preview[c] = native->IsPreviewClass(int(c));
      });
  bme_FEMElemList selected(mesh);
  ForEachBit(*picked, [&](uint32_t e) {
    if (int(e) >= ed.NumElements()) return;
    int cls, index;
    ed.GetClassAndElemIndex(int(e), cls, index);
    int slot = GetStatsIndex(mgt_GetElementClassShape(ed.Class(cls)));
    if (slot < 7) ++stats[slot];
    if (preview[std::size_t(cls)]) ++stats[8];
    selected.AddElem(e);
  });
  bme_FEMNodeList nodes(mesh);
  nodes.SetFromElemList(selected);
  stats[7] += int(nodes.Count());
}

int mgt_MeshVerifyTool::NumRegions(int instance) const {
  int n = 0;
  for (gml_InstanceGC const& r : regions_) n += r.Owner() == instance ? 1 : 0;
  return n;
}

namespace {
bool SecondOrder(bme_ElementClass const& cls) {
  shp_Topology const& t = cls.Topology();
  return t.NumEdges() > 0 && t.NumEdgeNodes() > 2;
}
}  // namespace

bool mgt_MeshVerifyTool::Has2ndOrderElemByClass(unsigned instance) const {
  gme_Mesh const* mesh = PartOf(instance).ConstGetMesh();
  omi_BlkBitVect const* classes = classes_.Find(int(instance));
  if (!mesh || !classes) return false;
  bool found = false;
  ForEachBit(*classes, [&](uint32_t c) {
    if (!found && int(c) < mesh->NumElementClasses()) found = SecondOrder(mesh->GetElementClass(int(c)));
  });
  return found;
}

bool mgt_MeshVerifyTool::Has2ndOrderElemByElem(unsigned instance) const {
  gme_Mesh const* mesh = PartOf(instance).ConstGetMesh();
  omi_BlkBitVect const* picked = elements_.Find(int(instance));
  if (!mesh || !picked) return false;
  bme_ElementData const& ed = mesh->ConstGetElementData();
  for (int64_t e = picked->NextSet(0); e >= 0 && e < ed.NumElements(); e = picked->NextSet(uint64_t(e) + 1))
    if (SecondOrder(*ed.GetClass(int(e)))) return true;
  return false;
}

bool mgt_MeshVerifyTool::Has2ndOrderElem() const {
  for (auto const& entry : classes_) {
    bool yes = (PartMode() || RegionMode()) ? Has2ndOrderElemByClass(unsigned(entry.first))
                                            : Has2ndOrderElemByElem(unsigned(entry.first));
    if (yes) return true;
  }
  return false;
}

bool mgt_MeshVerifyTool::GetElementLibraries(int instance, bool& explicitLib, bool& standardFamily) const {
  explicitLib = standardFamily = false;
  gme_Mesh const* mesh = PartOf(unsigned(instance)).ConstGetMesh();
  omi_BlkBitVect const* classes = classes_.Find(instance);
  if (!model_ || !mesh || !classes) return false;
  mgnC_ElemTypeInference const* inference = mgnC_ElemTypeInference::GetInstance();
  for (int64_t c = classes->NextSet(0); c >= 0 && c < mesh->NumElementClasses(); c = classes->NextSet(uint64_t(c) + 1)) {
    cow_String type(mesh->GetElementClass(int(c)).GetElemType());
    int library = inference->GetElementLibrary(type);
    int idealization = 0, family = 0;
    inference->GetIdzAndFamily(type, idealization, family);
    if (library == 2 || library == 3) explicitLib = true;
    if ((library == 1 || library == 3) && family == 2) standardFamily = true;
    if (explicitLib && standardFamily) break;
  }
  return explicitLib || standardFamily;
}

bool mgt_MeshVerifyTool::GetElementLibraries(bool& explicitLib, bool& standardFamily) const {
  explicitLib = standardFamily = false;
  for (auto const& entry : classes_) {
    bool a = false, b = false;
    GetElementLibraries(entry.first, a, b);
    explicitLib = explicitLib || a;
    standardFamily = standardFamily || b;
    if (explicitLib && standardFamily) break;
  }
  return explicitLib || standardFamily;
}

namespace {
ptoK_Part const* PartOfInstance(mgt_MeshPart const& part, cow_String const& modelName) {
  if (asoF_PartInstance const* instance = part.ConstGetPartInstance()) return instance->ConstGetPart(modelName);
  return part.ConstGetPart();
}
}  // namespace

unsigned mgt_MeshVerifyTool::ComputeTimeIncrement(unsigned instance, bme_FEMElemList const& selected) {
  if (!model_ || (criterion_ != gme_MQM_TimeIncrement && criterion_ != gme_MQM_MaxFrequency)) return 0;
  mgt_MeshPart part = PartOf(instance);
  ptoK_Part const* owner = PartOfInstance(part, modelName_);
  gme_Mesh const* mesh = part.ConstGetMesh();
  if (!owner || !mesh) return 0;
  std::size_t const wanted = selected.Count();
  bme_FEMElemList done(mesh);
  mgt_StableTimeCalc calc(model_, mesh);
  if (criterion_ == gme_MQM_MaxFrequency) calc.SetMode(mgt_StableTimeCalc::MaxFrequency);
  ptoC_PartAttributeList const& assignments = owner->ConstGetSectionAssignments();
  // Later assignments win: walk from the last one.
  for (int i = assignments.Length() - 1; i >= 0 && done.Count() < wanted; --i) {
    auto const& assignment = dynamic_cast<ptoC_SectionAssignment const&>(assignments.ConstGet(i));
    rgnC_Region region = assignment.Region();
    if (asoF_PartInstance const* pi = part.ConstGetPartInstance()) {
      cow_List<cow_String> path = region.GetPath();
      path.Append(pi->GetName());
      region = rgnC_Region(region.GetName(), path, region.GetSpace(), region.GetFlags(), region.IsInternal());
    }
    rgnK_Region resolved(*object_, modelName_, region);
    if (!resolved.IsValid()) continue;
    cow_List<int> ids, faces;
    resolved.GetElementIds(ids, faces, int(instance), false);
    bme_FEMElemList list(mesh);
    for (int id : ids)
      if (id >= 0 && id < mesh->NumElements()) list.AddElem(unsigned(id));
    list &= selected;
    list.Subtract(done);
    if (list.IsEmpty()) continue;
    calc.ComputeRegion(list, assignment.SectionName());
    done |= list;
  }
  cow_List<float> values;
  calc.GetValues(calc.GetElements().Bits(), values);
  std::vector<int> ids;
  IdsOf(calc.GetElements(), ids);
  std::vector<float> v = values.ToVector();
  Store(instance, v, ids, unsigned(v.size()));
  if (v.size() < wanted) {
    unsupported_.Get(instance) += unsigned(wanted - v.size());
    unsigned reason = mgt_STF_None;
    if (done.Count() < wanted || calc.SectionFailed())
      reason = mgt_STF_Section;
    else if (calc.MaterialFailed())
      reason = mgt_STF_Material;
    else if (calc.ElementTypeFailed())
      reason = mgt_STF_ElementType;
    else if (calc.NegativeVolumeFailed())
      reason = mgt_STF_NegativeVolume;
    failure_ = std::max(failure_, reason);
  }
  return unsigned(v.size());
}

bool mgt_MeshVerifyTool::HasSectionAssignments(int instance) const {
  if (!model_) return false;
  ptoK_Part const* part = PartOfInstance(PartOf(unsigned(instance)), modelName_);
  return part && part->ConstGetSectionAssignments().Length() > 0;
}

bool mgt_MeshVerifyTool::HasSectionAssignments() const {
  for (auto const& entry : classes_)
    if (HasSectionAssignments(entry.first)) return true;
  return false;
}

// Queries on the stored results.

unsigned mgt_MeshVerifyTool::NumElements(unsigned instance) const {
  if (unsigned const* evaluated = evaluated_.Find(instance)) {
    unsigned const* unsupported = unsupported_.Find(instance);
    return *evaluated + (unsupported ? *unsupported : 0u);
  }
  mgt_MeshPart part = PartOf(instance);
  if (!part.HasMesh()) return 0;
  bme_FEMElemList selected(part.ConstGetMesh());
  GetSelectedElements(part, selected);
  return unsigned(selected.Count());
}

unsigned mgt_MeshVerifyTool::NumElements() const {
  unsigned n = 0;
  for (auto const& entry : classes_) n += NumElements(unsigned(entry.first));
  return n;
}

bool mgt_MeshVerifyTool::GetValues(unsigned instance, cow_List<float>& values) const {
  cow_List<float> const* v = values_.Find(int(instance));
  if (!v) return false;
  values.Append(*v);
  return true;
}

bool mgt_MeshVerifyTool::UnsupportedElements(unsigned instance) const {
  if (Computed(instance)) {
    unsigned const* unsupported = unsupported_.Find(instance);
    return unsupported && *unsupported > 0;
  }
  omi_BlkBitVect const* classes = classes_.Find(int(instance));
  gme_Mesh const* mesh = PartOf(instance).ConstGetMesh();
  if (!classes || !mesh) return false;
  for (int64_t c = classes->NextSet(0); c >= 0 && c < mesh->NumElementClasses(); c = classes->NextSet(uint64_t(c) + 1))
    if (!SkipClass(mesh->GetElementClass(int(c))) && !IsClassSupported(*mesh, unsigned(c))) return true;
  return false;
}

bool mgt_MeshVerifyTool::UnsupportedElements() const {
  for (auto const& entry : classes_)
    if (UnsupportedElements(unsigned(entry.first))) return true;
  return false;
}

bool mgt_MeshVerifyTool::GetUnsupportedElements(unsigned instance, omu_Varray<int>& elements) const {
  if (!Computed(instance)) return false;
  cow_List<int> const* ids = ids_.Find(int(instance));
  if (!ids || ids->IsEmpty()) return true;
  if (criterion_ == gme_MQM_SolverChecks) {
    cow_List<float> const& v = *values_.Find(int(instance));
    for (int i = 0; i < v.Length(); ++i)
      if (v[i] < 0.1f && v[i] > -0.1f) elements.Add((*ids)[i]);
    return true;
  }
  mgt_MeshPart part = PartOf(instance);
  gme_Mesh const* mesh = part.ConstGetMesh();
  if (!mesh) return true;
  bme_FEMElemList selected(mesh);
  GetSelectedElements(part, selected);
  if (selected.Count() == std::size_t(*evaluated_.Find(instance))) return true;
  for (int id : *ids) selected.RemoveElem(unsigned(id));
  ForEachBit(selected.Bits(), [&](uint32_t e) { elements.Add(int(e)); });
  return true;
}

bool mgt_MeshVerifyTool::GetFailedElements(unsigned instance, float threshold, omu_Varray<int>& elements) const {
  cow_List<float> const* v = values_.Find(int(instance));
  if (!v) return false;
  if (criterion_ == gme_MQM_SolverChecks) {
    omu_Varray<int> warnings;
    return GetFailWarnElems(instance, elements, warnings);
  }
  cow_List<int> const& ids = *ids_.Find(int(instance));
  bool larger = LargerIsWorse(criterion_);
  for (int i = 0; i < v->Length(); ++i) {
    float x = (*v)[i];
    if (larger ? x >= threshold : x <= threshold) elements.Add(ids[i]);
  }
  if (report_) WriteFailedElementsSummary(instance, threshold, unsigned(elements.Length()));
  return true;
}

bool mgt_MeshVerifyTool::GetFailWarnElems(unsigned instance, omu_Varray<int>& errors,
                                          omu_Varray<int>& warnings) const {
  cow_List<float> const* v = values_.Find(int(instance));
  if (!v) return false;
  cow_List<int> const& ids = *ids_.Find(int(instance));
  for (int i = 0; i < v->Length(); ++i) {
    if ((*v)[i] > 0.1f) errors.Add(ids[i]);
    if ((*v)[i] < -0.1f) warnings.Add(ids[i]);
  }
  if (report_) WriteAnalysisChecksSummary(instance, unsigned(errors.Length()), unsigned(warnings.Length()));
  return true;
}

bool mgt_MeshVerifyTool::GetNumFailWarn(unsigned& errors, unsigned& warnings) const {
  errors = warnings = 0;
  if (values_.IsEmpty()) return false;
  for (auto const& entry : values_)
    for (float x : entry.second) {
      if (x > 0.1f) ++errors;
      if (x < -0.1f) ++warnings;
    }
  return true;
}

bool mgt_MeshVerifyTool::GetAverageAndWorst(unsigned instance, float& average, float& worst,
                                            unsigned& worstElement) const {
  cow_List<float> const* v = values_.Find(int(instance));
  if (!v || v->IsEmpty()) return false;
  cow_List<int> const& ids = *ids_.Find(int(instance));
  bool larger = LargerIsWorse(criterion_);
  worst = (*v)[0];
  worstElement = unsigned(ids[0]);
  double sum = 0.0;
  for (int i = 0; i < v->Length(); ++i) {
    float x = (*v)[i];
    sum += x;
    if (larger ? x > worst : x < worst) {
      worst = x;
      worstElement = unsigned(ids[i]);
    }
  }
  average = float(sum / v->Length());
  return true;
}

bool mgt_MeshVerifyTool::GetAverageAndWorst(float& average, float& worst, unsigned& worstElement,
                                            unsigned& worstInstance) const {
  if (values_.IsEmpty() || criterion_ == gme_MQM_SolverChecks) return false;
  bool larger = LargerIsWorse(criterion_);
  bool found = false;
  double sum = 0.0;
  double count = 0.0;
  for (auto const& entry : values_) {
    float avg, w;
    unsigned e;
    if (!GetAverageAndWorst(unsigned(entry.first), avg, w, e)) continue;
    if (!found || (larger ? w > worst : w < worst)) {
      worst = w;
      worstElement = e;
      worstInstance = unsigned(entry.first);
    }
    found = true;
    sum += double(avg) * entry.second.Length();
    count += entry.second.Length();
  }
  if (!found || count < 0.1) return false;
  average = float(sum / count);
  // One instance: its own average, unweighted.
  if (values_.Count() == 1) GetAverageAndWorst(worstInstance, average, worst, worstElement);
  return true;
}
