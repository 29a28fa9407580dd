#include "sti_StableTime.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gsl_Geometry.h"
#include "shp_Topology.h"

namespace {

gsl_Vector At(float const* xyz, int node) { return {xyz[3 * node], xyz[3 * node + 1], xyz[3 * node + 2]}; }
double Tet(gsl_Vector const& a, gsl_Vector const& b, gsl_Vector const& c, gsl_Vector const& d) {
  return (b - a).Dot((c - a).Cross(d - a)) / 6.0;
}

bool Starts(char const* s, char const* p) { return std::strncmp(s, p, std::strlen(p)) == 0; }

bool Unsupported(char const* name, shp_Topology const* t) {
  if (!t) return true;
  gme_BasicElementShape s = t->BasicShape();
  if (s == gme_PointShape || s == gme_NoShape) return true;
  return Starts(name, "R3D") || Starts(name, "R2D") || Starts(name, "RAX") || Starts(name, "DC") ||
         Starts(name, "COH") || Starts(name, "GK") || Starts(name, "ACIN");
}

// Largest face area of a solid, and its signed volume.
void Solid(shp_Topology const& t, gsl_Vector const* p, double& volume, double& face) {
  face = 0.0;
  for (int f = 0; f < t.NumFaces(); ++f) {
    unsigned char const* n = t.FaceNodes(f);
    double a = t.NumFaceCorners(f) == 4 ? 0.5 * (p[n[2]] - p[n[0]]).Cross(p[n[3]] - p[n[1]]).Length()
                                        : 0.5 * (p[n[1]] - p[n[0]]).Cross(p[n[2]] - p[n[0]]).Length();
    face = std::max(face, a);
  }
  switch (t.BasicShape()) {
    case gme_Tet: volume = Tet(p[0], p[1], p[2], p[3]); break;
    case gme_Wedge: volume = Tet(p[0], p[1], p[2], p[3]) + Tet(p[1], p[2], p[3], p[4]) + Tet(p[2], p[3], p[4], p[5]); break;
    default:  // hex: six tets around the diagonal 0-6
      volume = Tet(p[0], p[1], p[2], p[6]) + Tet(p[0], p[2], p[3], p[6]) + Tet(p[0], p[3], p[7], p[6]) +
               Tet(p[0], p[7], p[4], p[6]) + Tet(p[0], p[4], p[5], p[6]) + Tet(p[0], p[5], p[1], p[6]);
  }
}

}  // namespace

int sti_StableTime(char const* type, int k, int n, float const* xyz, int const* connectivity, int materialCode,
                   float const* props, float const* densities, float const* thicknesses, float control,
                   float* sectionValues, float const*, float* results, int* errors) {
  shp_Topology const* t = type ? shp_Topology::Find(type) : nullptr;
  int failed = 0;
  auto fail = [&](int e, int code) {
    errors[e] = code;
    results[e] = -1.0f;
    ++failed;
  };
  bool typeBad = Unsupported(type ? type : "", t) || (t && t->NumNodes() != k);
  bool acoustic = type && Starts(type, "AC");
  for (int e = 0; e < n; ++e) {
    errors[e] = 0;
    results[e] = 0.0f;
    if (typeBad) {
      fail(e, 300);
      continue;
    }
    double rho = densities[e];
    double c = 0.0;
    int family = t->Family();
    bool line = t->BasicShape() == gme_Line;
    bool shell = family == shp_Shell;
    if (materialCode == 100 && !acoustic) {
      double E = props[0], nu = props[1];
      if (!(E > 0) || !(rho > 0) || !(nu > -1.0 && nu < 0.5)) {
        fail(e, 200);
        continue;
      }
      if (line)
        c = std::sqrt(E / rho);
      else if (shell)
        c = std::sqrt(E / (rho * (1 - nu * nu)));
      else
        c = std::sqrt(E * (1 - nu) / (rho * (1 + nu) * (1 - 2 * nu)));
    } else if (materialCode == 250 && acoustic) {
      double K = props[0];
      if (!(K > 0) || !(rho > 0)) {
        fail(e, 200);
        continue;
      }
      c = std::sqrt(K / rho);
    } else {
      fail(e, 200);
      continue;
    }
    if (line && !(sectionValues[0] > 0) && !(thicknesses[e] > 0)) {
      fail(e, 100);
      continue;
    }
    if (shell && t->Dimension() == 2 && !(thicknesses[e] > 0)) {
      fail(e, 100);
      continue;
    }
    gsl_Vector p[8];
    int corners = std::min(t->NumCorners(), 8);
    for (int i = 0; i < corners; ++i) p[i] = At(xyz, connectivity[std::size_t(e) * std::size_t(k) + std::size_t(i)]);
    double le = 0.0;
    switch (t->BasicShape()) {
      case gme_Line: le = (p[1] - p[0]).Length(); break;
      case gme_Tri:
      case gme_Quad: {
        gsl_Vector cross = t->BasicShape() == gme_Tri ? (p[1] - p[0]).Cross(p[2] - p[0])
                                                      : (p[2] - p[0]).Cross(p[3] - p[1]);
        double area = 0.5 * (shell ? cross.Length() : cross.z());
        double longest = 0.0;
        for (int i = 0; i < corners; ++i) longest = std::max(longest, (p[(i + 1) % corners] - p[i]).Length());
        if (!(area > 0) || !(longest > 0)) {
          fail(e, 400);
          continue;
        }
        le = (t->BasicShape() == gme_Tri ? 2.0 : 1.0) * area / longest;
        break;
      }
      default: {
        double volume, face;
        Solid(*t, p, volume, face);
        if (!(volume > 0) || !(face > 0)) {
          fail(e, 400);
          continue;
        }
        le = (t->BasicShape() == gme_Tet ? 3.0 : 1.0) * volume / face;
      }
    }
    if (!(le > 0)) {
      fail(e, 400);
      continue;
    }
    if (t->IsSecondOrder()) le *= 0.5;
    double dt = le / c;
    if (control > 0) dt *= control;
    results[e] = float(dt);
  }
  return failed;
}
