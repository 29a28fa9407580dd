#pragma once
// A model of the database: its name, its root assembly (kind 128) and the extensions
// that modules keep in every model by name (the part module's parts
// repository under partCmd()). Extensions are shared between copies of a
// model until one copy changes them, and are stored with the model.
#include <map>
#include <memory>
#include <string>

#include "cls_TypeAdapter.h"
#include "ftr_PrimaryObject.h"
#include "mdl_IDRepository.h"

// Makes the empty extension a new model starts with and hands it over.
using bas_ExtensionFactory = std::unique_ptr<mdl_Extension> (*)();

class bas_NewModel : public mem_AllocationOperators {
public:
  static unsigned TypeId();
  explicit bas_NewModel(cow_String const& name);
  bas_NewModel(bas_NewModel const&) = default;
  explicit bas_NewModel(cls_ReadVisitor const& r);
  virtual ~bas_NewModel() = default;
  virtual std::unique_ptr<bas_NewModel> Copy() const { return std::make_unique<bas_NewModel>(*this); }
  virtual void DBWrite(cls_WriteVisitor const& w) const;

  cow_String const& GetName() const { return name_; }
  void SetName(cow_String const& name) { name_ = name; }

  // The named part of the model's parts repository (through the installed
  // part host), or null. The writable form unshares the part first.
  ftr_PrimaryObject const* ConstGetPart(cow_String const& name) const;
  ftr_PrimaryObject* GetPart(cow_String const& name);
  // The repository identifier of the named part (0 when there is none).
  unsigned GetPartId(cow_String const& name) const;

  ftr_PrimaryObject const& ConstGetRootAssembly() const { return *rootAssembly_.ConstGet(); }
  ftr_PrimaryObject& GetRootAssembly() { return *rootAssembly_.Get(); }
  bool SharesRootAssemblyWith(bas_NewModel const& o) const { return rootAssembly_.SharesWith(o.rootAssembly_); }

  // The name of the parts repository extension.
  static cow_String const& partCmd();
  // The names of the section, material and beam profile repositories
  // (mdl_MapString2ObjCow of kseC_Section, kmaC_Material, kbpC_BeamProfile).
  static cow_String const& sectionCmd();
  static cow_String const& materialCmd();
  static cow_String const& profileCmd();
  // Registers the factory of an extension every new model gets (a model
  // read from a file without it gets it on first writable access).
  static void RegisterExtensionFactory(cow_String const& name, bas_ExtensionFactory factory);
  // The extension for change (unshared first), or null when there is none.
  mdl_Extension* GetExtension(cow_String const& name);
  mdl_Extension const* ConstGetExtension(cow_String const& name) const;
  // Installs an extension; null removes it.
  void SetExtension(cow_String const& name, std::unique_ptr<mdl_Extension> extension);
  bool SharesExtensionWith(bas_NewModel const& o, cow_String const& name) const;
  // The parts repository, checked to be a repository.
  mdl_Repository& GetPartCmd();
  mdl_Repository const& ConstGetPartCmd() const;
  // The name of the sketches repository extension, and the repository,
  // checked to be a repository (the sketcher's own check narrows it).
  static cow_String const& sketchCmd();
  mdl_Repository& GetSketchCmd();
  mdl_Repository const& ConstGetSketchCmd() const;

private:
  cow_String name_;
  mdl_Shared<ftr_PrimaryObject> rootAssembly_;
  std::map<std::string, mdl_Shared<mdl_Extension>> extensions_;
  cls_Uid uid_;
  cls_Uid extensionsUid_;
};
