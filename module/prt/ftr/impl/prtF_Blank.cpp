#include "prtF_Blank.h"

#include <memory>
#include <string>

#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "gml_ColorAttrib.h"
#include "gml_Repair.h"
#include "gml_ToolGeometry.h"
#include "prtF_Persist.h"

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<cax_BodyPrecision, 1>::table[] = {
    {"PRECISE", cax_PRECISE_BODY}, {"TOLERANT", cax_TOLERANT_BODY}, {nullptr, 0}};

namespace {
cls_FieldHandle const hOk("_ok", 0), hBody("_cax_body", 1), hGood("_good_body", 2),
    hOriginallyGood("_originally_good_body", 3), hTolerant("_tolerant", 4), hFace("_last_face_id_added", 5),
    hCoedge("_last_coedge_id_added", 6), hVertex("_last_vertex_id_added", 7), hCell("_last_cell_id_added", 8),
    hColours("_face_colours", 9);
cls_FieldHandle const hPartName("_part_name", 0);
cls_FieldHandle const* const counters[4] = {&hFace, &hCoedge, &hVertex, &hCell};

int const blankType = 24, compressedType = 68;

// Gives cells to the closed shells of a body that has none; 0 when the body
// ends with cells.
int AttachCells(cax_BODY body) {
  if (!body || body->IsNull()) return 1;
  if (cax_NumberOfCells(body->Shape()) > 0) return 0;
  int status = 1;
  cax_RunGuarded([&] {
    TopoDS_Compound c;
    BRep_Builder b;
    b.MakeCompound(c);
    int made = 0;
    for (TopExp_Explorer e(body->Shape(), TopAbs_SHELL); e.More(); e.Next()) {
      TopoDS_Shell shell = TopoDS::Shell(e.Current());
      if (!BRep_Tool::IsClosed(shell)) return false;
      BRepBuilderAPI_MakeSolid solid(shell);
      if (!solid.IsDone()) return false;
      b.Add(c, solid.Solid());
      ++made;
    }
    if (made == 0) return false;
    body->SetShape(made == 1 ? TopoDS_Shape(TopExp_Explorer(c, TopAbs_SOLID).Current()) : TopoDS_Shape(c));
    status = 0;
    return true;
  });
  return status;
}

// A copy of the body; a copy that failed throws (out of memory, or `failure`).
cax_BODY CheckedCopy(cax_BODY body, char const* failure) {
  cax_ClearError();
  cax_BODY copy = body && !body->IsNull() ? cax_Body_Copy(body) : nullptr;
  if (copy && !copy->IsNull()) return copy;
  cax_DeleteBody(copy);
  if (cax_GetErrorNumber() == cax_OutOfMemoryError) NEX_THROW(nex_OutOfMemoryException(0));
  NEX_THROW(nex_TextException(atr_Translate(failure)));
}

void Milestone(char const* text) { cmdC_GetWIP()->Milestone(atr_Translate(text)); }

// Face colours stored as four integers each (face, red, green, blue); an
// incomplete last group is not a colour.
cow_List<int> ColourInts(std::vector<cax_FaceColour> const& colours) {
  cow_List<int> out;
  for (cax_FaceColour const& c : colours)
    for (int v : {c.face, c.red, c.green, c.blue}) out.Append(v);
  return out;
}

std::vector<cax_FaceColour> ReadColours(cow_List<int> const& ints) {
  std::vector<cax_FaceColour> out;
  for (int i = 0; i + 3 < ints.Length(); i += 4) out.push_back(cax_FaceColour{ints[i], ints[i + 1], ints[i + 2], ints[i + 3]});
  return out;
}
}  // namespace

