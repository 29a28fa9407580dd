#pragma once
// The argument kinds of the region commands and of regionToolset.Region,
// as records of their argument descriptions (omu_ArgDesc).
#include "omu_InterfaceObj.h"

constexpr char const* rgnK_GEOMETRY_SEQUENCES = "VertexArray|EdgeArray|FaceArray|CellArray";
constexpr char const* rgnK_MESH_SEQUENCES = "MeshNodeArray|MeshElementArray";

// The required name of the set or surface made.
constexpr omu_ArgDesc rgnK_NameArg(char const* what) {
  return {"name", omu_ARG_STRING, true, nullptr, what, nullptr};
}
// Optional geometry: a sequence of geometry, or (inTuples) also a tuple of them.
constexpr omu_ArgDesc rgnK_GeometryArg(char const* keyword, char const* what, bool inTuples = true) {
  return {keyword, inTuples ? omu_ARG_SEQUENCE : omu_ARG_OBJECT, false, "none", what, rgnK_GEOMETRY_SEQUENCES,
          inTuples ? "a sequence of geometry or a tuple of them" : "a sequence of geometry"};
}
// Optional mesh entities: a mesh sequence, or (inTuples) also a tuple of them.
constexpr omu_ArgDesc rgnK_MeshArg(char const* keyword, char const* what, bool inTuples = true) {
  return {keyword, inTuples ? omu_ARG_SEQUENCE : omu_ARG_OBJECT, false, "none", what, rgnK_MESH_SEQUENCES,
          inTuples ? "a sequence of mesh entities or a tuple of them" : "a sequence of mesh entities"};
}
constexpr omu_ArgDesc rgnK_RefPointsArg() {
  return {"referencePoints", omu_ARG_TUPLE, false, "none", "reference points (nested tuples allowed)", nullptr,
          "a tuple of reference points"};
}
// Optional named skins or stringers: (name, entities) pairs.
constexpr omu_ArgDesc rgnK_NamedArg(char const* keyword, char const* what) {
  return {keyword, omu_ARG_TUPLE, false, "none", what, nullptr, "a tuple of (name, entities) pairs"};
}
constexpr omu_ArgDesc rgnK_FlagArg(char const* keyword, char const* what) {
  return {keyword, omu_ARG_BOOL, false, "False", what, nullptr};
}
// A tuple, required or optional.
constexpr omu_ArgDesc rgnK_TupleArg(char const* keyword, char const* what, bool required = true) {
  return {keyword, omu_ARG_TUPLE, required, required ? nullptr : "none", what, nullptr};
}
constexpr omu_ArgDesc rgnK_StringArg(char const* keyword, char const* what) {
  return {keyword, omu_ARG_STRING, true, nullptr, what, nullptr};
}
constexpr omu_ArgDesc rgnK_ArgsEnd() { return {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}; }
