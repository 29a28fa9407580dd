#include "prtF_Feature.h"

#include <TopExp_Explorer.hxx>

#include <cstdlib>
#include <memory>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "dtu_Datum.h"
#include "ftr_EvalDatum.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gml_Construct.h"
#include "gml_CreatorAttrib.h"
#include "prtF_SketchOps.h"
#include "prtF_WireDots.h"

namespace {
cls_FieldHandle const hInstId("instId", 0);

struct Description {
  int type;
  char const* text;
};
Description const descriptions[] = {
    {0, "Solid extrude"},   {10, "Solid extrude"},  {60, "Solid extrude"},    {1, "Solid revolve"},
    {11, "Solid revolve"},  {2, "Solid sweep"},     {12, "Solid sweep"},      {3, "Shell planar"},
    {5, "Shell planar"},    {7, "Shell planar"},    {4, "Wire"},              {6, "Wire"},
    {8, "Wire"},            {23, "Wire"},           {75, "Wire"},             {76, "Wire"},
    {13, "Cut extrude"},    {14, "Cut extrude"},    {61, "Cut extrude"},      {15, "Cut revolve"},
    {16, "Cut sweep"},      {17, "Shell extrude"},  {20, "Shell extrude"},    {62, "Shell extrude"},
    {18, "Shell sweep"},    {22, "Shell sweep"},    {19, "Shell revolve"},    {21, "Shell revolve"},
    {25, "Round"},          {26, "Cut circular hole"}, {27, "Cut circular hole"}, {47, "3D Analytic rigid shell"},
    {48, "3D Analytic rigid shell"}, {49, "2D Analytic rigid shell"}, {50, "2D Analytic rigid shell"},
    {53, "Orphan mesh"},    {58, "Shell cut revolve"}, {63, "Chamfer"},       {70, "Solid Loft"},
    {71, "Solid Loft"},     {72, "Cut Loft"},       {73, "Shell Loft"},       {96, "Attachment Points"},
    {97, "Attachment Lines"}};

bool SanityChecksDisabled() { return std::getenv("VXM_DISABLE_SANITY_CHECKS") != nullptr; }

}  // namespace

prtF_Feature::prtF_Feature(unsigned instId, ftr_FeatureList* list) : gmu_Feature(list), instId_(instId) {}

prtF_Feature::prtF_Feature(prtF_Feature const& o) : gmu_Feature(o), instId_(o.instId_), uid_(o.uid_) {}

prtF_Feature& prtF_Feature::operator=(prtF_Feature const& o) {
  if (this == &o) return *this;
  gmu_Feature::operator=(o);
  instId_ = o.instId_;
  return *this;
}

prtF_Feature::prtF_Feature(cls_ReadVisitor const& r)
    : gmu_Feature(cls_ReadVisitor(r, gmu_Feature::TypeId())), instId_(r.ReadUInt(hInstId, 0)), uid_(r.GetUid()) {}

prtF_Feature::~prtF_Feature() { cax_DeleteBody(attachments_); }

void prtF_Feature::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  gmu_Feature::DBWrite(cls_WriteVisitor(w, gmu_Feature::TypeId()));
  w.WriteUInt(hInstId, instId_);
  if (auto const* holder = dynamic_cast<prtF_SketchHolder const*>(this)) holder->WriteSketches(w);
}

void prtF_FeatureMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_AbsTypeAdapter<prtF_Feature>>("prtF_Feature", 800, gmu_Feature::TypeId()));
  reg.AddAttribute(hInstId, cls_AttrUInt, 1, cls_CollSingle);
  reg.AddAttribute(prtF_HeldSketchesField(), cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
}

void prtF_Feature::UpdateTimeStamps() {
  UpdateTimeStamp(ftr_TS_ALL, false);
  UpdateTimeStamp(ftr_TS_GEOMETRY, false);
}

void prtF_Feature::AddToGraph(dep_Graph& graph) const { ftr_Feature::AddToGraph(graph); }

cow_String prtF_Feature::DescriptionOfType(int featureType) {
  for (Description const& d : descriptions)
    if (d.type == featureType) return cow_String(d.text);
  return cow_String();
}

cow_String prtF_Feature::GetDescription() const {
  cow_String own = DescriptionOfType(GetFeatureType());
  return own.IsEmpty() ? ftr_Feature::GetDescription() : own;
}

atr_String prtF_Feature::ValidityWarning(cow_String const& name, bool created) {
  cow_String text(created ? atr_Translate("The validity of the geometry may have changed due to the new feature %s")
                          : atr_Translate("The validity of the geometry may have changed due to the modified feature %s"));
  // The name is put in as text, never read as a format.
  text.Substitute("%s", name.Text(), 1);
  text << atr_Translate("\nUse the Geometry Diagnostics query to check the part.");
  return atr_String(text.View());
}

