#include "omu_ArgumentReader.h"

#include "omu_CommandException.h"
#include "omu_PrimEnum.h"

omu_ArgDesc const omu_NoArguments[] = {{nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const omu_ChangeKeyArguments[] = {{"fromName", omu_ARG_STRING, true, nullptr, "the present name", nullptr},
                                              {"toName", omu_ARG_STRING, true, nullptr, "the new name", nullptr},
                                              {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};

namespace {
int CountOf(omu_ArgDesc const* arguments) {
  int n = 0;
  while (arguments && arguments[n].keyword) ++n;
  return n;
}

bool OfKind(omu_ArgDesc const& a, omu_Primitive const& v) {
  switch (a.kind) {
    case omu_ARG_STRING: return dynamic_cast<omu_PrimString const*>(&v) != nullptr;
    case omu_ARG_INT: {
      auto const* n = dynamic_cast<omu_PrimNumber const*>(&v);
      return n && n->IsInteger();
    }
    case omu_ARG_FLOAT: return dynamic_cast<omu_PrimNumber const*>(&v) != nullptr;
    case omu_ARG_BOOL:
      return dynamic_cast<omu_PrimBoolean const*>(&v) || dynamic_cast<omu_PrimEnum<bool, 2> const*>(&v);
    case omu_ARG_SEQUENCE: {
      if (auto const* t = dynamic_cast<omu_PrimTuple const*>(&v)) return !dynamic_cast<omu_Arguments const*>(t);
      if (dynamic_cast<omu_PrimSequence const*>(&v)) return true;
      auto const* o = dynamic_cast<omu_InterfaceObj const*>(&v);
      return o && o->SequenceLength() >= 0;
    }
    case omu_ARG_ENUM: return dynamic_cast<omu_PrimEnumBase const*>(&v) != nullptr;
    case omu_ARG_OBJECT: {
      auto const* o = dynamic_cast<omu_InterfaceObj const*>(&v);
      return o && o->IsA(a.typeName);
    }
    case omu_ARG_ANY: return true;
  }
  return false;
}

[[noreturn]] void Refuse(cow_String const& method, atr_String const& text) {
  atr_String m(method);
  m << "() " << text;
  NEX_THROW(omu_TypeErrorException(m));
}
}  // namespace

cow_String omu_ArgumentReader::KindName(omu_ArgDesc const& a) {
  switch (a.kind) {
    case omu_ARG_STRING: return "str";
    case omu_ARG_INT: return "int";
    case omu_ARG_FLOAT: return "float";
    case omu_ARG_BOOL: return "bool";
    case omu_ARG_SEQUENCE: return "a sequence";
    case omu_ARG_ENUM: return a.typeName && *a.typeName ? cow_String(a.typeName) : cow_String("SymbolicConstant");
    case omu_ARG_OBJECT: return a.typeName && *a.typeName ? cow_String(a.typeName) : cow_String("an object");
    case omu_ARG_ANY: return "any value";
  }
  return "any value";
}

void omu_ArgumentReader::Check(cow_String const& method, omu_ArgDesc const* arguments, omu_Arguments& args) {
  args.SetMethodName(method);
  int described = CountOf(arguments);
  int positional = 0;
  for (int i = 0; i < args.Length(); ++i)
    if (args.KeywordAt(i).IsEmpty()) ++positional;
  if (positional > described) {
    atr_String m("takes at most ");
    m << cow_String(described) << (described == 1 ? " argument (" : " arguments (") << cow_String(args.Length())
      << " given)";
    Refuse(method, m);
  }
  // The value given for each described argument, by position or keyword.
  std::vector<omu_Primitive const*> given(std::size_t(described), nullptr);
  int position = 0;
  for (int i = 0; i < args.Length(); ++i) {
    cow_String const& keyword = args.KeywordAt(i);
    if (keyword.IsEmpty()) {
      given[std::size_t(position++)] = args.ItemAt(i);
      continue;
    }
    int at = -1;
    for (int k = 0; k < described && at < 0; ++k)
      if (keyword == arguments[k].keyword) at = k;
    if (at < 0) Refuse(method, atr_String("got an unexpected keyword argument '") << keyword << "'");
    if (given[std::size_t(at)]) Refuse(method, atr_String("got multiple values for argument '") << keyword << "'");
    given[std::size_t(at)] = args.ItemAt(i);
  }
  bool droppedNone = false;
  for (int k = 0; k < described; ++k) {
    omu_ArgDesc const& a = arguments[k];
    omu_Primitive const* v = given[std::size_t(k)];
    if (v && !a.required && v->Code() == omu_Primitive::NoneCode) droppedNone = true;
    bool none = v && v->Code() == omu_Primitive::NoneCode;
    if (!v || (none && !a.required)) {
      if (a.required && !v) Refuse(method, atr_String("missing required argument '") << a.keyword << "'");
      continue;
    }
    if (!OfKind(a, *v))
      Refuse(method, atr_String("argument '") << a.keyword << "' must be " << KindName(a) << ", not " << v->TypeString());
  }
  if (!droppedNone) return;
  // An optional argument given as None by keyword is left out.
  omu_Arguments kept(args.Length());
  for (int i = 0; i < args.Length(); ++i) {
    cow_String const& keyword = args.KeywordAt(i);
    bool none = args.ItemAt(i)->Code() == omu_Primitive::NoneCode;
    bool optional = false;
    for (int k = 0; k < described && !keyword.IsEmpty(); ++k)
      if (keyword == arguments[k].keyword) optional = !arguments[k].required;
    if (none && optional) continue;
    kept.Put(args.SharedItem(i), keyword.IsEmpty() ? nullptr : keyword.Text());
  }
  kept.SetMethodName(method);
  args = kept;
}

cow_String omu_ArgumentReader::Signature(cow_String const& method, omu_ArgDesc const* arguments) {
  cow_String text(method);
  text << "(";
  for (int k = 0; arguments && arguments[k].keyword; ++k) {
    if (k) text << ", ";
    text << arguments[k].keyword;
    // An optional argument left out or given as None takes its default.
    if (!arguments[k].required) text << "=None";
  }
  text << ")";
  return text;
}

cow_String omu_ArgumentReader::Documentation(cow_String const& method, omu_InterfaceObj::methodTable const& entry) {
  cow_String text = Signature(method, entry.arguments);
  text << "\n--\n\n";
  if (entry.description) text << entry.description << "\n";
  for (int k = 0; entry.arguments && entry.arguments[k].keyword; ++k) {
    omu_ArgDesc const& a = entry.arguments[k];
    text << "\n" << a.keyword << " (" << KindName(a);
    if (a.required)
      text << ", required";
    else
      text << ", optional, default " << (a.defaultText ? a.defaultText : "none");
    text << "): " << (a.description ? a.description : "");
  }
  return text;
}
