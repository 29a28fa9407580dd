#include "vtcF_Shared.h"

#include <algorithm>
#include <new>
#include <set>
#include <utility>

#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "nex_Exception.h"
#include "vtp_SoftTopology.h"

gml_GeometricModel const* vtcF_Model(ftr_Feature const& f, int instance) {
  ftr_EvaluatedRep const* rep = f.ConstEvaluatedRep();
  return rep ? brp_ConstGetGM(*rep, instance) : nullptr;
}

void vtcF_Install(ftr_Feature& f, int instance, std::unique_ptr<gml_GeometricModel> model) {
  ftr_EvaluatedRep* rep = f.EvaluatedRep();
  if (!rep || !model) return;
  brp_SetGM(*rep, instance, std::shared_ptr<gml_GeometricModel const>(std::move(model)));
}

void vtcF_Recover(rgnF_Property& p, rgnF_Property::Recovered& out, bool flag, char const* file, int line) {
  struct Flag {
    rgnF_Property& p;
    bool on;
    Flag(rgnF_Property& p, bool on) : p(p), on(on) {
      if (on) p.SetRecovering(true);
    }
    ~Flag() {
      if (on) p.SetRecovering(false);
    }
  } raised(p, flag);
  try {
    p.RecoverInput(out, true, ftr_OWNER_ID);
  } catch (nex_OutOfMemoryException const&) {
    throw;
  } catch (std::bad_alloc const&) {
    nex_OutOfMemoryException(0).Throw(file, line);
  } catch (...) {
    // What was recovered is what the regeneration goes on with.
  }
}

vtp_VirtualDomain& vtcF_Domains::Of(int instanceId) {
  for (auto const& d : domains_)
    if (d->InstanceId() == instanceId) return *d;
  domains_.push_back(std::make_unique<vtp_VirtualDomain>(instanceId));
  return *domains_.back();
}

bool vtcF_BuildDomains(ftr_Feature& f, vtcF_Domains const& domains) {
  std::vector<std::pair<int, std::unique_ptr<gml_GeometricModel>>> built;
  for (auto const& d : domains.All()) {
    gml_GeometricModel const* model = d ? d->Model() : nullptr;
    if (!model || model != vtcF_Model(f, d->InstanceId())) return false;
    vtp_ComponentBuilder builder;
    if (!builder.BuildVirtualComps(d.get(), model, f.GetId())) return false;
    built.emplace_back(d->InstanceId(), builder.TakeModel());
  }
  for (auto& [id, model] : built) vtcF_Install(f, id, std::move(model));
  return true;
}

void vtcF_AddToGraph(ftr_Feature const& f, dep_Graph& graph) {
  std::vector<int> parents;
  for (int i = 0; i < f.GetParentIDs().Length(); ++i) parents.push_back(f.GetParentIDs()[i]);
  ftr_FeatureList const* list = f.GetFeatureList();
  bool assembly = list && list->GetTheory(ftr_OWNER_ID).space == ftr_Theory::ASSEMBLY;
  omi_BlkBitVect edited;
  f.GetEditedInstances(true, edited);
  if (!assembly && edited.Test(ftr_OWNER_ID) &&
      std::find(parents.begin(), parents.end(), int(ftr_OWNER_ID)) == parents.end())
    parents.push_back(ftr_OWNER_ID);
  graph.AddNode(f.GetId(), parents, true);
  if (assembly) graph.AddOwners(f.GetId(), edited);
}

std::unique_ptr<brp_HitRecord> brp_CreateHitRecord(int instanceId, gml_GeometricComponent const* gc, bool flag) {
  if (!gc) return nullptr;
  gml_GeometricComponent const* shown = gc;
  if (auto const* f = gml_Cast<vtp_Face>(gc)) shown = f->Children().empty() ? nullptr : f->Children().front();
  if (auto const* e = gml_Cast<vtp_Edge>(gc)) shown = e->NumChildren() == 0 ? nullptr : e->Child(0);
  if (!shown) return nullptr;
  int number = 0;
  brp_HitRecord::brp_CType type = brp_HitRecord::TypeOfComponent(*shown, number);
  if (type == brp_HitRecord::brp_NONE) return nullptr;
  auto record = std::make_unique<brp_HitRecord>(type, instanceId, number);
  record->Context().ignored = flag;
  return record;
}

void vtcF_ReportVirtualComps(ftr_Feature const& f, std::vector<int> const& instances, gdy_HitRecordList& out) {
  for (int id : instances) {
    vtp_SoftTopology const* soft = vtp_SoftTopologyOf(vtcF_Model(f, id));
    if (!soft) continue;
    for (auto const& list : {soft->VirtualFaces(), soft->VirtualEdges()})
      for (gml_GeometricComponent const* gc : list) {
        std::vector<int> makers = soft->FeaturesOf(gc);
        if (std::find(makers.begin(), makers.end(), f.GetId()) == makers.end()) continue;
        if (auto record = brp_CreateHitRecord(id, gc, true)) out.Add(std::move(record));
      }
  }
}

cow_List<gml_InstanceGC> vtcF_Expand(cow_List<gml_InstanceGC> const& entities, bool restore) {
  cow_List<gml_InstanceGC> out;
  std::set<std::pair<int, gml_GeometricComponent const*>> seen;
  for (int i = 0; i < entities.Length(); ++i) {
    gml_InstanceGC const& e = entities[i];
    gml_GeometricComponent const* gc = e.GC();
    auto add = [&](gml_GeometricComponent const* c) {
      gml_InstanceGC x(e.Owner(), const_cast<gml_GeometricComponent*>(c));
      if (c && seen.insert({e.Owner(), c}).second) out.Append(x);
    };
    if (auto const* ve = gml_Cast<vtp_Edge>(gc)) {
      if (restore) {
        for (gml_VertexGI const* v : ve->Joints()) add(v);
      } else {
        for (int k = 0; k < ve->NumChildren(); ++k)
          add(ve->Model() ? ve->Model()->EdgeToCoedge(ve->Child(k)) : nullptr);
      }
    } else if (auto const* vf = gml_Cast<vtp_Face>(gc)) {
      vtp_SoftTopology const* soft = vtp_SoftTopologyOf(vf->Model());
      for (gml_FaceGI const* child : vf->Children()) {
        if (!restore) {
          add(child);
          continue;
        }
        int id = 0;
        for (gml_EdgeGI const* edge : child->Edges())
          if (soft && soft->IsSoft(edge, id)) add(vf->Model()->EdgeToCoedge(edge));
      }
    } else {
      out.Append(e);
    }
  }
  return out;
}
