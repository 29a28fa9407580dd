#pragma once
// Feature commands by name: what one module answers others about the
// features of a model, reached through the feature layer so that the asker
// needs no link to the answering module.
//
//   ftr_FeatureCommand const* c = ftr_CommandTable::Instance().GetCommand("mgnK_Command");
//   ftr_FeatureList const* list = c ? c->FeatureList("Model-1") : nullptr;
#include <map>
#include <memory>
#include <string>

#include "cow_List.h"
#include "cow_String.h"
#include "omi_Singleton.h"

class ftr_FeatureList;
class ftr_PrimaryObject;
class gml_GeometricModel;

class ftr_FeatureCommand {
public:
  virtual ~ftr_FeatureCommand() = default;
  // The feature list that belongs to the model of that name (null when none).
  virtual ftr_FeatureList const* FeatureList(cow_String const& model) const = 0;
  // The ids of that list that belong to the part of the model.
  virtual cow_List<int> Ids(cow_String const& model, cow_String const& part) const = 0;
  // The follow-up after a part's topology changed (virtual topology made or
  // restored): the instance it is for, then what the answering module
  // redoes for it after the part's regeneration and after the change. By
  // default nothing.
  virtual void SetTarget(int /*instance*/) {}
  virtual void ExecutePostRegenerate(ftr_PrimaryObject& /*object*/, gml_GeometricModel const* /*model*/) {}
  virtual void ExecutePostVirtualTopology(ftr_PrimaryObject& /*object*/) {}
};

class ftr_CommandTable {
public:
  // Takes the command, in place of one of that name (null removes it), and
  // hands back the one it replaces.
  std::unique_ptr<ftr_FeatureCommand> Register(cow_String const& name, std::unique_ptr<ftr_FeatureCommand> command);
  ftr_FeatureCommand const* GetCommand(cow_String const& name) const;
  ftr_FeatureCommand* GetCommand(cow_String const& name);
  // The targets set next are instance ids of a part (not of an assembly).
  void SetTargetIsPartInstance() { targetIsPartInstance_ = true; }
  bool TargetIsPartInstance() const { return targetIsPartInstance_; }
  static ftr_CommandTable& Instance() { return *omi_Singleton<ftr_CommandTable>::Instance(); }

private:
  std::map<std::string, std::unique_ptr<ftr_FeatureCommand>> commands_;
  bool targetIsPartInstance_ = false;
};
