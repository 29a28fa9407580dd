#include "sptF_Cell.h"

#include "cls_ClassMetadata.h"
#include "ftr_FeatureList.h"
#include "gml_Construct.h"
#include "sptF_LabelMap.h"
#include "sptF_ModelGroups.h"
#include "sptF_SplitSteps.h"

namespace {
cls_FieldHandle const hCount("_num_target_cells", 0), hDescriptors("_cell_descriptor", 1);

// A split made on a copy of the model (or, not `copied`, derived from it):
// installed when it changed a table of the model, marking the feature when
// the body is no longer good.
bool Install(ftr_Feature& feature, int instance, bool ok, std::unique_ptr<gml_GeometricModel> copy,
             sptF_TableSizes const& before, bool copied = true) {
  if (!copy->IsGoodBody()) feature.SetInvalidGeometry(true);
  if (!ok || sptF_TableSizes(*copy) == before) return false;
  sptF_InstallSplitModel(feature, instance, std::move(copy), copied);
  return true;
}
}  // namespace

sptF_Cell::sptF_Cell(ftr_FeatureList* list, gml_BaseIGC<gml_CellGI> const& cell) : gmu_Feature(list) {
  AddTarget(cell);
  if (list) SetName(list->CreateFeatureName(*this, sptF_LabelMap::Label(sptF_LABEL_CELL), cow_String()));
}

sptF_Cell::sptF_Cell(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CellGI>> const& cells) : gmu_Feature(list) {
  for (gml_BaseIGC<gml_CellGI> const& c : cells) AddTarget(c);
  if (list) SetName(list->CreateFeatureName(*this, sptF_LabelMap::Label(sptF_LABEL_CELL), cow_String()));
}

// A copy holds no removed attachments.
sptF_Cell::sptF_Cell(sptF_Cell const& o) : gmu_Feature(o), targets_(o.targets_), intact_(o.intact_), uid_(o.uid_) {}

sptF_Cell::sptF_Cell(cls_ReadVisitor const& r)
    : gmu_Feature(cls_ReadVisitor(r, gmu_Feature::TypeId())), uid_(r.GetUid()) {
  intact_ = targets_.Read(r, hCount, hDescriptors);
}

sptF_Cell::~sptF_Cell() { cax_DeleteBody(attachments_); }

void sptF_Cell::AddTarget(gml_BaseIGC<gml_CellGI> const& cell) {
  if (!cell.Get()) return;
  targets_.Add(cell.Get(), cell.Owner());
  int parent = sptF_PickOwner(GetFeatureList(), cell.Owner(), cell.Get());
  if (parent > 0) AppendParentID(parent, true);
}

cow_String sptF_Cell::GetDescription() const { return sptF_LabelMap::Label(sptF_LABEL_CELL); }

void sptF_Cell::GetEditedInstances(bool, omi_BlkBitVect& instances) const {
  for (auto const& d : targets_.Descriptors()) instances.SetBit(d->Owner());
}

void sptF_Cell::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  gmu_Feature::DBWrite(cls_WriteVisitor(w, gmu_Feature::TypeId()));
  targets_.Write(w, hCount, hDescriptors);
}

bool sptF_Cell::GetTargetCells(std::vector<gml_CellGI*>& cells) const { return targets_.Find(*this, cells); }

gml_GeometricModel const* sptF_Cell::GetInstanceGeom(int i) const {
  return sptF_InstanceModel(*this, GetTargetInstance(i));
}

gsl_Matrix sptF_Cell::GetTargetTransform(int i) const { return sptF_InstanceTransform(*this, GetTargetInstance(i)); }

gsl_Matrix sptF_Cell::GetDescriptorTransform(geu_GeomDescriptor const& d) const {
  return sptF_InstanceTransform(*this, d.Owner());
}

bool sptF_Cell::SplitCells(gml_ToolGeometry const* tool, gml_CellGI* const* cells, int n, int instance,
                           gsl_Matrix const& cellsTransform, gsl_Matrix const& toolTransform) {
  if (n < 1 || !cells || !cells[0] || !tool) return false;
  gml_GeometricModel const* model = cells[0]->Model();
  sptF_TableSizes before(*model);
  std::vector<gml_CellGI*> mine;
  mine.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i)
    if (cells[i] && cells[i]->Model() == model) mine.push_back(cells[i]);
  sptF_DumpBeforeSplit(*model, tool, "Start splitting the cell....");
  // The split model is made from the model, which stays as it is.
  std::unique_ptr<gml_GeometricModel> split =
      gml_Split::SLDCellsOf(*tool, toolTransform, mine.data(), int(mine.size()), cellsTransform);
  if (!split) {
    if (!model->IsGoodBody()) SetInvalidGeometry(true);
    return false;
  }
  return Install(*this, instance, true, std::move(split), before, false);
}

