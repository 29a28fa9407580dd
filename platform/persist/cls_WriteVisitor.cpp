#include "cls_WriteVisitor.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>

#include "cls_ClassMetadata.h"
#include "cls_Format.h"
#include "cls_xpLists.h"

namespace {
[[noreturn]] void Misuse(char const* what) {
  atr_String m("Database write: ");
  m << what;
  NEX_THROW(nex_TextException(m));
}

void GatherClasses(cls_Record const& r, std::map<uint32_t, bool>& types);
void GatherClasses(cls_Value const& v, std::map<uint32_t, bool>& types) {
  if (v.kind == cls_Value::Record) GatherClasses(*v.rec, types);
  if (v.items)
    for (cls_Item const& it : v.items->items) GatherClasses(it.value, types);
}
void GatherClasses(cls_Record const& r, std::map<uint32_t, bool>& types) {
  for (cls_Section const& s : r.sections) {
    types[s.typeId] = true;
    for (cls_Field const& f : s.fields) GatherClasses(f.value, types);
  }
}
}  // namespace

cls_Writer::cls_Writer(cls_ClassRegistrar* registrar)
    : registrar_(registrar ? registrar : &cls_ClassRegistrar::Global()) {}
cls_Writer::~cls_Writer() = default;

cls_WriteVisitor cls_Writer::Root() { return cls_WriteVisitor(this); }

std::vector<cls_StoredClass> cls_Writer::StoredClasses() const {
  if (!root_) Misuse("nothing was written");
  std::map<uint32_t, bool> types;
  GatherClasses(*root_, types);
  std::vector<cls_StoredClass> classes;
  for (auto const& t : types) {
    cls_ClassMetadata const* md = registrar_->Find(t.first);
    cls_StoredClass c;
    c.typeId = t.first;
    c.version = md ? md->Version() : 0;
    c.parentTypeId = md ? md->ParentTypeId() : cls_NoParent;
    c.name = md ? md->Name().Std() : std::string();
    classes.push_back(c);
  }
  return classes;
}

std::vector<uint8_t> cls_Writer::Bytes() const {
  std::vector<cls_StoredClass> const classes = StoredClasses();
  return cls_Format::Encode(*root_, classes);
}

namespace {
void Mix(std::size_t& h, std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }

void Digest(cls_Record const& r, std::size_t& h);

void Digest(cls_Value const& v, std::size_t& h) {
  Mix(h, v.kind);
  Mix(h, std::hash<int64_t>()(v.i));
  Mix(h, std::hash<double>()(v.d));
  Mix(h, std::hash<std::string>()(v.s));
  Mix(h, v.typeId);
  if (v.kind == cls_Value::Ref) Mix(h, std::hash<uint64_t>()(v.uid));
  if (v.rec) Digest(*v.rec, h);
  if (v.items)
    for (cls_Item const& item : v.items->items) {
      Mix(h, std::hash<std::string>()(item.strKey));
      Mix(h, std::hash<int64_t>()(item.intKey));
      Digest(item.value, h);
    }
}

void Digest(cls_Record const& r, std::size_t& h) {
  Mix(h, r.typeId);
  for (cls_Section const& section : r.sections) {
    Mix(h, section.typeId);
    Mix(h, std::hash<int32_t>()(section.version));
    for (cls_Field const& field : section.fields) {
      Mix(h, std::hash<int32_t>()(field.index));
      Mix(h, std::hash<std::string>()(field.key));
      Digest(field.value, h);
    }
  }
}
}  // namespace

std::size_t cls_Writer::ContentDigest() const {
  if (!root_) Misuse("nothing was written");
  std::size_t h = 0;
  Digest(*root_, h);
  return h;
}

