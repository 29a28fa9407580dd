#include "cls_ReadVisitor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "cls_OwnerName.h"
#include "dbc_OldClassVersion.h"

namespace {
[[noreturn]] void Fail(atr_String const& m) { NEX_THROW(cls_FileException(m)); }

char const* KindName(cls_Value::Kind k) {
  switch (k) {
    case cls_Value::Int: return "an integer";
    case cls_Value::UInt: return "an unsigned integer";
    case cls_Value::Double: return "a real";
    case cls_Value::String: return "a string";
    case cls_Value::Bool: return "a bool";
    case cls_Value::Null: return "an empty object";
    case cls_Value::Record:
    case cls_Value::Ref: return "an object";
    case cls_Value::List: return "a list";
    case cls_Value::StrKeyed:
    case cls_Value::IntKeyed: return "a map";
    case cls_Value::Blob: return "a blob";
    default: return "nothing";
  }
}
}  // namespace

atr_String cls_OwnerName(cls_ReadVisitor const& r, unsigned sectionTypeId, cls_FieldHandle const& name,
                         char const* kind, char const* otherwise) {
  try {
    cow_String text = (sectionTypeId ? cls_ReadVisitor(r, sectionTypeId) : r).ReadString(name, cow_String());
    if (!text.IsEmpty()) {
      atr_String m(kind);
      m << " " << text;
      return m;
    }
  } catch (cls_FileException const&) {
  }
  return atr_String(otherwise);
}

void cls_RethrowWithin(cls_FileException const& e, atr_String const& owner) {
  std::string_view const corrupt = "Corrupt database file: ";
  std::string_view text = e.Message().View();
  if (text.substr(0, corrupt.size()) == corrupt) text.remove_prefix(corrupt.size());
  // "set S stores ..." and "set S: ..." name the owner already.
  std::string const name = owner.Std();
  bool const named = text.size() > name.size() && text.substr(0, name.size()) == name &&
                     (text[name.size()] == ' ' || text[name.size()] == ':');
  if (named) e.Propagate();
  atr_String m("Corrupt database file: ");
  m << owner << ": " << atr_String(text);
  Fail(m);
}

cls_Reader::cls_Reader(std::vector<uint8_t> const& bytes, cls_ClassRegistrar* registrar)
    : registrar_(registrar ? registrar : &cls_ClassRegistrar::Global()) {
  root_ = cls_Format::Decode(bytes.data(), bytes.size(), classes_);
  CheckClasses();
  Convert(*root_, 0);
  CheckFields(*root_);
  Index(*root_);
  uint64_t top = 0;
  for (auto const& u : byUid_) top = std::max(top, u.first);
  cls_Uid::Reserve(top);
}