void prtF_Feature::NameFromDescription(cow_String const& stem, cow_String const& suffix) {
  if (ftr_FeatureList* list = GetFeatureList()) SetName(list->CreateFeatureName(*this, stem, suffix));
}

bool prtF_Feature::RegenerateDot(gsl_Dot& dot, ftr_FeatureList const& list) {
  if (!dot.Regenerate(&list)) return false;
  ftr_EvaluatedRep const& rep = list.ConstEvaluatedRep();
  if (dot.GetMethod() != gsl_Dot::FIXED) return dot.Regenerate(brp_ConstGetGM(rep, dot.InstanceId()));
  // A dot made at a datum point stands where its feature's datum is now.
  ftr_EvalDatum const* datums = dot.OwnerFeatID() > 0 ? ftr_ConstGetEvalDatum(dot.InstanceId(), rep) : nullptr;
  if (auto const* datum = datums ? dynamic_cast<dtu_DatumPoint const*>(datums->Find(dot.OwnerFeatID())) : nullptr)
    dot.SetPoint(datum->Point());
  return true;
}

void prtF_Feature::ReadFlagParam(char const* name, bool& flag) {
  ftr_Param const* p = GetParamByName(name);
  if (!p) return;
  flag = int(p->value) > 0;
  SetParamValue(name, flag ? 1 : 0);
}

int prtF_Feature::PickedGeometryOwner() const {
  ftr_FeatureList const* list = GetFeatureList();
  return list ? list->LastActiveId() : 0;
}

void prtF_Feature::AppendPickedOwners(int owner, std::vector<gml_GeometricComponent const*> const& picked) {
  ftr_FeatureList const* list = GetFeatureList();
  bool unknown = false;
  for (gml_GeometricComponent const* gc : picked) {
    if (!gc) continue;
    if (gc->Kind() == gml_CoedgeKind) gc = static_cast<gml_CoedgeGI const*>(gc)->Edge();
    int const maker = owner == ftr_OWNER_ID ? int(gml_CreatingFeature(gc)) : 0;
    if (maker > 0 && maker != GetId() && list && list->ConstGet(maker))
      AppendParentID(maker, true);
    else
      unknown = true;
  }
  if (unknown && PickedGeometryOwner() > 0) AppendParentID(PickedGeometryOwner(), true);
}

bool prtF_Feature::Fail(char const* message, bool onlyWhenNone) {
  if (!onlyWhenNone || !cax_GetErrorString()) cax_SetError(cax_KernelError, atr_Translate(message).Text());
  return false;
}

gml_GeometricModel const* prtF_Feature::GetEvaluatedGeom() const {
  ftr_EvaluatedRep const* rep = ConstEvaluatedRep();
  return rep ? brp_ConstGetGM(*rep, int(instId_)) : nullptr;
}

gml_GeometricModel const* prtF_Feature::GetOrAddEvaluatedGeom() {
  if (gml_GeometricModel const* m = GetEvaluatedGeom()) return m;
  if (!EvaluatedRep()) return nullptr;
  ReplaceEvaluatedGeom(std::make_unique<gml_GeometricModel>());
  return GetEvaluatedGeom();
}

bool prtF_Feature::ReplaceEvaluatedGeom(std::unique_ptr<gml_GeometricModel> owned) {
  gml_GeometricModel* model = owned.get();
  std::shared_ptr<gml_GeometricModel const> held(std::move(owned));
  ftr_EvaluatedRep* rep = EvaluatedRep();
  if (!rep || !model) return false;
  gml_RecordCreators(*model, GetEvaluatedGeom(), unsigned(GetId()));
  model->ResetOriginalGCs();
  brp_SetGM(*rep, int(instId_), held);
  return true;
}

bool prtF_Feature::GeomHasVirtualComps() const {
  gml_GeometricModel const* m = GetEvaluatedGeom();
  return m && m->HasVirtualComps();
}

bool prtF_Feature::ApplyBoolean(int operation, cax_BODY tool, bool check, bool keep) {
  // The tool is never consumed (the Boolean works on copies); `keep` keeps
  // the internal boundaries of a union.
  if (!tool) return false;
  if (check && !SanityChecksDisabled() && (InCreateMode() || IsOutOfDate()) &&
      !cax_IntToBool(cax_Body_CheckBody(tool, 0, 0)))
    cmdC_GetWIP()->Warning(ValidityWarning(GetName(), InCreateMode()));
  gml_GeometricModel const* model = GetEvaluatedGeom();
  if (!model) return false;
  std::unique_ptr<gml_GeometricModel> result(gml_Construct::BooleanCopy(tool->Shape(), *model, operation, keep));
  if (!result) return false;
  result->TakeStringAttributes(tool->StringAttributes());
  return ReplaceEvaluatedGeom(std::move(result));
}

