#pragma once
// sptF_AutoSplitFaces: the automatic face partition (type 54). The picked
// faces, found again by their descriptors, are cut by the automatic
// subdivider into pieces that suit structured meshing; the pieces of every
// picked face are marked mappable by the system, and the faces on which the
// subdivider advises against transition meshes are marked so. It works on a
// copy of the model, installed only when the subdivision ran through and
// split something: an exception or an interruption of the subdivider leaves
// the part as it was and reaches no caller.
#include <memory>
#include <vector>

#include "ftr_Feature.h"
#include "geu_GeomDescriptor.h"
#include "gml_InstanceGC.h"
#include "sptF_Types.h"

class as2_AutoSubdivider2D;

class sptF_AutoSplitFaces : public gmu_Feature {
public:
  static unsigned TypeId() { return sptF_TypeId(sptF_AutoSplitFacesNumber); }
  // One descriptor per face, in order. With no faces (count 0 or less) the
  // feature is not OK and has no feature type and no name.
  sptF_AutoSplitFaces(ftr_FeatureList* list, gml_BaseIGC<gml_FaceGI> const* faces, int count);
  sptF_AutoSplitFaces(sptF_AutoSplitFaces const& o);
  explicit sptF_AutoSplitFaces(cls_ReadVisitor const& r);
  ~sptF_AutoSplitFaces() override;
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<sptF_AutoSplitFaces>(*this); }
  // True once a regeneration ran the subdivider, whatever it decided.
  bool IsOk() const override { return ok_; }
  // True when the subdivider split a face; replayed, also when it ran and
  // found nothing to split (the faces are partitioned already).
  bool Regenerate(ftr_FeatureList& list) override;
  cow_String GetDescription() const override;
  cow_String GetSpecDescription() const override;
  void GetEditedInstances(bool all, omi_BlkBitVect& instances) const override;
  bool OkToDeletePartMeshOnCreation() const override { return false; }
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  // The last regeneration ran the subdivider and found nothing to split.
  bool RanWithoutChange() const { return ranUnchanged_; }

  // Whether the last regeneration split a face (not stored).
  bool SplitApplied() const { return splitApplied_; }
  int NumFaces() const { return numFaces_; }
  geu_FaceDescriptor const& Descriptor(int i) const { return *descriptors_[std::size_t(i)]; }

  // Makes the subdivider each regeneration runs (tests give their own).
  using SubdividerMaker = std::unique_ptr<as2_AutoSubdivider2D> (*)();
  static void SetSubdividerMaker(SubdividerMaker maker);

private:
  // Runs the subdivider on the faces of the model (a copy) and marks the
  // faces; false when it threw.
  bool AutoPartition(gml_GeometricModel& model, std::vector<gml_FaceGI*> const& faces,
                     std::vector<int> const& followed);

  bool ok_ = false;
  bool splitApplied_ = false;
  bool ranUnchanged_ = false;
  int numFaces_ = 0;
  std::vector<std::unique_ptr<geu_FaceDescriptor>> descriptors_;
  cls_Uid listUid_;
  cls_Uid uid_;
};

void sptF_AutoSplitFacesMD(cls_ClassRegistrar& registrar);
