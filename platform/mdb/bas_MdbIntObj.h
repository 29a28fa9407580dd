#pragma once
#include <functional>
#include <memory>
#include <vector>
// The scripting objects of the model database, which scripts reach from the
// root object `mdb`:
//   mdb.Model(name=...)                     a new model in mdb.models
//   mdb.models[name].Part(name=..., dimensionality=THREE_D, type=DEFORMABLE_BODY)
//   mdb.models                              keys(), values(), items(), in, len,
//                                           del, changeKey(fromName=..., toName=...)
//   mdb.models[name].parts                  the same
//   mdb.models[name].rootAssembly
//   mdb.saveAs(pathName=...), mdb.openMdb(pathName=...)
// Parts and the root assembly also offer the methods and members of every
// module's Fragment (ftr_PrimaryObjFragment): a method runs on the object
// in a working copy, committed only when it succeeds.
// Every change works on a copy of the current database and commits it only
// when it succeeds, so a bad name or keyword changes nothing. Creating a
// model or a part under a name in use replaces the object of that name, as
// the repositories' Insert does. Model and part objects hold shortcuts by
// identifier: they follow renames, and once their object is deleted or
// replaced every use raises the access error. The symbolic
// constants live in the Python module "part" (imported into commands).
#include "bas_PartHost.h"
#include "omu_DictIntObjABC.h"
#include "omu_PrimEnum.h"

enum bas_SpaceEnm { bas_THREE_D = 2000, bas_TWO_D_PLANAR = 2001, bas_AXISYMMETRIC = 2002 };
enum bas_AnalysisEnm { bas_DEFORMABLE_BODY = 4001, bas_ANALYTIC_RIGID_SURFACE = 4003, bas_EULERIAN = 4004 };
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<bas_SpaceEnm, 1>::table[];
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<bas_AnalysisEnm, 1>::table[];

// The root object ("Mdb").
class bas_MdbIntObj : public omu_InterfaceObj {
public:
  bas_MdbIntObj();
  omu_Owned Copy() const override { return std::make_unique<bas_MdbIntObj>(*this); }
  // Members that modules add to mdb (their objects made on each read), and
  // what they want to hear when a database is saved or another one is
  // opened. Registered at a module's start-up; a name registered again
  // replaces the earlier one.
  static void RegisterMember(cow_String const& name, std::function<omu_Owned()> make);
  static void UnregisterMember(cow_String const& name);
  static void OnSave(cow_String const& name, std::function<void()> hook);
  static void OnNewDatabase(cow_String const& name, std::function<void()> hook);
  // Methods that modules add to mdb: a fragment object made for each call
  // serves them (mdb.openGeometryFile, ...). A key registered again
  // replaces the earlier fragment.
  static void RegisterFragment(cow_String const& key, std::function<std::unique_ptr<omu_InterfaceObj>()> make);
  static void UnregisterFragment(cow_String const& key);
  omu_Owned GetMember(cow_String const& name, bool& found) override;
  cow_List<cow_String> MemberList() const override;
  bool IsMethod(cow_String const& name) const override;
  methodTable const* MethodEntry(cow_String const& name) const override;
  omu_Owned CallMethod(cow_String const& name, omu_Arguments& args, bool& found) override;
  cow_List<cow_String> MethodList() const override;
  bool ShouldJournal(cow_String const& method) const override;
  omu_Owned Model(omu_Arguments& args);
  omu_Owned GetModels();
  // Writes the current database to the file; reads one and makes it current.
  omu_Owned SaveAs(omu_Arguments& args);
  omu_Owned OpenMdb(omu_Arguments& args);
  static methodTable const methods[];
  static memberTable const members[];
};

// mdb.models ("ModelRepository").
class bas_ModelReposIntObj : public omu_DictIntObjABC<cow_String> {
public:
  bas_ModelReposIntObj();
  omu_Owned Copy() const override { return std::make_unique<bas_ModelReposIntObj>(*this); }
  cow_List<cow_String> Keys() const override;
  bool HasKey(cow_String const& key) const override;
  omu_Owned Subscript(cow_String const& key) override;
  void DeleteKey(cow_String const& key) override;
  omu_Owned ChangeKey(omu_Arguments& args);
  static methodTable const methods[];
};

