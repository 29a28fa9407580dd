#include "cls_Format.h"

#include <cstring>
#include <map>
#include <set>

#include <zlib.h>

#include "cls_Types.h"

namespace {

// Values are stored little-endian whatever the machine.
uint32_t ReadLE32(uint8_t const* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint64_t ReadLE64(uint8_t const* p) { return uint64_t(ReadLE32(p)) | uint64_t(ReadLE32(p + 4)) << 32; }

void PutLE32(uint8_t* p, uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = uint8_t(v >> (8 * k));
}
void PutLE64(uint8_t* p, uint64_t v) {
  PutLE32(p, uint32_t(v));
  PutLE32(p + 4, uint32_t(v >> 32));
}

[[noreturn]] void Corrupt(std::string const& what, std::size_t offset) {
  atr_String m("Corrupt database file: ");
  m << what.c_str() << " (at byte " << atr_String(cow_String(static_cast<unsigned long>(offset))) << ")";
  NEX_THROW(cls_FileException(m));
}

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool IsUtf8(std::string const& s) {
  auto const* p = reinterpret_cast<unsigned char const*>(s.data());
  std::size_t n = s.size(), i = 0;
  while (i < n) {
    unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (len == 0 || i + std::size_t(len) > n) return false;
    for (int k = 1; k < len; ++k)
      if ((p[i + std::size_t(k)] & 0xC0) != 0x80) return false;
    unsigned char d = p[i + 1];
    if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d > 0x9F) || (c == 0xF0 && d < 0x90) || (c == 0xF4 && d > 0x8F))
      return false;
    i += std::size_t(len);
  }
  return true;
}

// Where the encoder puts its bytes: a first pass only counts them, so the
// header can give the body's length before the body is written.
struct CountingSink {
  void Put(void const*, std::size_t k) { n += k; }
  uint64_t n = 0;
};

// The body in pieces of a megabyte for the caller's `put`, with their CRC-32;
// once `put` fails nothing more is given.
class ChunkSink {
public:
  explicit ChunkSink(cls_Format::Put const& put) : put_(put), buf_(new uint8_t[Size]) {}
  void Put(void const* d, std::size_t k) {
    if (used_ + k > Size) Flush();
    if (k >= Size) {
      Emit(static_cast<uint8_t const*>(d), k);
      return;
    }
    std::memcpy(buf_.get() + used_, d, k);
    used_ += k;
  }
  bool Finish() {
    Flush();
    return ok_;
  }
  uint32_t Crc() const { return uint32_t(crc_); }

private:
  static constexpr std::size_t Size = std::size_t(1) << 20;
  void Flush() {
    if (used_ > 0) Emit(buf_.get(), used_);
    used_ = 0;
  }
  void Emit(uint8_t const* p, std::size_t k) {
    if (!ok_) return;
    crc_ = crc32_z(crc_, p, k);
    ok_ = put_(p, k);
  }
  cls_Format::Put const& put_;
  std::unique_ptr<uint8_t[]> buf_;
  std::size_t used_ = 0;
  uLong crc_ = crc32_z(0, nullptr, 0);
  bool ok_ = true;
};

[[noreturn]] void TooLong(char const* what, std::size_t n) {
  atr_String m("Cannot store ");
  m << what << " of " << atr_String(cow_String(static_cast<unsigned long>(n)))
    << " (the format holds at most 4294967295)";
  NEX_THROW(cls_FileException(m));
}

uint32_t Narrow(std::size_t n, char const* what) {
  if (n > UINT32_MAX) TooLong(what, n);
  return uint32_t(n);
}

