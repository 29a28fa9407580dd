#include "gcu_GeomCommandObj.h"

#include <algorithm>

#include "brp_GeomSeqIntObj.h"
#include "dtf_HitRecord.h"
#include "dtu_Datum.h"
#include "ftr_EvalDatum.h"
#include "ipe_HitRecord.h"
#include "omu_PrimEnum.h"
#include "cmdK_CommandDeliveryRole.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "modC_Procedure.h"
#include "gme_Mesh.h"
#include "shp_Topology.h"
#include "nex_Exception.h"
#include "omu_CommandException.h"
#include "omu_Literal.h"

namespace {
cow_String DefaultVariable(ftr_PrimaryObject const* primary, cow_String const& variable) {
  if (!variable.IsEmpty()) return variable;
  return cow_String(primary && primary->IsRootAssembly() ? "a" : "p");
}

std::unique_ptr<omu_PrimTuple> Triple(double x, double y, double z) {
  auto t = std::make_unique<omu_PrimTuple>(3);
  t->Put(x);
  t->Put(y);
  t->Put(z);
  return t;
}
}  // namespace

gcu_GeomCommandObj::gcu_GeomCommandObj(ftr_PrimaryObject const* primary, omu_Shortcut const& object,
                                       cow_String const& variable)
    : primary_(primary), object_(object), variable_(DefaultVariable(primary, variable)) {}

gcu_GeomCommandObj::~gcu_GeomCommandObj() = default;

void gcu_GeomCommandObj::SetPrimaryObject(ftr_PrimaryObject const* primary, omu_Shortcut const& object) {
  primary_ = primary;
  source_ = nullptr;
  object_ = object;
}

int gcu_GeomCommandObj::Type() const {
  ftr_PrimaryObject const* primary = PrimaryObject();
  return primary ? primary->PrimaryObjectKind() : 0;
}

cow_String gcu_GeomCommandObj::GetPartInstName(unsigned int instanceId) const {
  ftr_PrimaryObject const* primary = PrimaryObject();
  if (!primary || !primary->IsRootAssembly() || instanceId == unsigned(ftr_OWNER_ID)) return cow_String();
  auto const* f = dynamic_cast<ftr_PartInstanceBase const*>(primary->ConstGetFeatureList().ConstGet(int(instanceId)));
  return f ? f->GetName() : cow_String();
}

cow_String gcu_GeomCommandObj::GetDPartInstName(unsigned int instanceId) const {
  ftr_PrimaryObject const* primary = PrimaryObject();
  if (!primary || !primary->IsRootAssembly() || instanceId == unsigned(ftr_OWNER_ID)) return cow_String();
  auto const* f = dynamic_cast<ftr_PartInstanceBase const*>(primary->ConstGetFeatureList().ConstGet(int(instanceId)));
  return f ? f->GetPartName() : cow_String();
}

cow_String gcu_GeomCommandObj::GetPrimObjString() const {
  cow_String text;
  text << variable_.Name() << " = " << object_.PythonPath();
  return text;
}

cow_String gcu_GeomCommandObj::CreateGeomSequence(cow_List<omu_PrimTuple> const& positions,
                                                  cow_String const& sequenceName, cow_String const& variable) const {
  omu_TempVariable sequence(sequenceName);  // both names are identifiers
  omu_TempVariable repository(variable);
  cow_String text;
  text << sequence.Name() << " = " << repository.Name() << ".findAt(";
  for (omu_PrimTuple const& p : positions) text << p.AsString(0) << ", ";
  text << ")";
  return text;
}

ftr_EvaluatedRep const& gcu_GeomCommandObj::Rep(ftr_EvaluatedRep const* rep) const {
  if (rep) return *rep;
  ftr_PrimaryObject const* primary = PrimaryObject();
  if (!primary) NEX_THROW(omu_ValueErrorException(atr_String("The command has no part or assembly")));
  return primary->ConstGetFeatureList().ConstEvaluatedRep();
}