bool sptF_Cell::SplitCellByEdgePatch(gml_CellGI* cell, int n, gml_CoedgeGI* const* coedges,
                                     gml_GeometricModel const*& model) {
  model = cell ? cell->Model() : nullptr;
  if (!model) return false;
  std::unique_ptr<gml_GeometricModel> copy = sptF_CopyForSplit(*model);
  sptF_TableSizes before(*copy);
  std::vector<gml_CoedgeGI*> mine;
  for (int i = 0; i < n && coedges; ++i) mine.push_back(sptF_Counterpart(*copy, coedges[i]));
  bool ok = gml_Split::CellCoverEdges(sptF_Counterpart(*copy, cell), int(mine.size()), mine.data());
  gml_GeometricModel const* split = copy.get();
  if (!Install(*this, GetTargetInstance(0), ok, std::move(copy), before)) return false;
  return sptF_CheckAfterSplit(*split);
}

bool sptF_Cell::SplitCellByEntityPatch(gml_CellGI* cell, std::vector<TopoDS_Shape> const& entities,
                                       gml_FaceGI* const* faces, gml_GeometricModel const*& model) {
  model = cell ? cell->Model() : nullptr;
  if (!model) return false;
  std::unique_ptr<gml_GeometricModel> copy = sptF_CopyForSplit(*model);
  sptF_TableSizes before(*copy);
  std::vector<gml_FaceGI*> mine;
  if (faces)
    for (std::size_t i = 0; i < entities.size(); ++i) mine.push_back(sptF_Counterpart(*copy, faces[i]));
  bool ok = gml_Split::CellCoverEdges(sptF_Counterpart(*copy, cell), entities, faces ? mine.data() : nullptr);
  gml_GeometricModel const* split = copy.get();
  if (!Install(*this, GetTargetInstance(0), ok, std::move(copy), before)) return false;
  return sptF_CheckAfterSplit(*split);
}

bool sptF_Cell::SplitGroups(std::vector<gml_CellGI*> const& found,
                            std::function<GroupTool(std::vector<gml_CellGI*> const&, int)> const& tool) {
  std::vector<gml_CellGI*> cells = ModelGroups::CompactComponents(found);
  if (cells.empty()) return false;
  ModelGroups groups(cells);
  bool split = false;
  for (int g = 0; g < groups.Count(); ++g) {
    std::vector<gml_CellGI*> members;
    for (gml_GeometricComponent* c : groups.Components(g, false)) members.push_back(static_cast<gml_CellGI*>(c));
    if (members.empty()) continue;
    // The group's target: the first target that is the group's first cell.
    int target = 0;
    for (std::size_t i = 0; i < found.size(); ++i)
      if (found[i] == members[0]) {
        target = int(i);
        break;
      }
    GroupTool made = tool(members, target);
    if (!made.Get()) continue;
    if (SplitCells(made.Get(), members.data(), int(members.size()), GetTargetInstance(target),
                   made.cellsTransform, made.toolTransform))
      split = true;
  }
  return split;
}

bool sptF_Cell::SplitCellsByPlane(std::vector<gml_CellGI*> const& found, gsl_Point const& p, gsl_Vector const& n) {
  return SplitGroups(found, [&](std::vector<gml_CellGI*> const& cells, int target) {
    GroupTool made;
    gsl_BBox box;
    for (gml_CellGI const* c : cells) box.Add(c->BBox());
    made.cellsTransform = GetTargetTransform(target);
    made.tool = geu_MakeInfPlanarShellPointNormal(box, made.cellsTransform, p, n);
    return made;
  });
}

bool sptF_Cell::RemoveAttachments() {
  removed_ = 0;
  ftr_FeatureList* list = GetFeatureList();
  if (!list || !ftr_HasAttachments(*list)) return true;
  if (GetNumTargetCells() == 0) return false;
  gml_GeometricModel const* model = GetInstanceGeom(0);
  if (!model) return false;
  cax_BODY body = cax_Body_CreateBody(TopoDS_Shape());
  std::unique_ptr<gml_GeometricModel> copy(model->Copy(false));
  int count = 0;
  bool ok = gml_Construct::RemoveAttachments(copy.get(), body, count);
  if (!ok || count == 0) {
    // Nothing taken out: the model stays as it was.
    cax_DeleteBody(body);
    return ok;
  }
  sptF_InstallSplitModel(*this, GetTargetInstance(0), std::move(copy));
  cax_DeleteBody(attachments_);
  attachments_ = body;
  removed_ = count;
  return true;
}

bool sptF_Cell::RestoreAttachments() {
  if (removed_ == 0) return true;
  gml_GeometricModel const* model = GetNumTargetCells() ? GetInstanceGeom(0) : nullptr;
  if (!model) return false;
  std::unique_ptr<gml_GeometricModel> joined(gml_Construct::CombineAttachments(attachments_->Shape(), *model));
  // A failed join keeps the held attachments for another try.
  if (!joined) return false;
  sptF_InstallSplitModel(*this, GetTargetInstance(0), std::move(joined));
  cax_DeleteBody(attachments_);
  attachments_ = nullptr;
  removed_ = 0;
  UpdateTimeStamp(ftr_TS_GEOMETRY, false);
  return true;
}

void sptF_CellMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_AbsTypeAdapter<sptF_Cell>>("sptF_Cell", 800, gmu_Feature::TypeId()));
  reg.AddAttribute(hCount, cls_AttrUInt, 1, cls_CollSingle);
  reg.AddAttribute(hDescriptors, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
}
