#include "rgnK_Region.h"

#include <algorithm>
#include <map>
#include <memory>

#include "atr_Translate.h"
#include "brp_HitRecord.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_OwnerId.h"
#include "gml_GeometricModel.h"
#include "msh_Mesh.h"
#include "nex_Exception.h"
#include "rgnK_Entities.h"
#include "rgnK_Owner.h"
#include "rgnK_RegionQueries.h"
#include "rgnK_Utils.h"

namespace {
constexpr int kAll = ftr_OWNER_ID;

cow_List<int> Sorted(cow_List<int> ids) {
  ids.Sort();
  return ids;
}

msh_Mesh const* MeshOf(ftr_FeatureList const* list, int instance) {
  return list ? dynamic_cast<msh_Mesh const*>(ftr_ConstGetGmeMesh(*list, instance)) : nullptr;
}

gme_Mesh const* AnyMeshOf(ftr_FeatureList const* list, int instance) {
  return list ? ftr_ConstGetGmeMesh(*list, instance) : nullptr;
}

brp_HitRecord MakeRecord(gml_GeometricComponent const* gc, int instance, int sideCode) {
  int number = 0;
  brp_HitRecord::brp_CType type = brp_HitRecord::TypeOfComponent(*gc, number);
  brp_HitRecord r(type, instance, number);
  r.Context().surfType = rgnK_GetSurfType(sideCode);
  r.Context().ignored = rgnK_IsExcludedLowerDimEntity(sideCode);
  return r;
}

// Element ids (or user labels) of a list of element indices.
int ElementId(gme_Mesh const* mesh, int element, bool userLabels) {
  return userLabels && mesh ? mesh->ConstGetElementData().Label(element) : element;
}
int NodeId(gme_Mesh const* mesh, int node, bool userLabels) {
  return userLabels && mesh ? mesh->ConstGetNodeData().Label(node) : node;
}

// Gasket elements (class names beginning "GK") are named by their top and
// bottom faces.
bool IsGasket(gme_Mesh const* mesh, int element) {
  bme_ElementData const& ed = mesh->ConstGetElementData();
  if (element < 0 || element >= ed.NumElements()) return false;
  char const* type = ed.GetClass(element)->GetElemType();
  return type && type[0] == 'G' && type[1] == 'K';
}

cow_String GasketFaceName(cow_String const& name, bool edge, bool surface) {
  if (name == "S1") return "SNEG";
  if (edge) return name == "S3" ? cow_String("SPOS") : name;
  if (name == "S2") return "SPOS";
  if (surface)
    NEX_THROW(nex_TextException(atr_Translate(
        "An error was detected when trying to generate surfaces \n on gasket regions. Verify that the sweep "
        "direction on the \ngasket is along the thickness direction, and that the \nsurfaces are defined at the "
        "top or bottom face.")));
  return name;
}

// A face whose sides are told apart (a shell face: no cell on either side).
bool NeedsSidedness(gml_GeometricComponent const* gc) {
  gml_FaceGI const* f = gml_Cast<gml_FaceGI>(gc);
  return f && !f->PtrFrontCell() && !f->PtrBackCell();
}
}  // namespace

// ---------------------------------------------------------------- construction

rgnK_Region::rgnK_Region() = default;

rgnK_Region::rgnK_Region(ftr_FeatureList const& list, cow_String const& ownerName, rgnF_Set const* set)
    : owner_(&list), accessor_(&list), set_(set) {
  if (!set) NEX_THROW(nex_TextException("rgnK_Region: a region needs a set"));
  RebuildDescription(cow_List<cow_String>::Of(ownerName));
  Collect();
}

rgnK_Region::rgnK_Region(ftr_FeatureList const& owner, ftr_FeatureList const& accessor,
                         cow_List<cow_String> const& path, rgnF_Set const* set)
    : owner_(&owner), accessor_(&accessor), set_(set) {
  if (!set) NEX_THROW(nex_TextException("rgnK_Region: a region needs a set"));
  RebuildDescription(path);
  Collect();
}

rgnK_Region::rgnK_Region(ftr_PrimaryObject const& object, cow_String const& modelName,
                         rgnC_Region const& description)
    : description_(description), owner_(&object.ConstGetFeatureList()), accessor_(owner_) {
  if (description_.PathLength() == 2) {
    int id = ftr_Accessor<ftr_Feature>::GetId(*accessor_, description_.GetInstanceName());
    ftr_PrimaryObject const* part = rgnK_GetOriginalPrimaryObject(object, id, modelName);
    owner_ = part ? &part->ConstGetFeatureList() : nullptr;
  }
  FindSet();
  if (set_) {
    RebuildDescription(description_.GetPath());
    Collect();
  }
  timeStamp_ = accessor_->GetTimeStamp(ftr_TS_ALL);
}

