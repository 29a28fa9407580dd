#include "prtF_RepairFeatures.h"

#include <set>
#include <memory>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "dep_Graph.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include <string>
#include "gml_Construct.h"
#include "gml_Repair.h"
#include "prtF_Debug.h"
#include "prtF_Persist.h"

namespace {
cls_FieldHandle const hOk("_ok", 0), hDescriptors("_descriptors", 1);
cls_FieldHandle const hSortEdges("_sort_edges", 2), hMba("_mba", 3), hIterations4("_iterations", 4);
cls_FieldHandle const hDeleteCells("_delete_cells", 2);
cls_FieldHandle const hSides("_sides", 0);
cls_FieldHandle const hGlobalStitch("_globalStitch", 0);
cls_FieldHandle const hExtend("_extendSelection", 2);
cls_FieldHandle const hEdgeDescriptors("_edgeDescriptors", 1), hVertexDescriptors("_vertexDescriptors", 2),
    hRemoveVertices("_removeVertices", 3);
cls_FieldHandle const hDot1("_dot1", 2), hDot2("_dot2", 3);
cls_FieldHandle const hStitch("_stitch", 2), hIterations3("_iterations", 3);
cls_FieldHandle const hGap("_gap", 1);

// The family: class number, feature type (0: none set), description.
struct RepairClass {
  int n;
  int featureType;
  char const* text;
};
RepairClass const repairClasses[] = {
    {17, 28, "Remove faces"},         {20, 64, "Remove edges"},
    {21, 64, "Remove vertices"},      {22, 64, "Remove cells"},
    {23, 64, "Add faces"},            {25, 28, "Add cells"},
    {26, 28, "Replace faces with extend"}, {27, 94, "Stitch"},
    {40, 0, "Repair face normals"},   {41, 0, "Repair invalid edges"},
    {42, 83, "Repair small faces"},   {43, 84, "Repair small edges"},
    {44, 85, "Merge edges"},          {45, 82, "Repair sliver"},
    {46, 92, "Remove redundant entities"}, {47, 91, "Convert to precise"},
    {48, 90, "Convert to analytical"}, {49, 93, "Replace faces"},
    {50, 87, "Remove Wire Edges"}};

RepairClass const* ClassOf(unsigned typeId) {
  for (RepairClass const& c : repairClasses)
    if (prtF_TypeId(c.n) == typeId) return &c;
  return nullptr;
}

// Diagnostics of the classes that print them (debug flag 607 at 2 or more).
struct DebugTexts {
  int n;
  char const* noModel;
  char const* notFound;
  char const* noneListed;
};
DebugTexts const debugTexts[] = {
    {20, "ERROR prtF_DeleteEdges::Regenerate - couldn't find edge GM",
     "Warning - prtF_DeleteEdges::Regenerate - couldn't find edge by persid  ",
     "Info - prtF_DeleteEdges::Regenerate - no edges on hit list"},
    {21, "ERROR prtF_DeleteVertices::Regenerate - couldn't find vertex GM",
     "Warning - prtF_DeleteVertices::Regenerate - couldn't find vertex by persid  ",
     "Info - prtF_DeleteVertices::Regenerate - no vrets on hit list"},
    {44, "ERROR prtF_MergeEdges::Regenerate - couldn't find edge GM", nullptr,
     "Info - prtF_MergeEdges::Regenerate - no edges on hit list"},
    {43, nullptr, nullptr, "Info - prtF_RemoveSmallEdges::Regenerate - no edges on hit list"}};

DebugTexts const* TextsOf(unsigned typeId) {
  for (DebugTexts const& t : debugTexts)
    if (prtF_TypeId(t.n) == typeId) return &t;
  return nullptr;
}

void DebugPrint(char const* text) {
  if (text && prtF_DebugOn()) prtF_DebugLine(__FILE__, __LINE__, text);
}

// The all-or-nothing lookup with the class's diagnostics.
template <class D, class GC>
bool FindAll(unsigned typeId, prtF_DescriptorList<D> const& list, gml_GeometricModel const& model,
             std::vector<GC*>& out) {
  DebugTexts const* texts = TextsOf(typeId);
  int missing = -1;
  if (!list.Find(model, out, &missing)) {
    if (texts && texts->notFound && prtF_DebugOn()) {
      D const* d = list.At(missing);
      std::string line(texts->notFound);
      line += std::to_string(d ? d->PersistentId() : 0) + "," + std::to_string(d ? d->Owner() : 0);
      DebugPrint(line.c_str());
    }
    return false;
  }
  if (out.empty()) {
    if (texts) DebugPrint(texts->noneListed);
    return false;
  }
  return true;
}

bool NotFound() {
  cax_SetError(cax_BadInputError, atr_Translate("An entity to be repaired could not be found.").Text());
  return false;
}

template <class D>
void Register(cls_ClassRegistrar& reg, char const* name, int version, unsigned base) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<D>>(name, version, base));
}

void OkAttr(cls_ClassRegistrar& reg) { reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle); }
void ListAttr(cls_ClassRegistrar& reg, cls_FieldHandle const& h) {
  reg.AddAttribute(h, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
}
}  // namespace

