#include "prtF_RigidBodyNode.h"

#include "atr_Translate.h"
#include "ftr_EvalDatum.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "geu_Persist.h"
#include "nex_Exception.h"

namespace {
cls_FieldHandle const hOk("_ok", 0), hDot("dot", 1), hNodeLabel("_nodeLabel", 2), hInstanceName("_instanceName", 3);

struct Coordinate {
  char const* name;
  char const* label;
};
Coordinate const coordinates[3] = {{"xValue", "X-value"}, {"yValue", "Y-value"}, {"zValue", "Z-value"}};

ftr_FeatureList* ListOf(ftr_PrimaryObject* owner) { return owner ? &owner->GetFeatureList() : nullptr; }
}  // namespace

prtF_RigidBodyNode::prtF_RigidBodyNode(unsigned instId, ftr_PrimaryObject* owner, gsl_Dot const* dot, int nodeLabel,
                                       cow_String instanceName)
    : prtF_Feature(instId, ListOf(owner)), nodeLabel_(nodeLabel), instanceName_(std::move(instanceName)) {
  if (!dot) NEX_THROW(nex_TextException(atr_Translate("A reference point needs a point.")));
  dot_ = DotHandle(dot->Copy());
  AppendParentID(dot->OwnerFeatID(), true);
  SetFeatureType(FeatureType);
  if (owner && owner->IsRootAssembly())
    SetName(owner->GetFeatureList().CreateFeatureName(*this, GetDescription(), cow_String()));
  else
    SetName(GetDescription());
  if (dot->GetMethod() == gsl_Dot::FIXED) {
    gsl_Point const& p = dot->Point();
    for (int k = 0; k < 3; ++k) AddParam(ftr_Param(coordinates[k].name, p[k], coordinates[k].label));
  }
}

prtF_RigidBodyNode::prtF_RigidBodyNode(prtF_RigidBodyNode const& o)
    : prtF_Feature(o), ok_(o.ok_), dot_(o.dot_), nodeLabel_(o.nodeLabel_), instanceName_(o.instanceName_), uid_(o.uid_) {}

prtF_RigidBodyNode::prtF_RigidBodyNode(cls_ReadVisitor const& r)
    : prtF_Feature(cls_ReadVisitor(r, prtF_Feature::TypeId())),
      ok_(r.ReadBool(hOk, false)),
      dot_(r.ReadShared<gsl_Dot, cow_Virtual<gsl_Dot>>(hDot, gsl_DotTypeId)),
      nodeLabel_(r.ReadInt(hNodeLabel, 0)),
      instanceName_(r.ReadString(hInstanceName, cow_String("0"))),
      uid_(r.GetUid()) {}

prtF_RigidBodyNode::~prtF_RigidBodyNode() = default;

void prtF_RigidBodyNode::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  w.WriteBool(hOk, ok_);
  if (dot_.IsNull()) w.WriteNullObject(hDot, gsl_DotTypeId);
  else gsl_WriteDot(cls_WriteVisitor(w, hDot, dot_.ShareCount()), *dot_.ConstGet());
  w.WriteInt(hNodeLabel, nodeLabel_);
  w.WriteString(hInstanceName, instanceName_);
}

cow_String prtF_RigidBodyNode::GetSpecDescription() const { return cow_String(atr_Translate("Reference point").Text()); }

void prtF_RigidBodyNode::UpdateTimeStamps() {
  UpdateTimeStamp(ftr_TS_ALL, false);
  UpdateTimeStamp(ftr_TS_ASPECT2, false);
}

void prtF_RigidBodyNode::TellOwner() {
  ftr_EvaluatedRep* rep = EvaluatedRep();
  if (!rep) return;
  if (ftr_ConstGetEvalDatum(ftr_OWNER_ID, *rep)) ftr_GetEvalDatum(ftr_OWNER_ID, *rep)->Remove(GetId());
  ftr_RemoveRefPoint(*rep, ftr_OWNER_ID, GetId());
}

void prtF_RigidBodyNode::PreDelete() { TellOwner(); }

void prtF_RigidBodyNode::Suppress() {
  TellOwner();
  prtF_Feature::Suppress();
}

bool prtF_RigidBodyNode::Regenerate(ftr_FeatureList& list) {
  ok_ = false;
  if (dot_.IsNull()) return false;
  // The dot regenerates as the feature's own copy.
  gsl_Dot& dot = *dot_.Get();
  if (!dot.Regenerate(&list)) return false;
  if (dot.GetMethod() == gsl_Dot::FIXED) {
    double xyz[3];
    for (int k = 0; k < 3; ++k) {
      ftr_Param const* p = GetParamByName(cow_String(coordinates[k].name));
      xyz[k] = p ? p->value : dot.Point()[k];
    }
    dot.SetPoint(gsl_Point(xyz[0], xyz[1], xyz[2]));
  } else if (!dot.Regenerate(brp_ConstGetGM(list.ConstEvaluatedRep(), dot.InstanceId()))) {
    // A dot on an entity follows it on the model as it is now.
    return false;
  }
  ftr_RefPointTable::Point point;
  for (int k = 0; k < 3; ++k) point.xyz[k] = dot.Point()[k];
  ftr_AppendRefPoint(list.EvaluatedRep(), ftr_OWNER_ID, GetId(), point);
  ok_ = true;
  return true;
}

void prtF_RigidBodyNodeMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_RigidBodyNode>>("prtF_RigidBodyNode", prtF_RigidBodyNode::Version,
                                                         prtF_Feature::TypeId()));
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hDot, cls_AttrObject, gsl_DotTypeId, cls_CollSingle);
  reg.AddAttribute(hNodeLabel, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hInstanceName, cls_AttrString, 1, cls_CollSingle);
}

template class ftr_Accessor<prtF_RigidBodyNode>;
