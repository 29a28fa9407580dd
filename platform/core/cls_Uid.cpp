#include "cls_Uid.h"

namespace {
uint64_t counter = 0;
}

uint64_t cls_Uid::Next() { return ++counter; }
void cls_Uid::Reserve(uint64_t value) {
  if (counter < value) counter = value;
}
