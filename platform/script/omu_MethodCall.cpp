#include "omu_MethodCall.h"

#include "omu_Literal.h"

omu_MethodCall::omu_MethodCall(cow_String const& path, cow_String const& method, omu_Arguments const& arguments)
    : path_(path), method_(method), arguments_(arguments.AsString(0)) {
  omu_CheckIdentifier(method.View(), "method name");
  text_ << path_;
  if (!path_.IsEmpty()) text_ << ".";
  text_ << method_ << arguments_;
}

omu_MethodCall::~omu_MethodCall() = default;

omu_TempVariable::omu_TempVariable(cow_String const& name) : name_(name) {
  omu_CheckIdentifier(name.View(), "variable name");
}

omu_Assignment::omu_Assignment(omu_TempVariable const& variable, cow_String const& expression)
    : variable_(variable.Name()), expression_(expression) {
  text_ << variable_ << " = " << expression_;
}

omu_Assignment::~omu_Assignment() = default;

omu_IndexString::omu_IndexString(cow_String const& key) {
  text_.Reserve(key.Length() + 4);
  text_ << "[" << omu_PrimString(key).AsString(0) << "]";
}

omu_IndexString::omu_IndexString(int key) { text_ << "[" << cow_String(key) << "]"; }

omu_IndexString::~omu_IndexString() = default;
