#include "dbc_OldClassVersion.h"

#include <typeinfo>

#include "cls_ClassMetadata.h"
#include "cls_Types.h"
#include "cls_Uid.h"
#include "omi_Singleton.h"

namespace {
cls_Value const* Get(cls_Section const* s, rfm_FieldHandle const& h) {
  cls_Field const* f = s->Find(h.Key().Std(), h.Index());
  return f ? &f->value : nullptr;
}
}  // namespace

int dbc_Row::GetInt(rfm_FieldHandle const& h, int def) const {
  cls_Value const* v = Get(c_, h);
  return v && (v->kind == cls_Value::Int || v->kind == cls_Value::UInt || v->kind == cls_Value::Bool) ? int(v->i) : def;
}
unsigned dbc_Row::GetUInt(rfm_FieldHandle const& h, unsigned def) const {
  cls_Value const* v = Get(c_, h);
  return v && (v->kind == cls_Value::Int || v->kind == cls_Value::UInt || v->kind == cls_Value::Bool) ? unsigned(v->i)
                                                                                                        : def;
}
double dbc_Row::GetDouble(rfm_FieldHandle const& h, double def) const {
  cls_Value const* v = Get(c_, h);
  if (!v) return def;
  if (v->kind == cls_Value::Double) return v->d;
  if (v->kind == cls_Value::Int || v->kind == cls_Value::UInt) return double(v->i);
  return def;
}
bool dbc_Row::GetBool(rfm_FieldHandle const& h, bool def) const {
  cls_Value const* v = Get(c_, h);
  return v && (v->kind == cls_Value::Bool || v->kind == cls_Value::Int || v->kind == cls_Value::UInt) ? v->i != 0 : def;
}
cow_String dbc_Row::GetString(rfm_FieldHandle const& h, cow_String const& def) const {
  cls_Value const* v = Get(c_, h);
  return v && v->kind == cls_Value::String ? cow_String(v->s) : def;
}

cls_Field& dbc_Row::Slot(rfm_FieldHandle const& h) {
  if (!s_) NEX_THROW(nex_TextException(atr_String("The old row of a conversion cannot be changed")));
  cls_Field* f = s_->Find(h.Key().Std(), h.Index());
  if (!f) {
    s_->fields.emplace_back();
    f = &s_->fields.back();
    f->key = h.Key().Std();
    f->index = h.Index() < 0 ? int(s_->fields.size()) - 1 : h.Index();
  }
  f->value = cls_Value();
  return *f;
}

void dbc_Row::SetInt(rfm_FieldHandle const& h, int v) {
  cls_Field& f = Slot(h);
  f.value.kind = cls_Value::Int;
  f.value.i = v;
}
void dbc_Row::SetUInt(rfm_FieldHandle const& h, unsigned v) {
  cls_Field& f = Slot(h);
  f.value.kind = cls_Value::UInt;
  f.value.i = v;
}
void dbc_Row::SetDouble(rfm_FieldHandle const& h, double v) {
  cls_Field& f = Slot(h);
  f.value.kind = cls_Value::Double;
  f.value.d = v;
}
void dbc_Row::SetBool(rfm_FieldHandle const& h, bool v) {
  cls_Field& f = Slot(h);
  f.value.kind = cls_Value::Bool;
  f.value.i = v ? 1 : 0;
}
void dbc_Row::SetString(rfm_FieldHandle const& h, cow_String const& v) {
  cls_Field& f = Slot(h);
  f.value.kind = cls_Value::String;
  f.value.s = v.Std();
}
bool dbc_Row::Remove(rfm_FieldHandle const& h) {
  if (!s_) return false;
  for (auto it = s_->fields.begin(); it != s_->fields.end(); ++it)
    if (h.Key().IsEmpty() ? it->index == h.Index() : it->key == h.Key().Std()) {
      s_->fields.erase(it);
      return true;
    }
  return false;
}
bool dbc_Row::Rename(rfm_FieldHandle const& from, cow_String const& to) {
  if (!s_) return false;
  cls_Field* f = s_->Find(from.Key().Std(), from.Index());
  if (!f) return false;
  f->key = to.Std();
  return true;
}

