// The reader against damaged files: every truncation, every byte changed
// (with and without a valid checksum), and hand-made bad records. Each must
// read or fail with cls_FileException (or the enumeration's value error),
// never crash or read out of bounds.
#include <gtest/gtest.h>

#include <memory>

#include "cls_Format.h"
#include "omu_CommandException.h"
#include "tst_PersistClasses.h"
#include "tst_Support.h"

namespace {

class CorruptFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    tst_RegisterPersistClasses(reg);
    tst_Everything e = tst_MakeEverything();
    cls_Writer w(&reg);
    e.DBWrite(w.Root());
    good = w.Bytes();
  }
  // Reads the file fully; true when it read, false when it failed cleanly.
  bool TryRead(std::vector<uint8_t> const& bytes) {
    try {
      cls_Reader reader(bytes, &reg);
      std::unique_ptr<tst_Everything> back(reader.ReadRoot<tst_Everything>(tst_Everything::TypeId()));
      return true;
    } catch (cls_FileException const&) {
      return false;
    } catch (omu_ValueErrorException const&) {
      return false;
    }
  }
  cls_ClassRegistrar reg;
  std::vector<uint8_t> good;
};

TEST_F(CorruptFileTest, EveryTruncationFailsCleanly) {
  ASSERT_TRUE(TryRead(good));
  for (std::size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
    EXPECT_FALSE(TryRead(cut)) << "length " << n;
  }
}

TEST_F(CorruptFileTest, ChangedBytesAreCaughtByTheChecksum) {
  for (std::size_t i = cls_Format::HeaderSize; i < good.size(); ++i) {
    std::vector<uint8_t> bad = good;
    bad[i] ^= 0x5A;
    EXPECT_FALSE(TryRead(bad)) << "byte " << i;
  }
}

// With the checksum made valid again the decoder itself must hold: each
// change either reads or fails with a clear error.
TEST_F(CorruptFileTest, ResealedMutationsNeverCrash) {
  uint8_t const patterns[] = {0xFF, 0x01, 0x80, 0x7F};
  for (uint8_t pattern : patterns)
    for (std::size_t i = cls_Format::HeaderSize; i + 4 < good.size(); ++i) {
      std::vector<uint8_t> bad = good;
      bad[i] ^= pattern;
      cls_Format::Reseal(bad);
      TryRead(bad);
    }
  SUCCEED();
}

struct HeaderCase {
  char const* name;
  std::size_t offset;
  uint8_t value;
  char const* message;
};

