#include "sptF_AutoSplitFaces.h"

#include <cstdlib>

#include "as2_AutoSubdivider2D.h"
#include "cls_ClassMetadata.h"
#include "cmdC_WIP.h"
#include "ftr_FeatureList.h"
#include "mms_MeshabilityAttribs.h"
#include "prtF_Persist.h"
#include "sptF_InputSteps.h"
#include "sptF_LabelMap.h"
#include "sptF_SplitSteps.h"

namespace {
enum { TypeAutoSplit = 54 };

cls_FieldHandle const hOk("oK", 0), hNumFaces("numFaces", 1), hDescriptors("_face_descriptors", 2);

std::unique_ptr<as2_AutoSubdivider2D> MakeDefault() { return std::make_unique<as2_AutoSubdivider2D>(); }
sptF_AutoSplitFaces::SubdividerMaker maker = &MakeDefault;

// The subdivider runs on geometry with virtual topology only when the
// environment asks for it (set to any value, even empty).
bool VirtualTopologyAllowed() { return std::getenv("ZENTRO_VIRTUAL_TOPOLOGY") != nullptr; }
}  // namespace

void sptF_AutoSplitFaces::SetSubdividerMaker(SubdividerMaker m) { maker = m ? m : &MakeDefault; }

sptF_AutoSplitFaces::sptF_AutoSplitFaces(ftr_FeatureList* list, gml_BaseIGC<gml_FaceGI> const* faces, int count)
    : gmu_Feature(list) {
  if (count <= 0 || !faces) return;
  ok_ = true;
  numFaces_ = count;
  for (int i = 0; i < count; ++i) {
    gml_BaseIGC<gml_FaceGI> const& f = faces[i];
    descriptors_.push_back(std::make_unique<geu_FaceDescriptor>(*f.Get(), f.Owner()));
    sptF_AppendOwner(*this, sptF_PickOwner(list, f.Owner(), f.Get()));
  }
  SetFeatureType(TypeAutoSplit);
  if (list) SetName(list->CreateFeatureName(*this, sptF_LabelMap::Label(sptF_LABEL_FACE), cow_String()));
}

sptF_AutoSplitFaces::sptF_AutoSplitFaces(sptF_AutoSplitFaces const& o)
    : gmu_Feature(o), ok_(o.ok_), splitApplied_(o.splitApplied_), numFaces_(o.numFaces_), uid_(o.uid_) {
  for (auto const& d : o.descriptors_) descriptors_.push_back(sptF_Clone(d));
}

sptF_AutoSplitFaces::sptF_AutoSplitFaces(cls_ReadVisitor const& r)
    : gmu_Feature(cls_ReadVisitor(r, gmu_Feature::TypeId())),
      ok_(r.ReadBool(hOk)),
      numFaces_(r.ReadInt(hNumFaces)),
      uid_(r.GetUid()) {
  std::vector<std::unique_ptr<geu_FaceDescriptor>> read =
      prtF_ReadDescriptors<geu_FaceDescriptor>(r, hDescriptors, listUid_);
  // The list decides: a count that claims more, or a missing entry, is a
  // damaged record and the feature reads not OK.
  if (numFaces_ < 0 || std::size_t(numFaces_) != read.size()) ok_ = false;
  for (std::size_t i = 0; i < read.size() && int(i) < numFaces_; ++i) {
    if (read[i]) descriptors_.push_back(std::move(read[i]));
    else ok_ = false;
  }
  numFaces_ = int(descriptors_.size());
}

sptF_AutoSplitFaces::~sptF_AutoSplitFaces() = default;

cow_String sptF_AutoSplitFaces::GetDescription() const { return sptF_LabelMap::Label(sptF_LABEL_FACE); }

cow_String sptF_AutoSplitFaces::GetSpecDescription() const { return sptF_LabelMap::Label(sptF_LABEL_FACE_AUTO); }

