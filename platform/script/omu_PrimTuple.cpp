#include "omu_PrimTuple.h"

#include <string>

#include "omu_Arguments.h"
#include "omu_CommandException.h"
#include "omu_InterfaceObj.h"
#include "omu_Literal.h"
#include "omu_PrimEnum.h"

omu_PrimTuple::omu_PrimTuple(int capacity, char bracket) : omu_Primitive(TupleCode), bracket_(bracket) {
  if (capacity > 0) items_.Initialize(capacity);
}

omu_PrimTuple::omu_PrimTuple(omu_PrimTuple const& o) = default;
omu_PrimTuple& omu_PrimTuple::operator=(omu_PrimTuple const& o) = default;
omu_PrimTuple::~omu_PrimTuple() = default;

void omu_PrimTuple::PutItem(cow_String const& keyword, std::shared_ptr<omu_Primitive> value) {
  if (!value) value = std::make_shared<omu_PrimNone>();
  if (keyword.IsEmpty()) {
    if (positionals_ < Length()) ordered_ = false;
    ++positionals_;
  }
  items_.Append(Item{keyword, std::move(value)});
}

void omu_PrimTuple::Put(std::shared_ptr<omu_Primitive> value) { PutItem(cow_String(), std::move(value)); }
void omu_PrimTuple::Put(cow_String const& value) { Put(std::make_unique<omu_PrimString>(value)); }
void omu_PrimTuple::Put(char const* value) { Put(std::make_unique<omu_PrimString>(value)); }
void omu_PrimTuple::Put(double value) { Put(std::make_unique<omu_PrimNumber>(value)); }
void omu_PrimTuple::Put(int value) { Put(std::make_unique<omu_PrimNumber>(value)); }
void omu_PrimTuple::Put(unsigned int value) { Put(std::make_unique<omu_PrimNumber>(value)); }
void omu_PrimTuple::Put(bool value) { Put(std::make_unique<omu_PrimBoolean>(value)); }
void omu_PrimTuple::Put(cow_List<cow_String> const& values) {
  auto tuple = std::make_unique<omu_PrimTuple>(values.Length());
  for (cow_String const& v : values) tuple->Put(v);
  Put(std::move(tuple));
}

cow_String omu_PrimTuple::AsString(int form) const {
  cow_String text;
  text << bracket_;
  int n = Length();
  for (int i = 0; i < n; ++i) {
    if (i) text << ", ";
    Item const& item = items_.ConstGet(i);
    if (!item.keyword.IsEmpty()) text << item.keyword << "=";
    text << item.value->AsString(form);
  }
  if (n == 1 && bracket_ == '(') text << ",";
  text << (bracket_ == '[' ? ']' : ')');
  return text;
}

bool omu_PrimTuple::operator==(omu_Primitive const& o) const {
  auto const* t = dynamic_cast<omu_PrimTuple const*>(&o);
  if (!t || t->Length() != Length()) return false;
  for (int i = 0; i < Length(); ++i) {
    if (KeywordAt(i) != t->KeywordAt(i)) return false;
    if (!(*ItemAt(i) == *t->ItemAt(i))) return false;
  }
  return true;
}

// Reading.

void omu_PrimTuple::Begin() {
  readPosition_ = 0;
  optional_ = 0;
  lastFailed_ = 0;
  alternative_ = 0;
  lastSetError_ = 0;
  reads_ = 0;
  error_.reset();
  consumed_.assign(std::size_t(Length()), false);
}

bool omu_PrimTuple::Alternative() {
  if (!lastFailed_) return false;
  alternative_ = 1;
  return true;
}

int omu_PrimTuple::Slot(char const* keyword) const {
  // Positional values ahead of every keyword value (the usual case) are
  // found by their place; a long tuple is read in linear time.
  if (ordered_) {
    if (readPosition_ < positionals_) return readPosition_;
  } else {
    int positional = 0;
    for (int i = 0; i < Length(); ++i) {
      if (!items_.ConstGet(i).keyword.IsEmpty()) continue;
      if (positional++ == readPosition_) return i;
    }
  }
  if (keyword && *keyword)
    for (int i = 0; i < Length(); ++i)
      if (!consumed_[std::size_t(i)] && items_.ConstGet(i).keyword == keyword) return i;
  return -1;
}