namespace {
// The component of the record and the point and normal of its position.
gml_GeometricComponent const& Position(brp_HitRecord const& record, ftr_EvaluatedRep const& rep, bool usePickPoint,
                                       gsl_Point& point, gsl_Vector& normal) {
  gml_GeometricModel const* model = brp_ConstGetGM(rep, record.InstanceId());
  int kind = brp_GmlKindOf(brp_HitRecord::KindOf(record.EntityType()));
  gml_GeometricComponent const* c = model && kind ? model->GetComponent(kind, record.EntityNumber()) : nullptr;
  if (!c) NEX_THROW(omu_ValueErrorException(atr_String("The picked entity does not exist")));
  gdy_PickPoint const& pick = record.Point();
  gsl_Point p(pick[0], pick[1], pick[2]);
  bool onIt = false;
  if (usePickPoint) {
    for (gml_GeometricComponent* found : model->FindAllAt(kind, p)) onIt = onIt || found == c;
  }
  point = onIt ? p : brp_PointOn(*c);
  if (kind == gml_FaceKind) normal = brp_FaceNormalAt(static_cast<gml_FaceGI const&>(*c), point);
  return *c;
}
}  // namespace

omu_PrimTuple gcu_GeomCommandObj::GetGeomPosition(brp_HitRecord const& record, ftr_EvaluatedRep const* rep,
                                                  bool usePickPoint) const {
  gsl_Point p;
  gsl_Vector n;
  gml_GeometricComponent const& c = Position(record, Rep(rep), usePickPoint, p, n);
  omu_PrimTuple position(2);
  position.Put(Triple(p.x(), p.y(), p.z()));
  if (c.Kind() == gml_FaceKind) position.Put(Triple(n.x(), n.y(), n.z()));
  return position;
}

void gcu_GeomCommandObj::GetGeomPosition(brp_HitRecord const& record, ftr_EvaluatedRep const* rep,
                                         omu_Arguments& args, char const* pointKeyword,
                                         char const* normalKeyword) const {
  gsl_Point p;
  gsl_Vector n;
  gml_GeometricComponent const& c = Position(record, Rep(rep), false, p, n);
  args.Put(Triple(p.x(), p.y(), p.z()), pointKeyword);
  if (c.Kind() == gml_FaceKind && normalKeyword && *normalKeyword) args.Put(Triple(n.x(), n.y(), n.z()), normalKeyword);
}

bool gcu_GeomCommandObj::GetGeomJournalNum(brp_HitRecord const& record, gdy_DisplayRep const*, int& number) const {
  ftr_PrimaryObject const* primary = PrimaryObject();
  if (!primary) return false;
  gml_GeometricModel const* model = brp_ConstGetGM(primary->ConstGetFeatureList().ConstEvaluatedRep(), record.InstanceId());
  int kind = brp_GmlKindOf(brp_HitRecord::KindOf(record.EntityType()));
  if (!model || !kind || !model->GetComponent(kind, record.EntityNumber())) return false;
  number = record.EntityNumber() - 1;
  return true;
}

bool gcu_GeomCommandObj::OwnerText(int instanceId, cow_String& text) const {
  text = variable_.Name();
  if (!PrimaryObject() || instanceId == ftr_OWNER_ID) return PrimaryObject() != nullptr;
  cow_String name = GetPartInstName(unsigned(instanceId));
  if (name.IsEmpty()) return false;
  text << ".instances[" << omu_PythonLiteral(name.View()) << "]";
  return true;
}

bool gcu_GeomCommandObj::PutVertex(omu_Arguments& args, gdy_CompositeHitCTX const& ctx, int number,
                                   ftr_EvaluatedRep const*, gdy_DisplayRep const* display, char const* keyword) const {
  if (ctx.kind != gdy_VERTEX_HIT) return false;
  int index = 0;
  cow_String text;
  if (!GetGeomJournalNum(brp_HitRecord(ctx, number), display, index) || !OwnerText(ctx.instanceId, text))
    return false;
  text << ".vertices[" << cow_String(index) << "]";
  args.Put(std::make_unique<omu_PrimExpr>(text), keyword);
  return true;
}

