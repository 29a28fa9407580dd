#include "sptF_Edge.h"

#include "cls_ClassMetadata.h"
#include "ftr_FeatureList.h"
#include "gml_Construct.h"
#include "sptF_InputSteps.h"
#include "sptF_LabelMap.h"
#include "sptF_ModelGroups.h"
#include "sptF_SplitSteps.h"

namespace {
cls_FieldHandle const hOk("_ok", 0), hCount("_num_target_edges", 1), hDescriptors("_edge_descriptor", 2);

using Coedges = std::vector<gml_CoedgeGI*>;

// The group's coedges, each of a virtual edge replaced by the coedges of
// its member edges.
Coedges Expanded(std::vector<gml_GeometricComponent*> const& group) {
  Coedges out;
  for (gml_GeometricComponent* gc : group) {
    auto* c = static_cast<gml_CoedgeGI*>(gc);
    std::vector<gml_GeometricComponent*> members = gml_VirtualMembers(c->Edge());
    if (members.empty()) {
      out.push_back(c);
      continue;
    }
    for (gml_GeometricComponent* m : members)
      if (gml_CoedgeGI* mc = c->Model()->EdgeToCoedge(gml_Cast<gml_EdgeGI>(m))) out.push_back(mc);
  }
  return out;
}

// The first target that is `first` (0 when none is).
int TargetOf(Coedges const& found, gml_GeometricComponent const* first) {
  for (std::size_t i = 0; i < found.size(); ++i)
    if (found[i] == first) return int(i);
  return 0;
}

// The first target in `model` (0 when none is).
int TargetIn(Coedges const& found, gml_GeometricModel const* model) {
  for (std::size_t i = 0; i < found.size(); ++i)
    if (found[i] && found[i]->Model() == model) return int(i);
  return 0;
}
}  // namespace

sptF_Edge::sptF_Edge(ftr_FeatureList* list, gml_BaseIGC<gml_CoedgeGI> const& edge) : gmu_Feature(list) {
  AddTarget(edge);
  if (list) SetName(list->CreateFeatureName(*this, sptF_LabelMap::Label(sptF_LABEL_EDGE), cow_String()));
}

sptF_Edge::sptF_Edge(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CoedgeGI>> const& edges) : gmu_Feature(list) {
  for (gml_BaseIGC<gml_CoedgeGI> const& e : edges) AddTarget(e);
  if (list) SetName(list->CreateFeatureName(*this, sptF_LabelMap::Label(sptF_LABEL_EDGE), cow_String()));
}

sptF_Edge::sptF_Edge(cls_ReadVisitor const& r)
    : gmu_Feature(cls_ReadVisitor(r, gmu_Feature::TypeId())), uid_(r.GetUid()) {
  ok_ = r.ReadBool(hOk);
  // A damaged target list leaves the feature not OK.
  if (!targets_.Read(r, hCount, hDescriptors)) ok_ = false;
}

sptF_Edge::~sptF_Edge() = default;

void sptF_Edge::AddTarget(gml_BaseIGC<gml_CoedgeGI> const& edge) {
  gml_CoedgeGI* c = edge.Get();
  if (!c || !c->Edge()) return;
  targets_.Add(c, edge.Owner());
  sptF_AppendOwner(*this, sptF_PickOwner(GetFeatureList(), edge.Owner(), edge.Get()));
}

cow_String sptF_Edge::GetDescription() const { return sptF_LabelMap::Label(sptF_LABEL_EDGE); }

void sptF_Edge::GetEditedInstances(bool, omi_BlkBitVect& instances) const {
  for (auto const& d : targets_.Descriptors()) instances.SetBit(d->Owner());
}

void sptF_Edge::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  gmu_Feature::DBWrite(cls_WriteVisitor(w, gmu_Feature::TypeId()));
  w.WriteBool(hOk, ok_);
  targets_.Write(w, hCount, hDescriptors);
}

bool sptF_Edge::GetTargetEdges(Coedges& coedges, std::vector<bool>& reversed, bool sense) const {
  bool any = targets_.Find(*this, coedges);
  reversed.assign(coedges.size(), false);
  if (!any || !sense || GetMode() != ftr_REPLAY_MODE) return any;
  for (std::size_t i = 0; i < coedges.size(); ++i) {
    if (!coedges[i]) continue;
    bool flipped = false;
    sptF_FindEdge(&targets_.Descriptor(int(i)), coedges[i]->Model(), flipped);
    reversed[i] = flipped;
  }
  return any;
}

bool sptF_Edge::GetTargetEdges(Coedges& coedges) const {
  std::vector<bool> reversed;
  return GetTargetEdges(coedges, reversed, false);
}

gsl_Matrix sptF_Edge::GetTargetTransform(int i) const { return sptF_InstanceTransform(*this, GetTargetInstance(i)); }

