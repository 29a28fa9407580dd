#include "tst_PersistClasses.h"

#include "dbc_OldClassVersion.h"
#include "omu_CommandException.h"

namespace {
cls_FieldHandle const kX("x", 0), kY("y", 1);
cls_FieldHandle const kName("name", 0), kRadius("radius", 0);
}  // namespace

tst_Point::tst_Point(cls_ReadVisitor const& r) : x(r.ReadDouble(kX)), y(r.ReadDouble(kY)), uid(r.GetUid()) {}
void tst_Point::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid)) return;
  w.WriteDouble(kX, x);
  w.WriteDouble(kY, y);
}

tst_Shape::tst_Shape(cls_ReadVisitor const& r) : name(r.ReadString(kName)), uid(r.GetUid()) {}
void tst_Shape::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid)) return;
  w.WriteString(kName, name);
}

tst_Circle::tst_Circle(cls_ReadVisitor const& r)
    : tst_Shape(cls_ReadVisitor(r, tst_Shape::TypeId())), radius(r.ReadDouble(kRadius)), uid(r.GetUid()) {}
void tst_Circle::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid)) return;
  tst_Shape::DBWrite(cls_WriteVisitor(w, tst_Shape::TypeId()));
  w.WriteDouble(kRadius, radius);
}

char const* tst_ColourText(tst_Colour c) { return c == tst_Red ? "RED" : c == tst_Green ? "GREEN" : "BLUE"; }
tst_Colour tst_ColourFromText(cow_String const& text) {
  for (tst_Colour c : {tst_Red, tst_Green, tst_Blue})
    if (text == tst_ColourText(c)) return c;
  atr_String m("omu_PrimEnum(const cow_String&) - str not allowed: ");
  m << text << "  Permissible: RED, GREEN, BLUE";
  NEX_THROW(omu_ValueErrorException(m));
}

namespace {
cls_FieldHandle const hI("i", 0), hU("u", 1), hD("d", 2), hS("s", 3), hB("b", 4), hColour("colour", 5),
    hPoint("point", 6), hShape1("shape1", 7), hShape2("shape2", 8), hNoShape("noShape", 9), hReals("reals", 10),
    hInts("ints", 11), hTexts("texts", 12), hAttr("attributes", 13), hPoints("points", 14), hBlob("blob", 15);
cls_FieldHandle const hValue("value", 0), hTwice("twice", 1);

void WriteShape(cls_WriteVisitor const& w, cls_FieldHandle const& h, cow_COW<tst_Shape> const& s) {
  if (s.IsNull())
    w.WriteNullObject(h, tst_Shape::TypeId());
  else
    s.ConstGet()->DBWrite(cls_WriteVisitor(w, h, s.ShareCount()));
}
}  // namespace

tst_Everything::tst_Everything(cls_ReadVisitor const& r)
    : i(r.ReadInt(hI)),
      u(r.ReadUInt(hU)),
      d(r.ReadDouble(hD)),
      s(r.ReadString(hS)),
      b(r.ReadBool(hB)),
      colour(tst_ColourFromText(r.ReadString(hColour, "0"))),
      point(cls_ReadVisitor(r, hPoint)),
      shape1(r.ReadShared<tst_Shape>(hShape1, tst_Shape::TypeId())),
      shape2(r.ReadShared<tst_Shape>(hShape2, tst_Shape::TypeId())),
      noShape(r.ReadShared<tst_Shape>(hNoShape, tst_Shape::TypeId())),
      reals(r.ReadDoubleList(hReals)),
      ints(r.ReadIntList(hInts)),
      texts(r.ReadStringList(hTexts)),
      attributes(r.ReadStringMap(hAttr)),
      points(cls_ReadVisitor(r, hPoints)),
      blob(cls_BlobReader(r, hBlob).Bytes()),
      uid(r.GetUid()) {}