// Methods and members that a module adds to every model object. A fragment
// is made for the model at each lookup; the model's own tables come first,
// then the fragments' in the order of their registration.
class bas_ModelFragment : public omu_InterfaceObj {
public:
  explicit bas_ModelFragment(bas_Shortcut<bas_NewModel> const& model) : model_(model) { SetShortcut(model); }
  bas_Shortcut<bas_NewModel> const& Model() const { return model_; }
  // The model's name in the current database.
  cow_String ModelName() const;

private:
  bas_Shortcut<bas_NewModel> model_;
};
using bas_ModelFragmentFactory = std::function<std::unique_ptr<bas_ModelFragment>(bas_Shortcut<bas_NewModel> const&)>;

// mdb.models[name] ("Model").
class bas_ModelIntObj : public omu_InterfaceObj {
public:
  explicit bas_ModelIntObj(bas_Shortcut<bas_NewModel> const& model);
  omu_Owned Copy() const override { return std::make_unique<bas_ModelIntObj>(*this); }
  // A module's fragment, registered at its start-up under a key (again:
  // replaces) and removed at its end.
  static void RegisterFragment(cow_String const& key, bas_ModelFragmentFactory make);
  static void UnregisterFragment(cow_String const& key);
  bool IsMethod(cow_String const& name) const override;
  methodTable const* MethodEntry(cow_String const& name) const override;
  omu_Owned CallMethod(cow_String const& name, omu_Arguments& args, bool& found) override;
  bool IsMember(cow_String const& name) const override;
  omu_Owned GetMember(cow_String const& name, bool& found) override;
  cow_List<cow_String> MemberList() const override;
  cow_List<cow_String> MethodList() const override;
  bool ShouldJournal(cow_String const& method) const override;
  cow_String CommandPath(cow_String const& path, cow_String const& method, omu_Arguments& args) const override;
  omu_Owned Part(omu_Arguments& args);
  omu_Owned GetName();
  omu_Owned GetParts();
  omu_Owned GetRootAssembly();
  static methodTable const methods[];
  static memberTable const members[];

private:
  // The fragments of this model, made now.
  std::vector<std::unique_ptr<bas_ModelFragment>> Fragments() const;
  bas_Shortcut<bas_NewModel> model_;
};

// mdb.models[name].parts ("PartRepository").
class bas_PartReposIntObj : public omu_DictIntObjABC<cow_String> {
public:
  explicit bas_PartReposIntObj(bas_Shortcut<bas_NewModel> const& model);
  omu_Owned Copy() const override { return std::make_unique<bas_PartReposIntObj>(*this); }
  cow_List<cow_String> Keys() const override;
  bool HasKey(cow_String const& key) const override;
  omu_Owned Subscript(cow_String const& key) override;
  void DeleteKey(cow_String const& key) override;
  omu_Owned ChangeKey(omu_Arguments& args);
  static methodTable const methods[];

private:
  bas_Shortcut<bas_NewModel> model_;
};

// What parts and the root assembly share: the names their own tables do
// not serve go to the Fragments, with the primary object and its shortcut;
// their features are the member "features".
class bas_PrimaryIntObj : public omu_InterfaceObj {
public:
  omu_Owned GetFeatures();
  bool IsMethod(cow_String const& name) const override;
  methodTable const* MethodEntry(cow_String const& name) const override;
  omu_Owned CallMethod(cow_String const& name, omu_Arguments& args, bool& found) override;
  bool IsMember(cow_String const& name) const override;
  omu_Owned GetMember(cow_String const& name, bool& found) override;
  cow_List<cow_String> MemberList() const override;
  cow_List<cow_String> MethodList() const override;

