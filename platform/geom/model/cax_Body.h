#pragma once
// Kernel bodies: a handle on an OpenCASCADE shape with the body operations
// the features call (copy, delete, scale, mirror, checks, healing), the
// kernel's error state, body blobs for the model database, and reading and
// writing of body files.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <TopoDS_Shape.hxx>

#include "gsl_Geometry.h"

// Error numbers of the kernel's error state.
enum cax_ErrorNumber {
  cax_NoError = 0,
  cax_KernelError = 8000,      // the kernel failed; the text says why
  cax_BadInputError = 8001,    // missing or unsuitable arguments
  cax_FileError = 8002,        // a body file could not be read or written
  cax_NotSupportedError = 8003,
  cax_OutOfMemoryError = 8008  // memory ran out during a kernel operation
};

// The colour that an imported file gives a face: the face's 1-based index
// among the body's faces (TopExp::MapShapes order, as geometric models
// number them) and red, green, blue from 0 to 255.
struct cax_FaceColour {
  int face = 0;
  int red = 0, green = 0, blue = 0;
  bool operator==(cax_FaceColour const& o) const {
    return face == o.face && red == o.red && green == o.green && blue == o.blue;
  }
};

// A named text attribute of one entity (a face, an edge or a vertex) of a
// body. Models made from the body take the attributes over.
struct cax_StringAttribute {
  TopoDS_Shape entity;
  std::string name;
  std::string value;
};

// A body of the kernel. The handle owns its shape, the colours of its faces
// and the text attributes of its entities; a new shape with another number
// of faces drops the colours.
class cax_Body : public mem_AllocationOperators {
public:
  cax_Body() = default;
  explicit cax_Body(TopoDS_Shape const& shape) : shape_(shape) {}
  TopoDS_Shape const& Shape() const { return shape_; }
  void SetShape(TopoDS_Shape const& s);
  bool IsNull() const { return shape_.IsNull(); }
  std::vector<cax_FaceColour> const& FaceColours() const { return colours_; }
  void SetFaceColours(std::vector<cax_FaceColour> colours) { colours_ = std::move(colours); }
  std::vector<cax_StringAttribute> const& StringAttributes() const { return strings_; }
  // Sets (replaces) the attribute of that name on the entity.
  void SetStringAttribute(TopoDS_Shape const& entity, std::string const& name, std::string const& value);
  void AddStringAttributes(std::vector<cax_StringAttribute> const& attributes);
  // Adds an attribute the entity does not carry yet (no search: constant time).
  void AppendStringAttribute(TopoDS_Shape const& entity, std::string const& name, std::string const& value);
  // Drops every attribute of that name.
  void RemoveStringAttributes(std::string const& name);
  // Drops every attribute named `to`; those named `from` take the name `to`
  // and follow the others, in their order.
  void RenameStringAttributes(std::string const& from, std::string const& to);

private:
  static std::size_t KeyOf(TopoDS_Shape const& entity, std::string const& name);
  void Reindex();
  TopoDS_Shape shape_;
  std::vector<cax_FaceColour> colours_;
  std::vector<cax_StringAttribute> strings_;
  // Positions in strings_ by a hash of the entity (as IsSame sees it) and
  // the name, so that setting an attribute finds the old one without a scan.
  std::unordered_multimap<std::size_t, std::size_t> index_;
};
using cax_BODY = cax_Body*;

// The error state: number and text of the last failure.
void cax_ClearError();
int cax_GetErrorNumber();
// Text of the last failure, or null when none is set.
char const* cax_GetErrorString();
void cax_SetError(int number, char const* text = nullptr);
void cax_SetError(char const* text);

// Runs a kernel operation; a kernel failure, a signal inside the kernel (an
// access violation and the like, see cax_KernelSignals.h) or exhausted
// memory (error 8008) is recorded in the error state and gives false.
bool cax_RunGuarded(std::function<bool()> const& operation);

cax_BODY cax_Body_CreateBody(TopoDS_Shape const& shape);
// Sets a text attribute of an entity of the body (a coedge's is its edge's).
void cax_Entity_SetStringAttribute(cax_BODY body, TopoDS_Shape const& entity, char const* name, char const* value);
// A deep copy (new topology and geometry).
cax_BODY cax_CopyBody(cax_BODY body);
void cax_DeleteBody(cax_BODY body);
bool cax_ScaleBody(cax_BODY body, double factor, gsl_Point const& origin = gsl_Point());
bool cax_MirrorBody(cax_BODY body, gsl_Point const& origin, gsl_Vector const& normal);
int cax_NumberOfCells(TopoDS_Shape const& shape);
// True when the kernel's checker finds the body valid.
bool cax_CheckBody(TopoDS_Shape const& shape);
// Largest tolerance of a vertex, edge or face of the body.
double cax_MaxTolerance(TopoDS_Shape const& shape);
// True when some entity carries a tolerance above the distance resolution.
bool cax_HasTolerantEntities(TopoDS_Shape const& shape);
// 1 when two distinct vertices of the body lie within the sum of their
// tolerances of each other, else 0.
int cax_Body_CheckOverlappingVertices(cax_BODY body);

// Healing of solid and sheet bodies, and removal of invalid sub-shapes; each
// replaces the body's shape on success.
bool cax_Repair_Fix3DBody(cax_BODY body);
bool cax_Repair_Fix2DBody(cax_BODY body);
bool cax_Repair_RemoveInvalidGeometry(cax_BODY body);

// True when the shape graph is sound: each shape's type and orientation are
// values of their enumerations and each has its shape beneath. Bodies read
// from outside are checked so before the kernel walks them.
bool cax_IsSoundBody(TopoDS_Shape const& shape);

// A body as bytes for the model database, and back. A blob that does not
// hold a sound body gives null (error 8002).
std::string cax_WriteBodyToBlob(TopoDS_Shape const& shape);
TopoDS_Shape cax_ReadBodyFromBlob(std::string const& blob);

// Reads a body file by its extension: ".step"/".stp", ".iges"/".igs", and
// OpenCASCADE BREP text otherwise (".brep", ".brp", ".sat"). A file that
// cannot be read (missing, not a regular file, malformed, or one on which the
// translator fails) gives a null shape and error 8002, whose text is the
// reason in lower case ("the STEP reader could not parse the file: ...").
// The translators' printing does not reach standard output.
TopoDS_Shape cax_ReadBodyFile(std::string const& path);
// The same; STEP and IGES files are read through the document reader and
// the colours of the faces (their own, or a solid's or shell's they lie in)
// are added to `colours`.
TopoDS_Shape cax_ReadBodyFile(std::string const& path, std::vector<cax_FaceColour>& colours);
// Writes BREP text; false on failure (error 8002).
bool cax_WriteBodyFile(TopoDS_Shape const& shape, std::string const& path);
bool cax_WriteStepFile(TopoDS_Shape const& shape, std::string const& path);
