// The stored form of the attachment lines and the readers of its older
// versions.
#include "cls_TypeAdapter.h"
#include "cls_xpLists.h"
#include "prtF_AttachmentLines.h"
#include "prtF_Persist.h"

namespace {
cls_FieldHandle const hOk("_ok", 0), hSpace("_space", 1), hDots("_dots", 2);
cls_FieldHandle const hSrcFaces("m_pSrcProjFaceDes", 3), hSrcNumFaces("m_SrcNumProjGeomFaces", 4);
cls_FieldHandle const hSrcElemFaces("m_SrcElemFaceIds", 5), hSrcMethod("m_SrcProjMethod", 6);
cls_FieldHandle const hStart("m_pSrcProjStartDot", 7), hEnd("m_pSrcProjEndDot", 8);
cls_FieldHandle const hTgtFaces("m_pTgtProjFaceDes", 9), hTgtNumFaces("m_TgtNumProjGeomFaces", 10);
cls_FieldHandle const hTgtElemFaces("m_TgtElemFaceIds", 11), hTgtLayers("m_TgtProjMethod", 12);
cls_FieldHandle const hNumProjections("m_NumProjections", 13), hDistance("m_DistProjection", 14);
cls_FieldHandle const hDirection("m_pSrcToTgtProjDir", 15), hFlip("m_FlipDir", 16);

void WriteDot(cls_WriteVisitor const& w, cls_FieldHandle const& h, prtF_AttachmentLines::DotHandle const& d) {
  if (d.IsNull()) w.WriteNullObject(h, gsl_DotTypeId);
  else gsl_WriteDot(cls_WriteVisitor(w, h, d.ShareCount()), *d.ConstGet());
}

// Written on the quadruple list's own identity, each int as unsigned.
void WriteQuadruples(cls_WriteVisitor const& w, cls_FieldHandle const& h, omu_Varray<int> const& values,
                     cls_Uid& uid) {
  cls_xp1DArrayListUint stored(&uid, values.Length());
  for (int v : values) stored.Append(unsigned(v));
  stored.DBWrite(cls_WriteVisitor(w, h));
}

void ReadQuadruples(cls_ReadVisitor const& r, cls_FieldHandle const& h, omu_Varray<int>& values, cls_Uid& uid) {
  if (!r.Has(h)) return;
  cls_xp1DArrayListUint stored(cls_ReadVisitor(r, h), &uid);
  for (unsigned v : stored.Values()) values.Add(int(v));
}

void ObjectList(cls_ClassRegistrar& reg, cls_FieldHandle const& h) {
  reg.AddAttribute(h, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
}

// The fields of version 1129, which every later version begins with.
void FirstFieldsMD(cls_ClassRegistrar& reg) {
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hSpace, cls_AttrEnum, 1, cls_CollSingle);
  ObjectList(reg, hDots);
}

// The empty reference of an object field.
void SetEmptyReference(dbc_Row& row, char const* name) {
  row.SetInt(rfm_FieldHandle(cow_String(name) + "#ClassID", -1), 1);
  row.SetInt(rfm_FieldHandle(cow_String(name) + "#OID", -1), -1);
}

char const* const References[] = {"m_pSrcProjDirection", "m_pSrcProjStartDot", "m_pSrcProjEndDot",
                                  "m_pSrcToTgtProjDir"};
}  // namespace