namespace {
[[noreturn]] void CannotWrite(cow_String const& path, char const* why) {
  atr_String m("Cannot write the database file ");
  m << cls_Format::ShownPath(path.View()).c_str();
  if (why) m << ": " << why;
  NEX_THROW(cls_FileException(m));
}

// False with errno set when the bytes could not all be written.
bool WriteFully(int fd, uint8_t const* from, std::size_t n) {
  while (n > 0) {
    ssize_t put = ::write(fd, from, n);
    if (put < 0 && errno == EINTR) continue;
    if (put == 0) errno = ENOSPC;
    if (put <= 0) return false;
    from += put;
    n -= std::size_t(put);
  }
  return true;
}

// The temporary files of a save of `target` are named after it, with this
// infix and mkstemp's six characters.
char const kTempInfix[] = ".trvsave.";

std::string DirectoryOf(std::string const& target) {
  std::string::size_type slash = target.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : target.substr(0, slash);
}

// Removes the temporary files that earlier saves of the target left when
// they were killed before their rename: regular files of this user, of the
// target's temporary name, that no live save holds locked.
void RemoveLeftTemporaries(std::string const& target) {
  std::string::size_type slash = target.rfind('/');
  std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + kTempInfix;
  std::string dir = DirectoryOf(target);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  int dfd = ::dirfd(d);
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    int fd = ::openat(dfd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    // An empty one may be a save that has only just made it.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_size > 0 || st.st_mtime + 60 < ::time(nullptr)) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlinkat(dfd, name.c_str(), 0);
    ::close(fd);
  }
  ::closedir(d);
}

// Syncs the directory that holds the target, so that the rename survives a
// crash. False with errno set when it fails (a file system that cannot sync
// a directory is not a failure).
bool SyncDirectory(std::string const& target) {
  int fd = ::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  int error = errno;
  ::close(fd);
  errno = error;
  return ok;
}

std::function<void()>& BeforeRenameHook() {
  static std::function<void()> hook;
  return hook;
}
}  // namespace

void cls_Writer::SetBeforeRenameHook(std::function<void()> hook) { BeforeRenameHook() = std::move(hook); }

void cls_Writer::WriteFile(cow_String const& path) const {
  if (path.View().find('\0') != std::string_view::npos) CannotWrite(path, "the path holds a NUL byte");
  std::string target = path.Std();
  // Only a regular file is replaced: a device, a FIFO, a directory or a
  // symbolic link of that name is left as it is.
  struct stat st;
  bool exists = ::lstat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) CannotWrite(path, "it is not a regular file");
  if (!exists && errno != ENOENT) CannotWrite(path, std::strerror(errno));
  std::vector<cls_StoredClass> const classes = StoredClasses();
  uint64_t const bodyLength = cls_Format::BodyLength(*root_, classes);
  RemoveLeftTemporaries(target);
  // Written to a new file of its own beside the target (created exclusively,
  // so a planted file or link of that name is never written through, and
  // locked while it is written) and moved over the target once complete: a
  // failed save leaves the earlier file as it was.
  std::string temp = target + kTempInfix + "XXXXXX";
  int fd = ::mkostemp(&temp[0], O_CLOEXEC);
  if (fd < 0) CannotWrite(path, std::strerror(errno));
  // The new file gets the mode the target has (or a new file would get).
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // Streamed: the file is never held whole in memory.
  auto put = [fd](uint8_t const* p, std::size_t k) { return WriteFully(fd, p, k); };
  int error = 0;
  if (::flock(fd, LOCK_EX) != 0 || ::fchmod(fd, mode) != 0 || !cls_Format::Write(*root_, classes, bodyLength, put) ||
      ::fsync(fd) != 0)
    error = errno ? errno : EIO;  // a write that stored nothing sets none
  if (!error && BeforeRenameHook()) BeforeRenameHook()();
  // The file is closed before the rename (its lock goes with it); the
  // reason of a failed close is its own.
  if (::close(fd) != 0 && !error) error = errno;
  if (!error && std::rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(temp.c_str());
    CannotWrite(path, std::strerror(error));
  }
  if (!SyncDirectory(target)) {
    atr_String why("the file was replaced, but its directory could not be synced: ");
    why << std::strerror(errno);
    CannotWrite(path, why.Text());
  }
}

cls_Item& cls_ListWriter::Add() {
  if (kind_ != cls_Value::List) Misuse("an unkeyed item written to a map");
  items_->items.emplace_back();
  return items_->items.back();
}

cls_Item& cls_ListWriter::AddKeyed(cow_String const& key) {
  if (kind_ != cls_Value::StrKeyed) Misuse("a keyed item written to a list");
  items_->items.emplace_back();
  items_->items.back().strKey = key.Std();
  return items_->items.back();
}

void cls_ListWriter::WriteDouble(double v) {
  cls_Item& it = Add();
  it.value.kind = cls_Value::Double;
  it.value.d = v;
}

void cls_ListWriter::WriteString(cow_String const& v) {
  cls_Item& it = Add();
  it.value.kind = cls_Value::String;
  it.value.s = v.Std();
}

void cls_ListWriter::WriteNull(unsigned typeId) {
  cls_Item& it = kind_ == cls_Value::List ? Add() : (items_->items.emplace_back(), items_->items.back());
  it.value.kind = cls_Value::Null;
  it.value.typeId = typeId;
}

void cls_ListWriter::WriteKeyedString(cow_String const& key, cow_String const& v) {
  cls_Item& it = AddKeyed(key);
  it.value.kind = cls_Value::String;
  it.value.s = v.Std();
}