rgnK_Region::rgnK_Region(ftr_FeatureList const& owner, ftr_FeatureList const& accessor,
                         rgnC_Region const& description)
    : description_(description), owner_(&owner), accessor_(&accessor) {
  FindSet();
  if (set_) {
    RebuildDescription(description_.GetPath());
    Collect();
  }
  timeStamp_ = accessor_->GetTimeStamp(ftr_TS_ALL);
}

// The side names are copied with the components they belong to.
rgnK_Region::rgnK_Region(rgnK_Region const& o)
    : mem_AllocationOperators(o),
      description_(o.description_),
      owner_(o.owner_),
      accessor_(o.accessor_),
      set_(o.set_),
      timeStamp_(o.timeStamp_),
      hidden_(o.hidden_),
      components_(o.components_),
      sideCodes_(o.sideCodes_),
      sideNames_(o.sideNames_) {}

rgnK_Region& rgnK_Region::operator=(rgnK_Region const& o) {
  if (this == &o) return *this;
  description_ = o.description_;
  owner_ = o.owner_;
  accessor_ = o.accessor_;
  set_ = o.set_;
  timeStamp_ = o.timeStamp_;
  hidden_ = o.hidden_;
  components_ = o.components_;
  sideCodes_.Clear();
  for (int c : o.sideCodes_) sideCodes_.Add(c);
  sideNames_ = o.sideNames_;
  return *this;
}

rgnK_Region::~rgnK_Region() = default;

void rgnK_Region::RebuildDescription(cow_List<cow_String> const& path) {
  rgnC_Region d(set_->GetName(), path, set_->GetTypeCode(), set_->GetFlags(), set_->IsInternal());
  d.SetSetData(description_.GetSetData());
  description_ = d;
}

void rgnK_Region::Collect() {
  timeStamp_ = accessor_ ? accessor_->GetTimeStamp(ftr_TS_ALL) : 0.0;
  if (set_) GetAllGeomComponents(components_, sideCodes_, sideNames_);
}

void rgnK_Region::FindSet() {
  set_ = nullptr;
  cow_String const& name = description_.GetName();
  if (!owner_ || name.IsEmpty()) return;
  int flags = description_.GetFlags();
  if (flags & (rgnC_SURFACE | rgnC_SKIN | rgnC_STRINGER)) {
    rgnF_Set const* s = rgnK_FindSurface(*owner_, name);
    if (s && !s->IsSuppressed() && !s->IsFailed()) set_ = s;
    return;
  }
  // Through the list's name index (a scan of the features per lookup made
  // resolving many regions quadratic).
  rgnF_Set const* s = rgnK_FindSet(*owner_, name);
  if (s && !s->IsSuppressed() && !s->IsFailed()) set_ = s;
}

// ---------------------------------------------------------------- kinds

rgnF_GeomSet const* rgnK_Region::GeomSet() const { return dynamic_cast<rgnF_GeomSet const*>(set_); }
rgnF_MeshSet const* rgnK_Region::MeshSet() const { return dynamic_cast<rgnF_MeshSet const*>(set_); }

namespace {
rgnF_GeomSet const& CheckedGeomSet(rgnF_Set const* set) {
  rgnF_GeomSet const* g = dynamic_cast<rgnF_GeomSet const*>(set);
  if (!g) NEX_THROW(nex_TextException("module/rgn/ker/impl/rgnK_Region: the set is not a geometric set"));
  return *g;
}
rgnF_Set const& ValidSet(rgnF_Set const* set) {
  if (!set) NEX_THROW(nex_TextException("module/rgn/ker/impl/rgnK_Region: the region is not valid"));
  return *set;
}
}  // namespace

bool rgnK_Region::IsBodySet() const { return CheckedGeomSet(&ValidSet(set_)).IsBodySet(); }
bool rgnK_Region::IsPointSet() const { return CheckedGeomSet(&ValidSet(set_)).IsPointSet(); }
bool rgnK_Region::IsRefPointSet() const { return CheckedGeomSet(&ValidSet(set_)).IsRefPointSet(); }
bool rgnK_Region::IsNonMeshableWires() const { return CheckedGeomSet(&ValidSet(set_)).IsNonMeshableWires(); }
bool rgnK_Region::IsNonMeshableWiresOrAttachmentLines() const {
  return CheckedGeomSet(&ValidSet(set_)).IsNonMeshableWiresOrAttachmentLines();
}

