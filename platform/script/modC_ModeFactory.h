#pragma once
// Bases of the procedure frame that modules derive from: the mode factory
// (makes a module's procedures by mode name; registered with the host's
// registry, mmgK_ModeFactory) and the prerequisite a procedure checks
// before it starts. Procedures themselves belong to the viewer.
#include <cstdint>
#include <memory>

#include "cow_String.h"
#include "mem_AllocationOperators.h"
#include "omu_Primitive.h"

class modC_Procedure;

class modC_ModeFactory : public mem_AllocationOperators {
public:
  modC_ModeFactory() = default;
  virtual ~modC_ModeFactory() = default;
  // A new procedure, or null for an unknown mode.
  virtual std::unique_ptr<modC_Procedure> MakeProcedure(cow_String const& modeName) = 0;
};

// A prerequisite: the type of object that must be displayed, a flag and the
// owning procedure. The base accepts; derived prerequisites check.
class modC_ModePreReq : public mem_AllocationOperators {
public:
  modC_ModePreReq(omu_PrimType type, bool flag, modC_Procedure* owner) : type_(type), flag_(flag), owner_(owner) {}
  virtual ~modC_ModePreReq() = default;
  virtual bool CheckPreReq() const { return true; }
  virtual std::unique_ptr<modC_ModePreReq> Copy() const { return std::make_unique<modC_ModePreReq>(*this); }

  omu_PrimType const& Type() const { return type_; }
  bool Flag() const { return flag_; }
  modC_Procedure* Owner() const { return owner_; }
  int32_t Word() const { return word_; }

private:
  omu_PrimType type_;
  bool flag_;
  modC_Procedure* owner_;
  int32_t word_ = 0;
};