void cls_ListWriter::WriteKeyedUInt(cow_String const& key, unsigned v) {
  cls_Item& it = AddKeyed(key);
  it.value.kind = cls_Value::UInt;
  it.value.i = v;
}

cls_WriteRequestListObj::cls_WriteRequestListObj(cls_ListWriter& list)
    : writer_(list.writer_), items_(list.items_), slot_(list.items_->items.size()) {
  list.Add();
}

cls_WriteRequestListObj::cls_WriteRequestListObj(cls_ListWriter& list, cow_String const& key)
    : writer_(list.writer_), items_(list.items_), slot_(list.items_->items.size()) {
  list.AddKeyed(key);
}

cls_WriteRequestListObj::cls_WriteRequestListObj(cls_ListWriter& list, long key)
    : writer_(list.writer_), items_(list.items_), slot_(list.items_->items.size()) {
  if (list.kind_ != cls_Value::IntKeyed) Misuse("an integer key written to a list");
  items_->items.emplace_back();
  items_->items.back().intKey = key;
}

cls_WriteVisitor::cls_WriteVisitor(cls_WriteVisitor const& w, unsigned)
    : writer_(w.writer_), target_(ParentTarget) {
  if (!w.record_) Misuse("a parent part before its object was started");
  ownerRecord_ = w.record_;
  ownerSection_ = w.section_;
}

cls_WriteVisitor::cls_WriteVisitor(cls_WriteVisitor const& w, cls_FieldHandle const& h, int)
    : writer_(w.writer_), target_(MemberTarget), key_(h.Key().Std()), index_(h.Index()) {
  if (!w.record_) Misuse("a member before its owner was started");
  ownerRecord_ = w.record_;
  ownerSection_ = w.section_;
}

cls_WriteVisitor::cls_WriteVisitor(cls_WriteRequestListObj const& request)
    : writer_(request.writer_), target_(ItemTarget), items_(request.items_), slot_(request.slot_) {}

int cls_WriteVisitor::StartWrite(unsigned typeId, cls_Uid const& uid) const {
  cls_ClassMetadata const* md = writer_->registrar_->Find(typeId);
  if (!md) {
    atr_String m("Database write: class with type id ");
    m << atr_String(cow_String(typeId)) << " is not registered";
    NEX_THROW(nex_TextException(m));
  }
  if (record_) Misuse("StartWrite called twice on one visitor");
  cls_Section section;
  section.typeId = typeId;
  section.version = md->Version();
  section.uid = uid.Value();

  if (target_ == ParentTarget) {
    for (cls_Section const& s : ownerRecord_->sections)
      if (s.typeId == typeId) Misuse("a class level written twice for one object");
    ownerRecord_->sections.push_back(std::move(section));
    record_ = ownerRecord_;
    section_ = ownerRecord_->sections.size() - 1;
    return 1;
  }

  bool fresh = writer_->written_.insert(uid.Value()).second;
  cls_Value* slot = nullptr;
  if (target_ == RootTarget) {
    if (writer_->root_) Misuse("a second root object");
    if (!fresh) return 0;
  } else if (target_ == MemberTarget) {
    cls_Section& owner = ownerRecord_->sections[ownerSection_];
    cls_Field* f = owner.Find(key_, index_);
    if (!f) {
      owner.fields.emplace_back();
      f = &owner.fields.back();
      f->index = index_;
      f->key = key_;
    }
    f->value = cls_Value();
    slot = &f->value;
  } else {
    slot = &items_->items[slot_].value;
  }
  if (!fresh) {
    slot->kind = cls_Value::Ref;
    slot->typeId = typeId;
    slot->uid = uid.Value();
    return 0;
  }
  std::unique_ptr<cls_Record> rec(new cls_Record);
  rec->typeId = typeId;
  rec->uid = uid.Value();
  rec->sections.push_back(std::move(section));
  record_ = rec.get();
  section_ = 0;
  if (target_ == RootTarget) {
    writer_->root_ = std::move(rec);
  } else {
    slot->kind = cls_Value::Record;
    slot->rec = std::move(rec);
  }
  return 1;
}

cls_Section& cls_WriteVisitor::Current() const {
  if (!record_) Misuse("a field written before StartWrite");
  return record_->sections[section_];
}

cls_Field& cls_WriteVisitor::AddField(cls_FieldHandle const& h) const {
  cls_Section& s = Current();
  std::string key = h.Key().Std();
  cls_Field* f = s.Find(key, h.Index());
  if (f) {
    f->value = cls_Value();
    return *f;
  }
  s.fields.emplace_back();
  s.fields.back().index = h.Index();
  s.fields.back().key = key;
  return s.fields.back();
}