template <class Sink>
class Out {
public:
  explicit Out(Sink& s) : s_(s) {}
  void U8(uint8_t v) { s_.Put(&v, 1); }
  void U32(uint32_t v) {
    uint8_t b[4];
    PutLE32(b, v);
    s_.Put(b, 4);
  }
  void U64(uint64_t v) {
    uint8_t b[8];
    PutLE64(b, v);
    s_.Put(b, 8);
  }
  void I32(int32_t v) { U32(uint32_t(v)); }
  void I64(int64_t v) { U64(uint64_t(v)); }
  void F64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    U64(u);
  }
  void Str(std::string const& s) {
    U32(Narrow(s.size(), "a string of bytes"));
    s_.Put(s.data(), s.size());
  }

  void Value(cls_Value const& v) {
    U8(v.kind);
    switch (v.kind) {
      case cls_Value::None: break;
      case cls_Value::Int: I32(int32_t(v.i)); break;
      case cls_Value::UInt: U32(uint32_t(v.i)); break;
      case cls_Value::Bool: U8(v.i ? 1 : 0); break;
      case cls_Value::Double: F64(v.d); break;
      case cls_Value::String:
      case cls_Value::Blob: Str(v.s); break;
      case cls_Value::Null: U32(v.typeId); break;
      case cls_Value::Ref:
        U32(v.typeId);
        U64(v.uid);
        break;
      case cls_Value::Record: Record(*v.rec); break;
      case cls_Value::List:
      case cls_Value::StrKeyed:
      case cls_Value::IntKeyed: {
        std::vector<cls_Item> const& items = v.items->items;
        U32(Narrow(items.size(), "a container of items"));
        for (cls_Item const& it : items) {
          if (v.kind == cls_Value::StrKeyed) Str(it.strKey);
          if (v.kind == cls_Value::IntKeyed) I64(it.intKey);
          Value(it.value);
        }
        break;
      }
    }
  }
  void Record(cls_Record const& r) {
    U32(r.typeId);
    U64(r.uid);
    U32(Narrow(r.sections.size(), "a record of sections"));
    for (cls_Section const& s : r.sections) {
      U32(s.typeId);
      I32(s.version);
      U64(s.uid);
      U32(Narrow(s.fields.size(), "a section of fields"));
      for (cls_Field const& f : s.fields) {
        I32(f.index);
        Str(f.key);
        Value(f.value);
      }
    }
  }
  void Body(cls_Record const& root, std::vector<cls_StoredClass> const& classes) {
    U32(Narrow(classes.size(), "a table of classes"));
    for (cls_StoredClass const& c : classes) {
      U32(c.typeId);
      I32(c.version);
      U32(c.parentTypeId);
      Str(c.name);
    }
    U8(cls_Value::Record);
    Record(root);
  }

private:
  Sink& s_;
};

class In {
public:
  In(uint8_t const* d, std::size_t n, std::size_t base) : d_(d), n_(n), base_(base) {}
  std::size_t Left() const { return n_ - p_; }
  std::size_t Offset() const { return base_ + p_; }
  void Need(std::size_t k, char const* what) {
    if (Left() < k) Corrupt(std::string("file ends inside ") + what, Offset());
  }
  uint8_t U8(char const* what) {
    Need(1, what);
    return d_[p_++];
  }
  uint32_t U32(char const* what) {
    Need(4, what);
    uint32_t v = ReadLE32(d_ + p_);
    p_ += 4;
    return v;
  }
  uint64_t U64(char const* what) {
    Need(8, what);
    uint64_t v = ReadLE64(d_ + p_);
    p_ += 8;
    return v;
  }
  double F64(char const* what) {
    uint64_t u = U64(what);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
  }
  std::string Str(char const* what) {
    uint32_t len = U32(what);
    if (len > Left()) Corrupt(std::string("length of ") + what + " runs past the end of the file", Offset());
    std::string s(reinterpret_cast<char const*>(d_ + p_), len);
    p_ += len;
    return s;
  }
  // Text: a string that must be UTF-8.
  std::string Text(char const* what) {
    std::size_t at = Offset();
    std::string s = Str(what);
    if (!IsUtf8(s)) Corrupt(std::string(what) + " is not valid UTF-8 text", at);
    return s;
  }
  // A count of elements of at least `minSize` bytes each.
  uint32_t Count(std::size_t minSize, char const* what) {
    uint32_t c = U32(what);
    if (uint64_t(c) * minSize > Left()) Corrupt(std::string("count of ") + what + " exceeds the bytes left", Offset());
    return c;
  }