bool prtF_Feature::UniteBody(cax_BODY tool, bool check, bool keep) { return ApplyBoolean(gml_Unite, tool, check, keep); }

bool prtF_Feature::SubtractBody(cax_BODY tool, bool check) { return ApplyBoolean(gml_Subtract, tool, check, false); }

bool prtF_Feature::MergeBody(cax_BODY body) {
  gml_GeometricModel const* model = GetEvaluatedGeom();
  if (!model || !body) return false;
  std::unique_ptr<gml_GeometricModel> result(gml_Construct::BooleanCopy(body->Shape(), *model, gml_Unite));
  if (result) result->TakeStringAttributes(body->StringAttributes());
  return result && ReplaceEvaluatedGeom(std::move(result));
}

bool prtF_Feature::CombineBody(cax_BODY body, int attachmentKind) {
  gml_GeometricModel const* model = GetEvaluatedGeom();
  if (!model || !body) return false;
  std::unique_ptr<gml_GeometricModel> result(gml_Construct::CombineCopy(body->Shape(), *model));
  if (!result) return false;
  result->TakeStringAttributes(body->StringAttributes());
  if (attachmentKind != gml_NotAttachment)
    for (TopExp_Explorer e(body->Shape(), TopAbs_EDGE); e.More(); e.Next())
      result->SetAttachmentKind(result->ComponentOf(e.Current()), attachmentKind);
  return ReplaceEvaluatedGeom(std::move(result));
}

bool prtF_Feature::RecordAxis(gsl_Point const& point, gsl_Vector const& direction) {
  ftr_EvaluatedRep* rep = EvaluatedRep();
  if (!rep || direction.IsZero()) return false;
  ftr_GetEvalDatum(ftr_OWNER_ID, *rep)
      ->Add(GetId(), std::make_shared<dtu_DatumAxis>(GetId(), ftr_OWNER_ID, point, direction));
  return true;
}

bool prtF_Feature::StripAttachments() {
  removedAttachments_ = 0;
  // A replay reaches the first features before there is any geometry:
  // nothing to take out then, nor from a body that holds no attachment
  // (read before the list, whose features are each looked at).
  gml_GeometricModel const* model = GetEvaluatedGeom();
  if (!model || (!model->IsEmpty() && model->GetAttachments().empty())) return true;
  ftr_FeatureList* list = GetFeatureList();
  if (!list || !ftr_HasAttachments(*list)) return true;
  // Only the entities marked as attachment points or lines leave the
  // model; other wire edges and vertices stay.
  std::unique_ptr<gml_GeometricModel> copy(model->Copy(false));
  cax_BODY removed = cax_Body_CreateBody(TopoDS_Shape());
  // The texts the attachment features put on their wires (numbers, maker,
  // meshability) go out with them and come back with them.
  for (gml_GeometricComponent* gc : copy->GetAttachments())
    for (char const* name : {"VXM_ATTRIB_CWIRE_NUM", "VXM_ATTRIB_LWIRE_NUM", prtF_MadeByAttribute, gml_NonMeshableAttribute})
      if (std::string const* text = copy->GetStringAttribute(gc, name))
        removed->AppendStringAttribute(gc->Shape(), name, *text);
  int count = 0;
  bool ok = gml_Construct::RemoveAttachments(copy.get(), removed, count);
  if (!ok || count == 0) {
    cax_DeleteBody(removed);
    return ok;
  }
  if (!ReplaceEvaluatedGeom(std::move(copy))) {
    cax_DeleteBody(removed);
    return false;
  }
  cax_DeleteBody(attachments_);
  attachments_ = removed;
  removedAttachments_ = count;
  return true;
}

bool prtF_Feature::RestoreAttachments() {
  if (removedAttachments_ == 0) return true;
  gml_GeometricModel const* model = GetEvaluatedGeom();
  if (!model || !attachments_) return false;
  // A failed combine keeps the attachment body, so nothing is lost.
  std::unique_ptr<gml_GeometricModel> result(gml_Construct::CombineAttachments(attachments_->Shape(), *model));
  if (!result) return false;
  result->TakeStringAttributes(attachments_->StringAttributes());
  if (!ReplaceEvaluatedGeom(std::move(result))) return false;
  removedAttachments_ = 0;
  cax_DeleteBody(attachments_);
  attachments_ = nullptr;
  UpdateTimeStamp(ftr_TS_GEOMETRY, false);
  return true;
}