void cls_WriteVisitor::WriteInt(cls_FieldHandle const& h, int v) const {
  cls_Field& f = AddField(h);
  f.value.kind = cls_Value::Int;
  f.value.i = v;
}

void cls_WriteVisitor::WriteUInt(cls_FieldHandle const& h, unsigned v) const {
  cls_Field& f = AddField(h);
  f.value.kind = cls_Value::UInt;
  f.value.i = v;
}

void cls_WriteVisitor::WriteDouble(cls_FieldHandle const& h, double v) const {
  cls_Field& f = AddField(h);
  f.value.kind = cls_Value::Double;
  f.value.d = v;
}

void cls_WriteVisitor::WriteString(cls_FieldHandle const& h, cow_String const& v) const {
  cls_Field& f = AddField(h);
  f.value.kind = cls_Value::String;
  f.value.s = v.Std();
}

void cls_WriteVisitor::WriteBool(cls_FieldHandle const& h, bool v) const {
  cls_Field& f = AddField(h);
  f.value.kind = cls_Value::Bool;
  f.value.i = v ? 1 : 0;
}

void cls_WriteVisitor::WriteNullObject(cls_FieldHandle const& h, unsigned typeId) const {
  cls_Field& f = AddField(h);
  f.value.kind = cls_Value::Null;
  f.value.typeId = typeId;
}

void cls_WriteVisitor::WriteBlob(cls_FieldHandle const& h, std::string const& bytes) const {
  cls_Field& f = AddField(h);
  f.value.kind = cls_Value::Blob;
  f.value.s = bytes;
}

void cls_WriteVisitor::WriteIntList(cls_FieldHandle const& h, cow_List<int> const& v) const {
  cls_xp1DArrayListInt(v).DBWrite(cls_WriteVisitor(*this, h));
}
void cls_WriteVisitor::WriteUIntList(cls_FieldHandle const& h, cow_List<unsigned> const& v) const {
  cls_xp1DArrayListUint(v).DBWrite(cls_WriteVisitor(*this, h));
}
void cls_WriteVisitor::WriteDoubleList(cls_FieldHandle const& h, cow_List<double> const& v) const {
  cls_xp1DArrayListDouble(v).DBWrite(cls_WriteVisitor(*this, h));
}
void cls_WriteVisitor::WriteStringList(cls_FieldHandle const& h, cow_List<cow_String> const& v) const {
  cls_xp1DArrayListString(v).DBWrite(cls_WriteVisitor(*this, h));
}
void cls_WriteVisitor::WriteStringMap(cls_FieldHandle const& h, cow_Map<cow_String, cow_String> const& v) const {
  cls_xpMapString2String(v).DBWrite(cls_WriteVisitor(*this, h));
}

void cls_WriteVisitor::CheckCollectionType(int collection) const {
  switch (collection) {
    case cls_CollObjectList:
    case cls_CollDoubleList:
    case cls_CollIntList:
    case cls_CollStringList:
    case cls_CollUIntList: containerKind_ = cls_Value::List; break;
    case cls_CollStringObjectMap:
    case cls_CollStringMap:
    case cls_CollStringUIntMap: containerKind_ = cls_Value::StrKeyed; break;
    case cls_CollIntObjectMap: containerKind_ = cls_Value::IntKeyed; break;
    default: Misuse("unknown collection type");
  }
}

cls_ListWriter cls_WriteVisitor::GetListWriter() const {
  cls_Section& s = Current();
  cls_Field* f = s.Find("items", 0);
  if (!f) {
    s.fields.emplace_back();
    f = &s.fields.back();
    f->index = 0;
    f->key = "items";
  }
  f->value = cls_Value();
  f->value.kind = containerKind_;
  f->value.items = std::make_unique<cls_Items>();
  return cls_ListWriter(writer_, f->value.items.get(), containerKind_);
}

void cls_WriteVisitor::AppendBlob(cls_FieldHandle const& h, void const* data, std::size_t n) const {
  cls_Field* f = Current().Find(h.Key().Std(), h.Index());
  if (!f || f->value.kind != cls_Value::Blob) {
    WriteBlob(h, std::string());
    f = Current().Find(h.Key().Std(), h.Index());
  }
  f->value.s.append(static_cast<char const*>(data), n);
}

cls_BlobWriter::cls_BlobWriter(cls_WriteVisitor const& w, cls_FieldHandle const& h, cls_Uid const&)
    : w_(w), h_(h) {
  w_.WriteBlob(h_, std::string());
}