void sptF_AutoSplitFaces::GetEditedInstances(bool, omi_BlkBitVect& instances) const {
  for (auto const& d : descriptors_) instances.SetBit(d->Owner());
}

void sptF_AutoSplitFaces::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  gmu_Feature::DBWrite(cls_WriteVisitor(w, gmu_Feature::TypeId()));
  w.WriteBool(hOk, ok_);
  w.WriteInt(hNumFaces, numFaces_);
  prtF_WriteDescriptors<geu_FaceDescriptor>(w, hDescriptors, listUid_, descriptors_);
}

bool sptF_AutoSplitFaces::Regenerate(ftr_FeatureList&) {
  splitApplied_ = false;
  ranUnchanged_ = false;
  gml_GeometricModel const* current =
      descriptors_.empty() ? nullptr : sptF_InstanceModel(*this, descriptors_[0]->Owner());
  if (!current || (current->HasVirtualComps() && !VirtualTopologyAllowed())) {
    ok_ = false;
    return false;
  }
  // The faces found again; virtual ones are left out. The ones to follow
  // through the split, by persistent id: the face itself or, for one made
  // of member faces, its first member.
  std::vector<gml_FaceGI const*> faces;
  std::vector<int> followed;
  for (auto const& d : descriptors_) {
    gml_FaceGI const* f = d->FindFaceUnique(current);
    if (!f || gml_IsVirtual(f)) continue;
    faces.push_back(f);
    std::vector<gml_GeometricComponent*> members = gml_VirtualMembers(f);
    followed.push_back(members.empty() ? f->PersistentId() : members.front()->PersistentId());
  }
  if (faces.empty()) {
    ok_ = false;
    return false;
  }
  // The subdivider works in place: it runs on a copy, which is installed
  // only when the subdivision went through.
  std::unique_ptr<gml_GeometricModel> copy = sptF_CopyForSplit(*current);
  std::vector<gml_FaceGI*> mine;
  for (gml_FaceGI const* f : faces) mine.push_back(sptF_Counterpart(*copy, f));
  ok_ = true;
  if (!AutoPartition(*copy, mine, followed)) return false;
  sptF_InstallSplitModel(*this, descriptors_[0]->Owner(), std::move(copy));
  ranUnchanged_ = !splitApplied_;
  // The feature list takes a false answer for a failed feature: replayed,
  // a partition whose faces are partitioned already ran as it should.
  return splitApplied_ || (ranUnchanged_ && GetMode() == ftr_REPLAY_MODE);
}

bool sptF_AutoSplitFaces::AutoPartition(gml_GeometricModel& model, std::vector<gml_FaceGI*> const& faces,
                                        std::vector<int> const& followed) {
  std::unique_ptr<as2_AutoSubdivider2D> subdivider = maker();
  subdivider->SetInterruptCheck([] { return cmdC_GetWIP()->Interrupted(); });
  model.ResetOriginalGCs();
  try {
    subdivider->ApplyAutoPartition(faces.data(), int(faces.size()), 0);
  } catch (...) {
    // Nothing of a subdivision that stopped half way is installed; the
    // exception, an interruption among them, goes no further.
    return false;
  }
  if (gml_FaceList const* keep = subdivider->GetNoTransitionFaces())
    for (int i = 0; i < keep->Length(); ++i) {
      gml_FaceGI const* f = keep->GetFace(i);
      mms_MeshabilityAttribs* a = mms_GetMeshabilityAttribs(f);
      if (!a) a = att_MakeOnChain<mms_MeshabilityAttribs>(f);
      a->SetSystemPreventsTrans(true);
    }
  if (subdivider->SplitsApplied()) {
    for (int id : followed) mms_SetMappabilityOfChildFaces(&model, id);
    splitApplied_ = true;
  }
  return true;
}

void sptF_AutoSplitFacesMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<sptF_AutoSplitFaces>>("sptF_AutoSplitFaces", 800, gmu_Feature::TypeId()));
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hNumFaces, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hDescriptors, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
}