class HeaderTest : public CorruptFileTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderTest, GivesTheMessage) {
  std::vector<uint8_t> bad = good;
  bad[GetParam().offset] = GetParam().value;
  EXPECT_THROW_TEXT(cls_Reader(bad, &reg), cls_FileException, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Header, HeaderTest,
    ::testing::Values(HeaderCase{"magic", 0, 'X', "Not a Trevlin database file (wrong magic number)"},
                      HeaderCase{"version", 8, 9,
                                 "Database file format version 9 is not supported (this library reads up to version 2)"},
                      HeaderCase{"checksum", 20, 0xEE, "Corrupt database file: checksum mismatch"}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(CorruptFileTest, TruncationNamesTheSizes) {
  std::vector<uint8_t> cut(good.begin(), good.end() - 10);
  try {
    cls_Reader reader(cut, &reg);
    FAIL();
  } catch (cls_FileException const& e) {
    EXPECT_TRUE(std::string(e.AsString().Text()).find("truncated") != std::string::npos) << e.AsString();
  }
}

// The CRC-32 of the file's body against the bit-at-a-time definition, on
// every length from 0 to 64 (all offsets of the eight-byte steps) and the
// standard check value.
TEST(DatabaseChecksum, IsTheCrc32OfTheBytes) {
  auto reference = [](uint8_t const* d, std::size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
      c ^= d[i];
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
  };
  std::string const check = "123456789";
  EXPECT_EQ(cls_Format::Checksum(reinterpret_cast<uint8_t const*>(check.data()), check.size()), 0xCBF43926u);
  std::vector<uint8_t> bytes(64);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 37 + 11);
  for (std::size_t n = 0; n <= bytes.size(); ++n)
    EXPECT_EQ(cls_Format::Checksum(bytes.data(), n), reference(bytes.data(), n)) << "length " << n;
}

// Files of the first format version held the body length in 32 bits; they
// still open, and read the same objects.
TEST_F(CorruptFileTest, AFileOfTheFirstVersionStillOpens) {
  ASSERT_EQ(good[8], 2);
  std::vector<uint8_t> old(good.begin(), good.begin() + 8);
  uint64_t const body = good.size() - cls_Format::HeaderSize - 4;
  uint8_t const head[8] = {1, 0, 0, 0, uint8_t(body), uint8_t(body >> 8), uint8_t(body >> 16), uint8_t(body >> 24)};
  old.insert(old.end(), head, head + 8);
  old.insert(old.end(), good.begin() + long(cls_Format::HeaderSize), good.end());
  EXPECT_TRUE(TryRead(old));
  auto rewritten = [](std::vector<uint8_t> const& bytes) {
    std::vector<cls_StoredClass> classes;
    std::unique_ptr<cls_Record> root = cls_Format::Decode(bytes.data(), bytes.size(), classes);
    return cls_Format::Encode(*root, classes);
  };
  EXPECT_EQ(rewritten(old), rewritten(good));
}

// The 64-bit length of the second version: a header announcing a body over
// 4 GiB is taken at its length, and one whose length runs past the file's
// size is refused by both numbers.
TEST(DatabaseHeader, TheBodyLengthHasSixtyFourBits) {
  uint64_t const body = (uint64_t(1) << 32) + 12345;
  std::vector<uint8_t> head(cls_Format::Magic, cls_Format::Magic + 8);
  head.insert(head.end(), {2, 0, 0, 0});
  for (int k = 0; k < 8; ++k) head.push_back(uint8_t(body >> (8 * k)));
  cls_Format::Layout layout = cls_Format::CheckHeader(head.data(), head.size(), body + cls_Format::HeaderSize + 4);
  EXPECT_EQ(layout.bodyLength, body);
  EXPECT_EQ(layout.headerSize, cls_Format::HeaderSize);
  EXPECT_THROW_TEXT(cls_Format::CheckHeader(head.data(), head.size(), 12369), cls_FileException,
                    "Database file is truncated or has trailing bytes: the header announces a body of 4294979641 "
                    "bytes, the file has 12369");
}

// Hand-made record trees that are well formed bytes but bad content.
TEST_F(CorruptFileTest, BadRecordsAreRefused) {
  auto encode = [](cls_Record const& r) { return cls_Format::Encode(r, {}); };
  cls_Record r;
  r.typeId = tst_Point::TypeId();
  r.uid = 5;
  r.sections.resize(1);
  r.sections[0].typeId = tst_Point::TypeId();
  r.sections[0].version = 800;
  r.sections[0].uid = 6;  // differs from the record's
  EXPECT_THROW(cls_Reader(encode(r), &reg), cls_FileException);

  r.sections[0].uid = 5;
  r.sections[0].fields.emplace_back();
  r.sections[0].fields[0].key = "x";
  r.sections[0].fields[0].value.kind = cls_Value::Ref;
  r.sections[0].fields[0].value.typeId = tst_Point::TypeId();
  r.sections[0].fields[0].value.uid = 99;  // no such record
  EXPECT_THROW_TEXT(cls_Reader(encode(r), &reg), cls_FileException,
                    "Corrupt database file: reference to an object that is not in the file (at byte 83)");

  // A field of the wrong kind.
  r.sections[0].fields[0].value = cls_Value();
  r.sections[0].fields[0].value.kind = cls_Value::String;
  r.sections[0].fields[0].value.s = "one";
  cls_Reader reader(encode(r), &reg);
  EXPECT_THROW_TEXT(reader.ReadRoot<tst_Point>(tst_Point::TypeId()), cls_FileException,
                    "The database field x of class tst_Point holds a string, not a real");

  // A class table naming another class under a registered type id.
  cls_StoredClass other{tst_Point::TypeId(), 800, 1, "tst_Impostor"};
  r.sections[0].fields.clear();
  EXPECT_THROW(cls_Reader(cls_Format::Encode(r, {other}), &reg), cls_FileException);
}

// An object list whose element refers back to the list itself.
TEST_F(CorruptFileTest, SelfReferenceDoesNotRecurseForever) {
  cls_Record r;
  r.typeId = cls_ListTypeId;
  r.uid = 7;
  r.sections.resize(1);
  r.sections[0].typeId = cls_ListTypeId;
  r.sections[0].version = 800;
  r.sections[0].uid = 7;
  r.sections[0].fields.emplace_back();
  cls_Field& items = r.sections[0].fields[0];
  items.key = "items";
  items.value.kind = cls_Value::List;
  items.value.items = std::make_unique<cls_Items>();
  items.value.items->items.emplace_back();
  items.value.items->items[0].value.kind = cls_Value::Ref;
  items.value.items->items[0].value.typeId = cls_ListTypeId;
  items.value.items->items[0].value.uid = 7;
  cls_Reader reader(cls_Format::Encode(r, {}), &reg);
  struct Nested {
    explicit Nested(cls_ReadVisitor const& rv) : list(rv) {}
    Nested(Nested const&) = default;
    Nested() = default;
    void DBWrite(cls_WriteVisitor const&) const {}
    bool operator==(Nested const&) const { return true; }
    cls_xo1DArrayList<Nested> list;
  };
  EXPECT_THROW(cls_xo1DArrayList<Nested>{reader.Root()}, cls_FileException);
}

}  // namespace