namespace {
[[noreturn]] void CannotRead(cow_String const& path, char const* why) {
  atr_String m("Cannot open the database file ");
  m << cls_Format::ShownPath(path.View()).c_str();
  if (why) m << ": " << why;
  Fail(m);
}

// Closes a descriptor when it goes.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

bool ReadFully(int fd, uint8_t* into, std::size_t n) {
  while (n > 0) {
    ssize_t got = ::read(fd, into, n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    into += got;
    n -= std::size_t(got);
  }
  return true;
}
}  // namespace

std::unique_ptr<cls_Reader> cls_Reader::FromFile(cow_String const& path, cls_ClassRegistrar* registrar) {
  if (path.View().find('\0') != std::string_view::npos) CannotRead(path, "the path holds a NUL byte");
  // Opened without waiting (a FIFO would block), then only a regular file is read.
  Descriptor in{::open(path.Text(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (in.fd < 0) CannotRead(path, std::strerror(errno));
  struct stat st;
  if (::fstat(in.fd, &st) != 0) CannotRead(path, std::strerror(errno));
  if (!S_ISREG(st.st_mode)) CannotRead(path, "it is not a regular file");
  // The header announces the length; a file of another size is not read whole.
  std::size_t size = std::size_t(st.st_size);
  std::vector<uint8_t> bytes(std::min(size, cls_Format::MaxHeaderSize));
  if (!ReadFully(in.fd, bytes.data(), bytes.size())) CannotRead(path, "it could not be read");
  cls_Format::CheckHeader(bytes.data(), bytes.size(), size);
  std::size_t const read = bytes.size();
  bytes.resize(size);
  if (!ReadFully(in.fd, bytes.data() + read, size - read))
    CannotRead(path, "it could not be read to its end");
  return std::unique_ptr<cls_Reader>(new cls_Reader(bytes, registrar));
}

cls_Reader::~cls_Reader() = default;

cls_ReadVisitor cls_Reader::Root() const { return cls_ReadVisitor(this, root_.get(), 0, 0); }

cls_ReadVisitor::cls_ReadVisitor(cls_Reader const* reader, cls_Record const* rec, int section, int depth)
    : reader_(reader), rec_(rec), section_(section), depth_(depth) {
  if (depth_ > 4 * cls_Format::MaxDepth) Fail(atr_String("Corrupt database file: objects refer to each other in a cycle"));
}

void cls_Reader::CheckClasses() const {
  for (cls_StoredClass const& c : classes_) {
    cls_ClassMetadata const* md = registrar_->Find(c.typeId);
    if (md && md->Name().Std() != c.name) {
      atr_String m("The database stores class ");
      m << c.name.c_str() << " under type id " << atr_String(int(c.typeId)) << ", which is registered for class "
        << md->Name();
      Fail(m);
    }
  }
}

void cls_Reader::CheckFields(cls_Record const& r) const {
  for (cls_Section const& s : r.sections) {
    cls_ClassMetadata const* md = registrar_->Find(s.typeId);
    // A class that registers its fields stores those and no others: a field
    // of another name is a damaged one, whose value would be lost.
    if (md && !md->Attributes().empty()) {
      for (cls_Field const& f : s.fields)
        if (!f.key.empty() && !md->FindAttribute(f.key.c_str())) {
          atr_String m("Corrupt database file: an object of class ");
          m << md->Name() << " holds the unknown field " << f.key.c_str();
          Fail(m);
        }
      for (cls_AttributeMD const& a : md->Attributes())
        if (a.required && !s.Find(a.key.Std(), a.index)) {
          atr_String m("Corrupt database file: an object of class ");
          m << md->Name() << " lacks its field " << a.key;
          Fail(m);
        }
    }
    for (cls_Field const& f : s.fields) CheckFields(f.value);
  }
}

void cls_Reader::CheckFields(cls_Value const& v) const {
  if (v.rec) CheckFields(*v.rec);
  if (v.items)
    for (cls_Item const& it : v.items->items) CheckFields(it.value);
}

namespace {
// True when v is an object of a class the old-version readers delete.
bool IsDeletedObject(cls_Value const& v, dbc_DatabaseConverter const& converter) {
  if (v.kind == cls_Value::Record && v.rec) return converter.IsDeleted(v.rec->typeId);
  if (v.kind == cls_Value::Ref) return converter.IsDeleted(v.typeId);
  return false;
}
}  // namespace

void cls_Reader::Convert(cls_Value& v, int depth) {
  dbc_DatabaseConverter const& converter = dbc_OldClassRegistrar::Instance().Converter(*registrar_);
  // An object of a deleted class reads as the empty object; containers drop it.
  if (IsDeletedObject(v, converter)) {
    uint32_t typeId = v.kind == cls_Value::Ref ? v.typeId : v.rec->typeId;
    v = cls_Value();
    v.kind = cls_Value::Null;
    v.typeId = typeId;
    return;
  }
  if (v.rec) Convert(*v.rec, depth + 1);
  if (v.items) {
    std::vector<cls_Item>& items = v.items->items;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](cls_Item const& it) { return IsDeletedObject(it.value, converter); }),
                items.end());
    for (cls_Item& it : items) Convert(it.value, depth + 1);
  }
}

void cls_Reader::Convert(cls_Record& r, int depth) {
  for (cls_Section& s : r.sections) {
    cls_ClassMetadata const* md = registrar_->Find(s.typeId);
    if (md && s.version != md->Version()) {
      int from = s.version;
      dbc_OldClassRegistrar::Instance().Converter(*registrar_).Convert(s, md->Version(), md->Name());
      // Fields the stored version declares and the current one dropped go; others stay to be checked.
      cls_ClassMetadata const* was = registrar_->FindOld(s.typeId, from);
      if (was && !md->Attributes().empty())
        s.fields.erase(std::remove_if(s.fields.begin(), s.fields.end(),
                                      [&](cls_Field const& f) {
                                        return !f.key.empty() && !md->FindAttribute(f.key.c_str()) &&
                                               was->FindAttribute(f.key.c_str());
                                      }),
                       s.fields.end());
    }
    for (cls_Field& f : s.fields) Convert(f.value, depth);
  }
}

void cls_Reader::Index(cls_Record const& r) {
  byUid_[r.uid] = &r;
  for (cls_Section const& s : r.sections)
    for (cls_Field const& f : s.fields) Index(f.value);
}

void cls_Reader::Index(cls_Value const& v) {
  if (v.rec) Index(*v.rec);
  if (v.items)
    for (cls_Item const& it : v.items->items) Index(it.value);
}

cls_Record const* cls_Reader::Resolve(cls_Value const& v) const {
  if (v.kind == cls_Value::Record) return v.rec.get();
  if (v.kind == cls_Value::Ref) {
    auto it = byUid_.find(v.uid);
    return it == byUid_.end() ? nullptr : it->second;
  }
  return nullptr;
}

void* cls_Reader::Create(cls_Record const* rec, unsigned expectedTypeId, int depth) const {
  cls_ClassMetadata const* md = registrar_->Find(rec->typeId);
  if (!md) {
    std::string name;
    for (cls_StoredClass const& c : classes_)
      if (c.typeId == rec->typeId) name = c.name;
    atr_String m("The database holds an object of unknown class ");
    m << name.c_str() << " (type id " << atr_String(int(rec->typeId)) << ")";
    Fail(m);
  }
  if (!registrar_->IsA(rec->typeId, expectedTypeId)) {
    cls_ClassMetadata const* want = registrar_->Find(expectedTypeId);
    atr_String m("The database holds an object of class ");
    m << md->Name() << " where class " << (want ? want->Name() : cow_String(expectedTypeId)) << " is expected";
    Fail(m);
  }
  return md->Ctor(cls_ReadVisitor(this, rec, 0, depth));
}

cls_ReadVisitor::cls_ReadVisitor(cls_ReadVisitor const& r, unsigned parentTypeId)
    : reader_(r.reader_), rec_(r.rec_), section_(-1), depth_(r.depth_) {
  if (!rec_) return;
  for (std::size_t i = 0; i < rec_->sections.size(); ++i)
    if (rec_->sections[i].typeId == parentTypeId) section_ = int(i);
  // An object holds a part for each class it derives from: one without the
  // part of its base would read as an empty one.
  if (section_ < 0 && !r.IsEmpty()) {
    cls_ClassMetadata const* md = reader_->registrar_->Find(rec_->sections[std::size_t(r.section_)].typeId);
    cls_ClassMetadata const* parent = reader_->registrar_->Find(parentTypeId);
    atr_String m("Corrupt database file: an object of class ");
    m << (md ? md->Name() : cow_String(rec_->typeId)) << " lacks the part of its base class "
      << (parent ? parent->Name() : cow_String(parentTypeId));
    Fail(m);
  }
}

cls_ReadVisitor::cls_ReadVisitor(cls_ReadVisitor const& r, cls_FieldHandle const& h)
    : cls_ReadVisitor(r.reader_, r.MemberRecord(h), 0, r.depth_ + 1) {}

int cls_ReadVisitor::Version() const { return IsEmpty() ? 0 : rec_->sections[std::size_t(section_)].version; }

cls_Uid cls_ReadVisitor::GetUid() const {
  if (IsEmpty() || rec_->sections[std::size_t(section_)].uid == 0) return cls_Uid();
  return cls_Uid(rec_->sections[std::size_t(section_)].uid);
}

cls_Field const* cls_ReadVisitor::Field(cls_FieldHandle const& h) const {
  if (IsEmpty()) return nullptr;
  return rec_->sections[std::size_t(section_)].Find(h.Key().Std(), h.Index());
}

cls_Record const* cls_ReadVisitor::MemberRecord(cls_FieldHandle const& h) const {
  cls_Field const* f = Field(h);
  if (!f || f->value.kind == cls_Value::Null || f->value.kind == cls_Value::None) return nullptr;
  if (f->value.kind != cls_Value::Record && f->value.kind != cls_Value::Ref) Mismatch(h, "an object");
  return reader_->Resolve(f->value);
}

void cls_ReadVisitor::Mismatch(cls_FieldHandle const& h, char const* wanted) const {
  cls_Field const* f = Field(h);
  cls_ClassMetadata const* md = reader_->registrar_->Find(rec_->sections[std::size_t(section_)].typeId);
  atr_String m("The database field ");
  m << h.Key() << " of class " << (md ? md->Name() : cow_String("?")) << " holds "
    << KindName(f ? f->value.kind : cls_Value::None) << ", not " << wanted;
  Fail(m);
}

int64_t cls_ReadVisitor::Integer(cls_FieldHandle const& h, int64_t def, int64_t lo, int64_t hi,
                                 char const* wanted) const {
  cls_Field const* f = Field(h);
  if (!f) return def;
  cls_Value const& v = f->value;
  if (v.kind != cls_Value::Int && v.kind != cls_Value::UInt && v.kind != cls_Value::Bool) Mismatch(h, wanted);
  if (v.i < lo || v.i > hi) Mismatch(h, wanted);
  return v.i;
}

int cls_ReadVisitor::ReadInt(cls_FieldHandle const& h, int def) const {
  return int(Integer(h, def, INT_MIN, INT_MAX, "an integer"));
}
unsigned cls_ReadVisitor::ReadUInt(cls_FieldHandle const& h, unsigned def) const {
  return unsigned(Integer(h, def, 0, UINT_MAX, "an unsigned integer"));
}
bool cls_ReadVisitor::ReadBool(cls_FieldHandle const& h, bool def) const {
  return Integer(h, def ? 1 : 0, INT_MIN, UINT_MAX, "a bool") != 0;
}

double cls_ReadVisitor::ReadDouble(cls_FieldHandle const& h, double def) const {
  cls_Field const* f = Field(h);
  if (!f) return def;
  if (f->value.kind == cls_Value::Double) return f->value.d;
  if (f->value.kind == cls_Value::Int || f->value.kind == cls_Value::UInt) return double(f->value.i);
  Mismatch(h, "a real");
}

cow_String cls_ReadVisitor::ReadString(cls_FieldHandle const& h, cow_String const& def) const {
  cls_Field const* f = Field(h);
  if (!f) return def;
  if (f->value.kind != cls_Value::String) Mismatch(h, "a string");
  return cow_String(f->value.s);
}

std::string cls_ReadVisitor::ReadBlob(cls_FieldHandle const& h) const {
  cls_Field const* f = Field(h);
  if (!f) return std::string();
  if (f->value.kind != cls_Value::Blob) Mismatch(h, "a blob");
  return f->value.s;
}

bool cls_ReadVisitor::IsNullObject(cls_FieldHandle const& h) const { return MemberRecord(h) == nullptr; }

cls_ListReader cls_ReadVisitor::GetListReader() const {
  if (IsEmpty()) return cls_ListReader(reader_, nullptr, depth_);
  cls_Field const* f = rec_->sections[std::size_t(section_)].Find("items", 0);
  if (!f) return cls_ListReader(reader_, nullptr, depth_);
  if (!f->value.items) Mismatch(cls_FieldHandle("items", 0), "a list");
  return cls_ListReader(reader_, f->value.items.get(), depth_);
}

namespace {
template <class T, class Get>
cow_List<T> ReadValues(cls_ReadVisitor const& r, cls_FieldHandle const& h, Get get) {
  cow_List<T> out;
  cls_ReadVisitor member(r, h);
  cls_ListReader lr = member.GetListReader();
  out.Initialize(lr.Count());
  while (lr.HasNext()) {
    lr.Next();
    out.Append(get(lr));
  }
  return out;
}
}  // namespace

cow_List<int> cls_ReadVisitor::ReadIntList(cls_FieldHandle const& h) const {
  return ReadValues<int>(*this, h, [](cls_ListReader const& l) { return l.Int(); });
}
cow_List<unsigned> cls_ReadVisitor::ReadUIntList(cls_FieldHandle const& h) const {
  return ReadValues<unsigned>(*this, h, [](cls_ListReader const& l) { return l.UInt(); });
}
cow_List<double> cls_ReadVisitor::ReadDoubleList(cls_FieldHandle const& h) const {
  return ReadValues<double>(*this, h, [](cls_ListReader const& l) { return l.Double(); });
}
cow_List<cow_String> cls_ReadVisitor::ReadStringList(cls_FieldHandle const& h) const {
  return ReadValues<cow_String>(*this, h, [](cls_ListReader const& l) { return l.String(); });
}
cow_Map<cow_String, cow_String> cls_ReadVisitor::ReadStringMap(cls_FieldHandle const& h) const {
  cow_Map<cow_String, cow_String> out;
  cls_ReadVisitor member(*this, h);
  cls_ListReader lr = member.GetListReader();
  while (lr.HasNext()) {
    lr.Next();
    out.Set(lr.Key(), lr.String());
  }
  return out;
}

void cls_ListReader::Next() {
  if (!HasNext()) Fail(atr_String("Database list read past its end"));
  current_ = next_++;
}

cls_Item const& cls_ListReader::Item() const {
  if (current_ < 0 || current_ >= Count()) Fail(atr_String("Database list item read before Next"));
  return items_->items[std::size_t(current_)];
}

namespace {
[[noreturn]] void ItemMismatch(cls_Value const& v, char const* wanted) {
  atr_String m("A database list item holds ");
  m << KindName(v.kind) << ", not " << wanted;
  Fail(m);
}
}  // namespace

cls_ReadVisitor cls_ListReader::Element() const {
  cls_Value const& v = Item().value;
  if (v.kind == cls_Value::Null) return cls_ReadVisitor(reader_, nullptr, 0, depth_ + 1);
  if (v.kind != cls_Value::Record && v.kind != cls_Value::Ref) ItemMismatch(v, "an object");
  return cls_ReadVisitor(reader_, reader_->Resolve(v), 0, depth_ + 1);
}

bool cls_ListReader::IsNull() const {
  cls_Value const& v = Item().value;
  return v.kind == cls_Value::Null || v.kind == cls_Value::None;
}

int cls_ListReader::Int() const {
  cls_Value const& v = Item().value;
  if ((v.kind != cls_Value::Int && v.kind != cls_Value::UInt) || v.i < INT_MIN || v.i > INT_MAX)
    ItemMismatch(v, "an integer");
  return int(v.i);
}
unsigned cls_ListReader::UInt() const {
  cls_Value const& v = Item().value;
  if ((v.kind != cls_Value::Int && v.kind != cls_Value::UInt) || v.i < 0 || v.i > UINT_MAX)
    ItemMismatch(v, "an unsigned integer");
  return unsigned(v.i);
}
double cls_ListReader::Double() const {
  cls_Value const& v = Item().value;
  if (v.kind == cls_Value::Double) return v.d;
  if (v.kind == cls_Value::Int || v.kind == cls_Value::UInt) return double(v.i);
  ItemMismatch(v, "a real");
}
bool cls_ListReader::Bool() const {
  cls_Value const& v = Item().value;
  if (v.kind != cls_Value::Bool && v.kind != cls_Value::Int && v.kind != cls_Value::UInt) ItemMismatch(v, "a bool");
  return v.i != 0;
}
cow_String cls_ListReader::String() const {
  cls_Value const& v = Item().value;
  if (v.kind != cls_Value::String) ItemMismatch(v, "a string");
  return cow_String(v.s);
}
cow_String cls_ListReader::Key() const { return cow_String(Item().strKey); }
long cls_ListReader::IntKey() const { return long(Item().intKey); }
