#pragma once
// The sketcher's part of the model object: made by the module's first
// initialisation and deleted by its last finalisation; the sketch methods
// of the model come with the model scripting.
class sktK_ModelFragment {
public:
  sktK_ModelFragment() = default;
  sktK_ModelFragment(sktK_ModelFragment const&) = delete;
  sktK_ModelFragment& operator=(sktK_ModelFragment const&) = delete;
  virtual ~sktK_ModelFragment() = default;
};
