#pragma once
// prtF_Blank: the part feature that holds a kernel body taken over from
// outside the modeller (a body file, a shape built in code, the result of an
// assembly Boolean); component 607, class 19, stored as version 890.
// prtF_BlankCompressed (class 24) is its form for a compressed copy of a
// part and keeps the name of the part it was copied from.
//
// The feature owns its body. Regeneration installs a model of the body as
// the instance's evaluated geometry; the repair operations on the body
// (Heal, RemoveInvalidGeometry) work on a copy and keep the original when
// they fail.
#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"
#include "dbc_OldClassVersion.h"
#include "gsl_Plane.h"
#include "omu_PrimEnum.h"
#include "prtF_Feature.h"

// Kinds of body: with cells (solid) or a shell body.
enum cax_GMType { cax_GM_SOLID = 1, cax_GM_SHELL = 2 };
// Whether a body has tolerant entities (2) or none (1).
enum cax_BodyPrecision { cax_PRECISE_BODY = 1, cax_TOLERANT_BODY = 2 };
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<cax_BodyPrecision, 1>::table[];

class prtF_Blank : public prtF_Feature {
public:
  static unsigned TypeId() { return prtF_TypeId(19); }
  static constexpr int Version = 890;

  // Takes the body over; scales it unless `scale` is exactly 1.
  prtF_Blank(ftr_FeatureList* list, cax_BODY const& body, unsigned instId, double scale, cax_GMType type);
  prtF_Blank(prtF_Blank const& o);
  explicit prtF_Blank(cls_ReadVisitor const& r);
  ~prtF_Blank() override;

  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_Blank>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;
  cow_String GetDescription() const override;
  cow_String GetSpecDescription() const override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;

  // Heals the body in place (the original is kept when healing fails).
  bool Heal(unsigned int options, cax_GMType type);
  void FixNormals();
  // Checks the body; false when it is invalid or the check failed.
  bool CheckValidity(bool markBadEntities);
  bool RemoveInvalidGeometry();
  // Scales (factor > 0) and mirrors the body; false for a scale that is not positive.
  bool ScaleAndMirror(double scale, gsl_Plane const& plane, bool mirror);
  // Takes the body over; the previous body is deleted.
  void SetAcisBody(cax_BODY body);

  cax_BODY GetBody() const { return body_; }
  bool IsGoodBody() const { return goodBody_; }
  bool IsOriginallyGoodBody() const { return originallyGoodBody_; }
  cax_BodyPrecision GetPrecision() const { return tolerant_; }
  int GetFacetLevel() const { return facetLevel_; }
  // Counters of persistent ids: face, edge (coedge), vertex, cell.
  int GetLastIdAdded(int which) const { return lastIds_[which]; }
  void SetLastIdAdded(int which, int v) { lastIds_[which] = v; }

protected:
  void RecomputePrecision();

  cax_GMType gmType_ = cax_GM_SOLID;
  bool ok_ = true;
  cax_BODY body_ = nullptr;
  bool goodBody_ = true;
  bool originallyGoodBody_ = true;
  cax_BodyPrecision tolerant_ = cax_PRECISE_BODY;
  int lastIds_[4] = {1, 1, 1, 1};
  int facetLevel_ = 2;
  cls_Uid recordUid_;
  cls_Uid blobUid_;
};

class prtF_BlankCompressed : public prtF_Blank {
public:
  static unsigned TypeId() { return prtF_TypeId(24); }
  // Always a solid body.
  prtF_BlankCompressed(ftr_FeatureList* list, cax_BODY const& body, unsigned instId, double scale,
                       cow_String const& partName);
  prtF_BlankCompressed(prtF_BlankCompressed const& o) = default;
  explicit prtF_BlankCompressed(cls_ReadVisitor const& r);
  ~prtF_BlankCompressed() override = default;

  // A copy keeps the part name (it stays a compressed copy).
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_BlankCompressed>(*this); }
  cow_String GetDescription() const override;
  cow_String GetSpecDescription() const override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  cow_String const& GetPartName() const { return partName_; }

private:
  cow_String partName_;
  cls_Uid recordUid2_;
};

// Reader of version 800 of prtF_Blank (without the id counters).
class prtF_Blank_800 : public dbc_OldClassVersion {
public:
  void RegisterOldMetadata(cls_ClassRegistrar& registrar) override;
  void SchemaChanges(dbc_DatabaseConverter& converter) override;
};

void prtF_BlankMD(cls_ClassRegistrar& registrar);
void prtF_BlankCompressedMD(cls_ClassRegistrar& registrar);