prtF_AttachmentLines::prtF_AttachmentLines(cls_ReadVisitor const& r)
    : prtF_AttachmentFeature(cls_ReadVisitor(r, prtF_Feature::TypeId())) {
  ok_ = r.ReadBool(hOk, false);
  space_ = prtF_ReadEnum<bdo_Space>(r, hSpace);
  dots_ = prtF_ReadList<gsl_Dot>(cls_ReadVisitor(r, hDots), dotsUid_, gsl_DotTypeId);
  src_.descriptors = prtF_ReadDescriptors<geu_FaceDescriptor>(r, hSrcFaces, src_.descriptorsUid);
  ReadQuadruples(r, hSrcElemFaces, src_.elementFaces, src_.elementFacesUid);
  srcMethod_ = prtF_ReadEnum<prtF_ProjectionMethod>(r, hSrcMethod);
  startDot_ = r.ReadShared<gsl_Dot, cow_Virtual<gsl_Dot>>(hStart, gsl_DotTypeId);
  endDot_ = r.ReadShared<gsl_Dot, cow_Virtual<gsl_Dot>>(hEnd, gsl_DotTypeId);
  tgt_.descriptors = prtF_ReadDescriptors<geu_FaceDescriptor>(r, hTgtFaces, tgt_.descriptorsUid);
  ReadQuadruples(r, hTgtElemFaces, tgt_.elementFaces, tgt_.elementFacesUid);
  tgtLayers_ = prtF_ReadEnum<prtF_ProjectionLayers>(r, hTgtLayers);
  numProjections_ = r.ReadInt(hNumProjections, 0);
  distance_ = r.ReadDouble(hDistance, 0.0);
  direction_ = r.ReadObject<gsl_StLine>(hDirection, gsl_StLine::TypeId());
  flip_ = r.ReadBool(hFlip, false);
  uid_ = r.GetUid();
}

void prtF_AttachmentLines::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  w.WriteBool(hOk, ok_);
  prtF_WriteEnum(w, hSpace, space_);
  prtF_WriteList(cls_WriteVisitor(w, hDots), dotsUid_, dots_, gsl_DotTypeId,
                 [](cls_WriteVisitor const& v, gsl_Dot const& d) { gsl_WriteDot(v, d); });
  prtF_WriteDescriptors(w, hSrcFaces, src_.descriptorsUid, src_.descriptors);
  WriteQuadruples(w, hSrcElemFaces, src_.elementFaces, src_.elementFacesUid);
  prtF_WriteEnum(w, hSrcMethod, srcMethod_);
  WriteDot(w, hStart, startDot_);
  WriteDot(w, hEnd, endDot_);
  prtF_WriteDescriptors(w, hTgtFaces, tgt_.descriptorsUid, tgt_.descriptors);
  WriteQuadruples(w, hTgtElemFaces, tgt_.elementFaces, tgt_.elementFacesUid);
  prtF_WriteEnum(w, hTgtLayers, tgtLayers_);
  w.WriteInt(hNumProjections, numProjections_);
  w.WriteDouble(hDistance, distance_);
  if (!direction_) w.WriteNullObject(hDirection, gsl_StLine::TypeId());
  else gsl_WriteStLine(cls_WriteVisitor(w, hDirection), *direction_);
  w.WriteBool(hFlip, flip_);
}

void prtF_AttachmentLinesMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_AttachmentLines>>("prtF_AttachmentLines", prtF_AttachmentLines::Version,
                                                           prtF_Feature::TypeId()));
  FirstFieldsMD(reg);
  ObjectList(reg, hSrcFaces);
  reg.AddAttribute(hSrcNumFaces, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hSrcElemFaces, cls_AttrObject, cls_ListTypeId, cls_CollUIntList);
  reg.AddAttribute(hSrcMethod, cls_AttrEnum, 1, cls_CollSingle);
  reg.AddAttribute(hStart, cls_AttrObject, gsl_DotTypeId, cls_CollSingle);
  reg.AddAttribute(hEnd, cls_AttrObject, gsl_DotTypeId, cls_CollSingle);
  ObjectList(reg, hTgtFaces);
  reg.AddAttribute(hTgtNumFaces, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hTgtElemFaces, cls_AttrObject, cls_ListTypeId, cls_CollUIntList);
  reg.AddAttribute(hTgtLayers, cls_AttrEnum, 1, cls_CollSingle);
  reg.AddAttribute(hNumProjections, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hDistance, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hFlip, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hDirection, cls_AttrObject, gsl_StLine::TypeId(), cls_CollSingle);
}

void prtF_AttachmentLines_1129::RegisterOldMetadata(cls_ClassRegistrar& reg) {
  reg.CreateClassMD("prtF_AttachmentLines", prtF_AttachmentLines::TypeId(), 1129, false, prtF_Feature::TypeId());
  FirstFieldsMD(reg);
}

