#include "gml_SweepPathProp.h"

#include "att_Attach.h"
#include "att_Attrib.h"
#include "gml_GeometricComponent.h"

namespace {
constexpr int kSweepPathAttribType = (40 << 16) | 22;

class SweepPathAttrib : public att_Attrib {
public:
  SweepPathAttrib(gml_CoedgeGI const* coedge, bool sense) : coedge_(coedge), sense_(sense) {}
  int AttribType() const override { return kSweepPathAttribType; }
  gml_CoedgeGI const* coedge_;
  bool sense_;
};

att_AttribOwner* Owner(gml_GeometricComponent const* gc) {
  return const_cast<gml_GeometricComponent*>(gc);
}
}  // namespace

void gml_SetSweepPathProp(gml_GeometricComponent const* gc, gml_CoedgeGI const* coedge, bool sameSense) {
  gml_ClearSweepPathProp(gc);
  att_Attach(*Owner(gc), std::make_unique<SweepPathAttrib>(coedge, sameSense));
}

bool gml_GcHasASweepPathProp(gml_GeometricComponent const* gc) {
  return gc && gc->FindAttrib(kSweepPathAttribType) != nullptr;
}

bool gml_GetSweepPathFromProp(gml_GeometricComponent const* gc, gml_CoedgeGI const*& coedge, bool& sameSense) {
  coedge = nullptr;
  auto const* a = gc ? static_cast<SweepPathAttrib const*>(gc->FindAttrib(kSweepPathAttribType)) : nullptr;
  if (!a) return false;
  coedge = a->coedge_;
  sameSense = a->sense_;
  return coedge != nullptr;
}

void gml_ClearSweepPathProp(gml_GeometricComponent const* gc) {
  if (!gc) return;
  if (att_Attrib* a = gc->FindAttrib(kSweepPathAttribType)) Owner(gc)->RemoveAttrib(a);
}
