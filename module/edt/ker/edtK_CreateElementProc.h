#pragma once
// edtK_CreateElementProc ("edtK_CreateElement"): the user chooses an
// element shape and picks its nodes one by one on an orphan mesh; the
// element's edges are drawn as the nodes come in, a finished element that
// looks inverted is asked about, and one Element call creates it.
// Step ids: 332 + k the pick of node k (333 the first, which carries the
// shape combo), 388 the confirmation, 389 the problem question, 390 a
// refusal that backs up, 391 one that ends the mode.
#include <array>

#include "edtK_MeshEditProc.h"

class psl_BasicPickStep;
class shp_Topology;

class edtK_CreateElementProc : public edtK_MeshEditProc {
public:
  static constexpr int kMaxNodes = 20;

  edtK_CreateElementProc();
  ~edtK_CreateElementProc() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void ValueChangedHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;

  // The shape (gme_ElementTypeValues) new procedures start with: the one
  // chosen last in the session, Quad 4 at first.
  static int CurrentShape();
  static void ResetCurrentShape();
  static char const* ComboName() { return "elementStep"; }
  // "edtG_CreateElemTipForm" followed by the shape index + 1.
  static cow_String TipForm(int shape);
  // The prompt of node pick k (1-based) for the current shape.
  atr_String NodePrompt(int k);
  // The element type's shape new elements of the current shape take on
  // the picked instance's part; null when it takes none.
  shp_Topology const* DefaultShape();
  int NodeNumber() const { return number_; }

private:
  void PickNode(int k);
  void Preview(int count);
  void Reset();
  void Restart();
  void SetTipForm();
  // Node coordinates of the picked instance's mesh, by label.
  bool NodeIndices(int count, std::array<int, kMaxNodes>& indices);
  std::array<psl_BasicPickStep*, kMaxNodes + 1> picks_{};
  std::array<int, kMaxNodes> labels_{};
  int number_ = 0;
  int instance_ = 0;
};