  void Value(cls_Value& v, int depth) {
    if (depth > cls_Format::MaxDepth) Corrupt("records nested too deeply", Offset());
    uint8_t tag = U8("a value tag");
    switch (tag) {
      case cls_Value::None: v.kind = cls_Value::None; break;
      case cls_Value::Int:
        v.kind = cls_Value::Int;
        v.i = int32_t(U32("an integer"));
        break;
      case cls_Value::UInt:
        v.kind = cls_Value::UInt;
        v.i = U32("an unsigned integer");
        break;
      case cls_Value::Bool: {
        v.kind = cls_Value::Bool;
        uint8_t b = U8("a bool");
        if (b > 1) Corrupt("bool value is neither 0 nor 1", Offset() - 1);
        v.i = b;
        break;
      }
      case cls_Value::Double:
        v.kind = cls_Value::Double;
        v.d = F64("a real");
        break;
      case cls_Value::String:
        v.kind = cls_Value::String;
        v.s = Text("a string");
        break;
      case cls_Value::Blob:
        v.kind = cls_Value::Blob;
        v.s = Str("a blob");
        break;
      case cls_Value::Null:
        v.kind = cls_Value::Null;
        v.typeId = U32("an empty object");
        break;
      case cls_Value::Ref:
        v.kind = cls_Value::Ref;
        v.typeId = U32("an object reference");
        v.uid = U64("an object reference");
        refs.push_back({v.typeId, v.uid, Offset()});
        break;
      case cls_Value::Record:
        v.kind = cls_Value::Record;
        v.rec = std::make_unique<cls_Record>();
        Record(*v.rec, depth + 1);
        break;
      case cls_Value::List:
      case cls_Value::StrKeyed:
      case cls_Value::IntKeyed: {
        v.kind = cls_Value::Kind(tag);
        std::size_t minItem = tag == cls_Value::List ? 1 : tag == cls_Value::StrKeyed ? 5 : 9;
        uint32_t n = Count(minItem, "container items");
        v.items = std::make_unique<cls_Items>();
        v.items->items.resize(n);
        for (cls_Item& it : v.items->items) {
          if (tag == cls_Value::StrKeyed) it.strKey = Text("a map key");
          if (tag == cls_Value::IntKeyed) it.intKey = int64_t(U64("a map key"));
          Value(it.value, depth + 1);
        }
        break;
      }
      default: Corrupt("unknown value tag " + std::to_string(tag), Offset() - 1);
    }
  }

  void Record(cls_Record& r, int depth) {
    std::size_t at = Offset();
    r.typeId = U32("a record header");
    r.uid = U64("a record header");
    uint32_t ns = Count(20, "record sections");
    if (ns == 0) Corrupt("record without sections", at);
    r.sections.resize(ns);
    std::set<uint32_t> seen;
    for (cls_Section& s : r.sections) {
      s.typeId = U32("a section header");
      s.version = int32_t(U32("a section header"));
      s.uid = U64("a section header");
      if (!seen.insert(s.typeId).second) Corrupt("record has two sections of one class", Offset());
      uint32_t nf = Count(9, "section fields");
      s.fields.resize(nf);
      for (cls_Field& f : s.fields) {
        f.index = int32_t(U32("a field header"));
        f.key = Text("a field key");
        Value(f.value, depth);
      }
    }
    if (r.sections[0].typeId != r.typeId || r.sections[0].uid != r.uid)
      Corrupt("record header does not match its first section", at);
    if (r.uid != 0 && !uids.emplace(r.uid, r.typeId).second) Corrupt("two records with one uid", at);
  }

  struct RefAt {
    uint32_t typeId;
    uint64_t uid;
    std::size_t offset;
  };
  std::vector<RefAt> refs;
  std::map<uint64_t, uint32_t> uids;

private:
  uint8_t const* d_;
  std::size_t n_;
  std::size_t base_;
  std::size_t p_ = 0;
};

}  // namespace

uint32_t cls_Format::Checksum(uint8_t const* data, std::size_t size) {
  return uint32_t(crc32_z(crc32_z(0, nullptr, 0), data, size));
}

uint64_t cls_Format::BodyLength(cls_Record const& root, std::vector<cls_StoredClass> const& classes) {
  CountingSink count;
  Out<CountingSink>(count).Body(root, classes);
  if (count.n > SIZE_MAX - HeaderSize - 4) TooLong("a database body", SIZE_MAX);
  return count.n;
}

bool cls_Format::Write(cls_Record const& root, std::vector<cls_StoredClass> const& classes, uint64_t bodyLength,
                       Put const& put) {
  uint8_t head[HeaderSize];
  std::memcpy(head, Magic, 8);
  PutLE32(head + 8, Version);
  PutLE64(head + 12, bodyLength);
  if (!put(head, HeaderSize)) return false;
  ChunkSink body(put);
  Out<ChunkSink>(body).Body(root, classes);
  if (!body.Finish()) return false;
  uint8_t tail[4];
  PutLE32(tail, body.Crc());
  return put(tail, 4);
}

