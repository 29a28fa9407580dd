#include "mms_SweptMeshChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "gml_GeometricComponent.h"
#include "gsl_Geometry.h"
#include "gsl_Util.h"

namespace {

gsl_Vector Sub(double const* a, double const* b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double Triple(gsl_Vector const& a, gsl_Vector const& b, gsl_Vector const& c) { return a.Dot(b.Cross(c)); }
double Length(gsl_Vector const& v) { return v.Length(); }

// Per corner, the three neighbours whose edges span a positive volume in an
// element whose first face's right-hand normal points inwards.
constexpr int kHexCorners[8][3] = {{1, 3, 4}, {2, 0, 5}, {3, 1, 6}, {0, 2, 7},
                                   {7, 5, 0}, {4, 6, 1}, {5, 7, 2}, {6, 4, 3}};
constexpr int kWedgeCorners[6][3] = {{1, 2, 3}, {2, 0, 4}, {0, 1, 5}, {5, 4, 0}, {3, 5, 1}, {4, 3, 2}};

class Report {
public:
  // At most a few lines of each kind of fault.
  void Add(std::string const& kind, std::string const& detail) {
    int& count = counts_[kind];
    if (++count <= 3) out_ << kind << ": " << detail << "\n";
  }
  std::string Text() const {
    std::ostringstream s;
    s << out_.str();
    for (auto const& [kind, count] : counts_)
      if (count > 3) s << kind << ": " << count - 3 << " more\n";
    return s.str();
  }

private:
  std::ostringstream out_;
  std::unordered_map<std::string, int> counts_;
};

}  // namespace

std::string mms_CheckSweptMesh(msh_Mesh const& mesh, gml_CellGI const* cell, mms_SweptMeshExpectation const& expect) {
  Report report;
  bme_NodeData const& nodes = mesh.ConstGetNodeData();
  bme_ElementData const& elements = mesh.ConstGetElementData();
  int const numNodes = nodes.NumNodes();
  int const numElements = elements.NumElements();

  if (expect.sourceElements >= 0 && expect.layers >= 0 && numElements != expect.sourceElements * expect.layers)
    report.Add("element count", std::to_string(numElements) + " for " + std::to_string(expect.sourceElements) +
                                    " x " + std::to_string(expect.layers));

  // Corner volumes and the shortest element edge at each node.
  std::vector<double> localSize(std::size_t(numNodes), std::numeric_limits<double>::infinity());
  for (int e = 0; e < numElements; ++e) {
    shp_Topology const& t = elements.Topology(e);
    int const* c = elements.Connectivity(e);
    int const corners = t.NumCorners();
    if (corners != 8 && corners != 6) {
      report.Add("element shape", "element " + std::to_string(e) + " of " + t.Name());
      continue;
    }
    for (int k = 0; k < corners; ++k) {
      int const* nb = corners == 8 ? kHexCorners[k] : kWedgeCorners[k];
      double const* p = nodes.Coords(c[k]);
      double const v = Triple(Sub(nodes.Coords(c[nb[0]]), p), Sub(nodes.Coords(c[nb[1]]), p),
                              Sub(nodes.Coords(c[nb[2]]), p));
      if (!(v > 0.0)) report.Add("corner volume", "element " + std::to_string(e) + " corner " + std::to_string(k));
    }
    for (int g = 0; g < t.NumEdges(); ++g) {
      unsigned char const* en = t.EdgeNodes(g);
      double const l = Length(Sub(nodes.Coords(c[en[0]]), nodes.Coords(c[en[1]])));
      for (int i : {c[en[0]], c[en[1]]}) localSize[std::size_t(i)] = std::min(localSize[std::size_t(i)], l);
    }
  }

  // Coincident nodes, by a hash grid of cells the minimum distance wide.
  gsl_BBox box = cell ? cell->BBox() : gsl_BBox();
  double size = 1.0, largest = 0.0;
  if (!box.IsEmpty()) size = std::max(size, box.Low().Distance(box.High()));
  for (int i = 0; i < numNodes; ++i)
    for (int k = 0; k < 3; ++k) largest = std::max(largest, std::fabs(nodes.Coords(i)[k]));
  double const minimum = 1e-6 * size;
  {
    auto key = [&](std::int64_t i, std::int64_t j, std::int64_t k) {
      return (i * 73856093) ^ (j * 19349663) ^ (k * 83492791);
    };
    std::unordered_multimap<std::int64_t, int> grid;
    grid.reserve(std::size_t(numNodes));
    for (int n = 0; n < numNodes; ++n) {
      double const* p = nodes.Coords(n);
      if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
        report.Add("coordinates", "node " + std::to_string(n) + " is not a number");
        continue;
      }
      std::int64_t const ci = std::int64_t(std::floor(p[0] / minimum)), cj = std::int64_t(std::floor(p[1] / minimum)),
                         ck = std::int64_t(std::floor(p[2] / minimum));
      for (std::int64_t di = -1; di <= 1; ++di)
        for (std::int64_t dj = -1; dj <= 1; ++dj)
          for (std::int64_t dk = -1; dk <= 1; ++dk) {
            auto range = grid.equal_range(key(ci + di, cj + dj, ck + dk));
            for (auto it = range.first; it != range.second; ++it)
              if (Length(Sub(p, nodes.Coords(it->second))) < minimum)
                report.Add("coincident nodes", std::to_string(it->second) + " and " + std::to_string(n));
          }
      grid.emplace(key(ci, cj, ck), n);
    }
  }

