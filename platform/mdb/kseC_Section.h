#pragma once
// Sections of a model, as the section repository (bas_NewModel::
// sectionCmd()) holds them: what the analysis of stable time increments
// reads of a section (its material, its thickness or area, a beam's
// profile or own material data, a cohesive section's thickness rules).
#include <cfloat>
#include <vector>

#include "cow_String.h"
#include "mem_AllocationOperators.h"

// Marks a real value that was not given.
constexpr double kseC_UNSET = DBL_MAX;

class kseC_Section : public mem_AllocationOperators {
public:
  explicit kseC_Section(cow_String const& material = cow_String()) : material_(material) {}
  virtual ~kseC_Section() = default;
  // The material's name; several names joined by commas for a section
  // that lists several materials.
  cow_String const& GetMaterialName() const { return material_; }
  // Whether the section lists several materials (one per layer or part).
  bool HasMultipleMaterials() const { return multiple_; }
  void SetMultipleMaterials(bool on) { multiple_ = on; }

private:
  cow_String material_;
  bool multiple_ = false;
};

// A homogeneous solid section.
class kseC_SolidSection : public kseC_Section {
public:
  using kseC_Section::kseC_Section;
};

class kseC_HomogenousShellSection : public kseC_Section {
public:
  kseC_HomogenousShellSection(cow_String const& material, double thickness)
      : kseC_Section(material), thickness_(thickness) {}
  double GetThickness() const { return thickness_; }

private:
  double thickness_;
};

class kseC_CompositeShellSection : public kseC_Section {
public:
  explicit kseC_CompositeShellSection(cow_String const& materials) : kseC_Section(materials) {
    SetMultipleMaterials(true);
  }
};

class kseC_CompositeSolidSection : public kseC_Section {
public:
  explicit kseC_CompositeSolidSection(cow_String const& materials) : kseC_Section(materials) {
    SetMultipleMaterials(true);
  }
};

class kseC_TrussSection : public kseC_Section {
public:
  kseC_TrussSection(cow_String const& material, double area) : kseC_Section(material), area_(area) {}
  double GetArea() const { return area_; }

private:
  double area_;
};

// A beam section on a named profile, with a material, or with material
// data of its own: a density, a table whose first value is Young's
// modulus, a scalar (Poisson's ratio) and two further beam values.
class kseC_BeamSection : public kseC_Section {
public:
  kseC_BeamSection(cow_String const& profile, cow_String const& material)
      : kseC_Section(material), profile_(profile) {}
  cow_String const& GetProfileName() const { return profile_; }
  bool HasOwnMaterial() const { return own_; }
  void SetOwnMaterial(double density, std::vector<double> table, double scalar, double value1, double value2) {
    own_ = true;
    density_ = density;
    table_ = std::move(table);
    scalar_ = scalar;
    value1_ = value1;
    value2_ = value2;
  }
  double GetDensity() const { return density_; }
  std::vector<double> const& GetDataTable() const { return table_; }
  double GetScalar() const { return scalar_; }
  double GetValue1() const { return value1_; }
  double GetValue2() const { return value2_; }

private:
  cow_String profile_;
  bool own_ = false;
  double density_ = kseC_UNSET;
  std::vector<double> table_;
  double scalar_ = 0.0, value1_ = 0.0, value2_ = 0.0;
};

// A cohesive section: its response kind (1 traction-separation, 2
// continuum, 3 gasket), a second kind word (1: thickness from the nodes),
// the initial thickness and the out-of-plane thickness (kseC_UNSET when
// not given).
class kseC_CohesiveSection : public kseC_Section {
public:
  kseC_CohesiveSection(cow_String const& material, int response, int otherKind, double initialThickness,
                       double outOfPlane = kseC_UNSET)
      : kseC_Section(material),
        response_(response),
        other_(otherKind),
        initial_(initialThickness),
        outOfPlane_(outOfPlane) {}
  int GetResponse() const { return response_; }
  int GetOtherKind() const { return other_; }
  double GetInitialThickness() const { return initial_; }
  double GetOutOfPlaneThickness() const { return outOfPlane_; }

private:
  int response_, other_;
  double initial_, outOfPlane_;
};