void omu_PrimTuple::SetError(nex_Exception const& e) {
  if (!error_) {
    error_ = e.Copy();
    lastSetError_ = 1;
  }
}

cow_String omu_PrimTuple::ArgumentName(char const* keyword) const {
  cow_String name;
  if (keyword && *keyword)
    name << "'" << keyword << "'";
  else
    name << (readPosition_ + 1);
  return name;
}

namespace {
cow_String Prefix(cow_String const& method) {
  cow_String p;
  if (!method.IsEmpty()) p << method << "() ";
  return p;
}
}  // namespace

bool omu_PrimTuple::Read(char const* keyword, void* out, Reader reader, void const* context) {
  if (consumed_.size() != std::size_t(Length())) consumed_.resize(std::size_t(Length()), false);
  bool alternative = alternative_ != 0;
  bool errorFromPrevious = lastSetError_ != 0;
  alternative_ = 0;
  lastSetError_ = 0;
  ++reads_;
  int slot = Slot(keyword);
  if (slot >= 0 && items_.ConstGet(slot).keyword.IsEmpty() && keyword && *keyword) {
    // Given positionally; the same keyword may not be given again.
    for (int i = 0; i < Length(); ++i)
      if (items_.ConstGet(i).keyword == keyword) {
        lastFailed_ = 1;
        atr_String m(Prefix(method_));
        m << "got multiple values for argument '" << keyword << "'";
        SetError(omu_TypeErrorException(m));
        return false;
      }
  }
  if (slot < 0) {
    lastFailed_ = 1;
    if (alternative && errorFromPrevious) {
      lastSetError_ = 1;  // the first error of the chain stands
      return false;
    }
    if (!optional_) {
      atr_String m(Prefix(method_));
      if (keyword && *keyword)
        m << "missing required argument '" << keyword << "'";
      else
        m << "missing required argument " << cow_String(readPosition_ + 1);
      SetError(omu_TypeErrorException(m));
    }
    return false;
  }
  cow_String expected;
  Item const& item = items_.ConstGet(slot);
  if (int status = reader(*item.value, out, context, expected)) {
    lastFailed_ = 1;
    if (alternative && errorFromPrevious) {
      lastSetError_ = 1;
      return false;
    }
    atr_String m(Prefix(method_));
    m << "argument " << ArgumentName(keyword) << " must be " << expected;
    if (status == 1) {
      m << ", not " << item.value->TypeString();
      SetError(omu_TypeErrorException(m));
    } else {
      SetError(omu_ValueErrorException(m));
    }
    return false;
  }
  consumed_[std::size_t(slot)] = true;
  if (item.keyword.IsEmpty()) ++readPosition_;
  lastFailed_ = 0;
  if (alternative && errorFromPrevious) error_.reset();
  return true;
}

void omu_PrimTuple::End(char const* name) {
  if (name && *name) method_ = name;
  if (error_) {
    std::shared_ptr<nex_Exception> e = error_;
    error_.reset();
    e->Throw(__FILE__, __LINE__);  // a read error is raised here, at the end of the reading
  }
  if (consumed_.size() != std::size_t(Length())) consumed_.resize(std::size_t(Length()), false);
  int positional = 0, unreadPositional = 0;
  for (int i = 0; i < Length(); ++i) {
    Item const& item = items_.ConstGet(i);
    if (item.keyword.IsEmpty()) {
      ++positional;
      if (!consumed_[std::size_t(i)]) ++unreadPositional;
    } else if (!consumed_[std::size_t(i)]) {
      atr_String m(Prefix(method_));
      m << "got an unexpected keyword argument '" << item.keyword << "'";
      NEX_THROW(omu_TypeErrorException(m));
    }
  }
  if (unreadPositional) {
    int taken = positional - unreadPositional;
    atr_String m(Prefix(method_));
    m << "takes " << cow_String(taken) << (taken == 1 ? " positional argument but " : " positional arguments but ")
      << cow_String(positional) << (positional == 1 ? " was given" : " were given");
    NEX_THROW(omu_TypeErrorException(m));
  }
}

