#pragma once
// The orientation arrows of the viewport: the positive tangent of every
// beam or truss element and wire edge (mode 1), or the positive in-plane
// normal of the line elements and wire edges of an axisymmetric shell
// (mode 2). Cyan arrows from the middle of each element or edge, a
// twentieth of the scene's extent radius long; built when first drawn and
// kept until the display representation, the scene or its display group
// changes (or a procedure empties them after a command).
#include <vector>

#include "g3d_Values.h"
#include "gdy_Editor.h"

class gdy_Scene;

class mgt_QueryPropertyEditor : public gdy_GeomEditor {
public:
  // The type the scene's editor knows it by.
  static char const* TypeName() { return "mgt_QueryPropertyEditor"; }
  enum Mode { NONE = 0, TANGENTS = 1, AXISYMMETRIC_NORMALS = 2 };
  struct Arrow {
    double start[3];
    double direction[3];
    g3d_Color color;
  };

  mgt_QueryPropertyEditor() : gdy_GeomEditor(TypeName()) {}

  void Load() { loaded_ = true; }
  void Unload() { loaded_ = false; }
  bool IsLoaded() const { return loaded_; }
  int GetMode() const { return mode_; }
  void SetMode(int mode) { mode_ = mode; }
  // Empties the arrows (the display list).
  void ClearArrows() { arrows_.clear(); }

  // A drawing of the scene: nothing while not loaded or when the scene is
  // not the current one; otherwise the arrows after the cache check.
  std::vector<Arrow> const& Draw(gdy_Scene const& scene);
  // How many times the arrows were built.
  int Builds() const { return builds_; }

private:
  void CheckCache(gdy_Scene const& scene);
  void Build(gdy_Scene const& scene);

  bool loaded_ = true;
  int mode_ = NONE;
  std::vector<Arrow> arrows_;
  double arrowTime_ = 0.0;
  int builds_ = 0;
  std::vector<Arrow> const none_;
};
