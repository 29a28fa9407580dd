#include "omu_ArgumentReader.h"

#include <string_view>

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

bool IsTuple(omu_Primitive const& v) {
  auto const* t = dynamic_cast<omu_PrimTuple const*>(&v);
  return t && !dynamic_cast<omu_Arguments const*>(t);
}

// "tuple" among the type names of an object argument: tuples are taken too.
bool TakesTuples(char const* typeName) {
  std::string_view names(typeName ? typeName : "");
  for (std::size_t at = names.find("tuple"); at != std::string_view::npos; at = names.find("tuple", at + 1)) {
    std::size_t end = at + 5;
    if ((at == 0 || names[at - 1] == '|') && (end == names.size() || names[end] == '|')) return true;
  }
  return false;
}

bool OfKind(omu_ArgDesc const& a, omu_Primitive const& v) {
  switch (a.kind) {
    case omu_ARG_STRING: return dynamic_cast<omu_PrimString const*>(&v) != nullptr;
    case omu_ARG_INT: {
      auto const* n = dynamic_cast<omu_PrimNumber const*>(&v);
      return n && n->IsInteger() && n->AsInteger() <= 2147483647LL && n->AsInteger() >= -2147483647LL - 1;
    }
    case omu_ARG_FLOAT: return dynamic_cast<omu_PrimNumber const*>(&v) != nullptr;
    case omu_ARG_BOOL:
      return dynamic_cast<omu_PrimBoolean const*>(&v) || dynamic_cast<omu_PrimEnum<bool, 2> const*>(&v) ||
             dynamic_cast<omu_PrimOnOff const*>(&v);
    case omu_ARG_SEQUENCE: {
      if (IsTuple(v) || dynamic_cast<omu_PrimSequence const*>(&v)) return true;
      auto const* o = dynamic_cast<omu_InterfaceObj const*>(&v);
      return o && o->SequenceLength() >= 0 && o->IsA(a.typeName);
    }
    case omu_ARG_TUPLE: return IsTuple(v);
    case omu_ARG_ENUM: return dynamic_cast<omu_PrimEnumBase const*>(&v) != nullptr;
    case omu_ARG_OBJECT: {
      auto const* o = dynamic_cast<omu_InterfaceObj const*>(&v);
      return o ? o->IsA(a.typeName) : IsTuple(v) && TakesTuples(a.typeName);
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
  if (a.kindText) return a.kindText;
  bool named = a.typeName && *a.typeName;
  switch (a.kind) {
    case omu_ARG_STRING: return "str";
    case omu_ARG_INT: return "int";
    case omu_ARG_FLOAT: return "float";
    case omu_ARG_BOOL: return "bool";
    case omu_ARG_SEQUENCE: return "a sequence";
    case omu_ARG_TUPLE: return "tuple";
    case omu_ARG_ENUM: return named ? cow_String(a.typeName) : cow_String("SymbolicConstant");
    case omu_ARG_OBJECT: return named ? cow_String(a.typeName) : cow_String("an object");
    case omu_ARG_ANY: return "any value";
  }
  return "any value";
}

void omu_ArgumentReader::Check(cow_String const& method, omu_ArgDesc const* arguments, omu_Arguments& args) {
  args.SetMethodName(method);
  int described = CountOf(arguments);
  // The arguments a position reaches, and the one that takes the rest.
  int positions = 0, rest = -1;
  for (int k = 0; k < described; ++k) {
    if (arguments[k].passing == omu_REST_OF_POSITIONS) rest = k;
    if (arguments[k].passing == omu_BY_POSITION || arguments[k].passing == omu_BY_POSITION_OR_KEYWORD) ++positions;
  }
  int positional = 0;
  for (int i = 0; i < args.Length(); ++i)
    if (args.KeywordAt(i).IsEmpty()) ++positional;
  if (positional > positions && rest < 0) {
    atr_String m("takes at most ");
    m << cow_String(positions) << (positions == 1 ? " argument (" : " arguments (") << cow_String(args.Length())
      << " given)";
    Refuse(method, m);
  }
  // The value given for each described argument, by position or keyword.
  std::vector<std::shared_ptr<omu_Primitive>> given(static_cast<std::size_t>(described));
  auto restValues = std::make_shared<omu_PrimTuple>();
  int position = 0;
  for (int i = 0; i < args.Length(); ++i) {
    cow_String const& keyword = args.KeywordAt(i);
    if (keyword.IsEmpty()) {
      while (position < described && arguments[position].passing != omu_BY_POSITION &&
             arguments[position].passing != omu_BY_POSITION_OR_KEYWORD)
        ++position;
      if (position < described)
        given[std::size_t(position++)] = args.SharedItem(i);
      else
        restValues->Put(args.SharedItem(i));
      continue;
    }
    int at = -1;
    for (int k = 0; k < described && at < 0; ++k)
      if (keyword == arguments[k].keyword && arguments[k].passing != omu_REST_OF_POSITIONS) at = k;
    if (at >= 0 && arguments[at].passing == omu_BY_POSITION)
      Refuse(method, atr_String("got some positional-only arguments passed as keyword arguments: '") << keyword << "'");
    if (at < 0) Refuse(method, atr_String("got an unexpected keyword argument '") << keyword << "'");
    if (given[std::size_t(at)]) Refuse(method, atr_String("got multiple values for argument '") << keyword << "'");
    given[std::size_t(at)] = args.SharedItem(i);
  }
  if (rest >= 0 && restValues->Length() > 0) given[std::size_t(rest)] = restValues;
  bool droppedNone = false;
  for (int k = 0; k < described; ++k) {
    omu_ArgDesc const& a = arguments[k];
    omu_Primitive const* v = given[std::size_t(k)].get();
    bool none = v && v->Code() == omu_Primitive::NoneCode;
    if (none && !a.required) droppedNone = true;
    if (!v || (none && !a.required)) {
      if (a.required && !v) Refuse(method, atr_String("missing required argument '") << a.keyword << "'");
      continue;
    }
    if (a.passing == omu_REST_OF_POSITIONS) continue;
    if (!OfKind(a, *v))
      Refuse(method, atr_String("argument '") << a.keyword << "' must be " << KindName(a) << ", not " << v->TypeString());
  }
  if (droppedNone) {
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
  for (int k = 0; k < described; ++k) args.Bind(cow_String(arguments[k].keyword), given[std::size_t(k)]);
}

cow_String omu_ArgumentReader::Signature(cow_String const& method, omu_ArgDesc const* arguments) {
  cow_String text(method);
  text << "(";
  int n = CountOf(arguments);
  bool star = false;
  for (int k = 0; k < n; ++k) {
    omu_ArgDesc const& a = arguments[k];
    if (k) text << ", ";
    if (a.passing == omu_REST_OF_POSITIONS) {
      text << "*" << a.keyword;
      star = true;
    } else {
      if (a.passing == omu_BY_KEYWORD && !star) {
        text << "*, ";
        star = true;
      }
      text << a.keyword;
      // An optional argument left out or given as None takes its default.
      if (!a.required) text << "=None";
    }
    if (a.passing == omu_BY_POSITION && (k + 1 == n || arguments[k + 1].passing != omu_BY_POSITION)) text << ", /";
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
    if (a.passing == omu_REST_OF_POSITIONS)
      text << ", any number";
    else if (a.required)
      text << ", required";
    else
      text << ", optional, default " << (a.defaultText ? a.defaultText : "none");
    if (a.passing == omu_BY_POSITION) text << ", by position";
    if (a.passing == omu_BY_KEYWORD) text << ", by keyword";
    text << "): " << (a.description ? a.description : "");
  }
  return text;
}