// ---- descriptor lists

template <class D>
prtF_DescriptorList<D>::prtF_DescriptorList(prtF_DescriptorList const& o) : uid_(o.uid_) {
  items_.reserve(o.items_.size());
  for (auto const& d : o.items_) items_.push_back(d ? std::make_unique<D>(*d) : nullptr);
}

template <class D>
prtF_DescriptorList<D>& prtF_DescriptorList<D>::operator=(prtF_DescriptorList const& o) {
  if (this != &o) *this = prtF_DescriptorList(o);
  return *this;
}

template <class D>
void prtF_DescriptorList<D>::Write(cls_WriteVisitor const& w, cls_FieldHandle const& h) const {
  prtF_WriteDescriptors<D>(w, h, uid_, items_);
}

template <class D>
void prtF_DescriptorList<D>::Read(cls_ReadVisitor const& r, cls_FieldHandle const& h) {
  items_ = prtF_ReadDescriptors<D>(r, h, uid_);
}

template <class D>
void prtF_DescriptorList<D>::WriteList(cls_WriteVisitor const& list) const {
  prtF_WriteList(list, uid_, items_, unsigned(D::TypeId()),
                 [](cls_WriteVisitor const& v, D const& d) { geu_WriteDescriptor(v, d); });
}

template <class D>
void prtF_DescriptorList<D>::ReadList(cls_ReadVisitor const& list) {
  items_ = prtF_ReadList<D>(list, uid_, unsigned(D::TypeId()));
}

template <class D>
template <class GC>
bool prtF_DescriptorList<D>::Find(gml_GeometricModel const& model, std::vector<GC*>& out, int* missing) const {
  out.clear();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    D const* d = items_[i].get();
    GC* gc = d ? gml_Cast<GC>(d->FindEntityUnique(&model, false)) : nullptr;
    if (!gc) {
      if (missing) *missing = int(i);
      out.clear();
      return false;
    }
    out.push_back(gc);
  }
  return true;
}

template <class D>
template <class GC>
bool prtF_DescriptorList<D>::FindPresent(gml_GeometricModel const& model, std::vector<GC*>& out) const {
  out.clear();
  for (auto const& d : items_)
    if (GC* gc = d ? gml_Cast<GC>(d->FindEntityUnique(&model, false)) : nullptr) out.push_back(gc);
  return !out.empty();
}

template <class D>
void prtF_DescriptorList<D>::AppendFound(gml_GeometricModel const& model,
                                         std::vector<gml_GeometricComponent const*>& out) const {
  for (auto const& d : items_)
    if (gml_GeometricComponent const* gc = d ? d->FindEntityUnique(&model, false) : nullptr) out.push_back(gc);
}

template class prtF_DescriptorList<geu_EdgeDescriptor>;
template class prtF_DescriptorList<geu_FaceDescriptor>;
template class prtF_DescriptorList<geu_CellDescriptor>;
template class prtF_DescriptorList<geu_VtxDescriptor>;
template bool prtF_DescriptorList<geu_EdgeDescriptor>::Find(gml_GeometricModel const&, std::vector<gml_EdgeGI*>&,
                                                            int*) const;
template bool prtF_DescriptorList<geu_FaceDescriptor>::Find(gml_GeometricModel const&, std::vector<gml_FaceGI*>&,
                                                            int*) const;

// ---- the shared frame

prtF_RepairFeature::prtF_RepairFeature(ftr_FeatureList* list, int featureType) : prtF_Feature(ftr_OWNER_ID, list) {
  SetFeatureType(featureType);
}

int prtF_RepairFeature::FeatureTypeOf(unsigned typeId) {
  RepairClass const* c = ClassOf(typeId);
  return c ? c->featureType : 0;
}

char const* prtF_RepairFeature::DescriptionOf(unsigned typeId) {
  RepairClass const* c = ClassOf(typeId);
  return c ? c->text : nullptr;
}

cow_String prtF_RepairFeature::GetDescription() const {
  char const* text = DescriptionOf(DynTypeId());
  return text ? cow_String(text) : prtF_Feature::GetDescription();
}

cow_String prtF_RepairFeature::GetSpecDescription() const {
  char const* text = DescriptionOf(DynTypeId());
  return text ? cow_String(atr_Translate(text).Text()) : prtF_Feature::GetSpecDescription();
}

void prtF_RepairFeature::Describe(bool recordsEntities) {
  if (int type = FeatureTypeOf(DynTypeId())) SetFeatureType(type);
  if (recordsEntities)
    if (int owner = PickedGeometryOwner()) AppendParentID(owner, true);
  NameFromDescription(GetDescription());
}

void prtF_RepairFeature::DescribePicked(std::vector<gml_GeometricComponent const*> const& picked) {
  if (picked.empty()) return Describe(true);
  if (int type = FeatureTypeOf(DynTypeId())) SetFeatureType(type);
  AppendPickedOwners(ftr_OWNER_ID, picked);
  NameFromDescription(GetDescription());
}

void prtF_RepairFeature::RefacetUnlessSimple(gml_GeometricModel& model) {
  if (model.NumberOfFaces() + model.NumberOfVertices() - model.NumberOfEdges() != 2)
    model.GenerateFacets(model.FacetLevel());
}

