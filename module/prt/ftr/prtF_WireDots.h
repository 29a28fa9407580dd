#pragma once
// Wire features through points (gsl_Dot objects, regenerated with the
// part). prtF_PolyLineDots (component 607, class 39, feature type 76):
// straight segments between pairs of dots and isolated points as circles of
// zero radius; prtF_SplineDots (class 37, type 75): one spline through its
// dots; prtF_WireDots (class 13, type 23): one straight edge between two
// end dots. Each adds its wire to the part's geometry.
#include <memory>
#include <ostream>
#include <vector>

#include "dbc_OldClassVersion.h"
#include "ftr_PrimaryObject.h"
#include "gml_ModelProperties.h"
#include "prtF_Feature.h"

class gml_ToolGeometry;

// The text attribute that names the feature that made a wire edge, and the
// feature id that the part's entity records so (false when none).
extern char const* const prtF_MadeByAttribute;
bool cax_PersAttrib_DecodeFeatureId(gml_GeometricComponent const& gc, int& featureId);
// Names the feature as the maker of every edge of the tool.
void prtF_MarkMadeBy(gml_ToolGeometry& tool, int featureId);
// The status lines of a feature: the head and its id, "\tFeature is
// suppressed" when it is, and its status.
void prtF_PrintStatusLines(std::ostream& out, prtF_Feature const& feature, char const* head);

// The feature's own dots, owned and copied with it; null entries allowed.
using prtF_DotList = std::vector<std::unique_ptr<gsl_Dot>>;

class prtF_WireFeature : public prtF_Feature {
public:
  bool IsOk() const override { return ok_; }
  bdo_Space ModellingSpace() const { return space_; }

protected:
  prtF_WireFeature(unsigned id, ftr_PrimaryObject* primary, int featureType);
  prtF_WireFeature(prtF_WireFeature const& o) = default;
  explicit prtF_WireFeature(cls_ReadVisitor const& r) : prtF_Feature(cls_ReadVisitor(r, prtF_Feature::TypeId())) {}
  // Appends the features the dot depends on as parents.
  void AddParentsOf(gsl_Dot const* dot);
  // The message of a point off the part's plane or half-plane, or null.
  char const* PlaneMessage(gsl_Point const& p) const;
  void PrintStatus(std::ostream& out, char const* head) const;

  bool ok_ = false;
  bdo_Space space_ = bdo_THREE_D;
  cls_Uid uid_;
};

class prtF_PolyLineDots : public prtF_WireFeature {
public:
  static unsigned TypeId() { return prtF_TypeId(39); }
  static constexpr int Version = 807;
  // Takes the dots (pairs: a segment, or a point with a null partner).
  prtF_PolyLineDots(unsigned id, ftr_PrimaryObject* primary, prtF_DotList dots, bool mergeWire, bool performBoolean);
  prtF_PolyLineDots(prtF_PolyLineDots const& o);
  explicit prtF_PolyLineDots(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_PolyLineDots>(*this); }
  bool Regenerate(ftr_FeatureList& list) override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  void PreDelete() override { PreDelete(false, false); }
  // Unless `keep`, removes the wire edges this feature made from the part.
  void PreDelete(bool keep, bool);
  void Suppress() override;

  gsl_Dot** GetDots(int& count);
  // The pair of dots the part's coedge was made from: a straight edge's
  // two dots, or an isolated point's dot and null. Both null when none.
  // Wire edges bound no face and so have no coedge: an edge is taken too.
  void GetEndDots(gml_GeometricComponent const& coedge, gsl_Dot const*& first, gsl_Dot const*& second) const;
  bool GetMergeWire() const { return mergeWire_; }
  bool GetPerformBoolean() const { return performBoolean_; }
  bool IsChain() const { return chain_; }
  void Print(std::ostream& out) const { PrintStatus(out, "prtF_PolyLineDots feature, id:\t"); }

private:
  bool ToPairs();

  prtF_DotList dots_;
  std::vector<gsl_Dot*> view_;
  bool mergeWire_ = false;
  bool performBoolean_ = false;
  bool chain_ = false;
  cls_Uid dotsUid_;
};

class prtF_SplineDots : public prtF_WireFeature {
public:
  static unsigned TypeId() { return prtF_TypeId(37); }
  static constexpr int Version = 800;
  // Takes the dots.
  prtF_SplineDots(unsigned id, ftr_PrimaryObject* primary, prtF_DotList dots, bool mergeWire, bool smoothClosed);
  prtF_SplineDots(prtF_SplineDots const& o);
  explicit prtF_SplineDots(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_SplineDots>(*this); }
  bool Regenerate(ftr_FeatureList& list) override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  int NmrDots() const { return int(dots_.size()); }
  bool GetSmoothClosed() const { return smoothClosed_; }
  bool GetMergeWire() const { return mergeWire_; }
  void Print(std::ostream& out) const { PrintStatus(out, "prtF_SplineDots feature, id:\t"); }

private:
  prtF_DotList dots_;
  bool mergeWire_ = false;
  bool smoothClosed_ = false;
  cls_Uid dotsUid_;
};

class prtF_WireDots : public prtF_WireFeature {
public:
  static unsigned TypeId() { return prtF_TypeId(13); }
  static constexpr int Version = 800;
  prtF_WireDots(unsigned id, ftr_PrimaryObject* primary, std::unique_ptr<gsl_Dot> first,
                std::unique_ptr<gsl_Dot> second);
  prtF_WireDots(prtF_WireDots const& o);
  explicit prtF_WireDots(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_WireDots>(*this); }
  bool Regenerate(ftr_FeatureList& list) override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  gsl_Dot const* First() const { return first_.get(); }
  gsl_Dot const* Second() const { return second_.get(); }
  void Print(std::ostream& out) const { PrintStatus(out, "prtF_WireDots feature, id:\t"); }

private:
  std::unique_ptr<gsl_Dot> first_, second_;
};

// The stored layout of version 800 of prtF_PolyLineDots: a chain of dots
// that performs the Boolean.
class prtF_PolyLineDots_800 : public dbc_OldClassVersion {
public:
  void RegisterOldMetadata(cls_ClassRegistrar& registrar) override;
  void SchemaChanges(dbc_DatabaseConverter& converter) override;
};

void prtF_PolyLineDotsMD(cls_ClassRegistrar& registrar);
void prtF_SplineDotsMD(cls_ClassRegistrar& registrar);
void prtF_WireDotsMD(cls_ClassRegistrar& registrar);
