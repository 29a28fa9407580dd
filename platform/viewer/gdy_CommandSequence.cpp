#include "gdy_CommandSequence.h"

#include <algorithm>

#include "nex_Exception.h"
#include "omu_CommandException.h"

// The mask text is '#' followed by the indices' bits as hexadecimal digits,
// most significant first (bit i is index i), as a Python string literal:
// indices 2 and 6 give '#44'. An empty sequence gives '#0'.

namespace {

std::vector<int> Indices(cow_List<int> const& numbers, int offset) {
  std::vector<int> out;
  out.reserve(std::size_t(numbers.Length()));
  for (int i = 0; i < numbers.Length(); ++i)
    if (numbers[i] + offset >= 0) out.push_back(numbers[i] + offset);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<int> Indices(omi_BlkBitVect const& numbers, int offset) {
  std::vector<int> out;
  for (omi_BlkBitVectTrav t(numbers); t.More(); t.Next()) {
    long long idx = (long long)t.Current() + offset;
    if (idx >= 0 && idx <= 2147483647LL) out.push_back(int(idx));
  }
  return out;
}

cow_String IndexText(cow_String const& variable, std::vector<int> const& idx) {
  cow_String text;
  std::size_t i = 0;
  while (i < idx.size()) {
    std::size_t j = i;
    while (j + 1 < idx.size() && idx[j + 1] == idx[j] + 1) ++j;
    if (!text.IsEmpty()) text << "+";
    text << variable << "[" << idx[i] << ":" << (long)idx[j] + 1 << "]";
    i = j + 1;
  }
  // An empty selection is an empty slice, so the text is still a sequence.
  if (text.IsEmpty()) text << variable << "[0:0]";
  return text;
}

cow_String MaskText(std::vector<int> const& idx) {
  static char const digits[] = "0123456789abcdef";
  if (idx.empty()) return cow_String("'#0'");
  int top = idx.back();
  std::size_t nDigits = std::size_t(top / 4 + 1);
  std::string hex(nDigits, '0');
  for (int i : idx) {
    std::size_t d = std::size_t(i / 4);
    char& c = hex[nDigits - 1 - d];
    int v = (c <= '9' ? c - '0' : c - 'a' + 10) | (1 << (i % 4));
    c = digits[v];
  }
  cow_String text("'#");
  text << hex << "'";
  return text;
}

}  // namespace

cow_String gdy_createCommandSequence(cow_String const& variable, cow_List<int> const& numbers, int offset) {
  return IndexText(variable, Indices(numbers, offset));
}

cow_String gdy_createCommandSequence(cow_String const& variable, omi_BlkBitVect const& numbers, int offset) {
  return IndexText(variable, Indices(numbers, offset));
}

cow_String gdy_createCommandSequenceInMask(cow_String const&, cow_List<int> const& numbers, int offset) {
  return MaskText(Indices(numbers, offset));
}

cow_String gdy_createCommandSequenceInMask(cow_String const&, omi_BlkBitVect const& numbers, int offset) {
  return MaskText(Indices(numbers, offset));
}

std::vector<int> gdy_ReadSequenceMask(cow_String const& mask) {
  std::string_view m = mask.View();
  if (m.size() < 2 || m[0] != '#') {
    atr_String e("Invalid sequence mask: ");
    e << mask;
    NEX_THROW(omu_ValueErrorException(e));
  }
  std::vector<int> out;
  std::size_t n = m.size() - 1;
  if (n > (std::size_t(1) << 28)) NEX_THROW(omu_ValueErrorException(atr_String("Sequence mask too long")));
  for (std::size_t k = 0; k < n; ++k) {
    char c = m[m.size() - 1 - k];
    int v;
    if (c >= '0' && c <= '9')
      v = c - '0';
    else if (c >= 'a' && c <= 'f')
      v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      v = c - 'A' + 10;
    else {
      atr_String e("Invalid sequence mask: ");
      e << mask;
      NEX_THROW(omu_ValueErrorException(e));
    }
    for (int b = 0; b < 4; ++b)
      if (v & (1 << b)) out.push_back(int(k * 4) + b);
  }
  return out;
}