bool rgnK_Region::IsReinforcement() const {
  if (!IsGeomRegion() || !set_) return false;
  return CheckedGeomSet(set_).IsReinforcement();
}

bool rgnK_Region::ContainsAnalRigidSurf() const {
  if (!IsSurfaceRegion() || !accessor_) return false;
  for (int id : InstanceIds(true))
    if (accessor_->GetTheory(id).type == ftr_Theory::ANALYTIC_RIGID) return true;
  return false;
}

int rgnK_Region::GetParentDim() const { return rgnK_GetRegionParentDim(accessor_, InstanceIds(true), IsGeomRegion()); }

// Exactly one point: an empty region is not a single point.
bool rgnK_Region::IsSinglePoint() const {
  if (set_ && (set_->GetFlags() & rgnC_NODES)) return NumMeshNodes() == 1;
  int n = components_.Length();
  for (int i = 0; i < n && i < 2; ++i) {
    int k = components_[i].GC()->Kind();
    if (k == gml_CellKind || k == gml_FaceKind || k == gml_CoedgeKind || k == gml_EdgeKind) return false;
  }
  if (n >= 2) return false;
  return n + NumRefPoints() == 1;
}

// ---------------------------------------------------------------- counts

int rgnK_Region::CountKind(int typeId) const {
  int n = 0;
  for (gml_InstanceGC const& c : components_)
    if (c.GC()->IsA(typeId)) ++n;
  return n;
}
int rgnK_Region::NumCells() const { return CountKind(gml_CellGI::TypeId()); }
int rgnK_Region::NumFaces() const { return CountKind(gml_FaceGI::TypeId()); }
int rgnK_Region::NumEdges() const { return CountKind(gml_CoedgeGI::TypeId()); }
int rgnK_Region::NumVertices() const { return CountKind(gml_VertexGI::TypeId()); }

int rgnK_Region::NumRefPoints() const {
  if (!IsGeomRegion() || !set_) return 0;
  return CheckedGeomSet(set_).NumRefPoints();
}

int rgnK_Region::NumMeshNodes() const {
  if (!set_ || !(set_->GetFlags() & rgnC_NODES)) return 0;
  IdMap nodes;
  GetNodeIds(nodes, kAll, false, false);
  int n = 0;
  for (auto const& e : nodes) n += e.second.Length();
  return n;
}

int rgnK_Region::NumMeshElements() const {
  if (IsGeomRegion()) {
    IdMap ids;
    NameMap names;
    GetElementIds(ids, names, kAll, false);
    int n = 0;
    for (auto const& e : ids) n += e.second.Length();
    return n;
  }
  rgnF_MeshSet const* m = MeshSet();
  return set_ && (set_->GetFlags() & rgnC_ELEMENTS) && m ? m->GetNumEntities() : 0;
}

// Attachment points are vertices and attachment lines wire edges that the
// model marks so (a coedge counts as its edge).
int rgnK_Region::CountAttachments(bool points, bool lines, int& others) const {
  cow_List<gml_InstanceGC> gcs;
  omu_Varray<int> codes;
  GetAllGeomComponents(gcs, codes);
  int count = 0;
  others = 0;
  for (gml_InstanceGC const& igc : gcs) {
    gml_GeometricComponent const* gc = igc.Component();
    if (auto const* coedge = gml_Cast<gml_CoedgeGI>(gc)) gc = coedge->Edge();
    int kind = gc && gc->Model() ? gc->Model()->AttachmentKind(gc) : int(gml_NotAttachment);
    if ((points && kind == gml_AttachmentPoint) || (lines && kind == gml_AttachmentLine)) ++count;
    else ++others;
  }
  return count;
}
int rgnK_Region::NumAttachmentPts(int& others) const { return CountAttachments(true, false, others); }
int rgnK_Region::NumAttachmentLines(int& others) const { return CountAttachments(false, true, others); }
int rgnK_Region::NumAttachments(int& others) const { return CountAttachments(true, true, others); }

// ---------------------------------------------------------------- change

void rgnK_Region::DeleteSet() {
  if (Flags() & (rgnC_SKIN | rgnC_STRINGER)) return;
  if (!description_.IsInternal() || !set_ || !owner_) return;
  int id = set_->GetId();
  // The list frees the feature: the region must not keep pointing at it.
  set_ = nullptr;
  components_.Clear();
  sideCodes_.Clear();
  sideNames_.Clear();
  const_cast<ftr_FeatureList*>(owner_)->Delete(id);
}

// ---------------------------------------------------------------- components