  // Distance of a node from its geometry.
  double const rounding = 2.0 * std::numeric_limits<float>::epsilon() * std::max(1.0, largest);
  auto tolerance = [&](int node) {
    double t = gsl_Util::DistanceResolution() * std::max(1.0, size) + rounding;
    if (expect.sizeFraction > 0.0 && std::isfinite(localSize[std::size_t(node)]))
      t = std::max(t, expect.sizeFraction * localSize[std::size_t(node)]);
    return t;
  };
  auto pointOf = [&](int node) {
    double const* p = nodes.Coords(node);
    return gsl_Point(p[0], p[1], p[2]);
  };
  std::vector<unsigned char> expected(std::size_t(numNodes), 0);
  auto raise = [&](int node, unsigned char kind) {
    if (node >= 0 && node < numNodes) expected[std::size_t(node)] = std::max(expected[std::size_t(node)], kind);
  };
  auto validNode = [&](int node) { return node >= 0 && node < numNodes; };

  if (msh_DVertexArray const* dvl = mesh.Dvl())
    for (int i = 0; i < dvl->NumDEntities(); ++i) {
      msh_DVertex const& d = dvl->Get(i);
      if (!validNode(d.NodeIndex())) {
        report.Add("discrete vertex", "node out of range");
        continue;
      }
      raise(d.NodeIndex(), 3);
      double const off = pointOf(d.NodeIndex()).Distance(d.GVertex()->Point());
      if (off > tolerance(d.NodeIndex()))
        report.Add("vertex node", "node " + std::to_string(d.NodeIndex()) + " off by " + std::to_string(off));
    }

  if (msh_DCoedgeArray const* dcel = mesh.Dcel())
    for (int i = 0; i < dcel->NumDEntities(); ++i) {
      msh_DCoedge const& d = dcel->Get(i);
      std::vector<int> const& list = d.Nodes();
      std::vector<int> const& elems = d.Elements();
      gml_EdgeGI const* edge = d.GCoedge() ? d.GCoedge()->Edge() : nullptr;
      for (int node : list) {
        if (!validNode(node)) {
          report.Add("discrete coedge", "node out of range");
          continue;
        }
        raise(node, 2);
        double const off = edge ? edge->DistanceTo(pointOf(node)) : 0.0;
        if (off > tolerance(node)) report.Add("coedge node", "node " + std::to_string(node) + " off by " + std::to_string(off));
      }
      if (list.size() != elems.size() + 1 || d.EdgeCodes().size() != elems.size()) {
        report.Add("discrete coedge", "coedge " + std::to_string(i) + " lists do not match");
        continue;
      }
      for (std::size_t k = 0; k < elems.size(); ++k) {
        int const e = elems[k];
        int const code = std::abs(int(d.EdgeCodes()[k]));
        bool ok = e >= 0 && e < numElements && code >= 1 && code <= elements.Topology(e).NumEdges();
        if (ok) {
          unsigned char const* en = elements.Topology(e).EdgeNodes(code - 1);
          int const* c = elements.Connectivity(e);
          int const a = c[en[0]], b = c[en[1]];
          ok = (a == list[k] && b == list[k + 1]) || (a == list[k + 1] && b == list[k]);
        }
        if (!ok)
          report.Add("edge code", "coedge " + std::to_string(i) + " element " + std::to_string(e) + " code " +
                                      std::to_string(code));
      }
    }

  if (msh_DFaceArray const* dfl = mesh.Dfl()) {
    std::vector<char> inFace(std::size_t(numNodes), 0);
    for (int i = 0; i < dfl->NumDEntities(); ++i) {
      msh_DFace const& d = dfl->Get(i);
      for (int node : d.Nodes()) {
        if (!validNode(node)) {
          report.Add("discrete face", "node out of range");
          continue;
        }
        inFace[std::size_t(node)] = 1;
        raise(node, 1);
        double const off = d.GFace() ? d.GFace()->DistanceTo(pointOf(node)) : 0.0;
        if (off > tolerance(node)) report.Add("face node", "node " + std::to_string(node) + " off by " + std::to_string(off));
      }
      if (d.FaceCodes().size() != d.Elements().size()) report.Add("discrete face", "face codes do not match");
      for (std::size_t k = 0; k < d.Elements().size() && k < d.FaceCodes().size(); ++k) {
        int const e = d.Elements()[k];
        int const code = d.FaceCodes()[k];
        bool ok = e >= 0 && e < numElements && code >= 1 && code <= elements.Topology(e).NumFaces();
        if (ok) {
          shp_Topology const& t = elements.Topology(e);
          unsigned char const* fn = t.FaceNodes(code - 1);
          int const* c = elements.Connectivity(e);
          for (int j = 0; j < t.NumFaceNodes(code - 1) && ok; ++j) ok = inFace[std::size_t(c[fn[j]])] != 0;
        }
        if (!ok)
          report.Add("face code", "face " + std::to_string(i) + " element " + std::to_string(e) + " code " +
                                      std::to_string(code));
      }
      for (int node : d.Nodes())
        if (validNode(node)) inFace[std::size_t(node)] = 0;
    }
  }

  if (expect.checkKinds)
    for (int n = 0; n < numNodes; ++n)
      if (nodes.Kind(n) != expected[std::size_t(n)])
        report.Add("node kind", "node " + std::to_string(n) + " has " + std::to_string(int(nodes.Kind(n))) +
                                    ", wanted " + std::to_string(int(expected[std::size_t(n)])));

  msh_DCell const* dc = cell ? mesh.FindDCell(cell) : nullptr;
  if (cell && (!dc || int(dc->Elements().size()) != numElements)) report.Add("discrete cell", "missing or partial");
  return report.Text();
}
