// Starts the library, uses the core values and prints what it did.
#include <iostream>

#include "CAE_Trevlin.h"
#include "atr_Translate.h"
#include "cow_List.h"
#include "cow_String.h"
#include "nex_Exception.h"
#include "omi_BlkBitVect.h"

int main() {
  int count = 0;
  CAE_Trevlin_initialize(count);
  std::cout << "Library started (count " << count << ")\n";

  cow_List<cow_String> names;
  for (int i = 1; i <= 3; ++i) names.Append(cow_String("Part-") << cow_String(i));
  cow_List<cow_String> copy = names;
  copy.Append("Part-4");
  std::cout << "Parts: " << names.Length() << ", copy: " << copy.Length() << "\n";

  omi_BlkBitVect faces;
  faces.SetBit(2).SetBit(7).SetBit(1000);
  std::cout << atr_Translate("%1 faces picked, highest %2", int(faces.Count()), "1000") << "\n";

  try {
    names.ConstGet(10);
  } catch (nex_Exception const& e) {
    std::cout << "Caught: " << e.AsString() << " at " << e.File() << ":" << e.Line() << "\n";
  }

  CAE_Trevlin_finalize(count);
  std::cout << "Library stopped (count " << count << ")\n";
  return 0;
}
