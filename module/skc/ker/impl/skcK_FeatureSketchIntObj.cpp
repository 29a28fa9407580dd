#include "skcK_FeatureSketchIntObj.h"

#include "cmdC_WIP.h"
#include "ftr_Feature.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "nex_Exception.h"
#include "omu_ArgumentReader.h"
#include "prtF_SketchOps.h"
#include "skcK_LabelMap.h"
#include "skc_Sketch.h"

namespace {
omu_InterfaceObj::memberTable const kNoMembers[] = {{nullptr, nullptr, nullptr}};
}  // namespace

omu_InterfaceObj::methodTable const skcK_FeatureSketchIntObj::methods[] = {
    {"Print", OMU_METHOD(skcK_FeatureSketchIntObj, Print), 0, omu_NoArguments,
     "Prints the sketch's id and its numbers of geometries, dimensions and vertices."},
    {nullptr, nullptr}};

skcK_FeatureSketchIntObj::skcK_FeatureSketchIntObj(omu_Shortcut const& path,
                                                   std::shared_ptr<bas_PrimaryIntObj const> owner, int featureId,
                                                   int sketchKind)
    : owner_(std::move(owner)), featureId_(featureId), sketchKind_(sketchKind) {
  SetShortcut(path);
  DescribeType(TypeName(), methods, kNoMembers);
}

skcK_FeatureSketchIntObj::skcK_FeatureSketchIntObj(skcK_FeatureSketchIntObj const& o)
    : omu_InterfaceObj(o), owner_(o.owner_), featureId_(o.featureId_), sketchKind_(o.sketchKind_) {}

skc_Sketch const& skcK_FeatureSketchIntObj::ConstGetSketch() const {
  ftr_PrimaryObject const* object = owner_ ? owner_->ConstObject(bas_Basis::Working()) : nullptr;
  auto const* feature =
      object ? dynamic_cast<gmu_Feature const*>(object->ConstGetFeatureList().ConstGet(featureId_)) : nullptr;
  gml_BaseSketch const* s = feature ? prtF_GetSketch(*feature, sketchKind_) : nullptr;
  if (!s || !s->IsA(skc_Sketch::TypeId))
    NEX_THROW(nex_TextException(skcK_LabelMap::LabelString(skcK_SKETCH_GONE)));
  return *static_cast<skc_Sketch const*>(s);
}

omu_Owned skcK_FeatureSketchIntObj::Print(omu_Arguments&) {
  skc_Sketch const& s = ConstGetSketch();
  atr_String text;
  text << "Sketch Id\t" << cow_String(int(s.GetID())) << "\n";
  text << "NmrGeoms \t" << cow_String(s.NmrGeoms(true)) << "\n";
  text << "NmrDims  \t" << cow_String(s.NmrDimensions()) << "\n";
  text << "NmrVerts \t" << cow_String(s.NmrVertices()) << "\n";
  cmdC_GetWIP()->Verbose(text);
  return nullptr;
}
