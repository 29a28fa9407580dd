#pragma once
// The stored form of a database: a header (magic number, format version,
// body length: 32 bits in version 1, 64 bits since version 2), a body holding the table of stored classes and the root
// record, and a CRC-32 of the body. Every value is tagged; records carry
// their type id and uid, sections their version, fields their index and key.
// Decoding checks every count and length against the bytes that are there
// and throws cls_FileException for anything it cannot read.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cls_Node.h"

// A class named in the file's class table.
struct cls_StoredClass {
  uint32_t typeId = 0;
  int32_t version = 0;
  uint32_t parentTypeId = 0;
  std::string name;
};

struct cls_Format {
  static constexpr char Magic[8] = {'T', 'R', 'V', 'L', 'N', 'D', 'B', '\x1a'};
  static constexpr uint32_t Version = 2;
  static constexpr std::size_t HeaderSize = 20;        // magic, version, 64-bit body length
  static constexpr std::size_t NarrowHeaderSize = 16;  // version 1: a 32-bit body length
  static constexpr std::size_t MaxHeaderSize = HeaderSize;
  static constexpr int MaxDepth = 200;           // nesting of records and containers

  static std::vector<uint8_t> Encode(cls_Record const& root, std::vector<cls_StoredClass> const& classes);
  // The length of the body Write gives (throws cls_FileException for a
  // string or count the format cannot hold, before anything is written).
  static uint64_t BodyLength(cls_Record const& root, std::vector<cls_StoredClass> const& classes);
  // Gives the file in pieces to `put`, holding a megabyte of it at a time;
  // false (from `put`, which then is not called again) when it failed.
  using Put = std::function<bool(uint8_t const*, std::size_t)>;
  static bool Write(cls_Record const& root, std::vector<cls_StoredClass> const& classes, uint64_t bodyLength,
                    Put const& put);
  // Decodes and checks a whole file; the class table goes to `classes`.
  static std::unique_ptr<cls_Record> Decode(uint8_t const* data, std::size_t size,
                                            std::vector<cls_StoredClass>& classes);
  // Where a file's body lies.
  struct Layout {
    std::size_t headerSize = HeaderSize;
    uint64_t bodyLength = 0;
  };
  // Checks the header (the first `available` bytes of a file of `fileSize`
  // bytes) and gives the body's place; throws cls_FileException for a file
  // that is not a database of this size.
  static Layout CheckHeader(uint8_t const* data, std::size_t available, uint64_t fileSize);
  static uint32_t Checksum(uint8_t const* data, std::size_t size);
  // Recomputes the checksum of a file in place (for tests of the decoder).
  static void Reseal(std::vector<uint8_t>& file);
  // A file's path as messages show it (a NUL byte as \0).
  static std::string ShownPath(std::string_view path);
};
