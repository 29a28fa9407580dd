#pragma once
// A model with a part and a few toy features, for the tests of features,
// the model database and what builds on them.
//
//   tst_ModelFixture (brings the library up, resets the current database):
//     bas_Mdb mdb = bas_Basis::Fetch();
//     ftr_PrimaryObject& part = tst_AddPart(mdb, "Part-1");
//     part.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<tst_ToyFeature>(&part.GetFeatureList(), 2.0));
//     bas_Basis::Replace(mdb);
#include <string>

#include "bas_Mdb.h"
#include "ftr_Feature.h"
#include "ftr_FeatureList.h"
#include "tst_Support.h"

// The toy geometry a toy feature leaves under the owner's id (1000): a
// volume, and the ids of the features that added to it, in order.
class tst_ToyGeom : public ftr_EvaluatedData {
public:
  char const* KindName() const override { return "tst_ToyGeom"; }
  bool IsKind(char const* name) const override;
  bool BBox(double lo[3], double hi[3]) const override;
  double volume = 0;
  cow_List<int> contributors;
};

// A feature that adds its "size" to the part's toy volume. Its "fail"
// parameter makes the regeneration fail (1) or throw (2).
class tst_ToyFeature : public gmu_Feature {
public:
  static unsigned TypeId();
  tst_ToyFeature(ftr_FeatureList* list, double size, int parent = 0);
  explicit tst_ToyFeature(cls_ReadVisitor const& r);
  tst_ToyFeature(tst_ToyFeature const&) = default;
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<tst_ToyFeature>(*this); }
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  // How many times this object regenerated.
  int runs = 0;

private:
  bool ok_ = false;
  cls_Uid uid_;
};

// The toy volume of a list (0 when there is none).
double tst_ToyVolume(ftr_FeatureList const& list);
// The ids that contributed to the toy volume, in order.
cow_List<int> tst_ToyContributors(ftr_FeatureList const& list);
// Adds a part of kind 129 (or `kind`) to the parts repository of "Model-1"
// of `mdb` (a three-dimensional deformable part).
ftr_PrimaryObject& tst_AddPart(bas_Mdb& mdb, cow_String const& name, int kind = ftr_PART_KIND);
// Makes the part's own analysis type deformable through its feature list,
// as no script makes a deformable part that holds only an orphan mesh.
void tst_MakeDeformable(ftr_PrimaryObject& part);
// Saves the current database to the path and opens it again through the
// scripting "openMdb" (the parts and assemblies rebuilt); false when the
// method is not found.
bool tst_SaveAndOpenMdb(std::string const& path);
// Registers the toy classes (done by tst_ModelFixture).
void tst_RegisterToyClasses();

// The library up, the toy classes registered, a fresh current database.
class tst_ModelFixture : public tst_LibraryFixture {
protected:
  void SetUp() override;
  void TearDown() override;
};