bool prtF_RepairFeature::Regenerate(ftr_FeatureList&) {
  cax_ClearError();
  ok_ = false;
  gml_GeometricModel const* model = GetEvaluatedGeom();
  if (!model || model->IsEmpty()) {
    if (DebugTexts const* t = TextsOf(DynTypeId())) DebugPrint(t->noModel);
    return Fail("The part has no geometry to repair.", true);
  }
  std::unique_ptr<gml_GeometricModel> copy(model->Copy(false));
  ok_ = Repair(*copy);
  if (ok_) ok_ = ReplaceEvaluatedGeom(std::move(copy));
  if (ok_) Installed();
  return ok_;
}

// ---- flag-only features

#define PRTF_FLAG_ONLY(C, N, TEXT, REPAIR)                                                            \
  C::C(ftr_FeatureList* list) : prtF_RepairFeature(list, 0) { Describe(false); } \
  C::C(cls_ReadVisitor const& r) : prtF_RepairFeature(r), recordUid_(r.GetUid()) { ok_ = r.ReadBool(hOk); } \
  void C::DBWrite(cls_WriteVisitor const& w) const {                                                  \
    if (!w.StartWrite(TypeId(), recordUid_)) return;                                                  \
    prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));                               \
    w.WriteBool(hOk, ok_);                                                                            \
  }                                                                                                   \
  bool C::Repair(gml_GeometricModel& model) { return REPAIR; }                                        \
  void C##MD(cls_ClassRegistrar& reg) {                                                               \
    Register<C>(reg, #C, 800, prtF_Feature::TypeId());                                                \
    OkAttr(reg);                                                                                      \
  }
PRTF_FLAG_ONLY(prtF_ConvertToAnalytical, 48, "Convert to analytical", gml_Repair::Repair(&model, gml_RepairAnalytical))
PRTF_FLAG_ONLY(prtF_ConvertToPrecise, 47, "Convert to precise", gml_Repair::Repair(&model, gml_RepairPrecise))
PRTF_FLAG_ONLY(prtF_RepairFaceNormals, 40, "Repair face normals",
               !model.HasVirtualComps() &&
                   gml_Repair::RepairFaceNormals(&model, GetFeatureList() ? GetFeatureList()->GetTheory(ftr_OWNER_ID).space
                                                                      : ftr_Theory::THREE_D))
#undef PRTF_FLAG_ONLY

// ---- flag and one list

#define PRTF_ONE_LIST(C, N, D, GC, FIND, REPAIR)                                                      \
  C::C(ftr_FeatureList* list, prtF_Descriptors<D> entities)                                        \
      : prtF_RepairFeature(list, 0), entities_(std::move(entities)) {                                            \
    if (entities_.Count() == 0) Describe(false); else DescribeEntities(entities_);                          \
  }                                                                                                   \
  C::C(cls_ReadVisitor const& r) : prtF_RepairFeature(r), recordUid_(r.GetUid()) {                    \
    ok_ = r.ReadBool(hOk);                                                                            \
    entities_.Read(r, hDescriptors);                                                                  \
  }                                                                                                   \
  void C::DBWrite(cls_WriteVisitor const& w) const {                                                  \
    if (!w.StartWrite(TypeId(), recordUid_)) return;                                                  \
    prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));                               \
    w.WriteBool(hOk, ok_);                                                                            \
    entities_.Write(w, hDescriptors);                                                                 \
  }                                                                                                   \
  bool C::Repair(gml_GeometricModel& model) {                                                         \
    std::vector<GC*> found;                                                                           \
    if (!(FIND)) return NotFound();                                                                   \
    return REPAIR;                                                                                    \
  }                                                                                                   \
  void C##MD(cls_ClassRegistrar& reg) {                                                               \
    Register<C>(reg, #C, 800, prtF_Feature::TypeId());                                                \
    OkAttr(reg);                                                                                      \
    ListAttr(reg, hDescriptors);                                                                      \
  }
PRTF_ONE_LIST(prtF_DeleteCells, 22, geu_CellDescriptor, gml_CellGI, FindAll(TypeId(), entities_, model, found),
              gml_Repair::RemoveCells(&model, found) && (RefacetUnlessSimple(model), true))
PRTF_ONE_LIST(prtF_DeleteEdges, 20, geu_EdgeDescriptor, gml_EdgeGI, FindAll(TypeId(), entities_, model, found),
              gml_Repair::RemoveEdges(&model, found))
PRTF_ONE_LIST(prtF_RemoveSmallEdges, 43, geu_EdgeDescriptor, gml_EdgeGI, FindAll(TypeId(), entities_, model, found),
              gml_Repair::RemoveSmallEdges(&model, found, 0.0))
PRTF_ONE_LIST(prtF_RepairInvalidEdges, 41, geu_EdgeDescriptor, gml_EdgeGI, entities_.Find(model, found),
              gml_Repair::RepairInvalidEdges(&model, found))
