#include "rgnK_CommandUtils.h"

#include "atr_Translate.h"
#include "nex_Exception.h"
#include "omu_PrimEnum.h"
#include "rgnK_Enums.h"
#include "rgnK_RegionFragment.h"

void rgnK_Refuse(atr_String const& text) { NEX_THROW(nex_TextException(text)); }
void rgnK_Refuse(char const* text) { NEX_THROW(nex_TextException(atr_Translate(text))); }

atr_String rgnK_WithName(char const* text, cow_String const& name) {
  std::string t = atr_Translate(text).Std();
  std::size_t at = t.find("%s");
  if (at != std::string::npos) t.replace(at, 2, name.Std());
  return atr_String(t.c_str());
}

cow_List<int> rgnK_IntList(omu_PrimTuple& tuple) {
  cow_List<int> out(tuple.Length());
  tuple.Begin();
  for (int i = 0; i < tuple.Length(); ++i) {
    int v = 0;
    if (tuple.Get(v)) out.Append(v);
  }
  tuple.End("");
  return out;
}

int rgnK_SideValue(omu_Primitive const* value) {
  static struct {
    char const* text;
    int side;
  } const names[] = {{"S1", 100},       {"S2", 101},        {"S3", 102},         {"S4", 103},       {"S5", 104},
                     {"S6", 105},       {"SPOS", 106},      {"SNEG", 107},       {"END1", 108},     {"END2", 109},
                     {"CIRCUMF", 110},  {"FACE1", 100},     {"FACE2", 101},      {"FACE3", 102},    {"FACE4", 103},
                     {"FACE5", 104},    {"FACE6", 105},     {"SIDE1", 106},      {"SIDE2", 107},    {"END_SIDE1", 108},
                     {"END_SIDE2", 109}, {"CIRCUMFERENCE", 110}, {"BOTH_SIDES", 111}};
  if (!value) return -1;
  if (auto const* e = dynamic_cast<omu_PrimEnum<gdy_SurfType, 2> const*>(value)) return e->NumericValue();
  cow_String text;
  if (auto const* e = dynamic_cast<omu_PrimEnumBase const*>(value))
    text = e->AsString(1);
  else if (auto const* s = dynamic_cast<omu_PrimString const*>(value))
    text = s->Value();
  else
    return -1;
  for (auto const& n : names)
    if (text == n.text) return n.side;
  return -1;
}
