#pragma once
// Readers of older class versions. Each dbc_OldClassVersion describes the
// stored layout of one old version of a class and declares the upgrade to a
// later one with a conversion function; the converter chains the steps so a
// record of any known old version is brought to the current version when a
// file is read.
#include <functional>
#include <memory>
#include <string>
#include <map>
#include <set>
#include <vector>

#include "cls_FieldHandle.h"
#include "cls_Node.h"
#include "cow_COW.h"
#include "cow_String.h"
#include "mem_AllocationOperators.h"

class cls_ClassRegistrar;
class dbc_DatabaseConverter;

// The stored fields of one class level of one object, as a conversion
// function sees them. The old row can only be read.
class dbc_Row {
public:
  explicit dbc_Row(cls_Section& section) : s_(&section), c_(&section) {}
  explicit dbc_Row(cls_Section const& section) : s_(nullptr), c_(&section) {}

  bool Has(rfm_FieldHandle const& h) const { return c_->Find(h.Key().Std(), h.Index()) != nullptr; }
  int GetInt(rfm_FieldHandle const& h, int def = 0) const;
  unsigned GetUInt(rfm_FieldHandle const& h, unsigned def = 0) const;
  double GetDouble(rfm_FieldHandle const& h, double def = 0.0) const;
  bool GetBool(rfm_FieldHandle const& h, bool def = false) const;
  cow_String GetString(rfm_FieldHandle const& h, cow_String const& def = cow_String()) const;

  void SetInt(rfm_FieldHandle const& h, int v);
  void SetUInt(rfm_FieldHandle const& h, unsigned v);
  void SetDouble(rfm_FieldHandle const& h, double v);
  void SetBool(rfm_FieldHandle const& h, bool v);
  void SetString(rfm_FieldHandle const& h, cow_String const& v);
  bool Remove(rfm_FieldHandle const& h);
  bool Rename(rfm_FieldHandle const& from, cow_String const& to);
  // Puts an empty stored map of string keys (collection 2) under the handle.
  void SetEmptyMap(rfm_FieldHandle const& h);
  int Version() const { return c_->version; }

private:
  cls_Field& Slot(rfm_FieldHandle const& h);
  cls_Section* s_;
  cls_Section const* c_;
};

// Fills the fields of the new row from the old one.
using dbc_ConversionFunction = std::function<void(dbc_Row const& oldRow, dbc_Row& newRow)>;

// Base of the readers of older class versions, named after the class and the
// old version (prtF_Blank_800).
class dbc_OldClassVersion : public mem_AllocationOperators {
public:
  virtual ~dbc_OldClassVersion() = default;
  // Registers the old version's class metadata.
  virtual void RegisterOldMetadata(cls_ClassRegistrar& registrar) = 0;
  virtual void SchemaChanges(dbc_DatabaseConverter& converter);
  virtual void ClassesToDelete(dbc_DatabaseConverter& converter);
  virtual void ClassesToRename(dbc_DatabaseConverter& converter);
  virtual void TablesToRename(dbc_DatabaseConverter& converter);
};

// The schema changes declared by the old-version readers.
class dbc_DatabaseConverter {
public:
  // Selects the version that the following Upgrade steps lead to.
  dbc_DatabaseConverter& GetConverter(int newVersion);
  // Declares that (typeId, oldVersion) is upgraded to the selected version.
  void Upgrade(cow_String const& className, unsigned typeId, int oldVersion);
  // The conversion function of the step declared last.
  void BindConversionFunction(dbc_ConversionFunction function);
  // Stored objects of this class are dropped when read.
  void DeleteClass(unsigned typeId) { deleted_.insert(typeId); }

  // Brings one class level up to `current`; throws cls_FileException when
  // no chain of steps leads there.
  void Convert(cls_Section& section, int current, cow_String const& className) const;
  bool IsDeleted(unsigned typeId) const { return deleted_.count(typeId) > 0; }

private:
  struct Step {
    int toVersion;
    dbc_ConversionFunction function;
  };
  int target_ = 0;
  std::pair<unsigned, int> last_{0, 0};
  std::map<std::pair<unsigned, int>, Step> steps_;
  std::set<unsigned> deleted_;
};

// Helpers of the conversion functions (omi_Singleton<dbc_Utils>).
class dbc_Utils {
public:
  // Adds a new, empty attribute map named `name` to the output row. Returns
  // an object the caller deletes (none here: null).
  void* SetNewAttributeMapInOutputDatabase(dbc_Row& outputRow, char const* name);
};

// Holds the old-version readers (omi_Singleton<dbc_OldClassRegistrar>).
class dbc_OldClassRegistrar {
public:
  static dbc_OldClassRegistrar& Instance();
  // Takes a counted holder of a reader; registering the same reader class
  // twice keeps the first.
  void Register(cow_COW<dbc_OldClassVersion> const& reader, int kind);
  // The converter built from every registered reader.
  dbc_DatabaseConverter const& Converter(cls_ClassRegistrar& registrar);
  int Count() const { return int(readers_.size()); }

private:
  std::vector<cow_COW<dbc_OldClassVersion>> readers_;
  std::set<std::string> names_;
  std::unique_ptr<dbc_DatabaseConverter> converter_;
};
