#pragma once
// Projecting picked mesh nodes onto a reference. Only the nodes of the
// first node hit's mesh move (hits of other meshes are ignored), as one
// undoable step "Project nodes"; positions are computed in global
// coordinates and stored in the nodes' own frame. Each returns the number
// of nodes moved.
#include "gdy_CompositeHit.h"

class dtu_Datum;
class ftr_PrimaryObject;
class gml_GeometricComponent;

// Onto a mesh node of the object (`key` its mesh key, `node` its index):
// every picked node moves to that node's position.
int edtK_ProjectNodesOntoMeshNode(gdy_CompositeHitSet const& nodes, ftr_PrimaryObject* object, int key, int node);
// Onto an element face or edge of the key's mesh of the object: the plane
// through the face's corners (their centroid, Newell's normal; face 0 of
// a shell element is the element) or the line through the edge's ends.
// A face without area, an edge of coincident ends or a code outside the
// mesh moves none. `code` is the face's (element * 8 + face) or the
// edge's (element * 32 + face * 4 + edge).
enum edtK_MeshEntityKind { edtK_MESH_NODE = 1000, edtK_MESH_EDGE = 1001, edtK_MESH_FACE = 1002 };
int edtK_ProjectNodesOntoMeshEntity(gdy_CompositeHitSet const& nodes, ftr_PrimaryObject* object, int key,
                                    edtK_MeshEntityKind kind, int code);
// Onto a datum given in global coordinates: the closest point of a plane
// or an axis line; a datum point takes every node; another kind moves none.
int edtK_ProjectNodesOntoDatum(gdy_CompositeHitSet const& nodes, ftr_PrimaryObject* object, dtu_Datum const& datum);
// Onto a face, edge or vertex of the model of the object's `referenceKey`:
// the closest point of the face's surface within its bounds, of the edge
// within its range, or the vertex. Above 1000 nodes a face projection
// posts "Projecting nodes..." and its progress, and stops at an
// interruption (the nodes projected so far move). Nodes moved in the
// reference's own instance onto an edge or a vertex have the hand-placed
// discrete coedges there order their nodes again.
int edtK_ProjectNodesOntoGeometry(gdy_CompositeHitSet const& nodes, ftr_PrimaryObject* object,
                                  gml_GeometricComponent const& reference, int referenceKey);
