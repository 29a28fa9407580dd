#include "prtF_Round.h"

#include <cstdio>
#include <vector>

#include "gml_Construct.h"
#include "prtF_Debug.h"
#include "prtF_Persist.h"

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<cax_BlendType, 1>::table[] = {
    {"ROUND", cax_ROUND_BLEND}, {"CHAMFER", cax_CHAMFER_BLEND}, {nullptr, 0}};

namespace {
cls_FieldHandle const hOk("_ok", 0), hRadius("_radius", 1), hBlendType("blendType", 2), hDescriptors("_descriptors", 3);

// One descriptor per edge up to the first null one; the slots from there
// on stay empty.
prtF_Descriptors<geu_EdgeDescriptor> Describe(unsigned instId, int count, gml_CoedgeGI const** edges, bool& complete) {
  prtF_Descriptors<geu_EdgeDescriptor> out(count > 0 ? std::size_t(count) : 0);
  complete = true;
  for (int i = 0; i < count; ++i) {
    gml_CoedgeGI const* c = edges ? edges[i] : nullptr;
    if (!c || !c->Edge()) {
      complete = false;
      break;
    }
    out[std::size_t(i)] = std::make_unique<geu_EdgeDescriptor>(*c->Edge(), int(instId));
  }
  return out;
}
}  // namespace

prtF_Round::prtF_Round(unsigned instId, ftr_FeatureList* list, int count, gml_CoedgeGI const** edges, double radius,
                       cax_BlendType blendType)
    : prtF_Feature(instId, list), radius_(radius), blendType_(blendType) {
  bool complete = true;
  edges_ = prtF_DescriptorList<geu_EdgeDescriptor>(Describe(instId, count, edges, complete));
  ok_ = complete;
  // The features that made the edges are its parents.
  std::vector<gml_GeometricComponent const*> picked;
  for (int i = 0; i < edges_.Count() && edges; ++i)
    if (edges_.At(i)) picked.push_back(edges[i]);
  AppendPickedOwners(int(instId), picked);
  bool round = blendType == cax_ROUND_BLEND;
  SetFeatureType(round ? 25 : 63);
  AddParam(ftr_Param("radius", radius, round ? "Radius" : "Length"));
  NameFromDescription(GetDescription());
}

prtF_Round::prtF_Round(prtF_Round const& o)
    : prtF_Feature(o), ok_(o.ok_), radius_(o.radius_), edges_(o.edges_), blendType_(o.blendType_), uid_(o.uid_) {}

prtF_Round& prtF_Round::operator=(prtF_Round const& o) {
  if (this == &o) return *this;
  prtF_Feature::operator=(o);
  ok_ = o.ok_;
  radius_ = o.radius_;
  edges_ = o.edges_;
  blendType_ = o.blendType_;
  return *this;
}

prtF_Round::prtF_Round(cls_ReadVisitor const& r)
    : prtF_Feature(cls_ReadVisitor(r, prtF_Feature::TypeId())),
      ok_(r.ReadBool(hOk, false)),
      radius_(r.ReadDouble(hRadius, 0.0)),
      blendType_(prtF_ReadEnum<cax_BlendType>(r, hBlendType)),
      uid_(r.GetUid()) {
  edges_.Read(r, hDescriptors);
}

void prtF_Round::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  w.WriteBool(hOk, ok_);
  w.WriteDouble(hRadius, radius_);
  prtF_WriteEnum(w, hBlendType, blendType_);
  edges_.Write(w, hDescriptors);
}

bool prtF_Round::Regenerate(ftr_FeatureList&) {
  if (ftr_Param const* p = GetParamByName(cow_String("radius"))) SetRadius(p->value);
  ok_ = false;
  gml_GeometricModel const* model = GetEvaluatedGeom();
  if (!model || model->IsEmpty()) {
    prtF_DebugLine(__FILE__, __LINE__, "ERROR prtF_Round::Regenerate - couldn't find coedge GM");
    return false;
  }
  if (!model->GetWireEdges().empty()) return false;
  std::vector<gml_EdgeGI*> found;
  found.reserve(std::size_t(edges_.Count()));
  for (int i = 0; i < edges_.Count(); ++i) {
    geu_EdgeDescriptor const* d = edges_.At(i);
    if (!d) continue;
    if (gml_EdgeGI* e = d->FindEdgeUnique(model)) {
      found.push_back(e);
      continue;
    }
    if (prtF_DebugOn()) {
      char text[160];
      std::snprintf(text, sizeof text, "Warning - prtF_Round::Regenerate - couldn't find coedge by persid  %d,%d",
                    d->Word(0), d->PersistentId());
      prtF_DebugLine(__FILE__, __LINE__, text);
    }
  }
  if (found.empty()) {
    prtF_DebugLine(__FILE__, __LINE__, "Warning - prtF_Round::Regenerate - no edges to blend");
    return false;
  }
  // The model's components are its body's own edges: virtual topology is
  // kept beside them, so the found edges need no flattening.
  std::unique_ptr<gml_GeometricModel> blended(gml_Construct::BlendEdges(*model, found, radius_, int(blendType_)));
  if (!blended || !gml_Construct::Success()) return false;
  ok_ = ReplaceEvaluatedGeom(std::move(blended));
  return ok_;
}

void prtF_Round::Print(std::ostream& out) const {
  out << "Round/Chamfer feature, id:\t" << unsigned(GetId()) << '\n' << std::flush;
  out << "Nmr edges:\t" << edges_.Count() << '\n' << std::flush;
  out << "Radius:\t" << radius_ << '\n' << std::flush;
  if (IsSuppressed()) out << "\tFeature is suppressed" << '\n' << std::flush;
  out << (IsOk() ? "\tStatus\tOK" : "\tStatus\tnot OK") << '\n' << std::flush;
}

void prtF_Round::PrintSummary(std::ostream& out) const {
  out << "prtF_Round feature, id:\t" << unsigned(GetId()) << '\n' << std::flush;
  out << "Nmr edges:\t" << edges_.Count() << '\n' << std::flush;
  out << "Paramter:\t" << radius_ << '\n' << std::flush;
  out << (IsOk() ? "\tStatus\tOK" : "\tStatus\tnot OK") << '\n' << std::flush;
}

void prtF_RoundMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_Round>>("prtF_Round", prtF_Round::Version, prtF_Feature::TypeId()));
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hRadius, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hBlendType, cls_AttrEnum, 1, cls_CollSingle);
  reg.AddAttribute(hDescriptors, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
}