// Converters.

int omu_PrimTuple::ReadReal(omu_Primitive& v, void* out, void const*, cow_String& expected) {
  auto* n = dynamic_cast<omu_PrimNumber*>(&v);
  if (!n) return (expected = "float"), 1;
  *static_cast<double*>(out) = n->AsDouble();
  return 0;
}

int omu_PrimTuple::ReadInt(omu_Primitive& v, void* out, void const*, cow_String& expected) {
  auto* n = dynamic_cast<omu_PrimNumber*>(&v);
  if (!n || !n->IsInteger() || n->AsInteger() > 2147483647LL || n->AsInteger() < -2147483647LL - 1)
    return (expected = "int"), 1;
  *static_cast<int*>(out) = static_cast<int>(n->AsInteger());
  return 0;
}

int omu_PrimTuple::ReadBool(omu_Primitive& v, void* out, void const*, cow_String& expected) {
  if (auto* b = dynamic_cast<omu_PrimBoolean*>(&v)) {
    *static_cast<bool*>(out) = b->Value();
    return 0;
  }
  if (auto* e = dynamic_cast<omu_PrimEnum<bool, 2>*>(&v)) {
    *static_cast<bool*>(out) = e->Value();
    return 0;
  }
  if (auto* e = dynamic_cast<omu_PrimOnOff*>(&v)) {
    *static_cast<bool*>(out) = e->Value();
    return 0;
  }
  expected = "bool";
  return 1;
}

int omu_PrimTuple::ReadString(omu_Primitive& v, void* out, void const*, cow_String& expected) {
  auto* s = dynamic_cast<omu_PrimString*>(&v);
  if (!s) return (expected = "str"), 1;
  *static_cast<cow_String*>(out) = s->Value();
  return 0;
}

int omu_PrimTuple::ReadTuple(omu_Primitive& v, void* out, void const*, cow_String& expected) {
  auto* t = dynamic_cast<omu_PrimTuple*>(&v);
  if (!t || dynamic_cast<omu_Arguments*>(t)) return (expected = "tuple"), 1;
  omu_PrimTuple& target = *static_cast<omu_PrimTuple*>(out);
  target = *t;
  target.Begin();
  return 0;
}

int omu_PrimTuple::ReadEnum(omu_Primitive& v, void* out, void const*, cow_String& expected) {
  auto& target = *static_cast<omu_PrimEnumBase*>(out);
  auto* e = dynamic_cast<omu_PrimEnumBase*>(&v);
  if (!e) return (expected = target.TypeString()), 1;
  if (!target.SetValue(e->GetString().Text())) {
    // A value of another enumeration: a value error, thrown at End.
    expected = cow_String("one of ") << target.PermissibleValuesAsString() << ", not " << e->GetString();
    return 2;
  }
  return 0;
}

int omu_PrimTuple::ReadAny(omu_Primitive& v, void* out, void const*, cow_String&) {
  *static_cast<omu_Primitive**>(out) = &v;
  return 0;
}

int omu_PrimTuple::ReadObject(omu_Primitive& v, void* out, void const* context, cow_String& expected) {
  auto const* typeName = static_cast<char const*>(context);
  auto* o = dynamic_cast<omu_InterfaceObj*>(&v);
  if (!o || !o->IsA(typeName)) return (expected = typeName), 1;
  *static_cast<omu_InterfaceObj**>(out) = o;
  return 0;
}

omu_InterfaceObj* omu_PrimTuple::Get(char const* typeName, omu_InterfaceObj* otherwise) {
  omu_InterfaceObj* found = nullptr;
  return Read(nullptr, &found, ReadObject, typeName) ? found : otherwise;
}
