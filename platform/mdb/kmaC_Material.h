#pragma once
// Materials of a model, as the material repository (bas_NewModel::
// materialCmd()) holds them: the behaviour definitions that the stable
// time increment reads. Each definition has a kind (an index into the
// behaviour's own list of forms), an order where the form has one, a flag
// that makes it unusable (a definition that needs test data not given),
// and a table whose first row holds the values.
#include <memory>
#include <vector>

#include "mem_AllocationOperators.h"

struct kmaC_Definition {
  int kind = 0;
  int order = 1;
  bool flag = false;
  std::vector<std::vector<double>> table;
  // A second table (the acoustic medium's volumetric drag).
  std::vector<std::vector<double>> table2;
  // The first row, or empty.
  std::vector<double> const& FirstRow() const {
    static std::vector<double> const none;
    return table.empty() ? none : table.front();
  }
};

class kmaC_Material : public mem_AllocationOperators {
public:
  // Elastic kinds: 0 isotropic (E, nu), 1 engineering constants, 2
  // anisotropic, 3 lamina, 4 orthotropic, 5 traction, 6 coupled traction.
  // Hyperelastic kinds: 0 Arruda-Boyce, 2 Mooney-Rivlin, 4 Ogden, 5
  // polynomial, 8 Van der Waals; 3, 6 and 9 reduced polynomial forms.
  std::shared_ptr<kmaC_Definition> density, elastic, hyperelastic, hyperfoam, acousticMedium;

  static std::shared_ptr<kmaC_Definition> Make(int kind, std::vector<double> firstRow) {
    auto d = std::make_shared<kmaC_Definition>();
    d->kind = kind;
    d->table.push_back(std::move(firstRow));
    return d;
  }
};