void dbc_Row::SetEmptyMap(rfm_FieldHandle const& h) {
  cls_Field& f = Slot(h);
  std::unique_ptr<cls_Record> rec(new cls_Record);
  rec->typeId = cls_StringMapTypeId;
  rec->uid = cls_Uid().Value();
  rec->sections.emplace_back();
  cls_Section& s = rec->sections.back();
  s.typeId = cls_StringMapTypeId;
  s.version = cls_ClassMetadata::DefaultVersion;
  s.uid = rec->uid;
  s.fields.emplace_back();
  s.fields.back().index = 0;
  s.fields.back().key = "items";
  s.fields.back().value.kind = cls_Value::StrKeyed;
  s.fields.back().value.items = std::make_unique<cls_Items>();
  f.value.kind = cls_Value::Record;
  f.value.rec = std::move(rec);
}

void* dbc_Utils::SetNewAttributeMapInOutputDatabase(dbc_Row& outputRow, char const* name) {
  outputRow.SetEmptyMap(rfm_FieldHandle(name, -1));
  return nullptr;
}

void dbc_OldClassVersion::SchemaChanges(dbc_DatabaseConverter&) {}
void dbc_OldClassVersion::ClassesToDelete(dbc_DatabaseConverter&) {}
void dbc_OldClassVersion::ClassesToRename(dbc_DatabaseConverter&) {}
void dbc_OldClassVersion::TablesToRename(dbc_DatabaseConverter&) {}

dbc_DatabaseConverter& dbc_DatabaseConverter::GetConverter(int newVersion) {
  target_ = newVersion;
  return *this;
}

void dbc_DatabaseConverter::Upgrade(cow_String const&, unsigned typeId, int oldVersion) {
  last_ = {typeId, oldVersion};
  steps_[last_] = Step{target_, nullptr};
}

void dbc_DatabaseConverter::BindConversionFunction(dbc_ConversionFunction function) {
  auto it = steps_.find(last_);
  if (it != steps_.end()) it->second.function = std::move(function);
}

void dbc_DatabaseConverter::Convert(cls_Section& section, int current, cow_String const& className) const {
  // Each step raises the version, so the chain ends.
  while (section.version != current) {
    auto it = steps_.find({section.typeId, section.version});
    if (it == steps_.end() || it->second.toVersion <= section.version || it->second.toVersion > current) {
      atr_String m("The database holds version ");
      m << atr_String(section.version) << " of class " << className << ", which this library cannot read (current version "
        << atr_String(current) << ")";
      NEX_THROW(cls_FileException(m));
    }
    cls_Section old;
    old.typeId = section.typeId;
    old.version = section.version;
    old.uid = section.uid;
    // The old row holds copies of the plain values; containers stay in the new row.
    for (cls_Field const& f : section.fields)
      if (!f.value.rec && !f.value.items) {
        old.fields.emplace_back();
        old.fields.back().index = f.index;
        old.fields.back().key = f.key;
        cls_Value& v = old.fields.back().value;
        v.kind = f.value.kind;
        v.i = f.value.i;
        v.d = f.value.d;
        v.s = f.value.s;
        v.typeId = f.value.typeId;
        v.uid = f.value.uid;
      }
    section.version = it->second.toVersion;
    if (it->second.function) {
      dbc_Row oldRow(static_cast<cls_Section const&>(old));
      dbc_Row newRow(section);
      it->second.function(oldRow, newRow);
    }
  }
}

dbc_OldClassRegistrar& dbc_OldClassRegistrar::Instance() { return *omi_Singleton<dbc_OldClassRegistrar>::Instance(); }

void dbc_OldClassRegistrar::Register(cow_COW<dbc_OldClassVersion> const& reader, int) {
  if (reader.IsNull()) return;
  if (!names_.insert(typeid(*reader.ConstGet()).name()).second) return;
  readers_.push_back(reader);
  converter_.reset();
}

dbc_DatabaseConverter const& dbc_OldClassRegistrar::Converter(cls_ClassRegistrar& registrar) {
  if (!converter_) {
    std::unique_ptr<dbc_DatabaseConverter> made(new dbc_DatabaseConverter);
    for (auto& r : readers_) {
      // The readers are not shared with anyone else; change them in place.
      dbc_OldClassVersion* reader = const_cast<dbc_OldClassVersion*>(r.ConstGet());
      reader->RegisterOldMetadata(registrar);
      reader->SchemaChanges(*made);
      reader->ClassesToDelete(*made);
      reader->ClassesToRename(*made);
      reader->TablesToRename(*made);
    }
    converter_ = std::move(made);
  }
  return *converter_;
}