PRTF_ONE_LIST(prtF_DeleteVertices, 21, geu_VtxDescriptor, gml_VertexGI, FindAll(TypeId(), entities_, model, found),
              gml_Repair::RemoveVertices(&model, found))
PRTF_ONE_LIST(prtF_RemoveSmallFaces, 42, geu_FaceDescriptor, gml_FaceGI, entities_.FindPresent(model, found),
              gml_Repair::RemoveSmallFaces(&model, found, 0.0))
#undef PRTF_ONE_LIST

// ---- remove wire edges

prtF_DeleteWireEdges::prtF_DeleteWireEdges(ftr_FeatureList* list, prtF_Descriptors<geu_EdgeDescriptor> entities)
    : prtF_RepairFeature(list, 0), entities_(std::move(entities)) {
  if (entities_.Count() == 0) Describe(false);
  else DescribeEntities(entities_);
}

prtF_DeleteWireEdges::prtF_DeleteWireEdges(cls_ReadVisitor const& r) : prtF_RepairFeature(r), recordUid_(r.GetUid()) {
  ok_ = r.ReadBool(hOk);
  entities_.Read(r, hDescriptors);
}

void prtF_DeleteWireEdges::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), recordUid_)) return;
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  w.WriteBool(hOk, ok_);
  entities_.Write(w, hDescriptors);
}

bool prtF_DeleteWireEdges::Repair(gml_GeometricModel& model) {
  std::vector<gml_EdgeGI*> found;
  if (!FindAll(TypeId(), entities_, model, found)) return NotFound();
  return gml_Construct::RemoveWireEdges(&model, found);
}

bool prtF_DeleteWireEdges::InAssembly() const {
  ftr_FeatureList const* list = GetFeatureList();
  return list && list->GetTheory(ftr_OWNER_ID).space == ftr_Theory::ASSEMBLY;
}

bool prtF_DeleteWireEdges::AllowOnInvalidGeometry() const { return !InAssembly(); }

void prtF_DeleteWireEdges::MarkParentsOutOfDate() const {
  ftr_FeatureList* list = GetFeatureList();
  if (!list) return;
  for (int id : GetParentIDs())
    if (ftr_Feature* parent = list->Get(id)) parent->SetOutOfDate(true);
}

void prtF_DeleteWireEdges::Suppress() {
  prtF_RepairFeature::Suppress();
  MarkParentsOutOfDate();
}

void prtF_DeleteWireEdges::Resume() {
  prtF_RepairFeature::Resume();
  MarkParentsOutOfDate();
}

// Marked when the list takes the feature out, not in the destructor, which
// also runs for copies and for the list's own teardown.
void prtF_DeleteWireEdges::PreDelete() {
  prtF_RepairFeature::PreDelete();
  MarkParentsOutOfDate();
}

void prtF_DeleteWireEdges::AddToGraph(dep_Graph& graph) const {
  prtF_RepairFeature::AddToGraph(graph);
  if (!InAssembly()) return;
  omi_BlkBitVect owners;
  for (int id : GetParentIDs())
    if (id > 0) owners.SetBit(uint32_t(id));
  graph.AddOwners(GetId(), owners);
}

void prtF_DeleteWireEdgesMD(cls_ClassRegistrar& reg) {
  Register<prtF_DeleteWireEdges>(reg, "prtF_DeleteWireEdges", 800, prtF_Feature::TypeId());
  OkAttr(reg);
  ListAttr(reg, hDescriptors);
}

// ---- add faces

prtF_AddFaces::prtF_AddFaces(ftr_FeatureList* list, prtF_Descriptors<geu_EdgeDescriptor> edges, bool tryAnalytical,
                             int iterations)
    : prtF_RepairFeature(list, 0), edges_(std::move(edges)), mba_(!tryAnalytical), iterations_(iterations) {
  DescribeEntities(edges_);
}

prtF_AddFaces::prtF_AddFaces(cls_ReadVisitor const& r) : prtF_RepairFeature(r), recordUid_(r.GetUid()) {
  ok_ = r.ReadBool(hOk);
  sortEdges_ = r.ReadBool(hSortEdges);
  mba_ = r.ReadBool(hMba);
  iterations_ = r.ReadInt(hIterations4, 0);
  edges_.Read(r, hDescriptors);
}

void prtF_AddFaces::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), recordUid_)) return;
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  w.WriteBool(hOk, ok_);
  w.WriteBool(hSortEdges, sortEdges_);
  w.WriteBool(hMba, mba_);
  w.WriteInt(hIterations4, iterations_);
  edges_.Write(w, hDescriptors);
}

bool prtF_AddFaces::Repair(gml_GeometricModel& model) {
  std::vector<gml_EdgeGI*> found;
  if (!FindAll(TypeId(), edges_, model, found)) return NotFound();
  gml_AddFacesOptions options;
  options.sortEdges = sortEdges_;
  options.mba = mba_;
  options.iterations = iterations_;
  // Two-dimensional parts take plane faces only.
  if (ftr_FeatureList const* list = GetFeatureList()) {
    int space = list->GetTheory(ftr_OWNER_ID).space;
    options.planar = space == ftr_Theory::TWO_D_PLANAR || space == ftr_Theory::AXISYMMETRIC;
  }
  return gml_Repair::AddFaces(&model, found, options);
}

