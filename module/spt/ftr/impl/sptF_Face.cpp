#include "sptF_Face.h"

#include "cls_ClassMetadata.h"
#include "ftr_FeatureList.h"
#include "gml_Construct.h"
#include "sptF_LabelMap.h"
#include "sptF_ModelGroups.h"
#include "sptF_SplitSteps.h"

namespace {
cls_FieldHandle const hCount("_num_target_faces", 0), hDescriptors("_face_descriptor", 1);
}  // namespace

sptF_Face::sptF_Face(ftr_FeatureList* list, gml_BaseIGC<gml_FaceGI> const& face) : gmu_Feature(list) {
  AddTarget(face);
  if (list) SetName(list->CreateFeatureName(*this, sptF_LabelMap::Label(sptF_LABEL_FACE), cow_String()));
}

sptF_Face::sptF_Face(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_FaceGI>> const& faces) : gmu_Feature(list) {
  for (gml_BaseIGC<gml_FaceGI> const& f : faces) AddTarget(f);
  if (list) SetName(list->CreateFeatureName(*this, sptF_LabelMap::Label(sptF_LABEL_FACE), cow_String()));
}

sptF_Face::sptF_Face(sptF_Face const& o) : gmu_Feature(o), targets_(o.targets_), intact_(o.intact_), uid_(o.uid_) {}

sptF_Face::sptF_Face(cls_ReadVisitor const& r)
    : gmu_Feature(cls_ReadVisitor(r, gmu_Feature::TypeId())), uid_(r.GetUid()) {
  intact_ = targets_.Read(r, hCount, hDescriptors);
}

sptF_Face::~sptF_Face() = default;

void sptF_Face::AddTarget(gml_BaseIGC<gml_FaceGI> const& face) {
  if (!face.Get()) return;
  targets_.Add(face.Get(), face.Owner());
  int parent = sptF_PickOwner(GetFeatureList(), face.Owner(), face.Get());
  if (parent > 0) AppendParentID(parent, true);
}

cow_String sptF_Face::GetDescription() const { return sptF_LabelMap::Label(sptF_LABEL_FACE); }

void sptF_Face::GetEditedInstances(bool, omi_BlkBitVect& instances) const {
  for (auto const& d : targets_.Descriptors()) instances.SetBit(d->Owner());
}

void sptF_Face::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  gmu_Feature::DBWrite(cls_WriteVisitor(w, gmu_Feature::TypeId()));
  targets_.Write(w, hCount, hDescriptors);
}

bool sptF_Face::GetTargetFaces(std::vector<gml_FaceGI*>& faces) const { return targets_.Find(*this, faces); }

gml_GeometricModel const* sptF_Face::GetInstanceGeom(int i) const {
  return sptF_InstanceModel(*this, GetTargetInstance(i));
}

gsl_Matrix sptF_Face::GetTargetTransform(int i) const { return sptF_InstanceTransform(*this, GetTargetInstance(i)); }

gsl_Matrix sptF_Face::GetDescriptorTransform(geu_GeomDescriptor const& d) const {
  return sptF_InstanceTransform(*this, d.Owner());
}

bool sptF_Face::SplitFaces(gml_FaceGI* const* faces, int n, gsl_Matrix const& facesTransform,
                           gml_ToolGeometry const* tool, gsl_Matrix const& toolTransform, int target) {
  if (n < 1 || !faces || !faces[0] || !tool) return false;
  gml_GeometricModel const* model = faces[0]->Model();
  for (int i = 1; i < n; ++i)
    if (!faces[i] || faces[i]->Model() != model) return false;
  // The evaluated model is shared: the split is made into a new model.
  sptF_DumpBeforeSplit(*model, tool, "Start splitting the face....");
  std::vector<gml_ToolGeometry*> tools{const_cast<gml_ToolGeometry*>(tool)};
  std::unique_ptr<gml_GeometricModel> made = gml_Split::FaceOf(tools, toolTransform, faces, n, facesTransform);
  if (!made) return false;
  gml_GeometricModel const* split = made.get();
  sptF_InstallSplitModel(*this, GetTargetInstance(target), std::move(made), false);
  return sptF_CheckAfterSplit(*split);
}

bool sptF_Face::RegenerateGroups(std::function<bool(std::vector<gml_FaceGI*> const&)> const& check,
                                 std::function<GroupTool(std::vector<gml_FaceGI*> const&, int)> const& tool) {
  std::vector<gml_FaceGI*> found;
  if (!GetTargetFaces(found)) return false;
  std::vector<gml_FaceGI*> faces = ModelGroups::CompactComponents(found);
  if (faces.empty()) return false;
  if (check && !check(faces)) return false;
  ModelGroups groups(faces);
  bool split = false;
  for (int g = 0; g < groups.Count(); ++g) {
    // The group's target: the first target whose face lies in its model.
    int target = 0;
    for (std::size_t i = 0; i < found.size(); ++i)
      if (found[i] && found[i]->Model() == groups.Model(g)) {
        target = int(i);
        break;
      }
    std::vector<gml_FaceGI*> members;
    for (gml_GeometricComponent* c : groups.Components(g, true))
      if (auto* f = gml_Cast<gml_FaceGI>(c)) members.push_back(f);
    if (members.empty()) continue;
    GroupTool made = tool(members, target);
    if (!made.tool) continue;
    if (SplitFaces(members.data(), int(members.size()), made.facesTransform, made.tool.get(), made.toolTransform,
                   target))
      split = true;
  }
  return split;
}

void sptF_FaceMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_AbsTypeAdapter<sptF_Face>>("sptF_Face", 800, gmu_Feature::TypeId()));
  reg.AddAttribute(hCount, cls_AttrUInt, 1, cls_CollSingle);
  reg.AddAttribute(hDescriptors, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
}
