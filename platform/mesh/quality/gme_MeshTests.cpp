#include "gme_MeshTests.h"

#include <cmath>
#include <cstring>

namespace {
bool IsSolid(shp_Topology const& t) { return t.Dimension() == 3 && !t.Is3DShell(); }
bool IsSurface(shp_Topology const& t) { return t.Dimension() == 2 || t.Is3DShell(); }

template <class Test>
bool AnyClass(gme_Mesh const& mesh, Test test) {
  for (int c = 0; c < mesh.NumElementClasses(); ++c) {
    bme_ElementClass const& cls = mesh.GetElementClass(c);
    if (cls.NumElements() > 0 && test(cls.Topology())) return true;
  }
  return false;
}
}  // namespace

bool gme_MeshHasShellElems(gme_Mesh const& mesh) { return AnyClass(mesh, IsSurface); }
bool gme_MeshHasSolidElems(gme_Mesh const& mesh) { return AnyClass(mesh, IsSolid); }
bool gme_MeshHasSolidElemsOnly(gme_Mesh const& mesh) {
  return !AnyClass(mesh, [](shp_Topology const& t) { return !IsSolid(t); });
}

bool gme_AnyElementFlippable(gme_Mesh const& mesh, bool axisymmetric, int flipType) {
  switch (flipType) {
    case 1:
      return AnyClass(mesh, [axisymmetric](shp_Topology const& t) {
        return (t.Dimension() == 2 && t.Family() != shp_Planar) || t.Is3DShell() ||
               (axisymmetric && t.Dimension() == 1);
      });
    case 2: return AnyClass(mesh, [](shp_Topology const& t) { return t.Dimension() == 1; });
    default: return false;
  }
}

bool gme_MeshLiesInXY_Plane(gme_Mesh const& mesh) {
  bme_NodeData const& nodes = mesh.ConstGetNodeData();
  double const tol = 1e-6;  // the geometry's distance resolution
  for (int n = 0; n < mesh.NumNodes(); ++n)
    if (!(std::fabs(nodes.Coords(n)[2]) <= tol)) return false;
  return true;
}

atr_String gme_LabelMap::LabelString(char const* key) {
  struct Entry {
    char const* key;
    char const* text;
  };
  static Entry const table[] = {
      {"gme_DefaultElem_TypeNA",
       "No element type is available for an element shape of the mesh in the requested modeling space and "
       "analysis type."},
  };
  for (Entry const& e : table)
    if (key && std::strcmp(key, e.key) == 0) return atr_String(e.text);
  return atr_String();
}