prtF_Blank::prtF_Blank(ftr_FeatureList* list, cax_BODY const& body, unsigned instId, double scale, cax_GMType type)
    : prtF_Feature(instId, list), gmType_(type), body_(body ? body : cax_Body_CreateBody(TopoDS_Shape())) {
  SetFeatureType(blankType);
  SetDescription(cow_String("Part from SAT"));
  NameFromDescription(cow_String("Part from SAT"));
  if (scale != 1.0) cax_ScaleBody(body_, scale);
  int status = type == cax_GM_SOLID ? AttachCells(body_) : 0;
  if (type == cax_GM_SHELL || status != 0) gmType_ = cax_GM_SHELL;
  RecomputePrecision();
}

prtF_Blank::prtF_Blank(prtF_Blank const& o)
    : prtF_Feature(o),
      gmType_(o.gmType_),
      ok_(o.ok_),
      // A part whose geometry could not be read copies as one without geometry.
      body_(o.body_ && !o.body_->IsNull() ? CheckedCopy(o.body_, "The Part could not be copied.")
                                          : cax_Body_CreateBody(TopoDS_Shape())),
      goodBody_(o.goodBody_),
      originallyGoodBody_(o.originallyGoodBody_),
      tolerant_(o.tolerant_),
      facetLevel_(o.facetLevel_),
      recordUid_(o.recordUid_) {
  for (int i = 0; i < 4; ++i) lastIds_[i] = o.lastIds_[i];
}

prtF_Blank::prtF_Blank(cls_ReadVisitor const& r)
    : prtF_Feature(cls_ReadVisitor(r, prtF_Feature::TypeId())),
      ok_(r.ReadBool(hOk, false)),
      goodBody_(r.ReadBool(hGood, false)),
      originallyGoodBody_(r.ReadBool(hOriginallyGood, false)),
      tolerant_(prtF_ReadEnum<cax_BodyPrecision>(r, hTolerant)),
      recordUid_(r.GetUid()) {
  for (int i = 0; i < 4; ++i) lastIds_[i] = r.ReadInt(*counters[i], 0);
  Milestone("Reading imported geometry ...");
  TopoDS_Shape shape = r.Has(hBody) ? cax_ReadBodyFromBlob(r.ReadBlob(hBody)) : TopoDS_Shape();
  Milestone("  ");
  body_ = cax_Body_CreateBody(shape);
  body_->SetFaceColours(ReadColours(r.Has(hColours) ? r.ReadIntList(hColours) : cow_List<int>()));
  // A body stored as valid that the kernel's checker now refuses is damaged:
  // it is kept (nothing of the file is dropped) but not shown as good. A
  // body never found valid (imported geometry awaiting repair) stays as it was.
  bool damaged = shape.IsNull() || ((goodBody_ || originallyGoodBody_) && !cax_CheckBody(shape));
  if (damaged) {
    // The geometry is lost or damaged: say so instead of showing the part as good.
    ok_ = false;
    goodBody_ = false;
    cmdC_GetWIP()->Warning(atr_Translate("The imported geometry of the part could not be read."));
  }
}

prtF_Blank::~prtF_Blank() { cax_DeleteBody(body_); }

void prtF_Blank::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), recordUid_)) return;
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  w.WriteBool(hOk, ok_);
  w.WriteBool(hGood, goodBody_);
  w.WriteBool(hOriginallyGood, originallyGoodBody_);
  prtF_WriteEnum(w, hTolerant, tolerant_);
  for (int i = 0; i < 4; ++i) w.WriteInt(*counters[i], lastIds_[i]);
  if (!body_->FaceColours().empty()) w.WriteIntList(hColours, ColourInts(body_->FaceColours()));
  cls_BlobWriter blob(w, hBody, blobUid_);
  std::string bytes = body_->IsNull() ? std::string() : cax_WriteBodyToBlob(body_->Shape());
  blob.Write(bytes.data(), bytes.size());
}

void prtF_BlankMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_Blank>>("prtF_Blank", prtF_Blank::Version, prtF_Feature::TypeId()));
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hBody, cls_AttrBlob, cls_BlobTypeId, cls_CollBlob);
  reg.AddAttribute(hGood, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hOriginallyGood, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hTolerant, cls_AttrEnum, 1, cls_CollSingle);
  for (cls_FieldHandle const* h : counters) reg.AddAttribute(*h, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hColours, cls_AttrObject, cls_ListTypeId, cls_CollIntList);
}