void prtF_AddFacesMD(cls_ClassRegistrar& reg) {
  Register<prtF_AddFaces>(reg, "prtF_AddFaces", 800, prtF_Feature::TypeId());
  OkAttr(reg);
  ListAttr(reg, hDescriptors);
  reg.AddAttribute(hSortEdges, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hMba, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hIterations4, cls_AttrInt, 1, cls_CollSingle);
}

// ---- delete faces and the two classes over it

prtF_DeleteFaces::prtF_DeleteFaces(ftr_FeatureList* list, prtF_Descriptors<geu_FaceDescriptor> faces,
                                   bool deleteCells)
    : prtF_RepairFeature(list, 0), faces_(std::move(faces)), deleteCells_(deleteCells) {
  DescribeEntities(faces_);
}

prtF_DeleteFaces::prtF_DeleteFaces(cls_ReadVisitor const& r) : prtF_RepairFeature(r), recordUid_(r.GetUid()) {
  ok_ = r.ReadBool(hOk);
  deleteCells_ = r.ReadBool(hDeleteCells);
  faces_.Read(r, hDescriptors);
}

void prtF_DeleteFaces::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), recordUid_)) return;
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  w.WriteBool(hOk, ok_);
  w.WriteBool(hDeleteCells, deleteCells_);
  faces_.Write(w, hDescriptors);
}

bool prtF_DeleteFaces::Repair(gml_GeometricModel& model) {
  std::vector<gml_FaceGI*> found;
  if (!faces_.FindPresent(model, found)) return NotFound();
  // Counted before the removal.
  bool refacet = deleteCells_ && model.NumberOfCells() > 0 &&
                 model.NumberOfFaces() + model.NumberOfVertices() - model.NumberOfEdges() != 2;
  bool stitched = false;
  if (!ProcessFaces(model, found, stitched)) return false;
  if (refacet) model.GenerateFacets(model.FacetLevel());
  return true;
}

bool prtF_DeleteFaces::ProcessFaces(gml_GeometricModel& model, std::vector<gml_FaceGI*> const& faces, bool&) {
  return gml_Repair::RemoveFaces(&model, faces, deleteCells_);
}

void prtF_DeleteFacesMD(cls_ClassRegistrar& reg) {
  Register<prtF_DeleteFaces>(reg, "prtF_DeleteFaces", 800, prtF_Feature::TypeId());
  OkAttr(reg);
  ListAttr(reg, hDescriptors);
  reg.AddAttribute(hDeleteCells, cls_AttrBool, 1, cls_CollSingle);
}

prtF_AddCells::prtF_AddCells(ftr_FeatureList* list, prtF_Descriptors<geu_FaceDescriptor> faces,
                             std::vector<int> const& sides)
    : prtF_DeleteFaces(list, std::move(faces), false) {
  for (int s : sides) sides_.Append(s);
  DescribeEntities(faces_);
}

prtF_AddCells::prtF_AddCells(ftr_FeatureList* list, prtF_Descriptors<geu_FaceDescriptor> faces, bool flipped)
    : prtF_DeleteFaces(list, std::move(faces), false) {
  if (faces_.Count() == 1) sides_.Append(flipped ? 1 : 0);
  DescribeEntities(faces_);
}

prtF_AddCells::prtF_AddCells(cls_ReadVisitor const& r)
    : prtF_DeleteFaces(cls_ReadVisitor(r, prtF_DeleteFaces::TypeId())),
      sides_(r.ReadIntList(hSides)),
      recordUid_(r.GetUid()) {}

void prtF_AddCells::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), recordUid_)) return;
  prtF_DeleteFaces::DBWrite(cls_WriteVisitor(w, prtF_DeleteFaces::TypeId()));
  w.WriteIntList(hSides, sides_);
}

bool prtF_AddCells::Repair(gml_GeometricModel& model) {
  std::vector<gml_FaceGI*> found;
  if (!FindAll(TypeId(), faces_, model, found)) return NotFound();
  if (!gml_Repair::AddCells(&model, found, sides_.Length() == 1 && sides_[0] != 0)) return false;
  RefacetUnlessSimple(model);
  return true;
}

void prtF_AddCellsMD(cls_ClassRegistrar& reg) {
  Register<prtF_AddCells>(reg, "prtF_AddCells", 800, prtF_DeleteFaces::TypeId());
  reg.AddAttribute(hSides, cls_AttrObject, cls_ListTypeId, cls_CollIntList);
}

prtF_DeleteFacesAndStitch::prtF_DeleteFacesAndStitch(ftr_FeatureList* list,
                                                     prtF_Descriptors<geu_FaceDescriptor> faces)
    : prtF_DeleteFaces(list, std::move(faces), false) {
  DescribeEntities(faces_);
}

prtF_DeleteFacesAndStitch::prtF_DeleteFacesAndStitch(cls_ReadVisitor const& r)
    : prtF_DeleteFaces(cls_ReadVisitor(r, prtF_DeleteFaces::TypeId())),
      globalStitch_(r.ReadBool(hGlobalStitch)),
      recordUid_(r.GetUid()) {}

