#pragma once
// The one reader of scripting calls against a method's argument description
// (omu_ArgDesc, in the method table). Before a described method runs it
// checks the call: no more positional values than keywords, no unknown or
// repeated keyword, every required argument given, every value of its kind
// (None given by keyword stands for an optional argument left out, and is
// taken out of the arguments), then binds every described keyword to its
// value for the method's reads (omu_Arguments::Text, Flag, ...). Failures
// are type errors in one wording:
//   Part() argument 'name' must be str, not int
//   Part() missing required argument 'name'
//   Part() got an unexpected keyword argument 'colour'
//   Part() takes at most 3 arguments (4 given)
// The description also gives the method's signature and documentation.
#include "omu_Arguments.h"
#include "omu_InterfaceObj.h"

// The description of a method without arguments, and of a repository's
// changeKey(fromName=, toName=).
extern omu_ArgDesc const omu_NoArguments[];
extern omu_ArgDesc const omu_ChangeKeyArguments[];

class omu_ArgumentReader {
public:
  // Checks the call, names the method in the arguments' later reads and
  // binds the values to their keywords.
  static void Check(cow_String const& method, omu_ArgDesc const* arguments, omu_Arguments& args);
  // "Part(name, dimensionality=None, type=None)": optional arguments left
  // out take the default that the documentation gives.
  static cow_String Signature(cow_String const& method, omu_ArgDesc const* arguments);
  // The signature line, then the description and one line per argument.
  static cow_String Documentation(cow_String const& method, omu_InterfaceObj::methodTable const& entry);
  // The kind's name as errors and documentation give it ("str", "int", ...).
  static cow_String KindName(omu_ArgDesc const& argument);
};