void prtF_Blank_800::RegisterOldMetadata(cls_ClassRegistrar& reg) {
  reg.CreateClassMD("prtF_Blank", prtF_Blank::TypeId(), 800, false, prtF_Feature::TypeId());
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hBody, cls_AttrBlob, cls_BlobTypeId, cls_CollBlob);
  reg.AddAttribute(hGood, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hOriginallyGood, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hTolerant, cls_AttrEnum, 1, cls_CollSingle);
}

void prtF_Blank_800::SchemaChanges(dbc_DatabaseConverter& c) {
  c.GetConverter(prtF_Blank::Version).Upgrade("prtF_Blank", prtF_Blank::TypeId(), 800);
  // An upgraded body starts from the counters of a new feature.
  c.BindConversionFunction([](dbc_Row const&, dbc_Row& row) {
    for (char const* name : {"_last_face_id_added", "_last_coedge_id_added", "_last_vertex_id_added",
                             "_last_cell_id_added"})
      row.SetInt(rfm_FieldHandle(name, -1), 1);
  });
}

void prtF_Blank::RecomputePrecision() {
  tolerant_ = body_ && !body_->IsNull() && cax_HasTolerantEntities(body_->Shape()) ? cax_TOLERANT_BODY
                                                                                   : cax_PRECISE_BODY;
}

cow_String prtF_Blank::GetDescription() const { return cow_String("Part from SAT"); }
cow_String prtF_Blank::GetSpecDescription() const { return cow_String(atr_Translate("Part from SAT")); }

bool prtF_Blank::Regenerate(ftr_FeatureList& list) {
  if (!GetOrAddEvaluatedGeom()) return ok_ = false;
  cax_BODY copy = CheckedCopy(body_, "The Part could not be regenerated.");
  std::unique_ptr<gml_GeometricModel> model;
  cax_RunGuarded([&] {
    model = std::make_unique<gml_GeometricModel>(copy->Shape());
    return true;
  });
  if (!model) {
    cax_DeleteBody(copy);
    // The kernel's reason, when it gave one, after the feature's sentence.
    char const* why = cax_GetErrorString();
    std::string text = atr_Translate("The Part could not be regenerated.").Text();
    if (why && *why) text = text.substr(0, text.size() - 1) + ": " + why + ".";
    return ok_ = Fail(text.c_str());
  }
  // The model starts from the body's validity as last checked, with the
  // persistent ids that an assembly Boolean gave the body.
  model->SetGoodBody(goodBody_);
  model->TakePersistentIds(copy->StringAttributes());
  cax_DeleteBody(copy);
  facetLevel_ = model->NumberOfVertices() > 400 ? 1 : 2;
  int const kinds[4] = {gml_FaceKind, gml_EdgeKind, gml_VertexKind, gml_CellKind};
  for (int i = 0; i < 4; ++i) lastIds_[i] = std::max(1, model->LastPersistentId(kinds[i]));
  gml_ApplyFaceColours(*model, body_->FaceColours());
  ok_ = ReplaceEvaluatedGeom(std::move(model));
  // An axisymmetric part has its axis of symmetry: through the origin along Y.
  if (ok_ && list.GetTheory(int(GetInstId())).space == ftr_Theory::AXISYMMETRIC)
    RecordAxis(gsl_Point(0.0, 0.0, 0.0), gsl_Vector(0.0, 1.0, 0.0));
  return ok_;
}

