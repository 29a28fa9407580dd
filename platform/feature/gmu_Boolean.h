#pragma once
// gmu_Boolean: a feature that puts the result of a Boolean of parts into a
// resultant part (component 815, class 5). It keeps the resultant part's
// name, its ok flag, and the six time stamps of each input part taken at
// its last successful regeneration, against which the inputs are tested.
#include <array>
#include <map>

#include "ftr_Feature.h"

class gmu_Boolean : public ftr_Feature {
public:
  using Stamps = std::array<double, 6>;
  static unsigned TypeId();
  unsigned DynTypeId() const override { return TypeId(); }
  bool IsOk() const override { return ok_; }
  void DBWrite(cls_WriteVisitor const& w) const override;
  // Whether the feature takes that part as an input.
  virtual bool UsesPart(cow_String const& part) const = 0;

  cow_String const& GetResultantPartName() const { return resultantPart_; }
  void SetOk(bool ok) { ok_ = ok; }
  // True when the part's stamps (kinds 0 to 5) differ from those stored for
  // it, or none are stored.
  bool IsTimeStampsOutOfDate(cow_String const& part, Stamps const& stamps) const;
  // Keeps the current stamps of the parts (replacing all kept before).
  void UpdateStoredTimeStamps(std::map<cow_String, Stamps> stamps) { stamps_ = std::move(stamps); }
  std::map<cow_String, Stamps> const& StoredTimeStamps() const { return stamps_; }

protected:
  gmu_Boolean(ftr_FeatureList* list, cow_String const& resultantPart, int featureType);
  gmu_Boolean(gmu_Boolean const&) = default;
  explicit gmu_Boolean(cls_ReadVisitor const& r);

private:
  cow_String resultantPart_;
  bool ok_ = true;
  std::map<cow_String, Stamps> stamps_;
  cls_Uid uid_;
};

void gmu_BooleanMD(cls_ClassRegistrar& registrar);
