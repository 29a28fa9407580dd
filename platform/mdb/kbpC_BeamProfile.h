#pragma once
// Beam profiles of a model, as the profile repository (bas_NewModel::
// profileCmd()) holds them: a class per kind of cross-section and its
// dimensions in their stored order; the arbitrary profile holds a table of
// (x, y, thickness) rows.
#include <vector>

#include "mem_AllocationOperators.h"

class kbpC_BeamProfile : public mem_AllocationOperators {
public:
  explicit kbpC_BeamProfile(std::vector<double> dims = {}) : dims_(std::move(dims)) {}
  virtual ~kbpC_BeamProfile() = default;
  // The i-th dimension from 1 (D1, D2, ...); 0 beyond the stored ones.
  double D(int i) const { return i >= 1 && i <= int(dims_.size()) ? dims_[std::size_t(i - 1)] : 0.0; }
  std::vector<double> const& Dimensions() const { return dims_; }

private:
  std::vector<double> dims_;
};

// a, b, uniform-thickness flag, t1 to t4.
class kbpC_BoxProfile : public kbpC_BeamProfile { using kbpC_BeamProfile::kbpC_BeamProfile; };
// Radius.
class kbpC_CircularProfile : public kbpC_BeamProfile { using kbpC_BeamProfile::kbpC_BeamProfile; };
// Area (then the section's other constants).
class kbpC_GeneralizedProfile : public kbpC_BeamProfile { using kbpC_BeamProfile::kbpC_BeamProfile; };
// Outer radius, thickness.
class kbpC_HexagonalProfile : public kbpC_BeamProfile { using kbpC_BeamProfile::kbpC_BeamProfile; };
// Centroid offset, height, widths and thicknesses.
class kbpC_IbeamProfile : public kbpC_BeamProfile { using kbpC_BeamProfile::kbpC_BeamProfile; };
class kbpC_LbeamProfile : public kbpC_BeamProfile { using kbpC_BeamProfile::kbpC_BeamProfile; };
// Outer radius, wall thickness.
class kbpC_PipeProfile : public kbpC_BeamProfile { using kbpC_BeamProfile::kbpC_BeamProfile; };
class kbpC_RectangularProfile : public kbpC_BeamProfile { using kbpC_BeamProfile::kbpC_BeamProfile; };
class kbpC_TbeamProfile : public kbpC_BeamProfile { using kbpC_BeamProfile::kbpC_BeamProfile; };
class kbpC_TrapezoidalProfile : public kbpC_BeamProfile { using kbpC_BeamProfile::kbpC_BeamProfile; };

class kbpC_ArbitraryProfile : public kbpC_BeamProfile {
public:
  explicit kbpC_ArbitraryProfile(std::vector<std::vector<double>> rows) : rows_(std::move(rows)) {}
  std::vector<std::vector<double>> const& Rows() const { return rows_; }

private:
  std::vector<std::vector<double>> rows_;
};