bool prtF_Blank::Heal(unsigned int options, cax_GMType type) {
  (void)options;  // the kernel's healing takes no options
  gmType_ = type;
  // The repair runs on a copy, so a failed one leaves the body as it was.
  cax_BODY work = CheckedCopy(body_, "The Part could not be healed.");
  int space = GetFeatureList() ? GetFeatureList()->GetTheory(ftr_OWNER_ID).space : 0;
  bool ok = false;
  if (space == ftr_Theory::THREE_D) ok = cax_Repair_Fix3DBody(work);
  else if (space == ftr_Theory::TWO_D_PLANAR || space == ftr_Theory::AXISYMMETRIC) ok = cax_Repair_Fix2DBody(work);
  if (ok) std::swap(body_, work);
  cax_DeleteBody(work);
  if (ok) RecomputePrecision();
  return ok;
}

void prtF_Blank::FixNormals() {
  if (GetVersionStamp() < 0 || !GetFeatureList()) return;
  if (GetFeatureList()->GetTheory(ftr_OWNER_ID).space == ftr_Theory::THREE_D || body_->IsNull()) return;
  gml_GeometricModel model(body_->Shape());
  if (gml_Repair::FixShellBodyNormals(&model)) body_->SetShape(model.Body());
}

bool prtF_Blank::CheckValidity(bool markBadEntities) {
  (void)markBadEntities;  // bad entities are shown by the geometry diagnostics
  cax_ClearError();
  bool valid = !body_->IsNull() && cax_CheckBody(body_->Shape());
  if (!valid && cax_GetErrorNumber() == cax_OutOfMemoryError) return false;
  goodBody_ = valid;
  RecomputePrecision();
  originallyGoodBody_ = goodBody_;
  return goodBody_;
}

bool prtF_Blank::RemoveInvalidGeometry() {
  cax_BODY work = CheckedCopy(body_, "The Part could not be healed.");
  bool ok = cax_Repair_RemoveInvalidGeometry(work);
  if (ok) {
    std::swap(body_, work);
    SetOutOfDate(true);
    CheckValidity(false);
  }
  cax_DeleteBody(work);
  return ok;
}

bool prtF_Blank::ScaleAndMirror(double scale, gsl_Plane const& plane, bool mirror) {
  if (!(scale > 0.0)) return false;
  if (scale != 1.0) cax_ScaleBody(body_, scale);
  if (mirror) cax_MirrorBody(body_, plane.PointOn(), plane.Direction());
  RecomputePrecision();
  SetOutOfDate(true);
  return true;
}

void prtF_Blank::SetAcisBody(cax_BODY body) {
  if (body == body_) return;
  cax_DeleteBody(body_);
  body_ = body ? body : cax_Body_CreateBody(TopoDS_Shape());
}

prtF_BlankCompressed::prtF_BlankCompressed(ftr_FeatureList* list, cax_BODY const& body, unsigned instId, double scale,
                                           cow_String const& partName)
    : prtF_Blank(list, body, instId, scale, cax_GM_SOLID), partName_(partName) {
  SetFeatureType(compressedType);
  cow_String stem("Copy of ");
  stem << partName_;
  SetDescription(stem);
  NameFromDescription(stem);
}

prtF_BlankCompressed::prtF_BlankCompressed(cls_ReadVisitor const& r)
    : prtF_Blank(cls_ReadVisitor(r, prtF_Blank::TypeId())),
      partName_(r.ReadString(hPartName, cow_String("0"))),
      recordUid2_(r.GetUid()) {}

void prtF_BlankCompressed::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), recordUid2_)) return;
  prtF_Blank::DBWrite(cls_WriteVisitor(w, prtF_Blank::TypeId()));
  w.WriteString(hPartName, partName_);
}

cow_String prtF_BlankCompressed::GetDescription() const {
  cow_String d("Copy of ");
  d << partName_;
  return d;
}

cow_String prtF_BlankCompressed::GetSpecDescription() const {
  cow_String d(atr_Translate("Copy of %s"));
  d.Substitute("%s", partName_.Text(), 1);
  return d;
}

void prtF_BlankCompressedMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_BlankCompressed>>("prtF_BlankCompressed", 800, prtF_Blank::TypeId()));
  reg.AddAttribute(hPartName, cls_AttrString, 1, cls_CollSingle);
}