void prtF_DeleteFacesAndStitch::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), recordUid_)) return;
  prtF_DeleteFaces::DBWrite(cls_WriteVisitor(w, prtF_DeleteFaces::TypeId()));
  w.WriteBool(hGlobalStitch, globalStitch_);
}

char const* prtF_DeleteFacesAndStitch::StitchWarning() {
  return "Inspect the part. Stitching may have deleted wire edges, redundant vertices and redundant edges from it";
}

bool prtF_DeleteFacesAndStitch::Repair(gml_GeometricModel& model) {
  std::vector<gml_FaceGI*> found;
  if (!faces_.FindPresent(model, found)) return NotFound();
  stitched_ = false;
  return ProcessFaces(model, found, stitched_);
}

// Warned only once the part holds the stitched model.
void prtF_DeleteFacesAndStitch::Installed() {
  if (stitched_) cmdC_GetWIP()->Warning(atr_Translate(StitchWarning()));
}

bool prtF_DeleteFacesAndStitch::ProcessFaces(gml_GeometricModel& model, std::vector<gml_FaceGI*> const& faces,
                                             bool& stitched) {
  return gml_Repair::RemoveFacesAndStitch(&model, faces, &stitched);
}

void prtF_DeleteFacesAndStitchMD(cls_ClassRegistrar& reg) {
  Register<prtF_DeleteFacesAndStitch>(reg, "prtF_DeleteFacesAndStitch", 800, prtF_DeleteFaces::TypeId());
  reg.AddAttribute(hGlobalStitch, cls_AttrBool, 1, cls_CollSingle);
}

// ---- merge edges

prtF_MergeEdges::prtF_MergeEdges(ftr_FeatureList* list, prtF_Descriptors<geu_EdgeDescriptor> edges,
                                 bool extendSelection)
    : prtF_RepairFeature(list, 0), extend_(extendSelection), edges_(std::move(edges)) {
  DescribeEntities(edges_);
}

prtF_MergeEdges::prtF_MergeEdges(cls_ReadVisitor const& r) : prtF_RepairFeature(r), recordUid_(r.GetUid()) {
  ok_ = r.ReadBool(hOk);
  extend_ = r.ReadBool(hExtend);
  edges_.Read(r, hDescriptors);
}

void prtF_MergeEdges::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), recordUid_)) return;
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  w.WriteBool(hOk, ok_);
  w.WriteBool(hExtend, extend_);
  edges_.Write(w, hDescriptors);
}

namespace {
// The edge's unit tangent at the vertex, pointing away from it.
gsl_Vector TangentAway(gml_EdgeGI const& edge, gml_VertexGI const* vertex) {
  gml_Range const r = edge.ParamRange();
  bool const atStart = edge.StartVertex() == vertex;
  gsl_Vector t = edge.TangentAt(atStart ? r.low : r.high);
  return atStart ? t : t * -1.0;
}

// Grows the list through vertices where exactly two edges meet and the
// two continue each other smoothly (tangents opposite within 1e-6).
void ExtendSmoothly(std::vector<gml_EdgeGI*>& edges) {
  std::set<gml_EdgeGI*> listed(edges.begin(), edges.end());
  for (std::size_t i = 0; i < edges.size(); ++i) {
    gml_EdgeGI* edge = edges[i];
    for (gml_VertexGI* v : {edge->StartVertex(), edge->EndVertex()}) {
      if (!v || v->Edges().size() != 2) continue;
      gml_EdgeGI* other = v->Edges()[0] == edge ? v->Edges()[1] : v->Edges()[0];
      if (other == edge || listed.count(other) || other->IsWire() != edge->IsWire()) continue;
      gsl_Vector const a = TangentAway(*edge, v), b = TangentAway(*other, v);
      if (a.Dot(b) > -1.0 + 1e-6) continue;
      listed.insert(other);
      edges.push_back(other);
    }
  }
}
}  // namespace

bool prtF_MergeEdges::Repair(gml_GeometricModel& model) {
  std::vector<gml_EdgeGI*> found;
  if (!edges_.Find(model, found)) return NotFound();
  if (extend_) ExtendSmoothly(found);
  return gml_Repair::MergeEdges(&model, found);
}

void prtF_MergeEdgesMD(cls_ClassRegistrar& reg) {
  Register<prtF_MergeEdges>(reg, "prtF_MergeEdges", 800, prtF_Feature::TypeId());
  OkAttr(reg);
  ListAttr(reg, hDescriptors);
  reg.AddAttribute(hExtend, cls_AttrBool, 1, cls_CollSingle);
}

// ---- remove redundant entities

prtF_RemoveRedundantEntities::prtF_RemoveRedundantEntities(ftr_FeatureList* list,
                                                           prtF_Descriptors<geu_EdgeDescriptor> edges,
                                                           prtF_Descriptors<geu_VtxDescriptor> vertices,
                                                           bool removeVertices)
    : prtF_RepairFeature(list, 0), removeVertices_(removeVertices), edges_(std::move(edges)), vertices_(std::move(vertices)) {
  DescribeEntities(edges_, vertices_);
}

