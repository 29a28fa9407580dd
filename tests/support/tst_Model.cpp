#include "tst_Model.h"

#include <cstring>
#include <stdexcept>

#include "bas_MdbIntObj.h"
#include "ftr_OwnerId.h"
#include "omu_Arguments.h"
#include "ptoK_utils.h"
#include "typ_ArchCompTable.h"

namespace {
cls_FieldHandle const hOk("_ok", 0);
}

bool tst_ToyGeom::IsKind(char const* name) const {
  return name && (std::strcmp(name, "tst_ToyGeom") == 0 || ftr_EvaluatedData::IsKind(name));
}

bool tst_ToyGeom::BBox(double lo[3], double hi[3]) const {
  for (int k = 0; k < 3; ++k) {
    lo[k] = 0;
    hi[k] = volume;
  }
  return true;
}

unsigned tst_ToyFeature::TypeId() { return unsigned(typ_ArchCompTable::TypeId(950, 1)); }

tst_ToyFeature::tst_ToyFeature(ftr_FeatureList* list, double size, int parent) : gmu_Feature(list, 0) {
  SetDescription("Toy");
  AddParam(ftr_Param("size", size));
  AddParam(ftr_Param("fail", 0));
  if (parent) AppendParentID(parent);
}

tst_ToyFeature::tst_ToyFeature(cls_ReadVisitor const& r)
    : gmu_Feature(cls_ReadVisitor(r, gmu_Feature::TypeId())), ok_(r.ReadBool(hOk)), uid_(r.GetUid()) {}

void tst_ToyFeature::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  gmu_Feature::DBWrite(cls_WriteVisitor(w, gmu_Feature::TypeId()));
  w.WriteBool(hOk, ok_);
}

bool tst_ToyFeature::Regenerate(ftr_FeatureList& list) {
  ++runs;
  int fail = int(GetParamByName("fail")->value);
  // Leave a change behind before failing, so tests see it undone.
  std::shared_ptr<tst_ToyGeom> geom(new tst_ToyGeom);
  if (tst_ToyGeom const* old = list.ConstEvaluatedRep().Get<tst_ToyGeom>(ftr_OWNER_ID, "tst_ToyGeom")) *geom = *old;
  geom->volume += GetParamByName("size")->value;
  geom->contributors.Append(GetId());
  list.EvaluatedRep().Set(ftr_OWNER_ID, geom);
  if (fail == 2) NEX_THROW(nex_TextException(atr_String("Toy feature threw")));
  ok_ = fail == 0;
  return ok_;
}

double tst_ToyVolume(ftr_FeatureList const& list) {
  tst_ToyGeom const* g = list.ConstEvaluatedRep().Get<tst_ToyGeom>(ftr_OWNER_ID, "tst_ToyGeom");
  return g ? g->volume : 0.0;
}

cow_List<int> tst_ToyContributors(ftr_FeatureList const& list) {
  tst_ToyGeom const* g = list.ConstEvaluatedRep().Get<tst_ToyGeom>(ftr_OWNER_ID, "tst_ToyGeom");
  return g ? g->contributors : cow_List<int>();
}

ftr_PrimaryObject& tst_AddPart(bas_Mdb& mdb, cow_String const& name, int kind) {
  bas_NewModel* model = mdb.GetModel("Model-1");
  if (!model) model = &mdb.AddModel("Model-1");
  // Parts live in the model's parts repository, where scripts find them too.
  ftr_Theory theory;
  if (!ptoK_GetPartRepos(mdb, "Model-1").Insert(name, ptoK_Part(theory, name, kind)))
    throw std::runtime_error("tst_AddPart: the part could not be stored");
  return *model->GetPart(name);
}

void tst_MakeDeformable(ftr_PrimaryObject& part) {
  ftr_Theory theory = part.ConstGetFeatureList().GetTheory(ftr_OWNER_ID);
  theory.type = ftr_Theory::DEFORMABLE;
  part.GetFeatureList().SetTheory(ftr_OWNER_ID, theory);
}

void tst_RegisterToyClasses() {
  cls_ClassRegistrar& reg = cls_ClassRegistrar::Global();
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<tst_ToyFeature>>("tst_ToyFeature", 800, gmu_Feature::TypeId()));
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
}

void tst_ModelFixture::SetUp() {
  tst_RegisterToyClasses();
  bas_Basis::Reset();
}

void tst_ModelFixture::TearDown() { bas_Basis::Reset(); }

bool tst_SaveAndOpenMdb(std::string const& path) {
  bas_Basis::Current().Save(cow_String(path.c_str()));
  bas_Basis::Reset();
  omu_Arguments args;
  args.Put(path.c_str(), "pathName");
  bool found = false;
  bas_MdbIntObj scripted;
  scripted.CallMethod("openMdb", args, found);
  return found;
}