int rgnK_Region::NamedInstanceId() const {
  return accessor_ ? ftr_Accessor<ftr_Feature>::GetId(*accessor_, description_.GetInstanceName()) : 0;
}

void rgnK_Region::GetGeomComponents(int instance, omu_Varray<gml_GeometricComponent*>& components,
                                    omu_Varray<int>& sideCodes, SideNames& sideNames) const {
  rgnF_GeomSet const* g = GeomSet();
  if (!IsGeomRegion() || !g || !accessor_) return;
  bool two = TwoNamePath();
  if (two) {
    ftr_Feature const* f = accessor_->ConstGet(instance);
    if (f && f->GetName() != description_.GetInstanceName()) return;
  }
  gml_GeometricModel const* gm = brp_ConstGetGM(accessor_->ConstEvaluatedRep(), instance);
  if (!gm) return;
  // The set records its entities under the instance it was made on; a
  // part's set seen through an instance holds them under the part (1000).
  cow_List<rgnF_GeomEntry> entries = g->RecoverInput(instance);
  if (entries.IsEmpty() && two) entries = g->RecoverInput(kAll);
  for (rgnF_GeomEntry const& e : entries) {
    gml_GeometricComponent* gc = gm->GetComponent(e.kind, e.index);
    if (!gc) continue;
    if (!e.sideNames.IsEmpty()) sideNames.Set(components.Length(), e.sideNames);
    components.Add(gc);
    sideCodes.Add(e.sideCode);
  }
}

cow_List<int> rgnK_Region::GeomInstances() const {
  cow_List<int> ids;
  if (TwoNamePath()) {
    int id = NamedInstanceId();
    if (id) ids.Append(id);
    return ids;
  }
  if (set_) ids = Sorted(set_->InstanceIds());
  return ids;
}

void rgnK_Region::GetAllGeomComponents(cow_List<gml_InstanceGC>& components, omu_Varray<int>& sideCodes,
                                       SideNames& sideNames) const {
  if (!IsGeomRegion()) return;
  for (int id : GeomInstances()) {
    omu_Varray<gml_GeometricComponent*> gcs;
    omu_Varray<int> codes;
    SideNames names;
    GetGeomComponents(id, gcs, codes, names);
    for (int i = 0; i < gcs.Length(); ++i) {
      if (cow_List<cow_String> const* n = names.Find(i)) sideNames.Set(components.Length(), *n);
      components.Append(gml_InstanceGC(id, gcs[i]));
      sideCodes.Add(codes[i]);
    }
  }
}

void rgnK_Region::GetAllGeomComponents(cow_List<gml_InstanceGC>& components, omu_Varray<int>& sideCodes) const {
  SideNames names;
  GetAllGeomComponents(components, sideCodes, names);
}

// ---------------------------------------------------------------- instances

cow_List<int> rgnK_Region::InstanceIds(bool withRefPoints) const {
  cow_List<int> ids;
  if (TwoNamePath()) {
    int id = NamedInstanceId();
    if (id) ids.Append(id);
    return ids;
  }
  if (!set_ || !accessor_) return ids;
  if (IsMeshRegion()) {
    for (int id : set_->InstanceIds())
      if ((id == kAll || accessor_->ConstGet(id)) && !ids.Contains(id)) ids.Append(id);
    return ids;
  }
  if (IsGeomRegion()) {
    for (int id : Sorted(set_->InstanceIds()))
      if (brp_ConstGetGM(accessor_->ConstEvaluatedRep(), id) && !ids.Contains(id)) ids.Append(id);
    if (withRefPoints) GetRefPointInstanceIds(ids);
  }
  return ids;
}

void rgnK_Region::GetRefPointInstanceIds(cow_List<int>& ids) const {
  if (!IsGeomRegion() || IsMeshRegion()) return;
  if (description_.PathLength() >= 2) {
    int id = NamedInstanceId();
    if (id && !ids.Contains(id)) ids.Append(id);
    return;
  }
  rgnF_GeomSet const* g = GeomSet();
  if (!g) return;
  for (rgnF_RefPointDescriptor const& rp : g->GetRefPoints())
    if (!ids.Contains(rp.instanceId)) ids.Append(rp.instanceId);
}

cow_List<cow_String> rgnK_Region::GetPartInstanceNames(gdy_DisplayRep const*) const {
  cow_List<cow_String> names;
  if (!accessor_) return names;
  for (int id : InstanceIds(true))
    if (ftr_Feature const* f = accessor_->ConstGet(id)) names.Append(f->GetName());
  return names;
}

