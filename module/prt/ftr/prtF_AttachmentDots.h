#pragma once
// prtF_AttachmentDots (component 607, class 51; feature type 96,
// "Attachment Points"): attachment points of a part. The points are a list
// of dots (ATTACHMENT_PTS_POINTS) or a row generated from a start dot
// towards an end dot or along a direction (ATTACHMENT_PTS_TWOPOINTS); the
// form ATTACHMENT_PTS_OFFSETEDGE makes none. They may be projected onto
// target faces of the part or its instances and onto element faces of
// meshes through the host's projection callbacks. Each final point becomes
// a closed wire of zero radius, marked as an attachment point and numbered
// in "VXM_ATTRIB_CWIRE_NUM" (by the index of its dot for the list form), and
// all of them join the part's model at once.
#include <memory>
#include <ostream>
#include <vector>

#include "brp_HitRecord.h"
#include "cow_COW.h"
#include "dbc_OldClassVersion.h"
#include "ftr_PrimaryObject.h"
#include "gml_ModelProperties.h"
#include "geu_GeomDescriptor.h"
#include "prtF_AttachmentFeature.h"
#include "prtF_AttachmentUtils.h"

class gdy_CompositeHitSet;

class prtF_AttachmentDots : public prtF_AttachmentFeature {
public:
  static unsigned TypeId() { return prtF_TypeId(51); }
  static constexpr int Version = 1142;
  static constexpr int FeatureType = 96;
  using DotHandle = cow_COW<gsl_Dot, cow_Virtual<gsl_Dot>>;
  using LineHandle = cow_COW<gsl_StLine, cow_Virtual<gsl_StLine>>;

  // The list form: takes the dots (null slots allowed).
  prtF_AttachmentDots(unsigned instId, ftr_PrimaryObject* owner, std::vector<std::unique_ptr<gsl_Dot>> dots);
  // The two-point form; keeps copies of the start, end and direction given.
  prtF_AttachmentDots(unsigned instId, ftr_PrimaryObject* owner, gsl_Dot const* start, gsl_Dot const* end,
                      gsl_StLine const* direction, prtF_DotsDistributionType distribution, double spacing, int count,
                      bool pointAtStart, bool pointAtEnd, bool flip);
  prtF_AttachmentDots(prtF_AttachmentDots const& o);
  // Copies as the copy constructor does, keeping this feature's start, end,
  // direction and projection dots where the other has none.
  prtF_AttachmentDots& operator=(prtF_AttachmentDots const& o);
  explicit prtF_AttachmentDots(cls_ReadVisitor const& r);
  ~prtF_AttachmentDots() override;

  void PreDelete() override { PreDelete(false, false); }
  // Unless `keep`, removes this feature's point wires from the part.
  void PreDelete(bool flag, bool keep);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_AttachmentDots>(*this); }
  void Suppress() override;
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;

  // Replaces the projection data: the target faces (pick hits of faces),
  // the element faces of the mesh hits, the method, and the two dots the
  // projection direction runs between (kept when not given).
  void SetProjectionData(ftr_FeatureList* list, omu_Varray<brp_HitRecord const*> const& targets,
                         gdy_CompositeHitSet const* meshHits, prtF_ProjectionMethod method, gsl_Dot const* projStart,
                         gsl_Dot const* projEnd);
  // The dot array of the list form (count set); null for the other forms.
  gsl_Dot** GetDots(int& count);
  // The dot behind one of the feature's point wires (a coedge or its
  // edge), as both outputs; null when the number names no dot. Only the
  // list form answers; the outputs stay as they were for the others.
  void GetEndDots(gml_GeometricComponent const& coedge, gsl_Dot const*& first, gsl_Dot const*& second) const;
  void Print(std::ostream& out) const;

  prtF_AttachmentDotsType GetType() const { return type_; }
  bdo_Space ModellingSpace() const { return space_; }
  gsl_Dot const* StartDot() const { return startDot_.ConstGet(); }
  gsl_Dot const* EndDot() const { return endDot_.ConstGet(); }
  gsl_StLine const* Direction() const { return direction_.ConstGet(); }
  gsl_Dot const* ProjectionStartDot() const { return projStart_.ConstGet(); }
  gsl_Dot const* ProjectionEndDot() const { return projEnd_.ConstGet(); }
  double GetSpacing() const { return spacing_; }
  int GetNumPoints() const { return numPts_; }
  bool PointAtStart() const { return ptAtStart_; }
  bool PointAtEnd() const { return ptAtEnd_; }
  bool GetFlipDir() const { return flip_; }
  prtF_DotsDistributionType Distribution() const { return distribution_; }
  prtF_ProjectionMethod ProjectionMethod() const { return method_; }
  int NumProjGeomFaces() const { return int(faces_.size()); }
  geu_FaceDescriptor const* ProjFaceDescriptor(int i) const { return faces_[std::size_t(i)].get(); }
  omu_Varray<int> const& ElemFaceIds() const { return elemFaceIds_; }
  // The target faces found at the last regeneration.
  cow_List<gml_InstanceGC> const& ProjGeomFaces() const { return projFaces_; }

private:
  void CopyFrom(prtF_AttachmentDots const& o);
  void ClearProjectionData();
  bool CheckInput(ftr_FeatureList& list);
  // Reports the point off the part's plane or half-plane; true when it is.
  bool CheckPlane(gsl_Point const& p);
  bool Generate(ftr_FeatureList const* list, cls_xo1DArrayList<gsl_Point>& out);
  bool RegeneratePoints(ftr_FeatureList& list);

  bool ok_ = false;
  char const* reported_ = nullptr;  // the last report of the check that went on
  std::vector<std::unique_ptr<gsl_Dot>> dots_;
  std::vector<gsl_Dot*> view_;
  bdo_Space space_ = bdo_THREE_D;
  prtF_AttachmentDotsType type_ = ATTACHMENT_PTS_POINTS;
  DotHandle startDot_, endDot_;
  LineHandle direction_;
  double spacing_ = 0.0;
  int numPts_ = 0;
  bool ptAtStart_ = false;
  bool ptAtEnd_ = false;
  prtF_DotsDistributionType distribution_ = AUTO_SPACING;
  bool flip_ = false;
  std::vector<std::unique_ptr<geu_FaceDescriptor>> faces_;
  omu_Varray<int> elemFaceIds_;
  prtF_ProjectionMethod method_ = PROJECT_BY_PROXIMITY;
  DotHandle projStart_, projEnd_;
  cow_List<gml_InstanceGC> projFaces_;  // transient
  std::vector<int> projInstances_;      // transient, each instance once
  cls_Uid uid_, dotsUid_, facesUid_;
  mutable cls_Uid elemFacesUid_;  // the quadruple list writes its identity back
};

void prtF_AttachmentDotsMD(cls_ClassRegistrar& registrar);

// Readers of the stored versions 1119, 1125 and 1131.
class prtF_AttachmentDots_1119 : public dbc_OldClassVersion {
public:
  void RegisterOldMetadata(cls_ClassRegistrar& registrar) override;
  void SchemaChanges(dbc_DatabaseConverter& converter) override;
};
class prtF_AttachmentDots_1125 : public dbc_OldClassVersion {
public:
  void RegisterOldMetadata(cls_ClassRegistrar& registrar) override;
  void SchemaChanges(dbc_DatabaseConverter& converter) override;
};
class prtF_AttachmentDots_1131 : public dbc_OldClassVersion {
public:
  void RegisterOldMetadata(cls_ClassRegistrar& registrar) override;
  void SchemaChanges(dbc_DatabaseConverter& converter) override;
};