prtF_RemoveRedundantEntities::prtF_RemoveRedundantEntities(cls_ReadVisitor const& r)
    : prtF_RepairFeature(r), recordUid_(r.GetUid()) {
  ok_ = r.ReadBool(hOk);
  removeVertices_ = r.ReadBool(hRemoveVertices);
  edges_.Read(r, hEdgeDescriptors);
  vertices_.Read(r, hVertexDescriptors);
}

void prtF_RemoveRedundantEntities::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), recordUid_)) return;
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  w.WriteBool(hOk, ok_);
  w.WriteBool(hRemoveVertices, removeVertices_);
  edges_.Write(w, hEdgeDescriptors);
  vertices_.Write(w, hVertexDescriptors);
}

bool prtF_RemoveRedundantEntities::Repair(gml_GeometricModel& model) {
  // Vertices, then edges, each of the entities still present; either step
  // succeeding is success (a failed step leaves the model as it was).
  bool done = false;
  std::vector<gml_VertexGI*> vertices;
  if (vertices_.FindPresent(model, vertices)) done = gml_Repair::RemoveVertices(&model, vertices);
  // Pointers are stale after a repair: the edges are found afterwards.
  std::vector<gml_EdgeGI*> edges;
  if (edges_.FindPresent(model, edges) && gml_Repair::RemoveEdges(&model, edges)) done = true;
  if (!done && vertices.empty() && edges.empty()) return NotFound();
  return done;
}

void prtF_RemoveRedundantEntitiesMD(cls_ClassRegistrar& reg) {
  Register<prtF_RemoveRedundantEntities>(reg, "prtF_RemoveRedundantEntities", 800, prtF_Feature::TypeId());
  OkAttr(reg);
  ListAttr(reg, hEdgeDescriptors);
  ListAttr(reg, hVertexDescriptors);
  reg.AddAttribute(hRemoveVertices, cls_AttrBool, 1, cls_CollSingle);
}

// ---- remove sliver faces (version 875)

prtF_RemoveSliverFaces::prtF_RemoveSliverFaces(ftr_FeatureList* list, prtF_Descriptors<geu_FaceDescriptor> faces)
    : prtF_RepairFeature(list, 0), faces_(std::move(faces)) {
  DescribeEntities(faces_);
}

prtF_RemoveSliverFaces::prtF_RemoveSliverFaces(ftr_FeatureList* list, prtF_Descriptors<geu_FaceDescriptor> faces,
                                               cow_COW<gsl_Dot> const& dot1, cow_COW<gsl_Dot> const& dot2)
    : prtF_RemoveSliverFaces(list, std::move(faces)) {
  dot1_ = dot1;
  dot2_ = dot2;
}

prtF_RemoveSliverFaces::prtF_RemoveSliverFaces(cls_ReadVisitor const& r)
    : prtF_RepairFeature(r), recordUid_(r.GetUid()) {
  ok_ = r.ReadBool(hOk);
  dot1_ = r.ReadShared<gsl_Dot>(hDot1, gsl_DotTypeId);
  dot2_ = r.ReadShared<gsl_Dot>(hDot2, gsl_DotTypeId);
  faces_.Read(r, hDescriptors);
}

void prtF_RemoveSliverFaces::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), recordUid_)) return;
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  w.WriteBool(hOk, ok_);
  for (auto const* d : {&dot1_, &dot2_}) {
    cls_FieldHandle const& h = d == &dot1_ ? hDot1 : hDot2;
    if (d->IsNull()) w.WriteNullObject(h, gsl_DotTypeId);
    else gsl_WriteDot(cls_WriteVisitor(w, h, d->ShareCount()), *d->ConstGet());
  }
  faces_.Write(w, hDescriptors);
}

bool prtF_RemoveSliverFaces::Repair(gml_GeometricModel& model) {
  std::vector<gml_FaceGI*> found;
  if (!faces_.FindPresent(model, found)) return NotFound();
  // A feature made from a face array has no points to cut between.
  if (dot1_.IsNull() || dot2_.IsNull()) {
    cax_SetError(cax_BadInputError, atr_Translate("The sliver's cut needs two points.").Text());
    return false;
  }
  gml_FaceGI* face = found.back();
  // A virtual face is cut through its first member.
  std::vector<gml_GeometricComponent*> members = gml_VirtualMembers(face);
  if (!members.empty())
    if (auto* first = gml_Cast<gml_FaceGI>(members.front())) face = first;
  std::unique_ptr<gml_ToolGeometry> tool(
      gml_Construct::ShellSplitBetweenPoints(face, gsl_Matrix(), dot1_.ConstGet()->Point(), dot2_.ConstGet()->Point()));
  if (!tool || !tool->OK()) return false;
  int id = face->PersistentId();
  std::vector<gml_ToolGeometry*> tools{tool.get()};
  if (!gml_Split::Face(tools, gsl_Matrix(), &face, 1, gsl_Matrix())) return false;
  std::vector<gml_FaceGI*> pieces;
  for (gml_GeometricComponent* gc : gml_GetSplitGCs(&model, gml_FaceKind, id))
    if (auto* piece = gml_Cast<gml_FaceGI>(gc)) pieces.push_back(piece);
  if (pieces.size() != 2) {
    cax_SetError(cax_BadInputError, atr_Translate("The cut must divide the face into two pieces.").Text());
    return false;
  }
  return gml_Repair::RemoveSliverFaces(&model, pieces, 0.0);
}

