#include "nex_Exception.h"
#include "omu_CommandException.h"

void cow_RaiseOutOfRange(long index, long count) {
  cow_String name("index ");
  name << cow_String(index);
  NEX_THROW(omu_RangeErrorException(name, 0.0, 1, double(count - 1), 1));
}
