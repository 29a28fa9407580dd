#include "sktK_FeatureSketchIntObj.h"

#include "ftr_Feature.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "omu_ArgumentReader.h"
#include "omu_MethodCall.h"
#include "prtF_SketchOps.h"
#include "ske_Sketch.h"
#include "sktK_LabelMap.h"
#include "sktK_SketchIntObj.h"
#include "sktK_SketchIntObjMessage.h"

namespace {
omu_InterfaceObj::memberTable const kNoMembers[] = {{nullptr, nullptr, nullptr}};
}  // namespace

omu_InterfaceObj::methodTable const sktK_FeatureSketchIntObj::methods[] = {
    {"Print", OMU_METHOD(sktK_FeatureSketchIntObj, Print), 0, omu_NoArguments, "Prints the counts of the sketch."},
    {nullptr, nullptr}};

sktK_FeatureSketchIntObj::sktK_FeatureSketchIntObj(omu_Shortcut const& path,
                                                   std::shared_ptr<bas_PrimaryIntObj const> owner, int featureId,
                                                   int sketchIndex)
    : owner_(std::move(owner)), featureId_(featureId), sketchIndex_(sketchIndex) {
  SetShortcut(path);
  Describe();
}

sktK_FeatureSketchIntObj::sktK_FeatureSketchIntObj(sktK_FeatureSketchIntObj const& o)
    : omu_InterfaceObj(o), owner_(o.owner_), featureId_(o.featureId_), sketchIndex_(o.sketchIndex_) {
  Describe();
}

void sktK_FeatureSketchIntObj::Describe() { DescribeType(TypeName(), methods, kNoMembers); }

gmu_Feature* sktK_FeatureSketchIntObj::GetFeature(bas_Mdb& mdb) const {
  ftr_PrimaryObject* object = owner_ ? owner_->Object(mdb) : nullptr;
  return object ? dynamic_cast<gmu_Feature*>(object->GetFeatureList().Get(featureId_)) : nullptr;
}

gmu_Feature const* sktK_FeatureSketchIntObj::ConstGetFeature() const {
  ftr_PrimaryObject const* object = owner_ ? owner_->ConstObject(bas_Basis::Current()) : nullptr;
  return object ? dynamic_cast<gmu_Feature const*>(object->ConstGetFeatureList().ConstGet(featureId_)) : nullptr;
}

ske_Sketch const* sktK_FeatureSketchIntObj::ConstGetSketch() const {
  gmu_Feature const* feature = ConstGetFeature();
  gml_BaseSketch const* sketch = feature ? prtF_GetSketch(*feature, sketchIndex_) : nullptr;
  return sketch && sketch->IsA(ske_Sketch::TypeId) ? static_cast<ske_Sketch const*>(sketch) : nullptr;
}

omu_Owned sktK_FeatureSketchIntObj::Print(omu_Arguments& args) {
  args.End();
  ske_Sketch const* sketch = ConstGetSketch();
  if (!sketch) sktK_ThrowText(sktK_LabelMap::LabelString(sktK_SKETCH_GONE));
  sktK_PrintSketchCounts(*sketch);
  return nullptr;
}

void sktK_FeatureSketchIntObj::InstallFeatureMember() {
  bas_FeatureIntObj::RegisterMember("sketch", [](bas_FeatureIntObj const& feature) -> omu_Owned {
    auto made = std::make_unique<sktK_FeatureSketchIntObj>(
        omu_Shortcut(omu_SimpleMemShortcutImpl(feature.BaseShortcut(), "sketch")), feature.Owner(), feature.Id(), 0);
    if (!made->ConstGetSketch()) return nullptr;
    return made;
  });
}

void sktK_FeatureSketchIntObj::RemoveFeatureMember() { bas_FeatureIntObj::UnregisterMember("sketch"); }
