#include "omu_InterfaceObj.h"

#include "omu_CallJournal.h"

#include <cstring>
#include <memory>
#include <string_view>

#include "nex_Exception.h"
#include "omu_ArgumentReader.h"
#include "omu_Arguments.h"
#include "omu_CommandException.h"

namespace {
bool Hidden(char const* name) { return name[0] == '_'; }
}  // namespace

namespace {
std::vector<omu_InterfaceObj::DescribedTable>& Described() {
  static std::vector<omu_InterfaceObj::DescribedTable> tables;
  return tables;
}

// Every method of a table has its arguments described; the table is noted
// once per type it describes.
void NoteTable(char const* typeName, omu_InterfaceObj::methodTable const* methods) {
  if (!methods || !methods->name) return;
  for (auto const& t : Described())
    if (t.methods == methods && t.typeName == typeName) return;
  for (auto const* m = methods; m->name; ++m)
    if (!m->arguments) {
      atr_String text("The method ");
      text << m->name << " of " << typeName << " has no argument description";
      NEX_THROW(nex_TextException(text));
    }
  Described().push_back(omu_InterfaceObj::DescribedTable{cow_String(typeName), methods});
}
}  // namespace

void omu_InterfaceObj::DescribeType(char const* typeName, methodTable const* methods, memberTable const* members,
                                    methodTable const* deprecatedMethods, memberTable const* deprecatedMembers) {
  NoteTable(typeName, methods);
  NoteTable(typeName, deprecatedMethods);
  levels_.push_back(TypeLevel{cow_String(typeName), methods, members, deprecatedMethods, deprecatedMembers});
}

std::vector<omu_InterfaceObj::DescribedTable> const& omu_InterfaceObj::DescribedTables() { return Described(); }

bool omu_InterfaceObj::IsA(char const* typeName) const {
  if (!typeName || !*typeName) return true;
  std::string_view names(typeName);
  while (!names.empty()) {
    std::size_t bar = names.find('|');
    std::string_view one = names.substr(0, bar);
    for (TypeLevel const& l : levels_)
      if (l.name.View() == one) return true;
    if (bar == std::string_view::npos) break;
    names.remove_prefix(bar + 1);
  }
  return false;
}

cow_String omu_InterfaceObj::TypeString() const {
  return levels_.empty() ? cow_String("InterfaceObj") : levels_.back().name;
}

omu_InterfaceObj::methodTable const* omu_InterfaceObj::FindMethod(cow_String const& name) const {
  for (auto l = levels_.rbegin(); l != levels_.rend(); ++l)
    for (methodTable const* t : {l->methods, l->deprecatedMethods})
      for (; t && t->name; ++t)
        if (name == t->name) return t;
  return nullptr;
}

omu_InterfaceObj::memberTable const* omu_InterfaceObj::FindMember(cow_String const& name) const {
  for (auto l = levels_.rbegin(); l != levels_.rend(); ++l)
    for (memberTable const* t : {l->members, l->deprecatedMembers})
      for (; t && t->name; ++t)
        if (name == t->name) return t;
  return nullptr;
}

bool omu_InterfaceObj::IsMethod(cow_String const& name) const { return FindMethod(name) != nullptr; }

cow_String omu_InterfaceObj::MethodDocumentation(cow_String const& name) const {
  methodTable const* m = MethodEntry(name);
  return m ? omu_ArgumentReader::Documentation(name, *m) : cow_String();
}
bool omu_InterfaceObj::IsMember(cow_String const& name) const { return FindMember(name) != nullptr; }

omu_Owned omu_InterfaceObj::CallMethod(cow_String const& name, omu_Arguments& args, bool& found) {
  methodTable const* m = FindMethod(name);
  found = m != nullptr && m->method != nullptr;
  if (!found) return nullptr;
  omu_ArgumentReader::Check(name, m->arguments, args);
  args.Begin();
  return (this->*(m->method))(args);
}

omu_Owned omu_InterfaceObj::GetMember(cow_String const& name, bool& found) {
  memberTable const* m = FindMember(name);
  found = m != nullptr && m->get != nullptr;
  return found ? (this->*(m->get))() : nullptr;
}

void omu_InterfaceObj::SetMember(cow_String const& name, omu_Primitive const& value, bool& found) {
  memberTable const* m = FindMember(name);
  found = m != nullptr;
  if (!found) return;
  if (!m->set) {
    atr_String text("'");
    text << TypeString() << "' object attribute '" << name << "' is read-only";
    NEX_THROW(omu_AttributeErrorException(2, cow_String(text)));
  }
  (this->*(m->set))(value);
}

