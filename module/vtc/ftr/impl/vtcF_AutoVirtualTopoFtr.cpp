#include "vtcF_AutoVirtualTopoFtr.h"

#include <algorithm>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "gml_CreatorAttrib.h"
#include "typ_ArchCompTable.h"
#include "vtcF_Shared.h"

unsigned vtcF_AutoVirtualTopoFtr::TypeId() { return unsigned(typ_ArchCompTable::TypeId(519, 2)); }

namespace {

cow_List<gml_InstanceGC> FacesOf(cow_List<gml_InstanceGC> const& entities) {
  cow_List<gml_InstanceGC> faces;
  cow_List<gml_InstanceGC> expanded = vtcF_Expand(entities, false);
  for (int i = 0; i < expanded.Length(); ++i)
    if (gml_Cast<gml_FaceGI>(expanded[i].GC())) faces.Append(expanded[i]);
  return faces;
}

}  // namespace

vtcF_AutoVirtualTopoFtr::vtcF_AutoVirtualTopoFtr(ftr_FeatureList* list, std::vector<int> const& ids,
                                                 vtp_AutoVirtualTopoOptions const& options, cax_MigrationType first,
                                                 cax_MigrationType second, int kind, unsigned value)
    : vtcF_Feature(list, cow_List<gml_InstanceGC>(), first, second, kind, value, false),
      partBased_(true),
      pids_(ids),
      options_(options) {
  SetGeometricFeature();
  SetInternalMark(0);
  SetFeatureType(95);
  if (list) SetName(list->CreateFeatureName(*this, cow_String("Auto virtual topology"), cow_String()));
  for (int id : pids_)
    if (gml_GeometricModel const* model = list ? vtcF_Model(*this, id) : nullptr)
      for (int i = 1; i <= model->NumberOfFaces(); ++i)
        AppendParentID(int(gml_CreatingFeature(model->GetFace(i))), true);
}

vtcF_AutoVirtualTopoFtr::vtcF_AutoVirtualTopoFtr(ftr_FeatureList* list, cow_List<gml_InstanceGC> const& faces,
                                                 vtp_AutoVirtualTopoOptions const& options, cax_MigrationType first,
                                                 cax_MigrationType second, int kind, unsigned value)
    : vtcF_Feature(list, FacesOf(faces), first, second, kind, value, false), partBased_(false), options_(options) {
  SetGeometricFeature();
  SetInternalMark(0);
  SetFeatureType(95);
  if (list) SetName(list->CreateFeatureName(*this, cow_String("Auto virtual topology"), cow_String()));
  cow_List<gml_InstanceGC> kept = FacesOf(faces);
  omi_BlkBitVect seen;
  for (int i = 0; i < kept.Length(); ++i) {
    int id = kept[i].Owner();
    if (id >= 0 && !seen.Test(uint32_t(id))) {
      seen.SetBit(uint32_t(id));
      pids_.push_back(id);
    }
    AppendParentID(int(gml_CreatingFeature(kept[i].GC())), true);
  }
}

vtcF_AutoVirtualTopoFtr::vtcF_AutoVirtualTopoFtr(vtcF_AutoVirtualTopoFtr const& o)
    : vtcF_Feature(o),
      created_(o.created_),
      partBased_(o.partBased_),
      found_(o.found_),
      foundSink_(o.foundSink_),
      options_(o.options_),
      uid_(o.uid_) {
  for (int id : o.pids_) pids_.push_back(id);
}

vtcF_AutoVirtualTopoFtr& vtcF_AutoVirtualTopoFtr::operator=(vtcF_AutoVirtualTopoFtr const& o) {
  vtcF_Feature::operator=(o);
  created_ = o.created_;
  partBased_ = o.partBased_;
  found_ = o.found_;
  options_ = o.options_;
  return *this;
}

cow_String vtcF_AutoVirtualTopoFtr::GetDescription() const { return atr_Translate("Virtual topology: Auto create"); }

bool vtcF_AutoVirtualTopoFtr::BuildFor(vtp_AutoVirtualTopoBuilder& builder, bool& found) {
  found = false;
  builder.IdentifyEntitiesToSoften();
  std::vector<gml_GeometricComponent const*> vertices, edges;
  builder.GetSoftVertices(vertices);
  builder.GetSoftEdges(edges);
  if (vertices.empty() && edges.empty()) return true;
  vtcF_Domains domains;
  vtp_VirtualDomain& d = domains.Of(builder.InstanceId());
  for (auto const* v : vertices) d.AppendComponent(v, cax_VTS_Soft);
  for (auto const* e : edges)
    if (auto const* c = gml_Cast<gml_CoedgeGI>(e)) d.AppendSoftCoedgeAndPartner(c);
  for (auto const* v : vertices)
    if (auto const* x = gml_Cast<gml_VertexGI>(v)) d.AppendChildSuppSoftVtx(x);
  for (auto const* e : edges)
    if (auto const* c = gml_Cast<gml_CoedgeGI>(e)) d.AppendChildSuppSoftEdge(c);
  if (!d.Model()) return false;
  cmdC_GetWIP()->Milestone(atr_Translate("Building new geometric model..."));
  if (!vtcF_BuildDomains(*this, domains)) return false;
  found = true;
  return true;
}

bool vtcF_AutoVirtualTopoFtr::Regenerate(ftr_FeatureList&) {
  SetOk(false);
  found_ = true;
  if (foundSink_) *foundSink_ = true;
  bool succeeded = false, foundAny = false;
  auto run = [&](vtp_AutoVirtualTopoBuilder& builder) {
    builder.SetSwitch(false);
    bool found = false;
    if (BuildFor(builder, found)) {
      succeeded = true;
      foundAny = foundAny || found;
    }
  };
  if (partBased_) {
    for (int id : pids_) {
      vtp_AutoVirtualTopoBuilder builder(vtcF_Model(*this, id), id, options_);
      run(builder);
    }
  } else {
    Recovered r;
    vtcF_Recover(*this, r, false, Source, RecoverLine);
    cow_List<int> ids = InstanceIds();
    for (int k = 0; k < ids.Length(); ++k) {
      std::vector<gml_GeometricComponent const*> mine;
      for (std::size_t i = 0; i < r.components.size(); ++i)
        if (r.instanceIds[i] == ids[k]) mine.push_back(r.components[i]);
      if (mine.empty()) continue;
      vtp_AutoVirtualTopoBuilder builder(mine.front()->Model(), mine, ids[k], options_);
      run(builder);
    }
  }
  if (!succeeded) return false;
  if (!foundAny) {
    cmdC_GetWIP()->Verbose(atr_Translate("No entity can be ignored by the automatic virtual topology operation."));
    found_ = false;
    if (foundSink_) *foundSink_ = false;
    return false;
  }
  SetOk(true);
  return true;
}


void vtcF_AutoVirtualTopoFtr::GetFeatureEntities(gdy_HitRecordList& first, gdy_HitRecordList&) const {
  if (IsSuppressed()) return;
  std::vector<int> instances;
  if (partBased_) {
    instances = pids_;
  } else {
    cow_List<int> ids = InstanceIds();
    for (int i = 0; i < ids.Length(); ++i) instances.push_back(ids[i]);
  }
  vtcF_ReportVirtualComps(*this, instances, first);
}

void vtcF_AutoVirtualTopoFtr::GetEditedInstances(bool, omi_BlkBitVect& instances) const {
  for (int id : pids_)
    if (id >= 0) instances.SetBit(uint32_t(id));
}