cow_List<int> rgnK_Region::JournalNumbers(int typeId, unsigned instance) const {
  cow_List<int> out;
  if (!IsGeomRegion()) return out;
  for (int i = 0; i < components_.Length(); ++i) {
    gml_InstanceGC const& c = components_[i];
    if (!c.GC()->IsA(typeId) || unsigned(c.Owner()) != instance) continue;
    out.Append(MakeRecord(c.GC(), c.Owner(), sideCodes_[i]).EntityNumber() - 1);
  }
  return out;
}
cow_List<int> rgnK_Region::GetEdgeJournalNumbers(unsigned instance) const {
  return JournalNumbers(gml_CoedgeGI::TypeId(), instance);
}
cow_List<int> rgnK_Region::GetFaceJournalNumbers(unsigned instance) const {
  return JournalNumbers(gml_FaceGI::TypeId(), instance);
}
cow_List<int> rgnK_Region::GetCellJournalNumbers(unsigned instance) const {
  return JournalNumbers(gml_CellGI::TypeId(), instance);
}

// ---------------------------------------------------------------- hit records

void rgnK_Region::GetGeomHitRecords(int instance, gdy_HitRecordList& records) const {
  if (!IsGeomRegion() || components_.IsEmpty()) return;
  bool reinforcement = IsReinforcement();
  int kind = (Flags() & rgnC_STRINGER) ? gdy_STRINGER_HIT : gdy_SKIN_HIT;
  for (int i = 0; i < components_.Length(); ++i) {
    gml_InstanceGC const& c = components_[i];
    if (c.Owner() != instance) continue;
    if (!reinforcement) {
      records.Emplace<brp_HitRecord>(MakeRecord(c.GC(), c.Owner(), sideCodes_[i]));
      continue;
    }
    // One record per reinforcement that the set gives the component.
    if (cow_List<cow_String> const* names = sideNames_.Find(i))
      for (cow_String const& name : *names) {
        auto& r = records.Emplace<brp_HitRecord>(MakeRecord(c.GC(), c.Owner(), sideCodes_[i]));
        r.Context().reinforcement = true;
        r.Context().reinforcementName = name;
        r.Context().reinforcementKind = kind;
      }
  }
}

void rgnK_Region::GetGeomHitRecords(gdy_HitRecordList& records) const {
  if (!IsGeomRegion()) return;
  cow_List<int> seen;
  for (gml_InstanceGC const& c : components_)
    if (!seen.Contains(c.Owner())) {
      seen.Append(c.Owner());
      GetGeomHitRecords(c.Owner(), records);
    }
  rgnF_GeomSet const* g = GeomSet();
  if (!g || !accessor_) return;
  int imposed = 0;
  if (TwoNamePath()) {
    imposed = NamedInstanceId();
    if (imposed == 0) return;
  }
  for (rgnF_RefPointDescriptor rp : g->GetRefPoints()) {
    if (imposed) rp.instanceId = imposed;
    // A part's reference point seen through an instance lies in the part.
    bool exists = imposed ? (owner_ && ftr_RefPointExists(owner_->ConstEvaluatedRep(), rp.featureId, kAll))
                          : ftr_RefPointExists(accessor_->ConstEvaluatedRep(), rp.featureId, rp.instanceId);
    if (exists) records.Emplace<rgnK_RefHitRecord>(rp.featureId, rp.instanceId, 0.0);
  }
}

void rgnK_Region::GetMeshHitRecords(gdy_HitRecordList& records, bool reinforcement) const {
  if (!IsMeshRegion()) return;
  gdy_CompositeHitSet hits;
  GetCompositeHits(hits, false, false, false, reinforcement);
  records.AddCompositeHits(std::move(hits));
}

void rgnK_Region::GetHitRecords(gdy_HitRecordList& records, bool reinforcement) const {
  if (!IsValid()) return;
  if (IsMeshRegion())
    GetMeshHitRecords(records, reinforcement);
  else if (IsGeomRegion())
    GetGeomHitRecords(records);
}

