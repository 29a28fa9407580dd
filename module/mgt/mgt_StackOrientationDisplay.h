#pragma once
// mgt_StackOrientationDisplay: the viewport's stack orientation display of
// some instances' meshes, as the orientation query and the orient-mesh
// procedure show it. Showing swaps each mesh's colour table for its stack
// roles (keeping the old one), switches the mesh editor's stack display
// on, builds the quadrilaterals' arrows (those the display group shows)
// and highlights where stacked neighbours flip. Restoring gives the tables
// back and clears what was drawn; the destructor restores.
#include <memory>
#include <vector>

#include "bmg_ElemColorTable.h"
#include "gme_StackOrientation.h"

class bme_Mesh;
class ftr_FeatureList;
class gdy_Editor;

class mgt_StackOrientationDisplay {
public:
  mgt_StackOrientationDisplay() = default;
  mgt_StackOrientationDisplay(mgt_StackOrientationDisplay const&) = delete;
  mgt_StackOrientationDisplay& operator=(mgt_StackOrientationDisplay const&) = delete;
  ~mgt_StackOrientationDisplay();

  // The meshes of the ids (null meshes are skipped), on the current scene.
  void Show(ftr_FeatureList const& list, std::vector<int> const& ids, std::vector<bme_Mesh const*> const& meshes,
            double arrowSize, bool withArrows);
  // After the object changed (its list and meshes read again): fresh
  // colour tables (the kept ones stay kept), arrows and flips again.
  void Update(ftr_FeatureList const& list, std::vector<bme_Mesh const*> const& meshes, bool withArrows);
  void ShowArrows(bool on);
  void Restore();

  std::vector<bmg_StackArrow> const& Arrows() const { return arrows_; }
  bool FlipsFound() const { return flips_; }
  bool Shown() const { return shown_; }

private:
  void ArrowsAndFlips(bool withArrows);
  ftr_FeatureList const* list_ = nullptr;
  std::vector<int> ids_;
  std::vector<bme_Mesh const*> meshes_;
  std::vector<std::unique_ptr<bmg_ElemColorTable>> kept_;
  std::vector<bmg_StackArrow> arrows_;
  double size_ = 1.0;
  bool shown_ = false;
  bool flips_ = false;
};
