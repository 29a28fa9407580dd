#pragma once
// The byte form of a volume run handed between the library and the worker
// process that runs a mesher module (see tet_Backend.h): the request (the
// boundary and the settings) and the reply (the result and what the mesher
// wrote). Both sides are one build on one machine: values go as they lie
// in memory, counts as 64-bit words, and a closing word marks a whole
// message.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace tet_Wire {

std::uint64_t const kEnd = 0x54455457495245ull;
// Sent in place of a request's length while a fill runs (or after it
// ended): the worker stops the fill if it has not begun its reply and
// answers with an empty frame once the fill's child is gone. Every cancel
// gets exactly one empty frame, after the fill's whole reply where the
// fill had begun it.
std::uint64_t const kCancel = ~std::uint64_t(0);

class Writer {
public:
  template <class T>
  void Put(T const& v) {
    Bytes(&v, sizeof v);
  }
  template <class T>
  void PutVector(std::vector<T> const& v) {
    Put(std::uint64_t(v.size()));
    Bytes(v.data(), v.size() * sizeof(T));
  }
  void PutString(std::string const& s) {
    Put(std::uint64_t(s.size()));
    Bytes(s.data(), s.size());
  }
  std::string const& Data() const { return data_; }
  // Room for `bytes` in all, so that a large message grows in one step.
  void Reserve(std::size_t bytes) { data_.reserve(bytes); }
  // The message, handed over without a copy; the writer is left empty.
  std::string TakeData() { return std::move(data_); }

private:
  void Bytes(void const* p, std::size_t n) { data_.append(static_cast<char const*>(p), n); }
  std::string data_;
};

// Reads what a Writer wrote; every read fails (and all later ones) once
// the data runs out or a count is out of reason.
class Reader {
public:
  // From byte `at` of `data` on.
  explicit Reader(std::string const& data, std::size_t at = 0) : data_(data), at_(std::min(at, data.size())) {}
  template <class T>
  bool Get(T& v) {
    return Bytes(&v, sizeof v);
  }
  template <class T>
  bool GetVector(std::vector<T>& v) {
    std::uint64_t n = 0;
    if (!Get(n) || n > (data_.size() - at_) / sizeof(T)) return ok_ = false;
    v.resize(std::size_t(n));
    return Bytes(v.data(), std::size_t(n) * sizeof(T));
  }
  bool GetString(std::string& s) {
    std::uint64_t n = 0;
    if (!Get(n) || n > data_.size() - at_) return ok_ = false;
    s.assign(data_, at_, std::size_t(n));
    at_ += std::size_t(n);
    return true;
  }
  // True when everything read and the closing word follows.
  bool Ended() {
    std::uint64_t end = 0;
    return Get(end) && end == kEnd && at_ == data_.size();
  }

private:
  bool Bytes(void* p, std::size_t n) {
    if (!ok_ || n > data_.size() - at_) return ok_ = false;
    if (n) std::memcpy(p, data_.data() + at_, n);
    at_ += n;
    return true;
  }
  std::string const& data_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace tet_Wire