void prtF_AttachmentLines_1129::SchemaChanges(dbc_DatabaseConverter& c) {
  c.GetConverter(1136).Upgrade("prtF_AttachmentLines", prtF_AttachmentLines::TypeId(), 1129);
  c.BindConversionFunction([](dbc_Row const&, dbc_Row& row) {
    // The new lists and arrays start empty, which an absent field reads as.
    row.SetInt(rfm_FieldHandle("m_SrcNumProjGeomFaces", -1), 0);
    row.SetString(rfm_FieldHandle("m_SrcProjMethod", -1), cow_String("PROJECT_BY_PROXIMITY"));
    for (char const* name : References) SetEmptyReference(row, name);
    row.SetInt(rfm_FieldHandle("m_TgtNumProjGeomFaces", -1), 0);
    row.SetString(rfm_FieldHandle("m_TgtProjMethod", -1), cow_String("ALL_LAYERS"));
    row.SetInt(rfm_FieldHandle("m_NumProjections", -1), 0);
    row.SetDouble(rfm_FieldHandle("m_DistProjection", -1), 0.0);
  });
}

void prtF_AttachmentLines_1136::RegisterOldMetadata(cls_ClassRegistrar& reg) {
  reg.CreateClassMD("prtF_AttachmentLines", prtF_AttachmentLines::TypeId(), 1136, false, prtF_Feature::TypeId());
  FirstFieldsMD(reg);
  ObjectList(reg, cls_FieldHandle("m_pSrcProjFaceDes", 3));
  reg.AddAttribute(cls_FieldHandle("m_SrcNumProjGeomFaces", 4), cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(cls_FieldHandle("m_SrcElemFaceIds", 5), cls_AttrObject, cls_ListTypeId, cls_CollUIntList);
  reg.AddAttribute(cls_FieldHandle("m_SrcProjMethod", 6), cls_AttrEnum, 1, cls_CollSingle);
  reg.AddAttribute(cls_FieldHandle("m_pSrcProjDirection", 7), cls_AttrObject, gsl_StLine::TypeId(), cls_CollSingle);
  reg.AddAttribute(cls_FieldHandle("m_pSrcProjStartDot", 8), cls_AttrObject, gsl_DotTypeId, cls_CollSingle);
  reg.AddAttribute(cls_FieldHandle("m_pSrcProjEndDot", 9), cls_AttrObject, gsl_DotTypeId, cls_CollSingle);
  ObjectList(reg, cls_FieldHandle("m_pTgtProjFaceDes", 10));
  reg.AddAttribute(cls_FieldHandle("m_TgtNumProjGeomFaces", 11), cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(cls_FieldHandle("m_TgtElemFaceIds", 12), cls_AttrObject, cls_ListTypeId, cls_CollUIntList);
  reg.AddAttribute(cls_FieldHandle("m_TgtProjMethod", 13), cls_AttrEnum, 1, cls_CollSingle);
  reg.AddAttribute(cls_FieldHandle("m_NumProjections", 14), cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(cls_FieldHandle("m_DistProjection", 15), cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(cls_FieldHandle("m_pSrcToTgtProjDir", 16), cls_AttrObject, gsl_StLine::TypeId(), cls_CollSingle);
}

void prtF_AttachmentLines_1136::SchemaChanges(dbc_DatabaseConverter& c) {
  c.GetConverter(prtF_AttachmentLines::Version).Upgrade("prtF_AttachmentLines", prtF_AttachmentLines::TypeId(), 1136);
  c.BindConversionFunction([](dbc_Row const&, dbc_Row& row) {
    row.SetInt(rfm_FieldHandle("m_FlipDir", -1), 0);
    // The store reads a record with exactly the fields of its class: the
    // source direction (the start and end dots give it now) goes, and an
    // empty reference is an absent field.
    row.Remove(rfm_FieldHandle("m_pSrcProjDirection", -1));
    for (char const* name : References) {
      row.Remove(rfm_FieldHandle(cow_String(name) + "#ClassID", -1));
      row.Remove(rfm_FieldHandle(cow_String(name) + "#OID", -1));
    }
  });
}
