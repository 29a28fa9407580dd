// Interface objects dispatch through their tables; Fragments add methods
// to parts and the assembly and refuse excluded ones; repositories answer
// by key.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "atr_Translate.h"
#include "ftr_PrimaryObjFragment.h"
#include "omu_ArgumentReader.h"
#include "omu_Arguments.h"
#include "omu_CommandException.h"
#include "omu_DictIntObjABC.h"
#include "omu_InterfaceObj.h"
#include "tst_Support.h"

namespace {

class tst_Base : public omu_InterfaceObj {
public:
  tst_Base() { DescribeType("Base", nullptr, members, nullptr, nullptr); }
  omu_Owned GetEdges() { return std::make_unique<omu_PrimNumber>(12); }
  static memberTable const members[];
};
omu_InterfaceObj::memberTable const tst_Base::members[] = {{"edges", OMU_GETTER(tst_Base, GetEdges), nullptr},
                                                           {nullptr, nullptr, nullptr}};

class tst_Box : public tst_Base {
public:
  tst_Box() { DescribeType("Box", methods, members, deprecated, nullptr); }
  omu_Owned Scale(omu_Arguments& args) {
    size_ *= args.Real("factor");
    return std::make_unique<omu_PrimNumber>(size_);
  }
  omu_Owned Hidden(omu_Arguments&) {
    return std::make_unique<omu_PrimString>("hidden");
  }
  omu_Owned GetSize() { return std::make_unique<omu_PrimNumber>(size_); }
  void SetSize(omu_Primitive const& v) {
    auto const* n = dynamic_cast<omu_PrimNumber const*>(&v);
    if (!n) NEX_THROW(omu_TypeErrorException(atr_String("size must be a number")));
    size_ = n->AsDouble();
  }
  omu_Owned GetName() { return std::make_unique<omu_PrimString>("box"); }
  double size_ = 1.0;
  static methodTable const methods[];
  static methodTable const deprecated[];
  static memberTable const members[];
};
omu_ArgDesc const scaleArgs[] = {{"factor", omu_ARG_FLOAT, true, nullptr, "the factor", nullptr},
                                 {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_InterfaceObj::methodTable const tst_Box::methods[] = {{"scale", OMU_METHOD(tst_Box, Scale), 0, scaleArgs},
                                                          {"_hidden", OMU_METHOD(tst_Box, Hidden), 0, omu_NoArguments},
                                                          {nullptr, nullptr}};
omu_InterfaceObj::methodTable const tst_Box::deprecated[] = {{"Scale", OMU_METHOD(tst_Box, Scale), 0, scaleArgs},
                                                             {nullptr, nullptr}};
omu_InterfaceObj::memberTable const tst_Box::members[] = {
    {"size", OMU_GETTER(tst_Box, GetSize), OMU_SETTER(tst_Box, SetSize)},
    {"name", OMU_GETTER(tst_Box, GetName), nullptr},
    {nullptr, nullptr, nullptr}};

double Number(omu_Owned owned) {
  return dynamic_cast<omu_PrimNumber&>(*owned).AsDouble();
}

}  // namespace

TEST(omu_InterfaceObj, DispatchesThroughEveryLevelOfItsTables) {
  tst_Box box;
  EXPECT_EQ(box.TypeString(), "Box");
  EXPECT_TRUE(box.IsA("Base"));
  omu_Arguments args;
  args.Put(3.0, "factor");
  EXPECT_EQ(Number(box.Call("scale", args)), 3.0);
  omu_Arguments again;
  again.Put(2.0);
  EXPECT_EQ(Number(box.Call("Scale", again)), 6.0);  // deprecated, still callable
  EXPECT_EQ(Number(box.Get("edges")), 12.0);           // from the base level
  box.Set("size", omu_PrimNumber(4));
  EXPECT_EQ(Number(box.Get("size")), 4.0);

  EXPECT_EQ(box.MethodList(), (cow_List<cow_String>{"scale"}));
  EXPECT_EQ(box.MemberList(), (cow_List<cow_String>{"edges", "size", "name"}));
  omu_Arguments none;
  std::unique_ptr<omu_Primitive> hidden(box.Call("_hidden", none));
  EXPECT_EQ(hidden->AsString(1), "hidden");
}

TEST(omu_InterfaceObj, UnknownAndReadOnlyNamesAreAttributeErrors) {
  tst_Box box;
  omu_Arguments args;
  EXPECT_THROW_TEXT(box.Call("explode", args), omu_AttributeErrorException, "'Box' object has no attribute 'explode'");
  EXPECT_THROW_TEXT(box.Get("colour"), omu_AttributeErrorException, "'Box' object has no attribute 'colour'");
  EXPECT_THROW_TEXT(box.Set("name", omu_PrimString("x")), omu_AttributeErrorException,
                    "'Box' object attribute 'name' is read-only");
  // A bad argument leaves the object unchanged.
  omu_Arguments bad;
  bad.Put("big", "factor");
  EXPECT_THROW_TEXT(box.Call("scale", bad), omu_TypeErrorException, "scale() argument 'factor' must be float, not str");
  EXPECT_EQ(box.size_, 1.0);
}

namespace {

class tst_PrimaryObject : public ftr_PrimaryObjectKind {
public:
  explicit tst_PrimaryObject(int kind) : kind_(kind) {}
  int PrimaryObjectKind() const override { return kind_; }
  int calls = 0;
private:
  int kind_;
};

// A module's Fragment: two methods on parts, one of them not on the assembly.
class tst_MeshFragment : public ftr_PrimaryObjFragment {
public:
  tst_MeshFragment() { DescribeType("tst_MeshFragment", methods, nullptr, nullptr, nullptr); }
  omu_Owned Delete(omu_Arguments&) {
    ++PrimaryObjectAs<tst_PrimaryObject>()->calls;
    return std::make_unique<omu_PrimString>(PrimaryObjShortcut().PythonPath());
  }
  omu_Owned Wrap(omu_Arguments&) {
    return nullptr;
  }
  cow_List<cow_String> ExclusionList() const override {
    return IsAssemblyObject() ? cow_List<cow_String>{"wrapMesh"} : cow_List<cow_String>();
  }
  static methodTable const methods[];
};
omu_InterfaceObj::methodTable const tst_MeshFragment::methods[] = {
    {"deleteElement", OMU_METHOD(tst_MeshFragment, Delete), 0, omu_NoArguments},
    {"wrapMesh", OMU_METHOD(tst_MeshFragment, Wrap), 0, omu_NoArguments},
    {nullptr, nullptr}};

bas_Shortcut<ftr_PrimaryObject> PartShortcut() {
  omu_Shortcut mdb(omu_SimpleTermShortcutImpl("mdb"));
  return bas_Shortcut<ftr_PrimaryObject>(omu_Shortcut(omu_SimpleDictShortcutImpl(omu_Shortcut(omu_SimpleMemShortcutImpl(mdb, "parts")), "P")));
}

}  // namespace

TEST(ftr_PrimaryObjFragment, DispatchesByNameAndRefusesExcludedMethods) {
  tst_MeshFragment fragment;
  tst_PrimaryObject part(ftr_PART_KIND), assembly(ftr_ROOT_ASSEMBLY_KIND);
  bas_Shortcut<ftr_PrimaryObject> shortcut = PartShortcut();

  omu_Arguments args;
  bool found = false;
  std::unique_ptr<omu_Primitive> result(ftr_PrimaryObjFragment::Dispatch(&part, shortcut, "deleteElement", args, found));
  EXPECT_TRUE(found);
  EXPECT_EQ(part.calls, 1);
  EXPECT_EQ(result->AsString(1), "mdb.parts['P']");
  EXPECT_TRUE(ftr_PrimaryObjFragment::FragmentMethodList(&part, shortcut).Contains("wrapMesh"));

  EXPECT_FALSE(ftr_PrimaryObjFragment::FragmentMethodList(&assembly, shortcut).Contains("wrapMesh"));
  EXPECT_THROW_TEXT(ftr_PrimaryObjFragment::Dispatch(&assembly, shortcut, "wrapMesh", args, found),
                    omu_AttributeErrorException, "'Assembly' object has no attribute 'wrapMesh'");
  ftr_PrimaryObjFragment::Dispatch(&part, shortcut, "noSuchMethod", args, found);
  EXPECT_FALSE(found);
}

TEST(ftr_PrimaryObjFragment, ExclusionErrorUsesTheTranslatedFormatAndKind) {
  tst_MeshFragment fragment;
  tst_PrimaryObject assembly(ftr_ROOT_ASSEMBLY_KIND);
  omu_Arguments args;
  bool found = false;
  atr_SetTranslation("'%s' object has no attribute '%s'", "no attribute '%s' on the %s object");
  atr_SetTranslation("Assembly", "assembly %s");
  EXPECT_THROW_TEXT(ftr_PrimaryObjFragment::Dispatch(&assembly, PartShortcut(), "wrapMesh", args, found),
                    omu_AttributeErrorException, "no attribute 'assembly %s' on the wrapMesh object");
  atr_SetTranslation("'%s' object has no attribute '%s'", "'%s' object has no attribute '%s'");
  atr_SetTranslation("Assembly", "Assembly");
}

TEST(ftr_PrimaryObjFragment, CopiesReferToTheSameObjectAndAreNotRegistered) {
  tst_MeshFragment fragment;
  tst_PrimaryObject part(ftr_PART_KIND);
  fragment.SetPrimaryObject(&part, PartShortcut());
  std::size_t registered = omu_Fragment<ftr_PrimaryIntObj>::Fragments().size();
  {
    tst_MeshFragment copy(fragment);
    EXPECT_EQ(copy.PrimaryObject(), &part);
    EXPECT_TRUE(copy.PrimaryObjShortcut().SharesWith(fragment.PrimaryObjShortcut()));
    EXPECT_EQ(omu_Fragment<ftr_PrimaryIntObj>::Fragments().size(), registered);
  }
  EXPECT_EQ(omu_Fragment<ftr_PrimaryIntObj>::Fragments().size(), registered);
}

namespace {
class tst_Repository : public omu_DictIntObjABC<cow_String> {
public:
  tst_Repository() { DescribeType("Repository", nullptr, nullptr); }
  cow_List<cow_String> Keys() const override {
    cow_List<cow_String> keys;
    for (auto const& e : entries) keys.Append(cow_String(e.first));
    return keys;
  }
  bool HasKey(cow_String const& key) const override { return entries.count(key.Std()) > 0; }
  omu_Owned Subscript(cow_String const& key) override { return std::make_unique<omu_PrimNumber>(entries.at(key.Std())); }
  std::map<std::string, double> entries{{"a", 1.0}, {"b", 2.0}};
};
}  // namespace

TEST(omu_DictIntObjABC, AnswersByKeyAndRaisesKeyErrors) {
  tst_Repository r;
  EXPECT_EQ(r.Count(), 2);
  EXPECT_TRUE(r.HasKeyValue(omu_PrimString("a")));
  EXPECT_FALSE(r.HasKeyValue(omu_PrimNumber(1)));
  EXPECT_EQ(Number(r.SubscriptValue(omu_PrimString("b"))), 2.0);
  EXPECT_THROW_TEXT(r.SubscriptValue(omu_PrimString("z")), omu_KeyErrorException, "z");
  EXPECT_THROW_TEXT(r.DeleteKeyValue(omu_PrimString("a")), omu_TypeErrorException,
                    "'Repository' object does not support item deletion");
}