void rgnK_Region::GetCompositeHits(gdy_CompositeHitSet& set, bool, bool withMesh, bool excluded,
                                   bool reinforcement) const {
  int named = TwoNamePath() ? NamedInstanceId() : 0;
  if (IsMeshRegion() && set_) {
    rgnF_MeshSet const* m = MeshSet();
    if (reinforcement && set_->IsSkinOrStringer()) {
      IdMap ids;
      GetReinforcementElementIds(ids, kAll, false);
      for (auto const& e : ids)
        for (int id : e.second) set.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_GEOM_HITREC + 2, gdy_ELEMENT_HIT,
                                                               gdy_NO_SIDE, e.first), id);
    } else if (!excluded && m) {
      for (rgnF_MeshRecord const& r : m->Records()) {
        int kind = r.entityClass == 1000 ? gdy_NODE_HIT
                   : r.entityClass == 1002 ? gdy_ELEMFACE_HIT
                   : r.entityClass == 1001 ? gdy_ELEMEDGE_HIT
                                           : gdy_ELEMENT_HIT;
        int instance = named ? named : r.instanceId;
        set.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_SET_HITREC, kind, r.sideType, instance), r.code);
      }
    }
    return;
  }
  if (!IsGeomRegion()) return;
  gdy_HitRecordList records;
  GetGeomHitRecords(records);
  for (gdy_HitRecord const& record : records) {
    gdy_HitRecord const* r = &record;
    if (brp_HitRecord const* b = dynamic_cast<brp_HitRecord const*>(r)) {
      if (excluded && !b->Ignored()) continue;
      gdy_CompositeHitCTX ctx = b->Context();
      ctx.representation = gdy_BIT_VECTOR;
      ctx.kind = brp_HitRecord::KindOf(b->EntityType());
      if (named) ctx.instanceId = named;
      set.AddHit(ctx, b->EntityNumber());
    } else if (rgnK_RefHitRecord const* rp = dynamic_cast<rgnK_RefHitRecord const*>(r)) {
      if (excluded) continue;
      gdy_CompositeHitCTX ctx = rp->Context();
      ctx.representation = gdy_BIT_VECTOR;
      if (named) ctx.instanceId = named;
      set.AddHit(ctx, rp->FeatureId());
    }
  }
  bool any = records.Length() > 0;
  if (!withMesh || excluded || !any || !accessor_) return;
  for (int id : InstanceIds(true)) {
    msh_Mesh const* mesh = MeshOf(accessor_, id);
    if (!mesh) continue;
    rgnK_MeshIndex index(*mesh);
    omu_Varray<gml_GeometricComponent*> gcs;
    omu_Varray<int> codes;
    SideNames names;
    GetGeomComponents(id, gcs, codes, names);
    for (int i = 0; i < gcs.Length(); ++i) {
      int surf = rgnK_GetSurfType(codes[i]);
      std::vector<int> elements;
      if (surf == gdy_NO_SIDE) {
        elements = index.GCElements(gcs[i]);
      } else {
        for (int packed : index.GCElemFaces(gcs[i])) elements.push_back(packed / 8);
      }
      if (elements.empty()) continue;
      gdy_CompositeHitCTX ctx(gdy_BIT_VECTOR, gdy_GEOM_HITREC + 2, gdy_ELEMENT_HIT, surf, id);
      for (int e : elements) set.AddHit(ctx, e);
    }
  }
}

// ---------------------------------------------------------------- node and element ids

int rgnK_Region::RecordInstance(rgnF_MeshRecord const& r) const {
  if (r.instanceId != kAll || !TwoNamePath()) return r.instanceId;
  int named = NamedInstanceId();
  return named ? named : r.instanceId;
}

void rgnK_Region::MeshSetIds(IdMap& ids, int instance, bool userLabels, int entityClass, NameMap* names) const {
  rgnF_MeshSet const* m = MeshSet();
  if (!m) return;
  cow_Map<int, omi_BlkBitVect> bits;
  for (rgnF_MeshRecord const& r : m->Records()) {
    int owner = RecordInstance(r);
    if (r.entityClass != entityClass || (instance != kAll && owner != instance)) continue;
    gme_Mesh const* mesh = AnyMeshOf(accessor_, owner);
    if (entityClass == 1002) {
      // Element faces keep their record order with their face names.
      int element = r.code / 8;
      ids.Get(owner).Append(ElementId(mesh, element, userLabels));
      if (names) {
        cow_String text = rgnK_SurfTypeText(r.sideType);
        if (text.IsEmpty()) text = cow_String("S") << (r.code % 8 + 1);
        names->Get(owner).Append(text);
      }
      continue;
    }
    bits.Get(owner).SetBit(uint32_t(r.code));
  }
  for (auto const& e : bits) {
    gme_Mesh const* mesh = AnyMeshOf(accessor_, e.first);
    cow_List<int>& out = ids.Get(e.first);
    for (omi_BlkBitVectTrav t(e.second); t.More(); t.Next())
      out.Append(entityClass == 1000 ? NodeId(mesh, int(t.Current()), userLabels)
                                     : ElementId(mesh, int(t.Current()), userLabels));
  }
}

