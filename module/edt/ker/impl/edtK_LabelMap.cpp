#include "edtK_LabelMap.h"

#include <cstring>

namespace {
char const* const texts[edtK_NumLabels] = {
    "No Part or Assembly exists.",
    "This function requires a mesh part to \nbe displayed in the current viewport.",
    "This function requires a part to \nbe displayed in the current viewport.",
    "There is no mesh to edit.",
    "This operation cannot be applied to a geometric part.",
    "Orphan meshes cannot be edited in the assembly.\nInstead, try the operation on the associated part.",
    "The assembly does not contain any part instances.\n\nYou must instance at least one part into the\nassembly before you can access this function.",
    "No Geometry editor.",
    "Dependent part instances cannot be edited or assigned mesh attributes.\n",
    "Try the operation on the associated part, or select \"Make Independent\" \nfrom the instance in the Model Tree.",
    "No shell/2D elements (quad/tri) exist.",
    "Unexpected error retrieving the selected node.",
    "No element types of the given shape could be found\nthat match the attributes of the current part.",
    "Nodes must belong to the same mesh.",
    "Pick node %NUM (%POS)",
    "end",
    "corner",
    "midedge",
    "The element being created appears problematic.\n\nDo you want to create it anyway?",
    "Only shell/2D elements (quad/tri) may be flipped.",
    "Unexpected error retrieving reference element.",
    "Must choose a shell/2D element as the reference.",
    "Unexpected error while flipping element normals.",
    "There is no coordinate system available for selection.",
    "Unexpected error retrieving selection coordinates.",
    "Final coordinates and coordinate offsets may not both be specified.",
    "A node with the same coordinates already exists.\n\nOK to define a new node at the same position?",
    "Collapsing the selected element edge will delete the entire mesh.",
    "The selected element edge cannot be collapsed.\nThe adjacent elements are of different order.",
    "The selected element edge cannot be collapsed.\nThe edge can only be shared by tri or quad elements.",
    "The selected element edge cannot be split.\nThe edge can only be shared by tri or quad elements.",
    "The selected element edge cannot be split.\nThe adjacent elements are of different order.",
    "Splitting the selected element edge will produce tri elements.\nNo element type has been defined for the tri shape.\n\nAssign a valid tri element type before splitting the element edge.",
    "Split the element edge at a location remote\nfrom the ends to avoid creating bad elements.",
    "Orphan mesh editing failed.\n",
    "Error getting client data.",
    "Error: Invalid nodes.",
    "Error: Invalid elements.",
    "Error: The given label is either invalid or it already exists.",
    "Not all nodes could be moved.",
    "Element creation failed.",
    "None",
    "Not all",
    " of the selected elements could be flipped.",
    " of the selected elements could be reached \nfrom the reference element via the topology.",
    "Reference node may not be deleted.",
    "Reference node may not be edited.",
    "Failed to update association between geometry and mesh.\nYour mesh may be in an invalid state.",
    "Orphan meshes can only be edited in the mesh module.",
    "Please restrict edits to the same part instance.",
    "Vertex nodes are not modified.",
    "Some of the selected nodes cannot be projected back to the geometry \nafter they are moved. They are put back to their original positions.",
    "Collapsing the selected element edge will produce tri elements.\nNo element type has been defined for the tri shape.\nAssign a valid tri element type before collapsing the element edge.",
    "The selected element edge cannot be collapsed without violating\nthe association between the geometry and the mesh.",
    "This function requires that you specify four- or eight-noded quads.\n",
    "The selected element is not a tri.\n",
    "No element type has been defined for the quad shape.\nAssign a valid quad element type before combining.",
    "The selected elements cannot be combined.\nThey are of different order.",
    "The selected elements cannot be combined.\nThey are preview elements of a tet mesh.",
    "The selected elements cannot be combined.\nThey are have inconsistent normals.",
    "Two adjacent tri elements must be selected.\n",
    "The selected elements cannot be combined\nbecause they are separated by a geometric edge.",
    "The selected element edge cannot be swapped.\nIt is not shared by two tri elements.",
    "The selected element edge cannot be swapped.\nThe adjacent tri elements are of different order.",
    "The selected element edge cannot be swapped.\nThe adjacent tri elements have inconsistent normals.",
    "The selected element edge cannot be swapped\nbecause it lies on a geometric edge.",
    "A gasket quad cannot be split into two tri elements.\n",
    "A reinforcement quad cannot be split into two tri elements.\n",
    "Reinforcement elements cannot be combined.\n",
    "No element type has been defined for the tri shape.\nAssign a valid tri element type before splitting the quad element.",
    "Projecting nodes to geometry...",
    "Offset meshes can only be generated on\nthe surface of a 3D solid or shell mesh.",
    "The selection is invalid.\n\nSelect a surface from a \n3D solid or shell mesh.",
    "Offsetting from solid and shell elements\ncannot be performed simultaneously.\n\nThe offsetting operation should be done in two steps.",
    "Offset meshes cannot be generated from\na surface associated with a gasket mesh.\n\nConvert the gaskets to conventional elements by assigning\nan appropriate element type, generate the offset mesh and then \nconvert back to gaskets.",
    "Offset meshes cannot be generated from\na surface associated with nine-noded quads.\n",
    "The elements highlighted in yellow illustrate branching\nsurfaces where more than three faces meet at an edge.\n\nOffsetting these areas should be done in steps selecting\ntwo branches at a time and then merging the nodes together.\n",
    "The selected surface refers to shell\nelements that have inconsistent normals.\n\nUse the Element->Flip normal tool to align normals.\n",
    "The surface highlighted in yellow is ambiguous because it\ncontains layers of shell elements that are fused together.\n",
    "The new element layers will have stack \ndirections opposite to those of the existing mesh.\n\nFor gasket or continuum shell meshes, you should first\ncorrect the orientations using the Orient stack direction tool.\n\nDo you want to cancel?",
    "The surface region that you selected is empty.",
    "Please confine your selection to elements \nthat belong to the same part instance.",
    "Only elements of the same dimension can be oriented.",
    "Choose a reference top face/edge that is on\nthe boundary of the highlighted selection.",
    "Some wedge elements cannot be oriented because\nthe quad faces of these elements cannot be specified\nas top or bottom faces.",
    "Second-order gasket elements cannot be oriented directly.\n\nConvert the gaskets to conventional elements by assigning\nan appropriate element type, orient the elements and then \nconvert back to gaskets.",
    "Only quad, hex, and wedge shaped elements can be oriented.",
    "All of the selected elements must be connected.",
    "The mesh stack orientation tool is only applicable\nto deformable meshes that are intended for use in\na continuum shell or gasket type analysis.",
    "The selected mesh cannot be mapped to a clylindrical surface.\nOnly planar orphan shell mesh parts residing in 3D space can be mapped.",
    "The selected mesh cannot be mapped to a clylindrical surface.\nThe mesh does not lie in the X-Y plane.",
    "Edit nodes",
    "Project nodes",
    "Merging of native mesh nodes is restricted to\nmeshes generated using the bottom-up technique.",
    "Deletion of native elements is restricted to\nmeshes generated using the bottom-up technique.",
};

struct ElemTypeLabel {
  char const* key;
  char const* label;
};
ElemTypeLabel const elemTypes[] = {
    {"edtK_ElemType_Line2", "Line 2"},
    {"edtK_ElemType_Line3", "Line 3"},
    {"edtK_ElemType_Tri3", "Tri 3"},
    {"edtK_ElemType_Tri6", "Tri 6"},
    {"edtK_ElemType_Quad4", "Quad 4"},
    {"edtK_ElemType_Quad8", "Quad 8"},
    {"edtK_ElemType_Tet4", "Tet 4"},
    {"edtK_ElemType_Tet10", "Tet 10"},
    {"edtK_ElemType_Wedge6", "Wedge 6"},
    {"edtK_ElemType_Wedge15", "Wedge 15"},
    {"edtK_ElemType_Hex8", "Hex 8"},
    {"edtK_ElemType_Hex20", "Hex 20"},
};
}  // namespace

atr_String edtK_LabelMap::LabelString(edtK_LabelEnm key) {
  int const k = int(key);
  if (k < 0 || k >= edtK_NumLabels) return atr_String();
  return atr_String(texts[k]);
}

atr_String edtK_LabelMap::LabelString(char const* key) {
  if (!key) return atr_String();
  for (ElemTypeLabel const& e : elemTypes)
    if (std::strcmp(key, e.key) == 0) return atr_String(e.label);
  return atr_String();
}