std::vector<uint8_t> cls_Format::Encode(cls_Record const& root, std::vector<cls_StoredClass> const& classes) {
  uint64_t const bodyLength = BodyLength(root, classes);
  std::vector<uint8_t> file;
  file.reserve(HeaderSize + std::size_t(bodyLength) + 4);
  Write(root, classes, bodyLength, [&file](uint8_t const* p, std::size_t k) {
    file.insert(file.end(), p, p + k);
    return true;
  });
  return file;
}

void cls_Format::Reseal(std::vector<uint8_t>& file) {
  if (file.size() < 12) return;
  std::size_t const header = ReadLE32(file.data() + 8) == 1 ? NarrowHeaderSize : HeaderSize;
  if (file.size() < header + 4) return;
  uint32_t c = Checksum(file.data() + header, file.size() - header - 4);
  PutLE32(file.data() + file.size() - 4, c);
}

cls_Format::Layout cls_Format::CheckHeader(uint8_t const* data, std::size_t available, uint64_t fileSize) {
  if (available < 8 || std::memcmp(data, Magic, 8) != 0)
    NEX_THROW(cls_FileException(atr_String("Not a Trevlin database file (wrong magic number)")));
  if (available < 12 || fileSize < 12) Corrupt("file ends inside the header", std::size_t(fileSize));
  uint32_t version = ReadLE32(data + 8);
  if (version == 0 || version > Version) {
    atr_String m("Database file format version ");
    m << atr_String(cow_String(version)) << " is not supported (this library reads up to version "
      << atr_String(cow_String(Version)) << ")";
    NEX_THROW(cls_FileException(m));
  }
  // Version 1 held the body length in 32 bits, later versions in 64.
  Layout layout;
  layout.headerSize = version == 1 ? NarrowHeaderSize : HeaderSize;
  if (available < layout.headerSize || fileSize < layout.headerSize + 4)
    Corrupt("file ends inside the header", std::size_t(fileSize));
  layout.bodyLength = version == 1 ? ReadLE32(data + 12) : ReadLE64(data + 12);
  uint64_t const announced = layout.bodyLength + layout.headerSize + 4;
  if (layout.bodyLength > fileSize || announced != fileSize) {
    atr_String m("Database file is truncated or has trailing bytes: the header announces ");
    if (layout.bodyLength > fileSize)
      m << "a body of " << atr_String(cow_String(static_cast<unsigned long>(layout.bodyLength))) << " bytes";
    else
      m << atr_String(cow_String(static_cast<unsigned long>(announced))) << " bytes";
    m << ", the file has " << atr_String(cow_String(static_cast<unsigned long>(fileSize)));
    NEX_THROW(cls_FileException(m));
  }
  return layout;
}

std::unique_ptr<cls_Record> cls_Format::Decode(uint8_t const* data, std::size_t size,
                                               std::vector<cls_StoredClass>& classes) {
  Layout const layout = CheckHeader(data, size, size);
  std::size_t const bodyLength = std::size_t(layout.bodyLength);
  uint8_t const* body = data + layout.headerSize;
  if (Checksum(body, bodyLength) != ReadLE32(body + bodyLength))
    NEX_THROW(cls_FileException(atr_String("Corrupt database file: checksum mismatch")));

  In in(body, bodyLength, layout.headerSize);
  uint32_t nc = in.Count(16, "stored classes");
  classes.assign(nc, cls_StoredClass());
  for (cls_StoredClass& c : classes) {
    c.typeId = in.U32("the class table");
    c.version = int32_t(in.U32("the class table"));
    c.parentTypeId = in.U32("the class table");
    c.name = in.Text("a class name");
  }
  if (in.U8("the root record") != cls_Value::Record) Corrupt("the root is not a record", in.Offset() - 1);
  std::unique_ptr<cls_Record> root(new cls_Record);
  in.Record(*root, 0);
  if (in.Left() != 0) Corrupt("bytes left after the root record", in.Offset());
  for (auto const& r : in.refs) {
    auto it = in.uids.find(r.uid);
    if (it == in.uids.end()) Corrupt("reference to an object that is not in the file", r.offset);
    if (it->second != r.typeId) Corrupt("reference names another class than its object", r.offset);
  }
  return root;
}

std::string cls_Format::ShownPath(std::string_view path) {
  std::string shown;
  for (char c : path) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
  return shown;
}