void prtF_RemoveSliverFacesMD(cls_ClassRegistrar& reg) {
  Register<prtF_RemoveSliverFaces>(reg, "prtF_RemoveSliverFaces", prtF_RemoveSliverFaces::Version,
                                   prtF_Feature::TypeId());
  OkAttr(reg);
  reg.AddAttribute(hDot1, cls_AttrObject, gsl_DotTypeId, cls_CollSingle);
  reg.AddAttribute(hDot2, cls_AttrObject, gsl_DotTypeId, cls_CollSingle);
  ListAttr(reg, hDescriptors);
}

void prtF_RemoveSliverFaces_800::RegisterOldMetadata(cls_ClassRegistrar& reg) {
  reg.CreateClassMD("prtF_RemoveSliverFaces", prtF_RemoveSliverFaces::TypeId(), 800, false, prtF_Feature::TypeId());
  OkAttr(reg);
  ListAttr(reg, hDescriptors);
}

void prtF_RemoveSliverFaces_800::SchemaChanges(dbc_DatabaseConverter& c) {
  c.GetConverter(prtF_RemoveSliverFaces::Version).Upgrade("prtF_RemoveSliverFaces", prtF_RemoveSliverFaces::TypeId(), 800);
  // Version 875 added the two points; an upgraded record has none.
  c.BindConversionFunction([](dbc_Row const&, dbc_Row&) {});
}

// ---- replace faces

prtF_ReplaceFaces::prtF_ReplaceFaces(ftr_FeatureList* list, prtF_Descriptors<geu_FaceDescriptor> faces, bool stitch,
                                     int iterations)
    : prtF_RepairFeature(list, 0), iterations_(iterations), faces_(std::move(faces)), stitch_(stitch) {
  DescribeEntities(faces_);
}

prtF_ReplaceFaces::prtF_ReplaceFaces(cls_ReadVisitor const& r) : prtF_RepairFeature(r), recordUid_(r.GetUid()) {
  iterations_ = r.ReadInt(hIterations3, 0);
  ok_ = r.ReadBool(hOk);
  stitch_ = r.ReadBool(hStitch);
  faces_.Read(r, hDescriptors);
}

void prtF_ReplaceFaces::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), recordUid_)) return;
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  w.WriteBool(hOk, ok_);
  w.WriteBool(hStitch, stitch_);
  w.WriteInt(hIterations3, iterations_);
  faces_.Write(w, hDescriptors);
}

bool prtF_ReplaceFaces::Repair(gml_GeometricModel& model) {
  std::vector<gml_FaceGI*> found;
  if (!faces_.Find(model, found)) return NotFound();
  return gml_Repair::ReplaceGeomFaces(&model, found, stitch_, iterations_);
}

void prtF_ReplaceFacesMD(cls_ClassRegistrar& reg) {
  Register<prtF_ReplaceFaces>(reg, "prtF_ReplaceFaces", 800, prtF_Feature::TypeId());
  OkAttr(reg);
  ListAttr(reg, hDescriptors);
  reg.AddAttribute(hStitch, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hIterations3, cls_AttrInt, 1, cls_CollSingle);
}

// ---- stitch

prtF_Stitch::prtF_Stitch(ftr_FeatureList* list, double gap) : prtF_RepairFeature(list, 0), gap_(gap) {
  Describe(false);
}

prtF_Stitch::prtF_Stitch(cls_ReadVisitor const& r) : prtF_RepairFeature(r), recordUid_(r.GetUid()) {
  ok_ = r.ReadBool(hOk);
  gap_ = r.ReadDouble(hGap, 0.0);
}

void prtF_Stitch::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), recordUid_)) return;
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  w.WriteBool(hOk, ok_);
  w.WriteDouble(hGap, gap_);
}

bool prtF_Stitch::Repair(gml_GeometricModel& model) {
  // The refusals are left as the kernel's error text for the caller's report.
  if (!model.GetWireEdges().empty()) {
    cax_SetError(cax_BadInputError, "Cannot stitch a part that contains wires");
    return false;
  }
  kind_ = GetVersionStamp() > 0 ? gml_RepairStitchAll : gml_RepairStitch;
  std::size_t const free = model.GetFreeEdgeEntityList().size();
  if (gap_ < 0.0 && free == 0) {
    cax_SetError(cax_BadInputError, "Part does not have any free edges to stitch");
    return false;
  }
  allFree_ = int(free) == model.NumberOfCoedges();
  return gml_Repair::Repair(&model, kind_, gap_, allFree_);
}

void prtF_StitchMD(cls_ClassRegistrar& reg) {
  Register<prtF_Stitch>(reg, "prtF_Stitch", 800, prtF_Feature::TypeId());
  OkAttr(reg);
  reg.AddAttribute(hGap, cls_AttrDouble, 1, cls_CollSingle);
}