bool sptF_Edge::SplitEdges(gml_CoedgeGI* const* coedges, int n, gsl_Matrix const& edgesTransform,
                           gml_ToolGeometry const* tool, gsl_Matrix const& toolTransform, int target) {
  if (n < 1 || !coedges || !coedges[0] || !tool) return false;
  gml_GeometricModel const* model = coedges[0]->Model();
  for (int i = 1; i < n; ++i)
    if (!coedges[i] || coedges[i]->Model() != model) return false;
  std::unique_ptr<gml_GeometricModel> copy = sptF_CopyForSplit(*model);
  Coedges mine;
  for (int i = 0; i < n; ++i) mine.push_back(sptF_Counterpart(*copy, coedges[i]));
  sptF_DumpBeforeSplit(*copy, tool, "Start splitting the face....");
  if (!gml_Split::EdgeByShellTool(*tool, toolTransform, mine.data(), n, edgesTransform)) return false;
  gml_GeometricModel const* split = copy.get();
  sptF_InstallSplitModel(*this, GetTargetInstance(target), std::move(copy));
  return sptF_CheckAfterSplit(*split);
}

bool sptF_Edge::SplitEdgesByPlane(Coedges const& found, gsl_Point const& p, gsl_Vector const& n) {
  ok_ = false;
  if (ModelGroups::CompactComponents(found).empty()) return false;
  ModelGroups groups(found);
  bool split = false;
  for (int g = 0; g < groups.Count(); ++g) {
    Coedges members = Expanded(groups.Components(g, false));
    if (members.empty()) continue;
    int target = TargetIn(found, groups.Model(g));
    gsl_Matrix t = GetTargetTransform(target);
    gsl_BBox box;
    for (gml_CoedgeGI const* c : members) box.Add(c->Edge()->BBox());
    std::unique_ptr<gml_ToolGeometry> tool(geu_MakeInfPlanarShellPointNormal(box, t, p, n));
    if (tool && SplitEdges(members.data(), int(members.size()), t, tool.get(), gsl_Matrix(), target)) split = true;
  }
  return split;
}

bool sptF_Edge::SplitEdgesAtParameter(Coedges const& found, double t, std::vector<bool> const& reversed) {
  ok_ = false;
  if (ModelGroups::CompactComponents(found).empty()) return false;
  ModelGroups groups(found);
  bool result = true;
  for (int g = 0; g < groups.Count(); ++g) {
    std::vector<gml_GeometricComponent*> group = groups.Components(g, false);
    if (group.empty()) continue;
    int target = TargetOf(found, group[0]);
    gml_GeometricModel const* model = groups.Model(g);
    std::unique_ptr<gml_GeometricModel> copy = sptF_CopyForSplit(*model);
    sptF_TableSizes before(*copy);
    sptF_DumpBeforeSplit(*copy, nullptr, "Start splitting the edge....");
    // Each coedge at t measured from the end its edge was picked at; a
    // virtual edge on its member under that position.
    Coedges mine;
    std::vector<double> params;
    std::vector<int> const& positions = groups.Positions(g);
    for (std::size_t k = 0; k < group.size(); ++k) {
      auto* c = static_cast<gml_CoedgeGI*>(group[k]);
      std::size_t at = std::size_t(positions[k]);
      double own = at < reversed.size() && reversed[at] ? 1.0 - t : t;
      if (model->HasVirtualComps() && gml_IsVirtual(c->Edge())) {
        double local = 0.0;
        gml_EdgeGI* child = gml_VirtualChildAndLocalParam(c->Edge(), own, local);
        gml_CoedgeGI* cc = child ? model->EdgeToCoedge(child) : nullptr;
        if (!cc) continue;
        c = cc;
        own = local;
      }
      mine.push_back(sptF_Counterpart(*copy, c));
      params.push_back(own);
    }
    bool ok = !mine.empty() && gml_Split::EdgesAtParam(mine.data(), int(mine.size()), params.data()) &&
              !(sptF_TableSizes(*copy) == before);
    if (!copy->IsGoodBody()) SetInvalidGeometry(true);
    gml_GeometricModel const* split = copy.get();
    if (ok) sptF_InstallSplitModel(*this, GetTargetInstance(target), std::move(copy));
    else result = false;
    if (ok && !sptF_CheckAfterSplit(*split)) return false;
  }
  return result;
}

bool sptF_Edge::SplitEdgeAtPoint(gml_CoedgeGI* coedge, gsl_Point const& q, gml_GeometricModel const*& model) {
  model = nullptr;
  if (!coedge || !coedge->Edge()) return false;
  std::unique_ptr<gml_GeometricModel> copy = sptF_CopyForSplit(*coedge->Model());
  sptF_TableSizes before(*copy);
  sptF_DumpBeforeSplit(*copy, nullptr, "Start splitting the edge....");
  if (!gml_Split::EdgeAtPoint(sptF_Counterpart(*copy, coedge), q) || sptF_TableSizes(*copy) == before) return false;
  if (!copy->IsGoodBody()) SetInvalidGeometry(true);
  if (!sptF_CheckAfterSplit(*copy)) return false;
  model = copy.get();
  sptF_InstallSplitModel(*this, GetTargetInstance(0), std::move(copy));
  return true;
}

void sptF_EdgeMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_AbsTypeAdapter<sptF_Edge>>("sptF_Edge", 800, gmu_Feature::TypeId()));
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hCount, cls_AttrUInt, 1, cls_CollSingle);
  reg.AddAttribute(hDescriptors, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
}