  // The object in a database (null when it is not there).
  virtual ftr_PrimaryObject const* ConstObject(bas_Mdb const& mdb) const = 0;
  virtual ftr_PrimaryObject* Object(bas_Mdb& mdb) const = 0;

protected:
  friend class bas_FeatureReposIntObj;
  // Rebuilds the object's evaluated results in that database.
  virtual bool RegenerateObject(bas_Mdb& mdb) const = 0;

private:
  ftr_PrimaryObject* CurrentObject() const;
};

// part.features and rootAssembly.features ("Repository"): the object's
// features (not its sets and surfaces) by name, in the order of its feature
// list. `del` deletes one and regenerates the object, in a working copy
// committed only when that succeeds.
class bas_FeatureReposIntObj : public omu_DictIntObjABC<cow_String> {
public:
  explicit bas_FeatureReposIntObj(std::shared_ptr<bas_PrimaryIntObj const> owner);
  omu_Owned Copy() const override { return std::make_unique<bas_FeatureReposIntObj>(*this); }
  cow_List<cow_String> Keys() const override;
  bool HasKey(cow_String const& key) const override;
  omu_Owned Subscript(cow_String const& key) override;
  void DeleteKey(cow_String const& key) override;

private:
  ftr_FeatureList const& ConstList() const;
  std::shared_ptr<bas_PrimaryIntObj const> owner_;
};

// One feature of the repository ("Feature"): its name and identifier, and
// the members modules add (a feature's "sketch"): a maker answering null
// leaves the member to the unknown-attribute error for that feature.
class bas_FeatureIntObj : public omu_InterfaceObj {
public:
  using MemberMaker = std::function<omu_Owned(bas_FeatureIntObj const& feature)>;
  bas_FeatureIntObj(cow_String const& name, int id, omu_Shortcut const& repository,
                    std::shared_ptr<bas_PrimaryIntObj const> owner);
  omu_Owned Copy() const override { return std::make_unique<bas_FeatureIntObj>(*this); }
  // The part or assembly whose feature list holds the feature.
  std::shared_ptr<bas_PrimaryIntObj const> const& Owner() const { return owner_; }
  int Id() const { return id_; }
  static void RegisterMember(cow_String const& name, MemberMaker make);
  static void UnregisterMember(cow_String const& name);
  omu_Owned GetMember(cow_String const& name, bool& found) override;
  cow_List<cow_String> MemberList() const override;
  omu_Owned GetName();
  omu_Owned GetId();
  static memberTable const members[];

private:
  cow_String name_;
  int id_;
  std::shared_ptr<bas_PrimaryIntObj const> owner_;
};

// mdb.models[name].parts[partName] ("Part").
class bas_PartIntObj : public bas_PrimaryIntObj {
public:
  explicit bas_PartIntObj(bas_Shortcut<ftr_PrimaryObject> const& part);
  omu_Owned Copy() const override { return std::make_unique<bas_PartIntObj>(*this); }
  omu_Owned GetName();
  omu_Owned GetDimensionality();
  omu_Owned GetType();
  static memberTable const members[];

protected:
  ftr_PrimaryObject const* ConstObject(bas_Mdb const& mdb) const override;
  ftr_PrimaryObject* Object(bas_Mdb& mdb) const override;
  bool RegenerateObject(bas_Mdb& mdb) const override;

private:
  bas_Shortcut<ftr_PrimaryObject> part_;
};

// mdb.models[name].rootAssembly ("Assembly").
class bas_AssemblyIntObj : public bas_PrimaryIntObj {
public:
  explicit bas_AssemblyIntObj(bas_Shortcut<bas_NewModel> const& model);
  omu_Owned Copy() const override { return std::make_unique<bas_AssemblyIntObj>(*this); }
  omu_Owned GetName();
  static memberTable const members[];

protected:
  ftr_PrimaryObject const* ConstObject(bas_Mdb const& mdb) const override;
  ftr_PrimaryObject* Object(bas_Mdb& mdb) const override;
  bool RegenerateObject(bas_Mdb& mdb) const override;

private:
  bas_Shortcut<bas_NewModel> model_;
};

// Registers the root object and the module "part" (done at start-up of the
// model database), and removes them.
void bas_InstallScripting();
void bas_RemoveScripting();