void omu_InterfaceObj::DeleteMember(cow_String const& name) {
  atr_String text("'");
  text << TypeString() << "' object attribute '" << name << "' cannot be deleted";
  NEX_THROW(omu_AttributeErrorException(2, cow_String(text)));
}

cow_List<cow_String> omu_InterfaceObj::MemberList() const {
  cow_List<cow_String> names;
  for (TypeLevel const& l : levels_)
    for (memberTable const* t = l.members; t && t->name; ++t)
      if (!Hidden(t->name) && !names.Contains(cow_String(t->name))) names.Append(cow_String(t->name));
  return names;
}

cow_List<cow_String> omu_InterfaceObj::MethodList() const {
  cow_List<cow_String> names;
  for (TypeLevel const& l : levels_)
    for (methodTable const* t = l.methods; t && t->name; ++t)
      if (!Hidden(t->name) && !names.Contains(cow_String(t->name))) names.Append(cow_String(t->name));
  return names;
}

cow_String omu_InterfaceObj::FullRepr() const {
  cow_String path = BaseShortcut().PythonPath();
  if (!path.IsEmpty()) return path;
  cow_String text("<");
  text << TypeString() << " object>";
  return text;
}

cow_String omu_InterfaceObj::CommandPath(cow_String const& path, cow_String const&, omu_Arguments&) const {
  return path;
}

int omu_InterfaceObj::Compare(omu_InterfaceObj const& o) const {
  return BaseShortcut().PythonPath().Compare(o.BaseShortcut().PythonPath());
}

omu_Owned omu_InterfaceObj::SequenceItem(int index) {
  atr_String text("'");
  text << TypeString() << "' object is not subscriptable";
  (void)index;
  NEX_THROW(omu_TypeErrorException(text));
}

omu_Owned omu_InterfaceObj::SequenceSlice(int, int, int) {
  atr_String text("'");
  text << TypeString() << "' object is not subscriptable";
  NEX_THROW(omu_TypeErrorException(text));
}

omu_Owned omu_InterfaceObj::AddOperation(omu_Primitive const& other) {
  atr_String text("unsupported operand type(s) for +: '");
  text << TypeString() << "' and '" << other.TypeString() << "'";
  NEX_THROW(omu_TypeErrorException(text));
}

void omu_InterfaceObj::ThrowNoAttribute(cow_String const& name) const {
  atr_String text("'");
  text << TypeString() << "' object has no attribute '" << name << "'";
  NEX_THROW(omu_AttributeErrorException(2, cow_String(text)));
}

namespace {
std::function<void()>& AfterCall() {
  static std::function<void()> observer;
  return observer;
}
int callDepth = 0;
omu_CallJournalCounts callCounts;
}  // namespace

omu_CallJournalCounts omu_GetCallJournalCounts() { return callCounts; }

omu_CommandCallScope::omu_CommandCallScope() : saved_(callDepth) { callDepth = 0; }
omu_CommandCallScope::~omu_CommandCallScope() { callDepth = saved_; }

void omu_InterfaceObj::SetAfterCallObserver(std::function<void()> observer) { AfterCall() = std::move(observer); }

omu_Owned omu_InterfaceObj::Call(cow_String const& name, omu_Arguments& args) {
  bool found = false;
  omu_Owned result;
  ++callDepth;
  try {
    result = CallMethod(name, args, found);
  } catch (...) {
    --callDepth;
    throw;
  }
  --callDepth;
  if (!found) ThrowNoAttribute(name);
  if (callDepth == 0) ++(ShouldJournal(name) ? callCounts.journalled : callCounts.unjournalled);
  if (callDepth == 0 && AfterCall()) AfterCall()();
  return result;
}

omu_Owned omu_InterfaceObj::Get(cow_String const& name) {
  bool found = false;
  omu_Owned result = GetMember(name, found);
  if (!found) ThrowNoAttribute(name);
  return result;
}

void omu_InterfaceObj::Set(cow_String const& name, omu_Primitive const& value) {
  bool found = false;
  SetMember(name, value, found);
  if (!found) ThrowNoAttribute(name);
}

cow_String omu_InterfaceObj::AsString(int) const { return FullRepr(); }

bool omu_InterfaceObj::operator==(omu_Primitive const& o) const {
  if (this == &o) return true;
  auto const* other = dynamic_cast<omu_InterfaceObj const*>(&o);
  if (!other) return false;
  cow_String path = BaseShortcut().PythonPath();
  return !path.IsEmpty() && path == other->BaseShortcut().PythonPath() && TypeString() == other->TypeString();
}