bool gcu_GeomCommandObj::PutDatum(omu_Arguments&, gdy_CompositeHitCTX const&, int, gdy_DisplayRep const*,
                                  char const*) const {
  return false;
}

bool gcu_GeomCommandObj::PutNode(omu_Arguments& args, gdy_CompositeHitCTX const& ctx, int number,
                                 ftr_PrimaryObject const* object, char const* keyword) const {
  if (ctx.kind != gdy_NODE_HIT || !object) return false;
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(object->ConstGetFeatureList(), ctx.instanceId);
  cow_String text;
  if (!mesh || number < 0 || number >= mesh->NumNodes() || !OwnerText(ctx.instanceId, text)) return false;
  text << ".nodes[" << cow_String(number) << "]";
  args.Put(std::make_unique<omu_PrimExpr>(text), keyword);
  return true;
}

bool gcu_GeomCommandObj::PutElement(omu_Arguments& args, gdy_CompositeHitCTX const& ctx, int number,
                                    ftr_PrimaryObject const* object, char const* keyword) const {
  cow_String text;
  gme_Mesh const* mesh = ctx.kind == gdy_ELEMENT_HIT ? MeshAndOwner(object, ctx.instanceId, text) : nullptr;
  if (!mesh || number < 0 || number >= mesh->NumElements()) return false;
  text << ".elements[" << cow_String(number) << "]";
  args.Put(std::make_unique<omu_PrimExpr>(text), keyword);
  return true;
}

gme_Mesh const* gcu_GeomCommandObj::MeshAndOwner(ftr_PrimaryObject const* object, int instanceId,
                                                 cow_String& owner) const {
  if (!object) return nullptr;
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(object->ConstGetFeatureList(), instanceId);
  return mesh && OwnerText(instanceId, owner) ? mesh : nullptr;
}

bool gcu_GeomCommandObj::PutElemEdge(omu_Arguments& args, gdy_CompositeHitCTX const& ctx, int number,
                                     ftr_PrimaryObject const* object, char const* keyword) const {
  cow_String text;
  gme_Mesh const* mesh = ctx.kind == gdy_ELEMEDGE_HIT ? MeshAndOwner(object, ctx.instanceId, text) : nullptr;
  int const element = number >= 0 ? number / 32 : -1;
  if (!mesh || element >= mesh->NumElements() || element < 0) return false;
  shp_Topology const& topology = mesh->ConstGetElementData().Topology(element);
  int const face = (number % 32) / 4, edge = number % 4;
  if (topology.NumFaces() == 0 ? face != 0 : face >= topology.NumFaces()) return false;
  if (edge >= (topology.NumFaces() == 0 ? topology.NumEdges() : topology.NumFaceEdges(face))) return false;
  int const k = topology.NumFaces() == 0 ? edge : topology.FaceEdgeToElementEdge(face, edge);
  if (k < 0 || k >= topology.NumEdges()) return false;
  text << ".elements[" << cow_String(element) << "].elementEdges[" << cow_String(k) << "]";
  args.Put(std::make_unique<omu_PrimExpr>(text), keyword);
  return true;
}

bool gcu_GeomCommandObj::PutElemFace(omu_Arguments& args, gdy_CompositeHitCTX const& ctx, int number,
                                     ftr_PrimaryObject const* object, char const* keyword) const {
  cow_String text;
  gme_Mesh const* mesh = ctx.kind == gdy_ELEMFACE_HIT ? MeshAndOwner(object, ctx.instanceId, text) : nullptr;
  int const element = number >= 0 ? number / 8 : -1, face = number % 8;
  if (!mesh || element < 0 || element >= mesh->NumElements()) return false;
  if (face >= std::max(mesh->ConstGetElementData().Topology(element).NumFaces(), 1)) return false;
  text << ".elements[" << cow_String(element) << "].elementFaces[" << cow_String(face) << "]";
  args.Put(std::make_unique<omu_PrimExpr>(text), keyword);
  return true;
}

