// The meshing and interruption exceptions written through the database's
// visitors: one section per class level, most derived first, with the class
// table naming each level.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "cls_ClassMetadata.h"
#include "cls_ExceptionWriter.h"
#include "cls_Format.h"
#include "mut_MesException.h"
#include "uti_InterruptedException.h"

namespace {

struct Decoded {
  std::unique_ptr<cls_Record> root;
  std::vector<cls_StoredClass> classes;
  std::string ClassName(uint32_t typeId) const {
    for (cls_StoredClass const& c : classes)
      if (c.typeId == typeId) return c.name;
    return "";
  }
};

Decoded Decode(cls_Writer const& w) {
  Decoded d;
  std::vector<uint8_t> bytes = w.Bytes();
  d.root = cls_Format::Decode(bytes.data(), bytes.size(), d.classes);
  return d;
}

template <class E>
E Thrown(E e, char const* file, int line) {
  try {
    e.Throw(file, line);
  } catch (E const& caught) {
    return caught;
  }
  return e;
}

TEST(ExceptionWriter, MeshingFailureWritesMessageFlagAndPosition) {
  cls_ClassRegistrar reg;
  for (char const* text : {"", "mgr_MeshabilityGraph: Failed to order regions for meshing"}) {
    mut_MesException e = Thrown(mut_MesException(atr_String(text), false), "module/mgr/impl/mgr_MeshabilityGraph", 41);
    cls_Writer w(&reg);
    // The road of a polymorphic member: the class metadata writes the object.
    reg.Find(mut_MesException::TypeId())->DBWrite(&e, w.Root());
    Decoded d = Decode(w);
    ASSERT_EQ(d.root->typeId, mut_MesException::TypeId());
    ASSERT_EQ(d.root->sections.size(), 2u);
    cls_Section const& own = d.root->sections[0];
    cls_Section const& base = d.root->sections[1];
    EXPECT_EQ(d.ClassName(own.typeId), "mut_MesException");
    EXPECT_EQ(d.ClassName(base.typeId), "nex_Exception");
    ASSERT_NE(own.Find("message", 0), nullptr);
    EXPECT_EQ(own.Find("message", 0)->value.s, text);
    ASSERT_NE(own.Find("flag", 1), nullptr);
    EXPECT_EQ(own.Find("flag", 1)->value.kind, cls_Value::Bool);
    EXPECT_EQ(own.Find("flag", 1)->value.i, 0);
    ASSERT_NE(base.Find("file", 0), nullptr);
    EXPECT_EQ(base.Find("file", 0)->value.s, "module/mgr/impl/mgr_MeshabilityGraph");
    EXPECT_EQ(base.Find("line", 1)->value.i, 41);
  }
}

TEST(ExceptionWriter, InterruptionWritesItsCodeAndACopyWritesTheSame) {
  cls_ClassRegistrar reg;
  uti_InterruptedException e = Thrown(uti_InterruptedException(2), "module/mgr/impl/mgr_MeshGenerator", 665);
  std::unique_ptr<nex_Exception> copy(e.Copy());
  for (nex_Exception const* x : std::initializer_list<nex_Exception const*>{&e, copy.get()}) {
    cls_Writer w(&reg);
    cls_WriteVisitor root = w.Root();
    cls_ExceptionWriter writer(root);
    x->DBWrite(writer);  // dispatches to the most derived class
    Decoded d = Decode(w);
    ASSERT_EQ(d.root->sections.size(), 2u);
    EXPECT_EQ(d.ClassName(d.root->sections[0].typeId), "uti_InterruptedException");
    EXPECT_EQ(d.root->sections[0].Find("code", 0)->value.i, 2);
    EXPECT_EQ(d.root->sections[1].Find("line", 1)->value.i, 665);
    EXPECT_EQ(d.root->sections[1].Find("file", 0)->value.s, "module/mgr/impl/mgr_MeshGenerator");
  }
}

// An exception never thrown has no position yet; the base section says so.
TEST(ExceptionWriter, UnthrownExceptionWritesAnEmptyPosition) {
  cls_ClassRegistrar reg;
  mut_MesException e(atr_String("x"), false);
  cls_Writer w(&reg);
  reg.Find(mut_MesException::TypeId())->DBWrite(&e, w.Root());
  Decoded d = Decode(w);
  EXPECT_EQ(d.root->sections[1].Find("file", 0)->value.s, "");
  EXPECT_EQ(d.root->sections[1].Find("line", 1)->value.i, 0);
}

}  // namespace
