#include "gme_ElemTypeDefaults.h"

#include <cstring>

#include "shp_Topology.h"

namespace {

// Default names by primitive 1..13 (index 0 unused; 7 a point).
struct Defaults {
  char const* names[14];
};

Defaults const deformable3D = {{"", "B31", "B32", "S3R", "STRI65", "S4R", "S8R", "", "C3D8R", "C3D20R", "C3D6",
                                "C3D15", "C3D4", "C3D10"}};
Defaults const planar = {{"", "B21", "B22", "CPS3", "CPS6M", "CPS4R", "CPS8R", "", "", "", "", "", "", ""}};
Defaults const axisymmetric = {{"", "SAX1", "SAX2", "CAX3", "CAX6M", "CAX4R", "CAX8R", "", "", "", "", "", "", ""}};
Defaults const rigid3D = {{"", "R3D2", "", "R3D3", "", "R3D4", "", "", "", "", "", "", "", ""}};
Defaults const rigid2D = {{"", "R2D2", "", "", "", "", "", "", "", "", "", "", "", ""}};
Defaults const rigidAxi = {{"", "RAX2", "", "", "", "", "", "", "", "", "", "", "", ""}};
Defaults const eulerian = {{"", "", "", "", "", "", "", "", "EC3D8R", "", "", "", "", ""}};

bool StartsWith(char const* s, char const* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

bool IsRigid(char const* s) { return StartsWith(s, "R3D") || StartsWith(s, "R2D") || StartsWith(s, "RAX"); }
bool IsEulerian(char const* s) { return StartsWith(s, "EC3D"); }

}  // namespace

cow_String gme_GetDefaultElementType(int primitive, int space, int analysis, bool axisymmetricOption) {
  if (primitive < 1 || primitive > 13) return cow_String();
  Defaults const* d = nullptr;
  switch (analysis) {
    case 4001:
      d = space == 2001 ? &planar : space == 2002 ? &axisymmetric : &deformable3D;
      break;
    case 4002:
      d = space == 2001 ? &rigid2D : space == 2002 ? &rigidAxi : &rigid3D;
      break;
    case 4004:
      d = &eulerian;
      break;
    default:
      return cow_String();
  }
  // Axisymmetric parts with twist take the generalised quadrilateral.
  if (d == &axisymmetric && axisymmetricOption && primitive == shp_Quad4) return cow_String("CGAX4");
  return cow_String(d->names[primitive]);
}

mgnC_ElemTypeInference* mgnC_ElemTypeInference::GetInstance() {
  static mgnC_ElemTypeInference instance;
  return &instance;
}

bool mgnC_ElemTypeInference::PartTypeElemTypeCompatible(cow_String const& name, int analysis) const {
  char const* s = name.Text();
  if (!*s) return true;
  switch (analysis) {
    case 4002:
      return IsRigid(s);
    case 4004:
      return IsEulerian(s);
    case 4003:
      return false;
    default:
      return !IsRigid(s) && !IsEulerian(s) && shp_Topology::Find(s) != nullptr;
  }
}

namespace {
bool EndsWith(char const* s, char c) {
  std::size_t n = std::strlen(s);
  return n > 0 && s[n - 1] == c;
}
}  // namespace

int mgnC_ElemTypeInference::GetElementLibrary(cow_String const& name) const {
  char const* s = name.Text();
  if (IsEulerian(s)) return 2;
  shp_Topology const* t = shp_Topology::Find(s);
  if (!t) return 0;
  if (StartsWith(s, "DC") || StartsWith(s, "GK") || StartsWith(s, "ACIN")) return 1;
  if (EndsWith(s, 'H') || EndsWith(s, 'I')) return 1;
  gme_BasicElementShape shape = t->BasicShape();
  if (t->IsSecondOrder() && shape != gme_Tet && shape != gme_Tri) return 1;
  return 3;
}

bool mgnC_ElemTypeInference::GetIdzAndFamily(cow_String const& name, int& idealization, int& family) const {
  char const* s = name.Text();
  shp_Topology const* t = shp_Topology::Find(s);
  idealization = family = -1;
  if (!t) return false;
  idealization = t->Family();
  if (StartsWith(s, "DC"))
    family = 1;
  else if (StartsWith(s, "AC"))
    family = 2;
  else if (StartsWith(s, "COH") || StartsWith(s, "GK"))
    family = 3;
  else if (IsRigid(s))
    family = 4;
  else
    family = 0;
  return true;
}
