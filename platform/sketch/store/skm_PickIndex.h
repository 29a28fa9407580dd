#pragma once
// The vertices and curves of a sketch on a uniform grid of cells, for the
// picks of a display: the items that may lie within a distance of a point
// without walking them all. It follows the sketch by its change log (the
// items an edit named, and the curves of a moved vertex), made again when
// the log cannot tell or the sketch has grown well past the cell size it
// was made with. Candidates come in id order, as the tables hold them.
#include <gp_Pnt2d.hxx>

#include <unordered_map>
#include <vector>

#include "skm_Sketch.h"

class skm_PickIndex {
public:
  // Brings the index up to the sketch.
  void Follow(skm_Sketch const& s);
  // The same where the change log tells what changed; else the index is
  // dropped, to be made at its next use (a display follows each copy of
  // its sketch, whose log carries on from the one before).
  void Keep(skm_Sketch const& s);
  // The vertices, and the curves (every geometry but spots, by its box),
  // whose boxes come within `r` of p; false when the search would reach
  // more cells than there are items, where walking the table costs less.
  bool Vertices(gp_Pnt2d const& p, double r, std::vector<unsigned>& out) const;
  bool Curves(gp_Pnt2d const& p, double r, std::vector<unsigned>& out) const;

private:
  struct Box {
    double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
  };
  // One kind of item on the grid; items with no bounded box, or one over
  // too many cells, are candidates everywhere.
  class Grid {
  public:
    void Clear();
    void Put(unsigned id, Box const& b, double cell);
    void Drop(unsigned id, double cell);
    std::size_t Size() const { return boxes_.size(); }
    bool Near(gp_Pnt2d const& p, double r, double cell, std::vector<unsigned>& out) const;

  private:
    static long long Key(long long i, long long j) { return (i * 73856093LL) ^ (j * 19349663LL); }
    std::unordered_map<unsigned, Box> boxes_;
    std::unordered_map<long long, std::vector<unsigned>> cells_;
    std::vector<unsigned> everywhere_;  // sorted
  };
  void Rebuild(skm_Sketch const& s);
  bool Update(skm_Sketch const& s);
  void PutVertex(skm_Sketch const& s, unsigned id);
  void PutCurve(skm_Sketch const& s, unsigned id);

  bool built_ = false;
  skm_Sketch::DisplayMark seen_;
  double cell_ = 1.0;
  std::size_t builtWith_ = 0;
  Grid vertices_, curves_;
};
