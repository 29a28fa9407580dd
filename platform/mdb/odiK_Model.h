#pragma once
// A model of an output database as parts are read back from it: its meshes
// by index, each the mesh of one part instance, whose element classes carry
// the element-type flags that decide what kind of part the mesh becomes; its
// analytic rigid surface records; and its assemblies by name, whose part
// instances may carry an analytic surface. Readers of output databases fill
// it in; results and the file itself are not held here.
#include <map>
#include <string>

#include "cow_List.h"
#include "cow_String.h"

struct odiK_ElementType {
  bool axisymmetric = false;
  // Elements that do not decide the kind of the part (connectors, ...).
  bool notCounted = false;
  bool discreteRigid = false;
  bool analyticRigid = false;
  bool eulerian = false;
  bool twist = false;
  int dimension = 3;
};

struct odiK_ElementClass {
  odiK_ElementType type;
  int numElements = 0;
};

struct odiK_Mesh {
  cow_List<odiK_ElementClass> classes;
};

// An analytic rigid surface of the database: the mesh it belongs to and the
// value stored with it.
struct shp_AnalyticRigidSurfaceData {
  int meshIndex = -1;
  int value = 0;
};

struct odiK_PartInstance {
  cow_String name;
  bool hasAnalyticSurface = false;
  int analyticSurfaceValue = 0;
};

class odiK_Assembly {
public:
  void AddInstance(odiK_PartInstance const& instance) { instances_[instance.name.Std()] = instance; }
  // The instance of that name, or null.
  odiK_PartInstance const* FindInstance(cow_String const& name) const;

private:
  std::map<std::string, odiK_PartInstance> instances_;
};

class odiK_Model {
public:
  // Appends the mesh of a part instance; gives its index (from 0).
  int AddMesh(odiK_Mesh const& mesh, cow_String const& partInstanceName);
  int NumMeshes() const { return meshes_.Length(); }
  // The mesh of an index, or null.
  odiK_Mesh const* ConstMesh(int index) const;
  // The name of the part instance whose mesh has that index ("" for none).
  cow_String MeshIdx2PartInstName(int index) const;
  // Analytic rigid surface records by their key, in key order.
  std::map<int, shp_AnalyticRigidSurfaceData>& AnalyticRigidSurfaces() { return surfaces_; }
  std::map<int, shp_AnalyticRigidSurfaceData> const& AnalyticRigidSurfaces() const { return surfaces_; }
  // The assembly of that name ("rootAssembly"), made when absent.
  odiK_Assembly& GetAssembly(cow_String const& name) { return assemblies_[name.Std()]; }
  odiK_Assembly const* ConstGetAssembly(cow_String const& name) const;

private:
  cow_List<odiK_Mesh> meshes_;
  cow_List<cow_String> instanceNames_;
  std::map<int, shp_AnalyticRigidSurfaceData> surfaces_;
  std::map<std::string, odiK_Assembly> assemblies_;
};
