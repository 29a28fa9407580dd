#include "tst_ScriptModel.h"

#include <memory>

#include "nex_Exception.h"
#include "omu_ArgumentReader.h"
#include "omu_Arguments.h"
#include "omu_CommandException.h"
#include "omu_DictIntObjABC.h"
#include "omu_PrimEnum.h"
#include "omu_ZentroName.h"
#include "pyo_Module.h"
#include "pyo_Root.h"
#include "uti_InterruptedException.h"

enum tst_SizeEnm { tst_SMALL = 0, tst_LARGE = 1 };
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<tst_SizeEnm, 1>::table[] = {
    {"SMALL", 0}, {"LARGE", 1}, {nullptr, 0}};

namespace {

omu_Shortcut RootShortcut() { return omu_Shortcut(omu_SimpleTermShortcutImpl("mdb")); }

// One item of the model.
class tst_ItemObj : public omu_InterfaceObj {
public:
  explicit tst_ItemObj(cow_String const& name) : name_(name) {
    DescribeType("Item", methods, members);
    omu_Shortcut items(omu_SimpleMemShortcutImpl(RootShortcut(), "items"));
    SetShortcut(omu_Shortcut(omu_SimpleDictShortcutImpl(items, name)));
  }
  omu_Owned Copy() const override { return std::make_unique<tst_ItemObj>(*this); }
  omu_Owned Scale(omu_Arguments& args) {
    double factor = args.Real("factor");
    if (factor <= 0) NEX_THROW(omu_RangeErrorException("factor", 0.0, 1, 0.0, 0));
    Size() *= factor;
    return nullptr;
  }
  omu_Owned GetName() { return std::make_unique<omu_PrimString>(name_); }
  omu_Owned GetSize() { return std::make_unique<omu_PrimNumber>(Size()); }
  void SetSize(omu_Primitive const& v) {
    auto const* n = dynamic_cast<omu_PrimNumber const*>(&v);
    if (!n) NEX_THROW(omu_TypeErrorException(atr_String("size must be a number")));
    Size() = n->AsDouble();
  }
  static methodTable const methods[];
  static memberTable const members[];

private:
  double& Size() {
    auto it = tst_Items().find(name_.Std());
    if (it == tst_Items().end()) NEX_THROW(nex_TextException(atr_String("The item no longer exists.")));
    return it->second;
  }
  cow_String name_;
};
omu_ArgDesc const scaleArgs[] = {{"factor", omu_ARG_FLOAT, true, nullptr, "the factor, above 0", nullptr},
                                 {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_InterfaceObj::methodTable const tst_ItemObj::methods[] = {
    {"scale", OMU_METHOD(tst_ItemObj, Scale), 0, scaleArgs, "Scales the item's size."}, {nullptr, nullptr}};
omu_InterfaceObj::memberTable const tst_ItemObj::members[] = {
    {"name", OMU_GETTER(tst_ItemObj, GetName), nullptr},
    {"size", OMU_GETTER(tst_ItemObj, GetSize), OMU_SETTER(tst_ItemObj, SetSize)},
    {nullptr, nullptr, nullptr}};

// The repository of items.
class tst_ItemRepository : public omu_DictIntObjABC<cow_String> {
public:
  tst_ItemRepository() {
    DescribeType("ItemRepository", nullptr, nullptr);
    SetShortcut(omu_Shortcut(omu_SimpleMemShortcutImpl(RootShortcut(), "items")));
  }
  cow_List<cow_String> Keys() const override {
    cow_List<cow_String> keys;
    for (auto const& e : tst_Items()) keys.Append(cow_String(e.first));
    return keys;
  }
  bool HasKey(cow_String const& key) const override { return tst_Items().count(key.Std()) > 0; }
  omu_Owned Subscript(cow_String const& key) override { return std::make_unique<tst_ItemObj>(key); }
  void DeleteKey(cow_String const& key) override { tst_Items().erase(key.Std()); }
};

// The root object.
class tst_RootObj : public omu_InterfaceObj {
public:
  tst_RootObj() {
    DescribeType("Mdb", methods, members);
    SetShortcut(RootShortcut());
  }
  // addItem(name, size=1.0, kind=SMALL): checks everything before it adds.
  omu_Owned AddItem(omu_Arguments& args) {
    cow_String name = args.Text("name");
    double size = args.Real("size", 1.0);
    omu_PrimEnum<tst_SizeEnm, 1> kind(tst_SMALL);
    args.Enum(kind, "kind");
    omu_ZentroName checked(name, 0);
    if (tst_Items().count(name.Std())) {
      atr_String text("An item named ");
      text << omu_PythonLiteral(name.View()) << " exists already.";
      NEX_THROW(nex_TextException(text));
    }
    tst_Items()[name.Std()] = kind == tst_LARGE ? size * 10 : size;
    return std::make_unique<tst_ItemObj>(name);
  }
  omu_Owned GetItems() { return std::make_unique<tst_ItemRepository>(); }
  omu_Owned GetCount() { return std::make_unique<omu_PrimNumber>(static_cast<int>(tst_Items().size())); }
  static methodTable const methods[];
  static memberTable const members[];
};
omu_ArgDesc const addArgs[] = {{"name", omu_ARG_STRING, true, nullptr, "the item's name", nullptr},
                               {"size", omu_ARG_FLOAT, false, "1.0", "its size", nullptr},
                               {"kind", omu_ARG_ENUM, false, "SMALL", "SMALL or LARGE", nullptr},
                               {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_InterfaceObj::methodTable const tst_RootObj::methods[] = {
    {"addItem", OMU_METHOD(tst_RootObj, AddItem), 0, addArgs, "Adds an item."}, {nullptr, nullptr}};
omu_InterfaceObj::memberTable const tst_RootObj::members[] = {{"items", OMU_GETTER(tst_RootObj, GetItems), nullptr},
                                                              {"count", OMU_GETTER(tst_RootObj, GetCount), nullptr},
                                                              {nullptr, nullptr, nullptr}};

// The module "trevlinTest": describe(value) gives the value's command text;
// fail(kind, text) throws a text exception of that Python kind.
class tst_PytModule : public pyo_Module {
public:
  tst_PytModule() : pyo_Module("trevlinTest", methods, ImportAll) {
    DefineConstants();
    DefineType("Item");
    DefineException("TestError", "ValueError");
  }
  void DefineConstants() override {
    DefineConstant(omu_PrimEnum<tst_SizeEnm, 1>());
    DefineConstant("ANSWER", omu_PrimNumber(42));
  }
  omu_Owned Describe(omu_Arguments& args) {
    omu_Primitive* value = args.Value("value");
    return std::make_unique<omu_PrimString>(value ? value->AsString(0) : cow_String("None"));
  }
  omu_Owned Fail(omu_Arguments& args) {
    cow_String kind = args.Text("kind"), text = args.Text("text");
    if (kind == "TestError") NEX_THROW(nex_TextException(atr_String(text), "TestError"));
    if (kind == "KeyError") NEX_THROW(omu_KeyErrorException(atr_String(text)));
    if (kind == "AttributeError") NEX_THROW(omu_AttributeErrorException(2, text));
    if (kind == "ValueError") NEX_THROW(omu_ValueErrorException(atr_String(text)));
    if (kind == "TypeError") NEX_THROW(omu_TypeErrorException(atr_String(text)));
    if (kind == "IndexError") NEX_THROW(omu_IndexErrorException(atr_String(text)));
    if (kind == "Interrupted") NEX_THROW(uti_InterruptedException(2));
    NEX_THROW(nex_TextException(atr_String(text)));
  }
  static methodTable const methods[];
};
omu_ArgDesc const describeArgs[] = {{"value", omu_ARG_ANY, true, nullptr, "any value", nullptr},
                                    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const failArgs[] = {{"kind", omu_ARG_STRING, true, nullptr, "the Python kind", nullptr},
                                {"text", omu_ARG_STRING, true, nullptr, "the message", nullptr},
                                {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_InterfaceObj::methodTable const tst_PytModule::methods[] = {
    {"describe", OMU_METHOD(tst_PytModule, Describe), 0, describeArgs, "The value's command text."},
    {"fail", OMU_METHOD(tst_PytModule, Fail), 0, failArgs, "Throws an exception of the kind."},
    {nullptr, nullptr}};

std::unique_ptr<tst_PytModule>& Module() {
  static std::unique_ptr<tst_PytModule> module;
  return module;
}

}  // namespace

std::map<std::string, double>& tst_Items() {
  static std::map<std::string, double> items;
  return items;
}

void tst_InstallScriptModel() {
  tst_Items().clear();
  pyo_SetRootObject(std::shared_ptr<omu_InterfaceObj>(new tst_RootObj()));
  if (!Module()) Module() = std::make_unique<tst_PytModule>();
}

void tst_RemoveScriptModel() {
  Module().reset();
  pyo_SetRootObject(nullptr);
  tst_Items().clear();
}