void tst_Everything::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid)) return;
  w.WriteInt(hI, i);
  w.WriteUInt(hU, u);
  w.WriteDouble(hD, d);
  w.WriteString(hS, s);
  w.WriteBool(hB, b);
  w.WriteString(hColour, tst_ColourText(colour));
  point.DBWrite(cls_WriteVisitor(w, hPoint));
  WriteShape(w, hShape1, shape1);
  WriteShape(w, hShape2, shape2);
  WriteShape(w, hNoShape, noShape);
  w.WriteDoubleList(hReals, reals);
  w.WriteIntList(hInts, ints);
  w.WriteStringList(hTexts, texts);
  w.WriteStringMap(hAttr, attributes);
  points.DBWrite(cls_WriteVisitor(w, hPoints));
  cls_BlobWriter bw(w, hBlob, uid);
  bw.Write(blob.data(), blob.size());
}

tst_Versioned::tst_Versioned(cls_ReadVisitor const& r)
    : value(r.ReadInt(hValue)), twice(r.ReadInt(hTwice)), uid(r.GetUid()) {}
void tst_Versioned::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid)) return;
  w.WriteInt(hValue, value);
  if (newLayout) w.WriteInt(hTwice, twice);
}

void tst_RegisterPersistClasses(cls_ClassRegistrar& reg, int versionedVersion) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<tst_Point>>("tst_Point", 800, cls_NoParent));
  reg.AddAttribute(kX, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(kY, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddClassMD(std::make_unique<cls_AbsTypeAdapter<tst_Shape>>("tst_Shape", 800, cls_NoParent));
  reg.AddAttribute(kName, cls_AttrString, 1, cls_CollSingle);
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<tst_Circle>>("tst_Circle", 800, tst_Shape::TypeId()));
  reg.AddAttribute(kRadius, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<tst_Everything>>("tst_Everything", 800, cls_NoParent));
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<tst_Versioned>>("tst_Versioned", versionedVersion, cls_NoParent));
  reg.AddAttribute(hValue, cls_AttrInt, 1, cls_CollSingle);
  if (versionedVersion > 800) reg.AddAttribute(hTwice, cls_AttrInt, 1, cls_CollSingle);
}

namespace {
class tst_Versioned_800 : public dbc_OldClassVersion {
public:
  void RegisterOldMetadata(cls_ClassRegistrar& reg) override {
    reg.CreateClassMD("tst_Versioned", tst_Versioned::TypeId(), 800, false, cls_NoParent);
    reg.AddAttribute(hValue, cls_AttrInt, 1, cls_CollSingle);
  }
  void SchemaChanges(dbc_DatabaseConverter& c) override {
    c.GetConverter(801).Upgrade("tst_Versioned", tst_Versioned::TypeId(), 800);
    c.BindConversionFunction([](dbc_Row const& oldRow, dbc_Row& newRow) {
      newRow.SetInt(rfm_FieldHandle("twice", -1), 2 * oldRow.GetInt(rfm_FieldHandle("value", -1)));
    });
  }
};
}  // namespace

void tst_RegisterVersionedReader() {
  dbc_OldClassRegistrar::Instance().Register(cow_COW<dbc_OldClassVersion>(std::make_unique<tst_Versioned_800>()), 1);
}

tst_Everything tst_MakeEverything() {
  tst_Everything e;
  e.i = -42;
  e.u = 4000000000u;
  e.d = 0.1;
  e.s = "h\xc3\xa9llo\n\"quoted\"";
  e.b = true;
  e.colour = tst_Blue;
  e.point = tst_Point(1.5, -2.5);
  auto c = std::make_unique<tst_Circle>(3.0);
  c->name = "disc";
  e.shape1 = cow_COW<tst_Shape>(std::move(c));
  e.shape2 = e.shape1;
  e.reals = {1.0, 2.5, -1e300};
  e.ints = {3, -4};
  e.texts = {"a", "", "c"};
  e.attributes.Set("key", "value");
  e.attributes.Set("", "empty key");
  e.points.Append(tst_Point(1, 2));
  e.points.Append(tst_Point(3, 4));
  e.blob = std::string("\0\1\2body", 7);
  return e;
}