void rgnK_Region::GetNodeIds(IdMap& nodes, int instance, bool userLabels, bool porePressureOnly) const {
  nodes.Clear();
  if (!set_) return;
  int flags = set_->GetFlags();
  if (description_.PathLength() > 1 && (flags & (rgnC_NODES | rgnC_ELEMENTS))) {
    int id = NamedInstanceId();
    if (id) instance = id;
  }
  if (flags & rgnC_NODES) {
    MeshSetIds(nodes, instance, userLabels, 1000, nullptr);
    return;
  }
  if (flags & rgnC_ELEMENTS) {
    rgnF_MeshSet const* m = MeshSet();
    if (!m) return;
    cow_Map<int, omi_BlkBitVect> bits;
    for (rgnF_MeshRecord const& r : m->Records()) {
      int owner = RecordInstance(r);
      if (instance != kAll && owner != instance) continue;
      gme_Mesh const* mesh = AnyMeshOf(accessor_, owner);
      if (r.entityClass == 1000) continue;
      // Element faces are element * 8 + face, element edges that * 4 + edge.
      int element = r.entityClass == 1003 ? r.code : r.entityClass == 1001 ? r.code / 32 : r.code / 8;
      if (element < 0 || !mesh || element >= mesh->NumElements()) continue;
      bme_ElementData const& ed = mesh->ConstGetElementData();
      int const* row = ed.Connectivity(element);
      omi_BlkBitVect& b = bits.Get(owner);
      for (int k = 0; k < ed.GetClass(element)->NumNodesPerElement(); ++k) b.SetBit(uint32_t(row[k]));
    }
    for (auto const& e : bits) {
      cow_List<int>& out = nodes.Get(e.first);
      for (omi_BlkBitVectTrav t(e.second); t.More(); t.Next()) out.Append(int(t.Current()));
    }
    return;
  }
  if (!IsGeomRegion() || !accessor_) return;
  cow_List<int> instances = instance == kAll ? InstanceIds(true) : cow_List<int>::Of(instance);
  for (int id : instances) {
    cow_List<int>& out = nodes.Get(id);
    msh_Mesh const* mesh = MeshOf(accessor_, id);
    if (!mesh) continue;
    rgnK_MeshIndex index(*mesh);
    omi_BlkBitVect kept, excludedNodes;
    for (int i = 0; i < components_.Length(); ++i) {
      gml_InstanceGC const& c = components_[i];
      if (c.Owner() != id) continue;
      index.GCNodes(c.GC(), rgnK_IsExcludedLowerDimEntity(sideCodes_[i]) ? excludedNodes : kept);
    }
    kept.Subtract(excludedNodes);
    for (omi_BlkBitVectTrav t(kept); t.More(); t.Next()) {
      int n = int(t.Current());
      // Pore-pressure nodes carry node kind 1 in the generated mesh.
      if (porePressureOnly && mesh->ConstGetNodeData().Kind(n) != 1) continue;
      out.Append(NodeId(mesh, n, userLabels));
    }
  }
}

void rgnK_Region::GetElementIds(IdMap& elements, NameMap& faceNames, int instance, bool userLabels) const {
  elements.Clear();
  faceNames.Clear();
  int flags = Flags();
  if ((flags & rgnC_NODES) && !(flags & (rgnC_GEOMETRY | rgnC_ELEMENTS))) return;
  if (flags & (rgnC_SKIN | rgnC_STRINGER)) {
    GetReinforcementElementIds(elements, instance, userLabels);
    return;
  }
  if (IsMeshRegion() && set_) {
    if (description_.PathLength() > 1) {
      int id = NamedInstanceId();
      if (id) instance = id;
    }
    MeshSetIds(elements, instance, userLabels, IsSurfaceRegion() ? 1002 : 1003, &faceNames);
    return;
  }
  if (!IsGeomRegion() || IsReinforcement() || !accessor_) return;
  cow_List<int> instances = instance == kAll ? InstanceIds(true) : cow_List<int>::Of(instance);
  for (int id : instances) {
    msh_Mesh const* mesh = MeshOf(accessor_, id);
    if (!mesh) continue;
    cow_List<int>& ids = elements.Get(id);
    cow_List<cow_String>& names = faceNames.Get(id);
    rgnK_MeshIndex index(*mesh);
    for (int i = 0; i < components_.Length(); ++i) {
      gml_InstanceGC const& c = components_[i];
      if (c.Owner() != id || rgnK_IsExcludedLowerDimEntity(sideCodes_[i])) continue;
      int surf = rgnK_GetSurfType(sideCodes_[i]);
      if (NeedsSidedness(c.GC())) {
        std::vector<int> els = index.GCElements(c.GC());
        if (surf == gdy_END1 && els.size() > 1) els.resize(1);
        if (surf == gdy_END2 && els.size() > 1) els.erase(els.begin(), els.end() - 1);
        for (int e : els) {
          ids.Append(ElementId(mesh, e, userLabels));
          names.Append(rgnK_SurfTypeText(surf));
        }
        continue;
      }
      bool edge = c.GC()->Kind() == gml_CoedgeKind;
      ftr_Theory theory = accessor_->GetTheory(id);
      char const* prefix =
          edge && theory.space == ftr_Theory::THREE_D && theory.type != ftr_Theory::ANALYTIC_RIGID ? "E" : "S";
      for (int packed : index.GCElemFaces(c.GC())) {
        cow_String name = cow_String(prefix) << (packed % 8 + 1);
        if (IsGasket(mesh, packed / 8)) name = GasketFaceName(name, edge, IsSurfaceRegion());
        ids.Append(ElementId(mesh, packed / 8, userLabels));
        names.Append(name);
      }
    }
  }
}