bool gcu_GeomCommandObj::PutNodeTuple(omu_Arguments& args, int const* labels, int count, int instanceId,
                                      ftr_PrimaryObject const* object, char const* keyword) const {
  cow_String owner;
  gme_Mesh const* mesh = MeshAndOwner(object, instanceId, owner);
  if (!mesh || count < 1 || !labels) return false;
  cow_String text("(");
  for (int k = 0; k < count; ++k) {
    int const node = mesh->ConstGetNodeData().FindLabel(labels[k]);
    if (node < 0) return false;
    text << owner << ".nodes[" << cow_String(node) << "]" << (count == 1 || k + 1 < count ? ", " : "");
  }
  text << ")";
  args.Put(std::make_unique<omu_PrimExpr>(text), keyword);
  return true;
}

bool gcu_GeomCommandObj::PutIP(omu_Arguments&, gdy_CompositeHitCTX const&, int, ftr_EvaluatedRep const*,
                               gdy_DisplayRep const*, char const*) const {
  return false;
}

namespace {
// The record's component in its model, when it is a geometric entity of
// that kind.
gml_GeometricComponent const* RecordComponent(ftr_PrimaryObject const* primary, gdy_HitRecord const& hit,
                                              brp_HitRecord::brp_CType type) {
  auto const* record = dynamic_cast<brp_HitRecord const*>(&hit);
  if (!primary || !record || record->EntityType() != type) return nullptr;
  gml_GeometricModel const* model = brp_ConstGetGM(primary->ConstGetFeatureList().ConstEvaluatedRep(), record->InstanceId());
  int kind = brp_GmlKindOf(brp_HitRecord::KindOf(type));
  return model && kind ? model->GetComponent(kind, record->EntityNumber()) : nullptr;
}

char const* RepositoryOf(brp_HitRecord::brp_CType type) {
  switch (type) {
    case brp_HitRecord::brp_VERTEX: return ".vertices[";
    case brp_HitRecord::brp_EDGE: return ".edges[";
    case brp_HitRecord::brp_FACE: return ".faces[";
    default: return ".cells[";
  }
}
}  // namespace

bool gcu_GeomCommandObj::EntityText(gdy_HitRecord const& hit, int type, cow_String& text) const {
  auto const* record = dynamic_cast<brp_HitRecord const*>(&hit);
  auto ctype = brp_HitRecord::brp_CType(type);
  if (!RecordComponent(PrimaryObject(), hit, ctype) || !OwnerText(record->InstanceId(), text)) return false;
  text << RepositoryOf(ctype) << cow_String(record->EntityNumber() - 1) << "]";
  return true;
}

bool gcu_GeomCommandObj::PutEntity(omu_Arguments& args, gdy_HitRecord const& hit, int type,
                                   char const* keyword) const {
  cow_String text;
  if (!EntityText(hit, type, text)) return false;
  args.Put(std::make_unique<omu_PrimExpr>(text), keyword);
  return true;
}

bool gcu_GeomCommandObj::PutEdge(omu_Arguments& args, gdy_HitRecord const& hit, char const* keyword) const {
  return PutEntity(args, hit, brp_HitRecord::brp_EDGE, keyword);
}

bool gcu_GeomCommandObj::PutFace(omu_Arguments& args, gdy_HitRecord const& hit, bool planar,
                                 char const* keyword) const {
  auto const* face = gml_Cast<gml_FaceGI>(RecordComponent(PrimaryObject(), hit, brp_HitRecord::brp_FACE));
  if (!face || (planar && !face->IsPlanar())) return false;
  return PutEntity(args, hit, brp_HitRecord::brp_FACE, keyword);
}

bool gcu_GeomCommandObj::PutCell(omu_Arguments& args, gdy_HitRecord const& hit, char const* keyword) const {
  return PutEntity(args, hit, brp_HitRecord::brp_CELL, keyword);
}

bool gcu_GeomCommandObj::PutVertex(omu_Arguments& args, gdy_HitRecord const& hit, char const* keyword) const {
  return PutEntity(args, hit, brp_HitRecord::brp_VERTEX, keyword);
}

bool gcu_GeomCommandObj::PutDatum(omu_Arguments& args, gdy_HitRecord const& hit, char const* keyword) const {
  auto const* record = dynamic_cast<dtf_HitRecord const*>(&hit);
  ftr_PrimaryObject const* primary = PrimaryObject();
  if (!record || !primary) return false;
  ftr_EvalDatum const* datums = ftr_ConstGetEvalDatum(record->InstanceId(), primary->ConstGetFeatureList().ConstEvaluatedRep());
  dtu_Datum const* datum = datums ? datums->Find(record->FeatureId()) : nullptr;
  cow_String text;
  if (!datum || (record->DatumKind() != dtf_HitRecord::dtf_NONE && datum->Type() != record->DatumKind()) ||
      !OwnerText(record->InstanceId(), text))
    return false;
  text << ".datums[" << cow_String(record->FeatureId()) << "]";
  args.Put(std::make_unique<omu_PrimExpr>(text), keyword);
  return true;
}

bool gcu_GeomCommandObj::PutIP(omu_Arguments& args, gdy_HitRecord const& hit, char const* keyword) const {
  auto const* record = dynamic_cast<ipe_HitRecord const*>(&hit);
  cow_String owner, edge;
  if (!record || !EntityText(record->EdgeRecord(), brp_HitRecord::brp_EDGE, edge) ||
      !OwnerText(record->InstanceId(), owner))
    return false;
  omu_Arguments ip(3);
  ip.Put(std::make_unique<omu_PrimExpr>(edge), "edge");
  ip.Put(omu_PrimEnum<ipe_IPRuleEnm, 1>(record->Rule()), "rule");
  if (record->Rule() == ipe_PARAMETER) ip.Put(record->Parameter(), "parameter");
  args.Put(std::make_unique<omu_PrimExpr>(omu_MethodCall(owner, "InterestingPoint", ip).Text()), keyword);
  return true;
}

bool gcu_GeomCommandObj::PutPoint(omu_Arguments& args, gsl_Point const& point, char const* keyword) const {
  args.Put(Triple(point.x(), point.y(), point.z()), keyword);
  return true;
}

bool gcu_GeomCommandObj::PutDotTuple(omu_Arguments& args, gdy_HitRecord const* const* hits, int count) const {
  for (int i = 0; i < count; ++i) {
    if (!hits[i]) return false;
    if (!PutVertex(args, *hits[i], nullptr) && !PutIP(args, *hits[i], nullptr) && !PutDatum(args, *hits[i], nullptr))
      return false;
  }
  return true;
}

cow_String gcu_GeomCommandObj::MethodCallText(cow_String const& method, omu_Arguments const& args) const {
  return omu_MethodCall(variable_.Name(), method, args).Text();
}

void gcu_GeomCommandObj::SendCommand(cow_String const& text) const {
  cmdK_CommandDeliveryRole::Instance().ProcessCommand(text);
  if (procedure_) procedure_->CommandIsSent();
}

void gcu_GeomCommandObj::SendMethodCall(cow_String const& lines, cow_String const& method,
                                        omu_Arguments const& args) const {
  cow_String first = GetPrimObjString();
  cow_String text;
  if (!lines.StartsWith((first + "\n").View())) text << first << "\n";
  text << lines;
  if (!text.IsEmpty() && !text.EndsWith("\n")) text << "\n";
  text << MethodCallText(method, args);
  SendCommand(text);
}