void rgnK_Region::GetElementIds(cow_List<int>& elements, cow_List<int>& faceNumbers, int instance,
                                bool userLabels) const {
  elements.Clear();
  faceNumbers.Clear();
  int flags = Flags();
  if ((flags & rgnC_NODES) && !(flags & (rgnC_GEOMETRY | rgnC_ELEMENTS))) return;
  if (flags & (rgnC_SKIN | rgnC_STRINGER)) {
    IdMap ids;
    GetReinforcementElementIds(ids, instance, userLabels);
    if (cow_List<int> const* l = ids.Find(instance)) elements = *l;
    return;
  }
  if (IsMeshRegion() && set_) {
    if (description_.PathLength() > 1) instance = kAll;
    rgnF_MeshSet const* m = MeshSet();
    if (!m) return;
    int entityClass = IsSurfaceRegion() ? 1002 : 1003;
    for (rgnF_MeshRecord const& r : m->Records()) {
      if (r.entityClass != entityClass || (instance != kAll && r.instanceId != instance)) continue;
      gme_Mesh const* mesh = AnyMeshOf(accessor_, RecordInstance(r));
      elements.Append(ElementId(mesh, entityClass == 1002 ? r.code / 8 : r.code, userLabels));
      if (entityClass == 1002) faceNumbers.Append(r.code % 8);
    }
    return;
  }
  if (!IsGeomRegion() || !accessor_) return;
  msh_Mesh const* mesh = MeshOf(accessor_, instance);
  if (!mesh) return;
  rgnK_MeshIndex index(*mesh);
  for (int i = 0; i < components_.Length(); ++i) {
    gml_InstanceGC const& c = components_[i];
    if (c.Owner() != instance || rgnK_IsExcludedLowerDimEntity(sideCodes_[i])) continue;
    int surf = rgnK_GetSurfType(sideCodes_[i]);
    if (IsSurfaceRegion() && surf != gdy_NO_SIDE) {
      for (int packed : index.GCElemFaces(c.GC())) {
        elements.Append(ElementId(mesh, packed / 8, userLabels));
        faceNumbers.Append(packed % 8);
      }
    } else {
      for (int e : index.GCElements(c.GC())) elements.Append(ElementId(mesh, e, userLabels));
    }
  }
}

// Reinforcement data of meshes is not kept by this platform yet, so no
// region has reinforcement elements; the map keeps no entries.
void rgnK_Region::GetReinforcementElementIds(IdMap& elements, int, bool) const { elements.Clear(); }

bool rgnK_Region::GCsAssociatedWithMesh(bool& some) const {
  cow_List<gml_InstanceGC> gcs;
  omu_Varray<int> codes;
  GetAllGeomComponents(gcs, codes);
  int associated = 0;
  std::map<int, std::unique_ptr<rgnK_MeshIndex>> indices;  // one index per meshed instance
  for (gml_InstanceGC const& c : gcs) {
    msh_Mesh const* mesh = MeshOf(accessor_, c.Owner());
    bool unmeshed = false;
    if (mesh && mesh->NumNodes() > 2) {
      std::unique_ptr<rgnK_MeshIndex>& index = indices[c.Owner()];
      if (!index) index = std::make_unique<rgnK_MeshIndex>(*mesh);
      unmeshed = !index->IsMeshed(c.GC());
    }
    if (!unmeshed) ++associated;
  }
  if (associated == gcs.Length()) return true;
  some = associated > 0;
  return false;
}
