"""The mesh-edit methods from Python: the module "meshEdit" and its
constants, the twenty-two methods of a part and the fifteen of the assembly,
the attribute error of an excluded method, the refusals that leave the
model as it was; meshes built node by node on a part without geometry
and edited (elements and nodes deleted, nodes moved, merged, projected,
midside nodes placed), checked by volumes and corner Jacobians computed
here and undone exactly; node edits on the mesh of a CAD-made part; and
mdb.meshEditOptions."""
import inspect
import os
import unittest

import trevlin

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "..", "data")
BOX = os.path.join(DATA, "prt_Box.step")  # 0..1 x 0..2 x 0..3
REAL = os.environ.get("TREVLIN_REAL_DATA") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                                          "..", "shared", "data", "real")
TIGE = os.path.join(REAL, "mal_tige.brep")

METHODS = ["Node", "editNode", "projectNode", "deleteNode", "deleteElement", "Element", "mergeNodes",
           "_previewMergeNodes", "collapseMeshEdge", "splitElement", "splitMeshEdge", "combineElement",
           "swapMeshEdge", "orientElements", "flipNormal", "flipTangent", "adjustMidsideNode", "generateMeshByOffset", "wrapMesh",
           "_buildOrphanSkins", "undoMeshEdit", "redoMeshEdit"]
PART_ONLY = ["orientElements", "flipNormal", "flipTangent", "adjustMidsideNode", "generateMeshByOffset", "wrapMesh", "_buildOrphanSkins"]


def fresh_model(name):
    """A new model of the name, the only one beside "Model-1"."""
    mdb = trevlin.mdb
    for other in list(mdb.models.keys()):
        if other != "Model-1":
            del mdb.models[other]
    return mdb.Model(name=name)


class MeshEditMethodsTest(unittest.TestCase):
    def setUp(self):
        self.model = fresh_model("Edit")
        self.part = self.model.Part(name="P")
        self.part.ImportGeometry(fileName=BOX)
        self.assembly = self.model.rootAssembly

    def test_python_module_has_four_enumerations_and_no_functions(self):
        import meshEdit
        public = [n for n in dir(meshEdit) if not n.startswith("_")]
        self.assertEqual([n for n in public if callable(getattr(meshEdit, n))], [])
        # The constants of the element shapes and the three edit enumerations.
        for name, value in (("REVERSE", 0), ("FORWARD", 1), ("AVERAGE", 2), ("OUTWARD", 0), ("INWARD", 1),
                            ("BOTH", 2), ("SOLID", 0), ("SHELL", 1), ("TRI3", 2), ("HEX20", 11)):
            self.assertEqual(str(getattr(meshEdit, name)), name)
        kinds = {type(getattr(meshEdit, n)).__name__ for n in public}
        self.assertEqual(len(kinds), 1, kinds)
        self.assertEqual(len(public), 12 + 3 + 3 + 2)

    def test_part_has_twenty_two_methods_and_the_assembly_fifteen(self):
        for name in METHODS:
            self.assertTrue(callable(getattr(self.part, name)), name)
        offered = [n for n in METHODS if hasattr(self.assembly, n)]
        self.assertEqual(offered, [n for n in METHODS if n not in PART_ONLY])
        self.assertEqual(len(offered), 15)
        self.assertEqual(list(inspect.signature(self.part.deleteElement).parameters),
                         ["elements", "deleteUnreferencedNodes", "_allowNative"])

    def test_excluded_methods_raise_the_attribute_error(self):
        for name in PART_ONLY:
            with self.assertRaises(AttributeError) as caught:
                getattr(self.assembly, name)(radius=1.0) if name == "wrapMesh" else getattr(self.assembly, name)()
            self.assertEqual(str(caught.exception), "'Assembly' object has no attribute '%s'" % name)
        with self.assertRaises(AttributeError) as caught:
            self.assembly.wrapMesh(radius=1.0)
        self.assertEqual(str(caught.exception), "'Assembly' object has no attribute 'wrapMesh'")

    def test_a_geometric_part_without_a_mesh_is_refused_unchanged(self):
        nodes = len(self.part.nodes)
        with self.assertRaises(Exception) as caught:
            self.part.wrapMesh(radius=1.0)
        self.assertEqual(str(caught.exception), "This operation cannot be applied to a geometric part.")
        self.assertEqual(len(self.part.nodes), nodes)

    def refusal(self, call, **kwargs):
        with self.assertRaises(Exception) as caught:
            call(**kwargs)
        return str(caught.exception)

    def test_deleting_refuses_before_any_change(self):
        p = self.part
        p.generateMesh()
        q = self.model.Part(name="Q")
        q.ImportGeometry(fileName=BOX)
        q.generateMesh()
        count = len(p.elements)
        self.assertGreater(count, 2)
        native = "Deletion of native elements is restricted to\nmeshes generated using the bottom-up technique."
        rows = [
            ("generated mesh", dict(elements=p.elements[0:2]), native),
            ("one element object", dict(elements=p.elements[0]), native),
            ("a tuple of elements", dict(elements=(p.elements[0], p.elements[3])), native),
            ("nodes as elements", dict(elements=p.nodes[0:2]), "Error: Invalid elements."),
            ("elements of another part", dict(elements=q.elements[0:2]), "Error: Invalid elements."),
            ("a face", dict(elements=p.faces[0]), "Error: Invalid elements."),
            ("a number", dict(elements=5), "Error: Invalid elements."),
        ]
        for name, kwargs, text in rows:
            with self.subTest(name):
                self.assertEqual(self.refusal(p.deleteElement, **kwargs), text)
                self.assertEqual(len(p.elements), count)
        self.assertEqual(self.refusal(p.undoMeshEdit), "No undo available for the current part")
        self.assertEqual(self.refusal(p.redoMeshEdit), "No redo available for the current part")
        # Allowed, the generated mesh loses the elements, its associations
        # with the geometry following; one undo brings them back.
        p.deleteElement(elements=p.elements[0:2], _allowNative=True)
        self.assertEqual(len(p.elements), count - 2)
        p.undoMeshEdit()
        self.assertEqual(len(p.elements), count)

    def test_adjusting_midside_nodes_refuses_a_geometric_part_first(self):
        self.part.generateMesh()
        # Refused before the (invalid) corner nodes are read.
        self.assertEqual(self.refusal(self.part.adjustMidsideNode, cornerNodes=5, parameter=0.25),
                         "This operation cannot be applied to a geometric part.")

    def test_a_geometric_part_without_mesh_has_nothing_to_edit(self):
        self.assertEqual(self.refusal(self.part.deleteElement, elements=self.part.nodes), "There is no mesh to edit.")

    def test_dependent_instances_take_no_edits_from_the_assembly(self):
        from meshEdit import LINE2
        self.part.generateMesh()
        q = self.model.Part(name="Q")
        q.ImportGeometry(fileName=BOX)
        a = self.assembly
        a.Instance(name="D", part=self.part, dependent=True)
        a.Instance(name="I", part=q, dependent=False)
        a.generateMesh()
        dependent = "Dependent part instances cannot be edited or assigned mesh attributes.\n"
        d = a.instances["D"]
        count, start = len(d.elements), [n.coordinates for n in d.nodes]
        self.assertEqual(self.refusal(a.Element, nodes=d.nodes[0:2], elemShape=LINE2), dependent)
        self.assertEqual(self.refusal(a.editNode, nodes=d.nodes[0:2], offset1=1.0), dependent)
        d = self.assembly.instances["D"]
        self.assertEqual((len(d.elements), [n.coordinates for n in d.nodes]), (count, start))
        # An independent instance takes the element.
        i = a.instances["I"]
        before = len(i.elements)
        a.Element(nodes=i.nodes[0:2], elemShape=LINE2)
        self.assertEqual(len(self.assembly.instances["I"].elements), before + 1)

    def test_picks_of_two_instances_are_refused(self):
        p = self.part
        for name in ("I", "J"):
            self.assembly.Instance(name=name, part=p, dependent=False)
        self.assembly.generateMesh()
        a = self.assembly
        picks = (a.instances["I"].elements[0], a.instances["J"].elements[0])
        self.assertEqual(self.refusal(a.deleteElement, elements=picks),
                         "Please restrict edits to the same part instance.")
        nodes = (a.instances["I"].nodes[0], a.instances["J"].nodes[0])
        self.assertEqual(self.refusal(a.editNode, nodes=nodes, offset1=1.0),
                         "Please restrict edits to the same part instance.")
        self.assertEqual(self.refusal(a.mergeNodes, node1=nodes[0], node2=nodes[1]),
                         "Nodes must belong to the same mesh.")
        # The assembly's nodes of an instance are not its own to delete.
        self.assertEqual(self.refusal(a.deleteNode, nodes=a.instances["I"].nodes[0:1]), "Error: Invalid nodes.")
        self.assertGreater(len(a.instances["I"].elements), 0)


def det(a, b, c, d):
    """Six times the signed volume of the tetrahedron a b c d."""
    u = [b[i] - a[i] for i in range(3)]
    v = [c[i] - a[i] for i in range(3)]
    w = [d[i] - a[i] for i in range(3)]
    return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0])
            + u[2] * (v[0] * w[1] - v[1] * w[0]))


HEX_TETS = ((0, 1, 2, 6), (0, 2, 3, 6), (0, 3, 7, 6), (0, 7, 4, 6), (0, 4, 5, 6), (0, 5, 1, 6))
HEX_CORNERS = ((0, 1, 3, 4), (1, 2, 0, 5), (2, 3, 1, 6), (3, 0, 2, 7), (4, 7, 5, 0), (5, 4, 6, 1),
               (6, 5, 7, 2), (7, 6, 4, 3))
WEDGE_TETS = ((0, 1, 2, 3), (1, 2, 3, 4), (2, 3, 4, 5))
WEDGE_CORNERS = ((0, 1, 2, 3), (1, 2, 0, 4), (2, 0, 1, 5), (3, 5, 4, 0), (4, 3, 5, 1), (5, 4, 3, 2))


def solid_volume_and_min_corner(part, elements):
    """The volume and smallest corner Jacobian of hexahedra and wedges,
    from the node coordinates alone (tetrahedra of each)."""
    xyz = [n.coordinates for n in part.nodes]
    volume, corner = 0.0, float("inf")
    for e in elements:
        q = [xyz[i] for i in e.connectivity]
        tets, corners = (HEX_TETS, HEX_CORNERS) if len(q) == 8 else (WEDGE_TETS, WEDGE_CORNERS)
        for t in tets:
            volume += det(*[q[i] for i in t]) / 6.0
        for k in corners:
            corner = min(corner, det(*[q[i] for i in k]))
    return volume, corner


def volume_and_min_corner(part):
    """The same over every element of the part."""
    return solid_volume_and_min_corner(part, part.elements)


class MeshOnlyPartTest(unittest.TestCase):
    """A part without geometry that gets its mesh node by node and element
    by element from a script, then loses elements and nodes, undoably."""

    def setUp(self):
        from part import ANALYTIC_RIGID_SURFACE, THREE_D
        self.model = fresh_model("Orphan")
        self.model.Part(name="R", dimensionality=THREE_D, type=ANALYTIC_RIGID_SURFACE)

    def part(self):
        return self.model.parts["R"]

    def refusal(self, call, **kwargs):
        with self.assertRaises(Exception) as caught:
            call(**kwargs)
        return str(caught.exception)

    def build_row(self, count):
        """A row of `count` unit hexahedra along x."""
        for i in range(count + 1):
            for j, k in ((0, 0), (1, 0), (1, 1), (0, 1)):
                self.part().Node(coordinates=(i, j, k))
        from meshEdit import HEX8
        for i in range(count):
            p = self.part()
            corners = [4 * i + c for c in (0, 1, 2, 3)] + [4 * (i + 1) + c for c in (0, 1, 2, 3)]
            # The face z = 0 counterclockwise seen from +z, then the face z = 1.
            order = [corners[0], corners[4], corners[5], corners[1], corners[3], corners[7], corners[6], corners[2]]
            p.Element(nodes=[p.nodes[n] for n in order], elemShape=HEX8)

    def test_nodes_and_elements_from_a_script(self):
        first = self.part().Node(coordinates=(1, 2, 3))
        self.assertEqual(type(first).__name__, type(self.part().nodes[0]).__name__)
        self.assertEqual(first.label, 1)
        self.assertEqual(first.coordinates, (1.0, 2.0, 3.0))
        self.assertEqual(self.part().Node(coordinates=(0, 0, 0), label=7).label, 7)
        self.assertEqual(self.part().Node(coordinates=(0, 0, 1)).label, 8)
        bad = "Error: The given label is either invalid or it already exists."
        for label in (-5, 7, 1):
            self.assertEqual(self.refusal(self.part().Node, coordinates=(5, 5, 5), label=label), bad)
        self.assertEqual(len(self.part().nodes), 3)
        self.assertEqual(self.part()._getUndoRedo, (True, "Create node", False, ""))
        from meshEdit import TRI3
        p = self.part()
        tri = p.Element(nodes=p.nodes, elemShape=TRI3, label=12)
        self.assertEqual((tri.label, tri.connectivity), (12, (0, 1, 2)))
        p = self.part()
        self.assertEqual(self.refusal(p.Element, nodes=p.nodes, elemShape=TRI3, label=-1), bad)
        self.assertEqual(self.refusal(p.Element, nodes=p.nodes[0:2], elemShape=TRI3), "Element creation failed.")
        self.assertEqual(self.part()._getMaxNumElems, 1)

    def test_flipping_normals_and_tangents_of_elements(self):
        """Three quadrilaterals (two sharing an edge, one apart) and two
        beams: normals and tangents flipped, a reference's normal spread over
        what it reaches, the shortfall said and the flips undone."""
        p = self.part()
        for xyz in ((0, 0, 0), (1, 0, 0), (2, 0, 0), (0, 1, 0), (1, 1, 0), (2, 1, 0),
                    (5, 0, 0), (6, 0, 0), (6, 1, 0), (5, 1, 0), (0, 0, 5), (1, 0, 5), (2, 0, 5)):
            self.part().Node(coordinates=xyz)
        from meshEdit import LINE2, QUAD4
        for row in ((0, 1, 4, 3), (1, 2, 5, 4), (6, 7, 8, 9)):
            p = self.part()
            p.Element(nodes=[p.nodes[n] for n in row], elemShape=QUAD4)
        for row in ((10, 11), (11, 12)):
            p = self.part()
            p.Element(nodes=[p.nodes[n] for n in row], elemShape=LINE2)
        p = self.part()
        p.flipNormal(regions=p.elements[0:1])
        self.assertEqual(self.part().elements[0].connectivity, (0, 3, 4, 1))
        self.assertEqual(self.part()._getUndoRedo[:2], (True, "Flip normals"))
        p = self.part()
        message = self.refusal(p.flipNormal, regions=p.elements[0:3], referenceRegion=p.elements[1])
        self.assertEqual(message, "Not all of the selected elements could be reached \nfrom the reference element "
                                  "via the topology.")
        self.assertEqual(self.part().elements[0].connectivity, (0, 1, 4, 3))
        self.assertEqual(self.part().elements[2].connectivity, (6, 7, 8, 9))
        p = self.part()
        self.assertEqual(self.refusal(p.flipNormal, regions=p.elements[3:5]),
                         "None of the selected elements could be flipped.")
        p = self.part()
        p.flipTangent(regions=p.elements[4:5])
        self.assertEqual(self.part().elements[4].connectivity, (12, 11))
        self.part().undoMeshEdit()
        self.assertEqual(self.part().elements[4].connectivity, (11, 12))

    def test_the_mesh_edits_need_the_right_part(self):
        other = self.model.Part(name="D")
        self.assertEqual(self.refusal(other.Node, coordinates=(1, 2, 3)),
                         "This operation cannot be applied to a geometric part.")
        self.assertEqual(len(self.model.parts["D"].nodes), 0)
        self.part().Node(coordinates=(0, 0, 0))
        from meshEdit import LINE2
        self.assertEqual(self.refusal(self.part().Element, nodes=(other.nodes,), elemShape=LINE2),
                         "Error: Invalid nodes.")

    def test_deleting_elements_and_nodes_keeps_the_mesh_sound_and_undoes(self):
        for count in range(2, 13):
            with self.subTest(count=count):
                self.setUp()
                self.build_row(count)
                p = self.part()
                self.assertEqual(len(p.elements), count)
                volume, corner = volume_and_min_corner(p)
                self.assertAlmostEqual(volume, count, places=9)
                self.assertGreater(corner, 0)
                p.Set(name="Ends", elements=p.elements[count - 1:count] + p.elements[0:1])
                p = self.part()
                before = [n.coordinates for n in p.nodes]
                # The second element, by a set that holds it.
                p.Set(name="Second", elements=p.elements[1:2])
                p = self.part()
                p.deleteElement(elements=p.sets["Second"], deleteUnreferencedNodes=True)
                p = self.part()
                self.assertEqual(len(p.elements), count - 1)
                self.assertEqual(len(p.nodes), 4 * (count + 1) - (4 if count == 2 else 0))
                volume, corner = volume_and_min_corner(p)
                self.assertAlmostEqual(volume, count - 1, places=9)
                self.assertGreater(corner, 0)
                # The set still names the last and the first element.
                ends = p.sets["Ends"].elements
                self.assertEqual(sorted(e.index for e in ends), sorted({0, count - 2}))
                # The nodes of the first element's face x = 0.
                p.deleteNode(nodes=p.nodes[0:1])
                p = self.part()
                self.assertEqual(len(p.elements), count - 2)
                self.assertEqual([e.index for e in p.sets["Ends"].elements], [count - 3] if count > 2 else [])
                p.undoMeshEdit()
                p.undoMeshEdit()
                p = self.part()
                self.assertEqual([n.coordinates for n in p.nodes], before)
                self.assertEqual(sorted(e.index for e in p.sets["Ends"].elements), [0, count - 1])
                volume, corner = volume_and_min_corner(p)
                self.assertAlmostEqual(volume, count, places=9)

    def test_edit_node_moves_by_coordinates_and_offsets(self):
        self.build_row(2)

        def xyz():
            return [n.coordinates for n in self.part().nodes]

        start = xyz()
        p = self.part()
        p.editNode(nodes=p.nodes[0:3], coordinate1=5.0)
        self.assertEqual(xyz()[0:3], [(5.0, y, z) for _, y, z in start[0:3]])
        self.assertEqual(xyz()[3:], start[3:])
        p = self.part()
        p.editNode(nodes=p.nodes[4:6], offset2=0.25)
        self.assertEqual(xyz()[4:6], [(x, y + 0.25, z) for x, y, z in start[4:6]])
        p = self.part()
        # The smallest normal double counts as not given.
        p.editNode(nodes=p.nodes[6:7], coordinate1=2.2250738585072014e-308, offset3=-1.0 / 3.0)
        self.assertEqual(xyz()[6], (start[6][0], start[6][1], start[6][2] - 1.0 / 3.0))
        p = self.part()
        p.editNode(nodes=p.nodes[8:10], coordinates=((0.1, 0.2, 0.3), (1.0 / 7.0, 2, 3)))
        self.assertEqual(xyz()[8:10], [(0.1, 0.2, 0.3), (1.0 / 7.0, 2.0, 3.0)])
        rows = [
            (dict(coordinate1=1.0, offset1=1.0), "Final coordinates and coordinate offsets may not both be specified."),
            (dict(coordinates=((1, 2, 3),), offset3=1.0), "Ambiguous coordinates specified"),
            (dict(coordinates=((1, 2, 3), (4, 5, 6), (7, 8, 9))),
             "Number coordinates does not match number of specified nodes."),
        ]
        moved = xyz()
        for kwargs, text in rows:
            with self.subTest(text):
                p = self.part()
                self.assertEqual(self.refusal(p.editNode, nodes=p.nodes[0:2], **kwargs), text)
                self.assertEqual(xyz(), moved)
        self.assertEqual(self.part()._getUndoRedo[1], "Edit nodes")
        for _ in range(4):
            self.part().undoMeshEdit()
        # Undone, every node is back exactly.
        self.assertEqual(xyz(), start)

    def test_edit_node_in_a_planar_model_keeps_z_zero(self):
        from part import ANALYTIC_RIGID_SURFACE, TWO_D_PLANAR
        self.model.Part(name="F", dimensionality=TWO_D_PLANAR, type=ANALYTIC_RIGID_SURFACE)
        for x, y in ((0, 0), (1, 0), (1, 1)):
            self.model.parts["F"].Node(coordinates=(x, y, 0))
        p = self.model.parts["F"]
        p.editNode(nodes=p.nodes, offset1=2.0, offset3=5.0)
        p = self.model.parts["F"]
        p.editNode(nodes=p.nodes[0:1], coordinates=((7, 8, 9),))
        self.assertEqual([n.coordinates for n in self.model.parts["F"].nodes],
                         [(7.0, 8.0, 0.0), (3.0, 0.0, 0.0), (3.0, 1.0, 0.0)])

    def build_split_row(self):
        """Two unit hexahedra on nodes of their own: the four nodes of the
        face x = 1 are there twice."""
        from meshEdit import HEX8
        for i in (0, 1, 1, 2):
            for j, k in ((0, 0), (1, 0), (1, 1), (0, 1)):
                self.part().Node(coordinates=(i, j, k))
        for first in (0, 8):
            p = self.part()
            c = [first + n for n in range(8)]
            order = [c[0], c[4], c[5], c[1], c[3], c[7], c[6], c[2]]
            p.Element(nodes=[p.nodes[n] for n in order], elemShape=HEX8)

    def test_merging_nodes_closes_the_interface_and_undoes(self):
        self.build_split_row()
        p = self.part()
        start = [n.coordinates for n in p.nodes]
        # Within 1e-6 by default: the four pairs of the interface.
        p.mergeNodes(nodes=p.nodes)
        p = self.part()
        self.assertEqual(len(p.nodes), 12)
        self.assertEqual(len(p.elements), 2)
        volume, corner = volume_and_min_corner(p)
        self.assertAlmostEqual(volume, 2.0, places=9)
        self.assertGreater(corner, 0)
        shared = set(p.elements[0].connectivity) & set(p.elements[1].connectivity)
        self.assertEqual(len(shared), 4)
        self.assertEqual(p._getUndoRedo[1], "Merge nodes")
        p.undoMeshEdit()
        self.assertEqual([n.coordinates for n in self.part().nodes], start)

    def test_merging_a_pair_ignores_the_tolerance(self):
        self.build_split_row()
        p = self.part()
        p.mergeNodes(node1=p.nodes[0], node2=p.nodes[12], tolerance=1e-12)
        self.assertEqual(len(self.part().nodes), 15)

    def test_merging_removes_duplicate_elements_unless_asked_not_to(self):
        from meshEdit import QUAD4
        for keep in (False, True):
            with self.subTest(keep=keep):
                self.setUp()
                for x, y in ((0, 0), (1, 0), (1, 1), (0, 1), (0, 0), (1, 0), (1, 1), (0, 1)):
                    self.part().Node(coordinates=(x, y, 0))
                for first in (0, 4):
                    p = self.part()
                    p.Element(nodes=p.nodes[first:first + 4], elemShape=QUAD4)
                p = self.part()
                if keep:
                    p.mergeNodes(nodes=p.nodes, removeDuplicateElements=False)
                else:
                    p.mergeNodes(nodes=p.nodes)
                p = self.part()
                self.assertEqual((len(p.nodes), len(p.elements)), (4, 2 if keep else 1))

    def test_the_out_of_memory_hook_stops_merging_before_any_change(self):
        self.build_split_row()
        before = self.part()._getUndoRedo
        os.environ["ZENTRO_OUTOFMEMORY_TESTING"] = "ON"
        try:
            p = self.part()
            with self.assertRaises(Exception):
                p.mergeNodes(nodes=p.nodes)
            p = self.part()
            self.assertEqual(len(p.nodes), 16)
            self.assertEqual(p._getUndoRedo, before)
            # The preview is not affected.
            p._previewMergeNodes(nodes=p.nodes)
        finally:
            del os.environ["ZENTRO_OUTOFMEMORY_TESTING"]
        for value in ("on", "ON "):
            os.environ["ZENTRO_OUTOFMEMORY_TESTING"] = value
            try:
                p = self.part()
                p.mergeNodes(nodes=p.nodes[0:1])
            finally:
                del os.environ["ZENTRO_OUTOFMEMORY_TESTING"]

    def test_adjusting_midside_nodes_measures_from_the_picked_corners(self):
        from meshEdit import QUAD8
        corners = ((0, 0), (2, 0), (2, 2), (0, 2))
        mids = ((1, 0), (2, 1), (1, 2), (0, 1))
        for x, y in corners + mids:
            self.part().Node(coordinates=(x, y, 0))
        p = self.part()
        p.Element(nodes=p.nodes, elemShape=QUAD8)
        p = self.part()
        p.adjustMidsideNode(cornerNodes=p.nodes[0:1], parameter=0.25)
        xyz = [n.coordinates for n in self.part().nodes]
        # The mids of the two edges at corner 0 sit a quarter along them.
        self.assertEqual(xyz[4], (0.5, 0.0, 0.0))
        self.assertEqual(xyz[7], (0.0, 0.5, 0.0))
        self.assertEqual(xyz[5:7], [(2.0, 1.0, 0.0), (1.0, 2.0, 0.0)])
        p = self.part()
        p.adjustMidsideNode(cornerNodes=p.nodes[2:3], parameter=0.1)
        xyz = [n.coordinates for n in self.part().nodes]
        self.assertAlmostEqual(xyz[5][1], 1.8, places=12)
        self.assertAlmostEqual(xyz[6][0], 1.8, places=12)
        self.assertEqual(self.part()._getUndoRedo[1], "Adjust midside nodes")
        self.part().undoMeshEdit()
        self.part().undoMeshEdit()
        self.assertEqual([n.coordinates for n in self.part().nodes][4:],
                         [(float(x), float(y), 0.0) for x, y in mids])

    def test_projecting_onto_a_mesh_node_puts_every_node_on_it(self):
        self.build_row(3)
        p = self.part()
        start = [n.coordinates for n in p.nodes]
        target = p.nodes[15].coordinates
        p.projectNode(nodes=p.nodes[0:4], projectionReference=p.nodes[15])
        xyz = [n.coordinates for n in self.part().nodes]
        self.assertEqual(xyz[0:4], [target] * 4)
        self.assertEqual(xyz[4:], start[4:])
        p = self.part()
        self.assertEqual(p._getUndoRedo[1], "Project nodes")
        # None projects nothing.
        p.projectNode(nodes=p.nodes[4:5], projectionReference=None)
        self.part().undoMeshEdit()
        self.assertEqual([n.coordinates for n in self.part().nodes], start)

    def test_set_arguments_are_checked(self):
        self.build_row(2)
        p = self.part()
        p.Set(name="N", nodes=p.nodes[0:2])
        p.Set(name="E", elements=p.elements[0:1])
        p = self.part()
        self.assertEqual(self.refusal(p.deleteElement, elements=p.sets["N"]), "Error: Invalid elements.")
        self.assertEqual(self.refusal(p.deleteNode, nodes=p.sets["E"]), "Error: Invalid nodes.")
        self.assertEqual(len(self.part().elements), 2)
        p.deleteNode(nodes=p.sets["N"])
        self.assertEqual(len(self.part().elements), 1)



class OffsetMeshTest(unittest.TestCase):
    """Layers of elements offset from a surface of a mesh-only part: a flat
    n x n sheet of unit quadrilaterals (or triangles) in z = 0, checked by
    node heights, element counts and the layers' volume and corner
    Jacobians computed here from the coordinates."""

    def setUp(self):
        from part import ANALYTIC_RIGID_SURFACE, THREE_D
        self.model = fresh_model("Offset")
        self.model.Part(name="R", dimensionality=THREE_D, type=ANALYTIC_RIGID_SURFACE)

    def part(self):
        return self.model.parts["R"]

    def sheet(self, n, triangles=False):
        from meshEdit import QUAD4, TRI3
        for j in range(n + 1):
            for i in range(n + 1):
                self.part().Node(coordinates=(i, j, 0))
        for j in range(n):
            for i in range(n):
                p = self.part()
                a = j * (n + 1) + i
                quad = (a, a + 1, a + n + 2, a + n + 1)
                if triangles:
                    p.Element(nodes=[p.nodes[k] for k in quad[:3]], elemShape=TRI3)
                    p = self.part()
                    p.Element(nodes=[p.nodes[k] for k in (quad[0], quad[2], quad[3])], elemShape=TRI3)
                else:
                    p.Element(nodes=[p.nodes[k] for k in quad], elemShape=QUAD4)
        self.part().Surface(name="S", side1Elements=self.part().elements)

    def offset(self, **kwargs):
        p = self.part()
        p.generateMeshByOffset(region=p.surfaces["S"], **kwargs)
        return self.part()

    def test_solid_layers_in_each_direction(self):
        from meshEdit import SOLID, OUTWARD, INWARD, BOTH
        n = 3
        for direction, sign, stacks in ((OUTWARD, 1, 1), (INWARD, -1, 1), (BOTH, 1, 2)):
            for layers in range(1, 5):
                with self.subTest(direction=str(direction), layers=layers):
                    self.setUp()
                    self.sheet(n)
                    p = self.offset(meshType=SOLID, totalThickness=2.0, numLayers=layers, offsetDirection=direction)
                    solids = [e for e in p.elements if e.type == "C3D8R"]
                    self.assertEqual(len(solids), stacks * layers * n * n)
                    self.assertEqual(len([e for e in p.elements if e.type == "S4R"]), n * n)
                    # Own nodes for every layer; the base layer made once.
                    self.assertEqual(len(p.nodes), (n + 1) ** 2 * (2 + stacks * layers))
                    volume, corner = solid_volume_and_min_corner(p, solids)
                    self.assertAlmostEqual(volume, stacks * 2.0 * n * n, places=9)
                    self.assertGreater(corner, 0.0)
                    heights = sorted({round(c.coordinates[2], 9) for c in p.nodes})
                    expected = {round(sign * 2.0 * k / layers, 9) for k in range(layers + 1)}
                    if stacks == 2:
                        expected |= {-h for h in expected}
                    self.assertEqual(heights, sorted(expected | {0.0}))

    def test_layers_of_mixed_faces_come_face_by_face(self):
        # A strip of cells alternating a quadrilateral and two triangles: the
        # stacks come face by face in the surface's order, a layer at a time,
        # labelled on from the sheet, each element's bottom on its face.
        from meshEdit import QUAD4, TRI3, SOLID
        cells = 5
        for j in range(2):
            for i in range(cells + 1):
                self.part().Node(coordinates=(i, j, 0))
        faces = []
        for i in range(cells):
            a, b, c, d = i, i + 1, i + cells + 2, i + cells + 1
            for shape, corners in ([(QUAD4, (a, b, c, d))] if i % 2 == 0 else [(TRI3, (a, b, c)), (TRI3, (a, c, d))]):
                p = self.part()
                p.Element(nodes=[p.nodes[k] for k in corners], elemShape=shape)
                faces.append(corners)
        self.part().Surface(name="S", side1Elements=self.part().elements)
        sheet = [(e.label, tuple(e.connectivity)) for e in self.part().elements]
        p = self.offset(meshType=SOLID, totalThickness=1.5, numLayers=3, shareNodes=True)
        self.assertEqual([(e.label, tuple(e.connectivity)) for e in p.elements[:len(sheet)]], sheet)
        made = p.elements[len(sheet):]
        self.assertEqual(len(made), 3 * len(faces))
        self.assertEqual([e.label for e in made], list(range(len(sheet) + 1, len(sheet) + 1 + len(made))))
        xy = lambda n: tuple(round(c, 9) for c in p.nodes[n].coordinates[:2])
        for f, corners in enumerate(faces):
            for k in range(3):
                e = made[3 * f + k]
                with self.subTest(face=f, layer=k):
                    self.assertEqual(e.type, "C3D8R" if len(corners) == 4 else "C3D6")
                    bottom, top = e.connectivity[:len(corners)], e.connectivity[len(corners):]
                    self.assertEqual(sorted(xy(n) for n in bottom), sorted(xy(n) for n in corners))
                    self.assertEqual(sorted(xy(n) for n in top), sorted(xy(n) for n in corners))
                    self.assertEqual({round(p.nodes[n].coordinates[2], 9) for n in bottom}, {0.5 * k})
                    self.assertEqual({round(p.nodes[n].coordinates[2], 9) for n in top}, {0.5 * (k + 1)})

    def test_wedges_over_triangles_and_shared_nodes(self):
        from meshEdit import SOLID
        self.sheet(2, triangles=True)
        p = self.offset(meshType=SOLID, totalThickness=1.0, numLayers=2, shareNodes=True)
        wedges = [e for e in p.elements if e.type == "C3D6"]
        self.assertEqual(len(wedges), 2 * 8)
        self.assertEqual(len(p.nodes), 9 * 3)  # the sheet's nodes are the first layer
        volume, corner = solid_volume_and_min_corner(p, wedges)
        self.assertAlmostEqual(volume, 4.0, places=9)
        self.assertGreater(corner, 0.0)

    def test_initial_offset_and_deleting_the_base(self):
        from meshEdit import SOLID
        self.sheet(2)
        p = self.offset(meshType=SOLID, totalThickness=1.0, numLayers=1, initialOffset=0.5, deleteBaseElements=True)
        # An initial offset gives the base layer nodes of its own; the sheet
        # and its nodes (not shared) are gone.
        self.assertEqual([e.type for e in p.elements], ["C3D8R"] * 4)
        self.assertEqual(len(p.nodes), 9 * 2)
        self.assertEqual(sorted({c.coordinates[2] for c in p.nodes}), [0.5, 1.5])
        volume, corner = solid_volume_and_min_corner(p, p.elements)
        self.assertAlmostEqual(volume, 4.0, places=9)
        self.assertEqual(p._getUndoRedo[1], "Offset mesh")
        p.undoMeshEdit()
        p = self.part()
        self.assertEqual([e.type for e in p.elements], ["S4R"] * 4)
        self.assertEqual(len(p.nodes), 9)

    def test_shell_layers_are_spaced_by_the_layer_distance(self):
        from meshEdit import SHELL
        for layers, heights in ((3, [0.0, 0.5, 1.0]), (1, [0.0])):
            with self.subTest(layers=layers):
                self.setUp()
                self.sheet(2)
                p = self.offset(meshType=SHELL, distanceBetweenLayers=0.5, numLayers=layers)
                self.assertEqual(len(p.elements), 4 + 4 * layers)
                new = p.nodes[9:]
                self.assertEqual(len(new), 9 * layers)
                self.assertEqual(sorted({c.coordinates[2] for c in new}), heights)

    def test_corners_keep_their_thickness_when_asked(self):
        from meshEdit import QUAD4, SOLID
        # A sheet folded at x = 1: z = 0 for x in 0..1 (normal +z) and
        # x = 1 for z in -1..0 (normal +x), one quadrilateral each.
        for xyz in ((0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (1, 0, -1), (1, 1, -1)):
            self.part().Node(coordinates=xyz)
        p = self.part()
        p.Element(nodes=[p.nodes[k] for k in (0, 1, 2, 3)], elemShape=QUAD4)
        p = self.part()
        p.Element(nodes=[p.nodes[k] for k in (4, 5, 2, 1)], elemShape=QUAD4)
        self.part().Surface(name="S", side1Elements=self.part().elements)
        for constant, reach in ((False, 0.5 ** 0.5 * 0.5), (True, 0.5)):
            with self.subTest(constant=constant):
                p = self.offset(meshType=SOLID, totalThickness=0.5, numLayers=1, constantThicknessCorners=constant)
                # The fold's top nodes lie `reach` off both planes.
                top = [c.coordinates for c in p.nodes[6:]]
                fold = [q for q in top if abs(q[0] - 1 - reach) < 1e-9 and abs(q[2] - reach) < 1e-9]
                self.assertEqual(len(fold), 2, top)
                volume, corner = solid_volume_and_min_corner(p, [e for e in p.elements if e.type == "C3D8R"])
                self.assertGreater(corner, 0.0)
                p.undoMeshEdit()

    def test_out_of_memory_hook_and_refusals_leave_the_mesh(self):
        from meshEdit import SOLID
        self.sheet(2)
        before = self.part()._getUndoRedo
        os.environ["ZENTRO_OUTOFMEMORY_TESTING"] = "ON"
        try:
            with self.assertRaises(Exception):
                self.offset(meshType=SOLID, totalThickness=1.0, numLayers=2)
        finally:
            del os.environ["ZENTRO_OUTOFMEMORY_TESTING"]
        with self.assertRaises(Exception):
            self.offset(meshType=SOLID, numLayers=2)
        from meshEdit import SHELL
        for kwargs, keyword in ((dict(meshType=SOLID, totalThickness=1.0, numLayers=0), "numLayers"),
                                (dict(meshType=SOLID, totalThickness=-1.0, numLayers=2), "totalThickness"),
                                (dict(meshType=SOLID, totalThickness=0.0, numLayers=2), "totalThickness"),
                                (dict(meshType=SHELL, distanceBetweenLayers=0.0, numLayers=2), "distanceBetweenLayers")):
            with self.subTest(**{k: str(v) for k, v in kwargs.items()}):
                with self.assertRaises(Exception) as caught:
                    self.offset(**kwargs)
                self.assertEqual(type(caught.exception).__name__, "RangeError")
                self.assertIn(keyword, str(caught.exception))
        # Not a surface, and no region at all.
        p = self.part()
        p.Set(name="E", elements=p.elements)
        invalid = "The selection is invalid.\n\nSelect a surface from a \n3D solid or shell mesh."
        for region, text in (((p.elements,), invalid), ((p.nodes,), invalid), (p.sets["E"], "Invalid region syntax"),
                             ((), "Invalid region syntax")):
            with self.assertRaises(Exception) as caught:
                p.generateMeshByOffset(region=region, meshType=SOLID, totalThickness=1.0, numLayers=1)
            self.assertEqual(str(caught.exception), text)
            self.assertEqual(list(self.part().sets.keys()), ["E"])
        p = self.part()
        self.assertEqual(len(p.nodes), 9)
        self.assertEqual(len(p.elements), 4)
        self.assertEqual(p._getUndoRedo, before)


class OrphanSkinsTest(unittest.TestCase):
    """_buildOrphanSkins rebuilds the skin elements of a mesh-only part
    from its skins, once; other parts are left alone."""

    def test_skins_are_rebuilt_once_and_geometric_parts_untouched(self):
        from part import ANALYTIC_RIGID_SURFACE, THREE_D
        from meshEdit import QUAD4
        model = fresh_model("Skins")
        model.Part(name="R", dimensionality=THREE_D, type=ANALYTIC_RIGID_SURFACE)
        part = lambda: model.parts["R"]
        for c in ((0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (2, 0, 0), (2, 1, 0)):
            part().Node(coordinates=c)
        part().Element(nodes=[part().nodes[k] for k in (0, 1, 2, 3)], elemShape=QUAD4)
        part().Element(nodes=[part().nodes[k] for k in (1, 4, 5, 2)], elemShape=QUAD4)
        part().Skin(name="S1", elements=part().elements[0:1])
        before = [(e.type, e.connectivity) for e in part().elements]
        self.assertEqual([t for t, _ in before].count("SFM3D4"), 1)
        for _ in range(2):
            self.assertIsNone(part()._buildOrphanSkins())
            self.assertEqual([(e.type, e.connectivity) for e in part().elements], before)
        box = model.Part(name="Box")
        box.ImportGeometry(fileName=BOX)
        box.generateMesh()
        start = [n.coordinates for n in model.parts["Box"].nodes]
        self.assertIsNone(model.parts["Box"]._buildOrphanSkins())
        self.assertEqual([n.coordinates for n in model.parts["Box"].nodes], start)


class WrapMeshTest(unittest.TestCase):
    """wrapMesh on a flat shell mesh of a mesh-only part: x becomes the arc
    around Z, y the height."""

    def setUp(self):
        from part import ANALYTIC_RIGID_SURFACE, THREE_D
        self.model = fresh_model("Wrap")
        self.model.Part(name="R", dimensionality=THREE_D, type=ANALYTIC_RIGID_SURFACE)

    def part(self):
        return self.model.parts["R"]

    def quad(self, corners):
        from meshEdit import QUAD4
        first = len(self.part().nodes)
        for c in corners:
            self.part().Node(coordinates=c)
        p = self.part()
        p.Element(nodes=[p.nodes[first + k] for k in range(4)], elemShape=QUAD4)

    def test_nodes_go_round_the_cylinder(self):
        import math
        self.quad(((0, 5, 0), (math.pi, 5, 0), (math.pi, 1, 0), (0, 1, 0)))
        self.part().wrapMesh(radius=2.0)
        xyz = [n.coordinates for n in self.part().nodes]
        for got, want in zip(xyz, ((2, 0, 5), (0, 2, 5), (0, 2, 1), (2, 0, 1))):
            for g, w in zip(got, want):
                self.assertAlmostEqual(g, w, places=6)
        self.assertEqual(self.part()._getUndoRedo[1], "Wrap mesh")
        self.part().undoMeshEdit()
        self.assertEqual(self.part().nodes[1].coordinates, (math.pi, 5.0, 0.0))

    def test_refusals_leave_the_coordinates(self):
        from meshEdit import LINE2
        self.quad(((0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)))
        start = [n.coordinates for n in self.part().nodes]
        with self.assertRaises(Exception) as caught:
            self.part().wrapMesh(radius=0.0)
        self.assertEqual(type(caught.exception).__name__, "RangeError")
        self.assertIn("radius", str(caught.exception))
        p = self.part()
        p.Element(nodes=p.nodes[0:2], elemShape=LINE2)
        with self.assertRaises(Exception) as caught:
            self.part().wrapMesh(radius=1.0)
        self.assertEqual(str(caught.exception), "The selected mesh cannot be mapped to a clylindrical surface.\n"
                         "Only planar orphan shell mesh parts residing in 3D space can be mapped.")
        self.assertEqual([n.coordinates for n in self.part().nodes], start)
        # Off the X-Y plane.
        self.setUp()
        self.quad(((0, 0, 0), (1, 0, 0), (1, 1, 1), (0, 1, 1)))
        with self.assertRaises(Exception) as caught:
            self.part().wrapMesh(radius=1.0)
        self.assertEqual(str(caught.exception), "The selected mesh cannot be mapped to a clylindrical surface.\n"
                         "The mesh does not lie in the X-Y plane.")


def shoelace(points):
    """Signed area of a polygon in the X-Y plane."""
    return 0.5 * sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(points, points[1:] + points[:1]))


class ShellPartCase(unittest.TestCase):
    """A mesh-only part whose shell elements are made node by node."""

    def setUp(self):
        from part import ANALYTIC_RIGID_SURFACE, THREE_D
        self.model = fresh_model("Split")
        self.model.Part(name="R", dimensionality=THREE_D, type=ANALYTIC_RIGID_SURFACE)

    def part(self):
        return self.model.parts["R"]

    def element(self, corners, shape, label=None):
        first = len(self.part().nodes)
        for c in corners:
            self.part().Node(coordinates=c)
        p = self.part()
        nodes = [p.nodes[first + k] for k in range(len(corners))]
        if label is None:
            return p.Element(nodes=nodes, elemShape=shape)
        return p.Element(nodes=nodes, elemShape=shape, label=label)


class SplitElementTest(ShellPartCase):
    """splitElement on the shell mesh of a mesh-only part: each picked
    quadrilateral becomes two triangles along its better diagonal."""

    def refusal(self, **kwargs):
        with self.assertRaises(Exception) as caught:
            self.part().splitElement(**kwargs)
        return str(caught.exception)

    def test_square_labels_sets_and_undo(self):
        from meshEdit import QUAD4, TRI3
        self.element(((5, 5, 0), (6, 5, 0), (5, 6, 0)), TRI3, label=39)
        self.element(((0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)), QUAD4, label=17)
        p = self.part()
        p.Set(name="Q", elements=p.elements[1:2])
        p.Set(name="T", elements=p.elements[0:1])
        p.Surface(name="S", side1Elements=p.elements[1:2])
        p = self.part()
        p.splitElement(elements=p.elements)
        p = self.part()
        # A square ties: the cut runs C0-C2; C0..C3 are nodes 3..6.
        self.assertEqual([(e.label, e.type, e.connectivity) for e in p.elements],
                         [(39, "S3R", (0, 1, 2)), (17, "S3R", (3, 5, 6)), (40, "S3R", (5, 3, 4))])
        self.assertEqual(sorted(e.label for e in p.sets["Q"].elements), [17, 40])
        self.assertEqual([e.label for e in p.sets["T"].elements], [39])
        surface = p.surfaces["S"]
        self.assertEqual((sorted(e.label for e in surface.elements), [str(k) for k in surface.sides]),
                         ([17, 40], ["SIDE1", "SIDE1"]))
        self.assertEqual(p._getUndoRedo, (True, "Split elements", False, ""))
        p.undoMeshEdit()
        p = self.part()
        self.assertEqual([(e.label, e.connectivity) for e in p.elements], [(39, (0, 1, 2)), (17, (3, 4, 5, 6))])
        self.assertEqual([e.label for e in p.sets["Q"].elements], [17])
        self.assertEqual([e.label for e in p.surfaces["S"].elements], [17])
        p.redoMeshEdit()
        p = self.part()
        self.assertEqual([e.label for e in p.elements], [39, 17, 40])
        self.assertEqual(sorted(e.label for e in p.sets["Q"].elements), [17, 40])

    def test_the_cut_keeps_the_triangles_inside(self):
        from meshEdit import QUAD4
        # C1 is a reflex corner: the diagonal C0-C2 runs outside.
        dart = ((0, 0, 0), (2, 1, 0), (4, 0, 0), (2, 3, 0))
        for turn in range(4):
            with self.subTest(turn=turn):
                self.setUp()
                corners = dart[turn:] + dart[:turn]
                self.element(corners, QUAD4)
                p = self.part()
                p.splitElement(elements=p.elements)
                p = self.part()
                xyz = [n.coordinates for n in p.nodes]
                areas = [shoelace([xyz[k] for k in e.connectivity]) for e in p.elements]
                self.assertEqual(len(areas), 2)
                want = shoelace(list(corners))
                self.assertAlmostEqual(sum(areas), want, places=12)
                # Both triangles face as the quadrilateral does.
                self.assertTrue(all(a * want > 0 for a in areas), areas)
                # The cut runs from the reflex corner (1, 1 - turn) to its opposite.
                reflex = (1 - turn) % 4
                self.assertIn(reflex, p.elements[0].connectivity[:2])
                self.assertIn((reflex + 2) % 4, p.elements[0].connectivity[:2])

    def test_grids_of_every_size_stay_conforming(self):
        from meshEdit import QUAD4
        for n in range(2, 13):
            with self.subTest(n=n):
                self.setUp()
                for j in range(2):
                    for i in range(n + 1):
                        self.part().Node(coordinates=(i + 0.1 * j * i, j * (1 + 0.05 * i), 0))
                for i in range(n):
                    p = self.part()
                    p.Element(nodes=[p.nodes[k] for k in (i, i + 1, n + 2 + i, n + 1 + i)], elemShape=QUAD4)
                p = self.part()
                quads = [e.connectivity for e in p.elements]
                xyz = [q.coordinates for q in p.nodes]
                area = sum(shoelace([xyz[k] for k in q]) for q in quads)
                p.Set(name="Odd", elements=p.elements[1::2])
                p = self.part()
                p.splitElement(elements=p.sets["Odd"])
                p = self.part()
                odd = n // 2
                self.assertEqual(len(p.elements), n + odd)
                self.assertEqual(len(p.sets["Odd"].elements), 2 * odd)
                self.assertEqual(len(p.nodes), 2 * (n + 1))
                rows = [e.connectivity for e in p.elements]
                self.assertAlmostEqual(sum(shoelace([xyz[k] for k in r]) for r in rows), area, places=12)
                self.assertTrue(all(shoelace([xyz[k] for k in r]) > 0 for r in rows))
                # Conformity: interior edges twice, the boundary once.
                edges = {}
                for r in rows:
                    for a, b in zip(r, r[1:] + r[:1]):
                        key = (min(a, b), max(a, b))
                        edges[key] = edges.get(key, 0) + 1
                inner = [k for k, c in edges.items() if c == 2]
                self.assertEqual(sorted(edges.values()).count(1), 2 * n + 2)
                self.assertEqual(len(inner), (n - 1) + odd)
                self.assertTrue(all(c in (1, 2) for c in edges.values()))

    def test_second_order_quads_get_one_node_each(self):
        from meshEdit import QUAD8, TRI6
        for i in range(3):
            x = 2.0 * i
            self.element(((x, 0, 0), (x + 2, 0, 0), (x + 2, 1, 0), (x, 1, 0),
                          (x + 1, 0, 0), (x + 2, 0.5, 0), (x + 1, 1, 0), (x, 0.5, 0)), QUAD8)
        p = self.part()
        p.splitElement(elements=p.elements)
        p = self.part()
        self.assertEqual(len(p.nodes), 27)
        self.assertEqual(len(p.elements), 6)
        xyz = [n.coordinates for n in p.nodes]
        for i, e in enumerate(p.elements):
            c = e.connectivity
            self.assertEqual(len(c), 6)
            # Each midside node halfway along its edge; the cut's is new.
            for k in range(3):
                a, b = xyz[c[k]], xyz[c[(k + 1) % 3]]
                self.assertEqual(xyz[c[3 + k]], tuple((u + v) / 2 for u, v in zip(a, b)))
            self.assertEqual(c[3], 24 + i // 2)
        self.assertEqual(sorted({e.type for e in p.elements}), sorted({p.elements[0].type}))
        self.assertAlmostEqual(sum(shoelace([xyz[k] for k in e.connectivity[:3]]) for e in p.elements), 6.0)

    def test_only_quads_split_and_refusals(self):
        from meshEdit import QUAD4, TRI3
        self.element(((0, 0, 0), (1, 0, 0), (0, 1, 0)), TRI3)
        p = self.part()
        self.assertEqual(self.refusal(elements=p.elements),
                         "This function requires that you specify four- or eight-noded quads.\n")
        self.assertEqual(len(self.part().elements), 1)
        self.assertEqual(self.part()._getUndoRedo[1], "Create element")
        self.element(((2, 0, 0), (3, 0, 0), (3, 1, 0), (2, 1, 0)), QUAD4)
        p = self.part()
        p.splitElement(elements=p.elements)
        p = self.part()
        self.assertEqual([len(e.connectivity) for e in p.elements], [3, 3, 3])
        self.assertEqual(p.elements[0].connectivity, (0, 1, 2))
        p.Set(name="N", nodes=p.nodes[0:2])
        self.assertEqual(self.refusal(elements=self.part().sets["N"]), "Error: Invalid elements.")


def edge_counts(rows):
    """How many elements use each corner edge."""
    edges = {}
    for r in rows:
        for a, b in zip(r, r[1:] + r[:1]):
            key = (min(a, b), max(a, b))
            edges[key] = edges.get(key, 0) + 1
    return edges


class CombineElementTest(ShellPartCase):
    """combineElement on the shell mesh of a mesh-only part: two adjacent
    triangles become one quadrilateral."""

    def tri(self, nodes, shape=None, label=None):
        from meshEdit import TRI3
        p = self.part()
        picked = [p.nodes[k] for k in nodes]
        if label is None:
            return p.Element(nodes=picked, elemShape=shape if shape is not None else TRI3)
        return p.Element(nodes=picked, elemShape=shape if shape is not None else TRI3, label=label)

    def nodes(self, points):
        for c in points:
            self.part().Node(coordinates=c)

    def refusal(self, **kwargs):
        with self.assertRaises(Exception) as caught:
            self.part().combineElement(**kwargs)
        return str(caught.exception)

    def test_two_triangles_become_a_quad_that_keeps_sets_and_undoes(self):
        self.nodes(((0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)))
        self.tri((0, 1, 2), label=5)
        self.tri((0, 2, 3), label=9)
        p = self.part()
        p.Set(name="Both", elements=p.elements)
        p.Set(name="One", elements=p.elements[1:2])
        p.Surface(name="S", side1Elements=p.elements)
        p = self.part()
        p.combineElement(elements=p.elements)
        p = self.part()
        # t1 = (0, 1, 2) shares its edge 2-0 with t2 = (0, 2, 3): (u, q, v, p) = (2, 3, 0, 1).
        self.assertEqual([(e.label, e.type, e.connectivity) for e in p.elements], [(5, "S4R", (2, 3, 0, 1))])
        xyz = [n.coordinates for n in p.nodes]
        self.assertEqual(shoelace([xyz[k] for k in p.elements[0].connectivity]), 1.0)
        self.assertEqual([e.label for e in p.sets["Both"].elements], [5])
        self.assertEqual(len(p.sets["One"].elements), 0)
        self.assertEqual(([e.label for e in p.surfaces["S"].elements], [str(k) for k in p.surfaces["S"].sides]),
                         ([5], ["SIDE1"]))
        self.assertEqual(p._getUndoRedo, (True, "Combine elements", False, ""))
        p.undoMeshEdit()
        p = self.part()
        self.assertEqual([(e.label, e.connectivity) for e in p.elements], [(5, (0, 1, 2)), (9, (0, 2, 3))])
        self.assertEqual([e.label for e in p.sets["One"].elements], [9])
        self.assertEqual(sorted(e.label for e in p.surfaces["S"].elements), [5, 9])
        p.redoMeshEdit()
        self.assertEqual([e.connectivity for e in self.part().elements], [(2, 3, 0, 1)])

    def test_strips_of_every_size_combine_pair_by_pair(self):
        for n in range(2, 13):
            with self.subTest(n=n):
                self.setUp()
                # A skewed strip of n cells, each cut into two triangles.
                self.nodes([(i + 0.1 * j * i, j * (1 + 0.05 * i), 0) for j in range(2) for i in range(n + 1)])
                for i in range(n):
                    a, b, c, d = i, i + 1, n + 2 + i, n + 1 + i
                    self.tri((a, b, c))
                    self.tri((a, c, d))
                p = self.part()
                xyz = [q.coordinates for q in p.nodes]
                area = sum(shoelace([xyz[k] for k in e.connectivity]) for e in p.elements)
                for i in range(n):
                    p = self.part()
                    # The two triangles of the next cell are always the first two.
                    p.combineElement(elements=p.elements[0:2])
                p = self.part()
                rows = [e.connectivity for e in p.elements]
                self.assertEqual([len(r) for r in rows], [4] * n)
                self.assertEqual(len(p.nodes), 2 * (n + 1))
                self.assertAlmostEqual(sum(shoelace([xyz[k] for k in r]) for r in rows), area, places=12)
                self.assertTrue(all(shoelace([xyz[k] for k in r]) > 0 for r in rows))
                edges = edge_counts(rows)
                self.assertEqual(sorted(edges.values()), [1] * (2 * n + 2) + [2] * (n - 1))
                for i in range(n):
                    p.undoMeshEdit()
                    p = self.part()
                self.assertEqual(len(p.elements), 2 * n)

    def test_second_order_triangles_drop_the_shared_midside_node(self):
        from meshEdit import TRI6
        # Corners 0..3 of the unit square, midside nodes 4..8; 8 is on the diagonal 0-2.
        self.nodes(((0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0),
                    (0.5, 0, 0), (1, 0.5, 0), (0.5, 1, 0), (0, 0.5, 0), (0.5, 0.5, 0)))
        self.tri((0, 1, 2, 4, 5, 8), TRI6)
        self.tri((0, 2, 3, 8, 6, 7), TRI6)
        p = self.part()
        p.combineElement(elements=p.elements)
        p = self.part()
        self.assertEqual(len(p.nodes), 8)
        (quad,) = p.elements
        c = quad.connectivity
        self.assertEqual(len(c), 8)
        xyz = [n.coordinates for n in p.nodes]
        self.assertEqual(shoelace([xyz[k] for k in c[:4]]), 1.0)
        for k in range(4):
            a, b = xyz[c[k]], xyz[c[(k + 1) % 4]]
            self.assertEqual(xyz[c[4 + k]], tuple((u + v) / 2 for u, v in zip(a, b)))
        self.part().undoMeshEdit()
        self.assertEqual(len(self.part().nodes), 9)

    def test_refusals_leave_the_mesh_and_history(self):
        from meshEdit import QUAD4, TRI6
        self.nodes(((0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (2, 0, 0), (2, 1, 0), (5, 5, 0), (6, 5, 0),
                    (5, 6, 0), (0.5, 0, 0), (1, 0.5, 0), (0.5, 0.5, 0)))
        self.tri((0, 1, 2))                      # 0
        self.tri((0, 3, 2))                      # 1: turned over against 0
        self.tri((6, 7, 8))                      # 2: far away
        p = self.part()
        p.Element(nodes=[p.nodes[k] for k in (1, 4, 5, 2)], elemShape=QUAD4)  # 3
        self.tri((0, 1, 2, 9, 10, 11), TRI6)     # 4: second order on 0's corners
        p = self.part()
        e = p.elements
        rows = [
            (dict(elements=e[0:1]), None),
            (dict(elements=(e[3], e[0])), "The selected element is not a tri.\n"),
            (dict(elements=(e[0], e[3])), "The selected element is not a tri.\n"),
            (dict(elements=(e[0], e[2])), "Two adjacent tri elements must be selected.\n"),
            (dict(elements=(e[1], e[4])), "The selected elements cannot be combined.\nThey are of different order."),
            (dict(elements=(e[0], e[1])), "The selected elements cannot be combined.\nThey are have inconsistent normals."),
        ]
        before = ([x.connectivity for x in p.elements], len(p.nodes), p._getUndoRedo)
        for kwargs, text in rows:
            with self.subTest(text=text):
                if text is None:
                    self.assertIsNone(self.part().combineElement(**kwargs))
                else:
                    self.assertEqual(self.refusal(**kwargs), text)
                p = self.part()
                self.assertEqual(([x.connectivity for x in p.elements], len(p.nodes), p._getUndoRedo), before)


def boundary_length(xyz, rows):
    """The length of the edges that one element alone uses: the outline of
    a conforming mesh."""
    total = 0.0
    for (a, b), c in edge_counts(rows).items():
        if c == 1:
            total += sum((u - v) ** 2 for u, v in zip(xyz[a], xyz[b])) ** 0.5
    return total


class EdgeEditTest(CombineElementTest):
    """swapMeshEdge, splitMeshEdge and collapseMeshEdge on the shell mesh
    of a mesh-only part, the edges taken from the elements' "elementEdges";
    checked by areas, orientation, edge counts and outlines computed here."""

    def edit_refusal(self, call, **kwargs):
        with self.assertRaises(Exception) as caught:
            getattr(self.part(), call)(**kwargs)
        return str(caught.exception)

    def strip(self, n, cut=True):
        """A skewed strip of n cells: two triangles each, or quadrilaterals."""
        from meshEdit import QUAD4
        self.nodes([(i + 0.1 * j * i, j * (1 + 0.05 * i), 0) for j in range(2) for i in range(n + 1)])
        for i in range(n):
            a, b, c, d = i, i + 1, n + 2 + i, n + 1 + i
            if cut:
                self.tri((a, b, c))
                self.tri((a, c, d))
            else:
                p = self.part()
                p.Element(nodes=[p.nodes[k] for k in (a, b, c, d)], elemShape=QUAD4)

    def measure(self):
        p = self.part()
        xyz = [n.coordinates for n in p.nodes]
        rows = [e.connectivity for e in p.elements]
        areas = [shoelace([xyz[k] for k in r]) for r in rows]
        self.assertTrue(all(a > 0 for a in areas), areas)
        self.assertTrue(all(c in (1, 2) for c in edge_counts(rows).values()))
        return sum(areas), boundary_length(xyz, rows)

    def test_swapping_every_diagonal_of_strips_keeps_them_whole(self):
        for n in range(2, 13):
            with self.subTest(n=n):
                self.setUp()
                self.strip(n)
                area, outline = self.measure()
                labels = [e.label for e in self.part().elements]
                for i in range(n):
                    # The diagonal a-c is edge 2 (c-a) of the cell's first triangle.
                    p = self.part()
                    p.swapMeshEdge(edge=p.elements[2 * i].elementEdges[2])
                p = self.part()
                got = self.measure()
                self.assertAlmostEqual(got[0], area, places=12)
                self.assertAlmostEqual(got[1], outline, places=12)
                self.assertEqual([e.label for e in p.elements], labels)
                # Each cell now cut along b-d.
                for i in range(n):
                    b, d = i + 1, n + 1 + i
                    self.assertEqual(sorted(set(p.elements[2 * i].connectivity) & set(p.elements[2 * i + 1].connectivity)),
                                     [b, d])
                for i in range(n):
                    p.undoMeshEdit()
                    p = self.part()
                self.assertEqual([e.connectivity for e in p.elements][0:2], [(0, 1, n + 2), (0, n + 2, n + 1)])

    def test_second_order_swaps_move_the_diagonal_midside_node(self):
        from meshEdit import TRI6
        # Corners 0..3 of the unit square, midside nodes 4..8; 8 on the diagonal 0-2.
        self.nodes(((0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0),
                    (0.5, 0, 0), (1, 0.5, 0), (0.5, 1, 0), (0, 0.5, 0), (0.5, 0.5, 0.25)))
        self.tri((0, 1, 2, 4, 5, 8), TRI6)
        self.tri((0, 2, 3, 8, 6, 7), TRI6)
        p = self.part()
        p.swapMeshEdge(edge=p.elements[0].elementEdges[2])
        p = self.part()
        xyz = [n.coordinates for n in p.nodes]
        self.assertEqual(len(p.nodes), 9)
        for e in p.elements:
            c = e.connectivity
            self.assertEqual(len(c), 6)
            self.assertGreater(shoelace([xyz[k] for k in c[:3]]), 0)
            for k in range(3):
                a, b = xyz[c[k]], xyz[c[(k + 1) % 3]]
                self.assertEqual(xyz[c[3 + k]], tuple((u + v) / 2 for u, v in zip(a, b)))
        self.assertEqual(sorted(set(p.elements[0].connectivity[:3]) & set(p.elements[1].connectivity[:3])), [1, 3])
        self.part().undoMeshEdit()
        self.assertEqual(self.part().nodes[8].coordinates, (0.5, 0.5, 0.25))

    def test_swap_refusals(self):
        from meshEdit import QUAD4, TRI6
        self.nodes(((0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (2, 0, 0), (2, 1, 0), (0.5, 0, 0), (1, 0.5, 0),
                    (0.5, 0.5, 0), (-1, 0, 0), (-1, 1, 0)))
        self.tri((0, 1, 2))                                    # 0
        self.tri((0, 3, 2))                                    # 1: turned over against 0 across 0-2
        p = self.part()
        p.Element(nodes=[p.nodes[k] for k in (1, 4, 5, 2)], elemShape=QUAD4)  # 2
        self.tri((9, 0, 3))                                    # 3
        self.tri((9, 3, 10))                                   # 4
        e = self.part().elements
        rows = [
            (e[2].elementEdges[0], "The selected element edge cannot be swapped.\nIt is not shared by two tri elements."),
            (e[0].elementEdges[1], "The selected element edge cannot be swapped.\nIt is not shared by two tri elements."),
            (e[0].elementEdges[0], "The selected element edge cannot be swapped.\nIt is not shared by two tri elements."),
            (e[0].elementEdges[2],
             "The selected element edge cannot be swapped.\nThe adjacent tri elements have inconsistent normals."),
        ]
        before = [x.connectivity for x in e]
        for edge, text in rows:
            with self.subTest(text=text):
                self.assertEqual(self.edit_refusal("swapMeshEdge", edge=edge), text)
                self.assertEqual([x.connectivity for x in self.part().elements], before)
        self.assertIsNone(self.part().swapMeshEdge(edge=None))
        # Triangles of two orders on one edge.
        self.setUp()
        self.nodes(((0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (0.5, 0, 0), (1, 0.5, 0), (0.5, 0.5, 0)))
        self.tri((0, 1, 2, 4, 5, 6), TRI6)
        self.tri((0, 2, 3))
        self.assertEqual(self.edit_refusal("swapMeshEdge", edge=self.part().elements[0].elementEdges[2]),
                         "The selected element edge cannot be swapped.\nThe adjacent tri elements are of different order.")
        # An edge of another part.
        from part import ANALYTIC_RIGID_SURFACE, THREE_D
        self.model.Part(name="Other", dimensionality=THREE_D, type=ANALYTIC_RIGID_SURFACE)
        self.model.parts["Other"].Node(coordinates=(0, 0, 0))
        with self.assertRaises(Exception) as caught:
            self.model.parts["Other"].swapMeshEdge(edge=self.model.parts["R"].elements[1].elementEdges[0])
        self.assertEqual(str(caught.exception), "Error: Invalid elements.")

    def test_splitting_an_edge_splits_every_element_on_it(self):
        for n in range(2, 13):
            for cut in (True, False):
                with self.subTest(n=n, triangles=cut):
                    self.setUp()
                    self.strip(n, cut)
                    area, outline = self.measure()
                    p = self.part()
                    nodes, elements = len(p.nodes), len(p.elements)
                    p.Set(name="All", elements=p.elements)
                    p.Set(name="Ends", nodes=p.nodes)
                    # The inner edge x = 1 between the first two cells: of
                    # the second cell's first element (edge 2 of (a, c, d) for
                    # triangles is d-a; edge 3 of a quadrilateral is d-a).
                    k = 3 if cut else 1
                    p = self.part()
                    p.splitMeshEdge(edge=p.elements[k].elementEdges[2 if cut else 3])
                    p = self.part()
                    self.assertEqual((len(p.nodes), len(p.elements)), (nodes + 1, elements + 2))
                    got = self.measure()
                    self.assertAlmostEqual(got[0], area, places=12)
                    self.assertAlmostEqual(got[1], outline, places=12)
                    # The new node halfway along the edge, in both sets.
                    a, d = p.nodes[1].coordinates, p.nodes[n + 2].coordinates
                    self.assertEqual(p.nodes[nodes].coordinates, tuple((u + v) / 2 for u, v in zip(a, d)))
                    self.assertEqual(len(p.sets["All"].elements), elements + 2)
                    self.assertEqual(len(p.sets["Ends"].nodes), nodes + 1)
                    p.undoMeshEdit()
                    self.assertEqual((len(self.part().nodes), len(self.part().elements)), (nodes, elements))

    def second_order_strip(self, n, cut):
        """A skewed strip of n cells of second order: two six-noded
        triangles each, or eight-noded quadrilaterals; midside nodes at the
        middles of their edges."""
        from meshEdit import QUAD8, TRI6
        corners = [(i + 0.1 * j * i, j * (1 + 0.05 * i), 0.0) for j in range(2) for i in range(n + 1)]
        self.nodes(corners)
        mids = {}

        def mid(a, b):
            key = (min(a, b), max(a, b))
            if key not in mids:
                mids[key] = len(self.part().nodes)
                self.nodes([tuple((u + v) / 2 for u, v in zip(corners[a], corners[b]))])
            return mids[key]

        for i in range(n):
            a, b, c, d = i, i + 1, n + 2 + i, n + 1 + i
            cells = [(a, b, c), (a, c, d)] if cut else [(a, b, c, d)]
            for cell in cells:
                rows = list(cell) + [mid(x, y) for x, y in zip(cell, cell[1:] + cell[:1])]
                self.tri(rows, TRI6 if cut else QUAD8)

    def check_second_order(self):
        """Every element of positive area, every midside node at the middle
        of its corners, every corner edge used once or twice with one
        midside node; the total area and the outline's length."""
        p = self.part()
        xyz = [n.coordinates for n in p.nodes]
        rows = [e.connectivity for e in p.elements]
        edges = {}
        for r in rows:
            k = len(r) // 2
            self.assertGreater(shoelace([xyz[c] for c in r[:k]]), 0)
            for j in range(k):
                a, b, m = r[j], r[(j + 1) % k], r[k + j]
                for u, v, w in zip(xyz[a], xyz[b], xyz[m]):
                    self.assertAlmostEqual(w, (u + v) / 2, places=12)
                edges.setdefault((min(a, b), max(a, b)), []).append(m)
        for used in edges.values():
            self.assertIn(len(used), (1, 2))
            self.assertEqual(len(set(used)), 1)
        corners = [r[:len(r) // 2] for r in rows]
        return sum(shoelace([xyz[c] for c in r]) for r in corners), boundary_length(xyz, corners)

    def test_second_order_edges_split_with_their_midside_nodes(self):
        for n in range(2, 13):
            for cut in (True, False):
                with self.subTest(n=n, triangles=cut):
                    self.setUp()
                    self.second_order_strip(n, cut)
                    area, outline = self.check_second_order()
                    p = self.part()
                    nodes, elements = len(p.nodes), len(p.elements)
                    p.Set(name="All", elements=p.elements)
                    p.Set(name="Every", nodes=p.nodes)
                    # The inner edge between the first two cells, from the
                    # second cell's first element (d-a of (a, c, d), or of the quad).
                    k = 3 if cut else 1
                    p = self.part()
                    edge = p.elements[k].elementEdges[2 if cut else 3]
                    ends = edge.nodes
                    p.splitMeshEdge(edge=edge)
                    p = self.part()
                    # S, the new half's midside node, and one between S and
                    # the corner each cut element keeps on both halves.
                    self.assertEqual((len(p.nodes), len(p.elements)), (nodes + 4, elements + 2))
                    got = self.check_second_order()
                    self.assertAlmostEqual(got[0], area, places=12)
                    self.assertAlmostEqual(got[1], outline, places=12)
                    # S where the edge's midside node was.
                    start = [tuple((u + v) / 2 for u, v in zip(p.nodes[ends[0]].coordinates,
                                                                 p.nodes[ends[1]].coordinates))]
                    self.assertEqual(p.nodes[nodes].coordinates, start[0])
                    self.assertEqual(len(p.sets["All"].elements), elements + 2)
                    self.assertEqual(len(p.sets["Every"].nodes), nodes + 2)
                    p.undoMeshEdit()
                    self.assertEqual((len(self.part().nodes), len(self.part().elements)), (nodes, elements))
                    self.assertEqual(self.check_second_order(), (area, outline))

    def test_a_second_order_edge_splits_at_the_parameter_along_its_pieces(self):
        from meshEdit import TRI6
        # One triangle; its edge 0-1 bends at its midside node (2, 1, 0).
        self.nodes(((0, 0, 0), (4, 0, 0), (2, 4, 0), (2, 1, 0), (3, 2, 0), (1, 2, 0)))
        self.tri((0, 1, 2, 3, 4, 5), TRI6)
        p = self.part()
        p.splitMeshEdge(edge=p.elements[0].elementEdges[0], parameter=0.25)
        p = self.part()
        xyz = [n.coordinates for n in p.nodes]
        # A quarter of the path 0 -> 3 -> 1 is half its first piece.
        self.assertEqual(xyz[6], (1.0, 0.5, 0.0))
        # The old midside node at the middle of 0-S, the new one of S-1.
        self.assertEqual(xyz[3], (0.5, 0.25, 0.0))
        self.assertEqual(xyz[7], (2.5, 0.25, 0.0))
        self.assertEqual(sorted(len(e.connectivity) for e in p.elements), [6, 6])

    def test_split_parameters_and_refusals(self):
        from meshEdit import TRI6
        # Node 7 at the origin and node 3 at (4, 0, 0): the parameter runs from node 3.
        self.nodes(((0, 5, 0), (1, 5, 0), (2, 5, 0), (4, 0, 0), (3, 5, 0), (4, 5, 0), (5, 5, 0), (0, 0, 0)))
        self.tri((7, 3, 0))
        p = self.part()
        edge = p.elements[0].elementEdges[0]
        rows = [(0.005, False), (0.995, False), (0.0, False), (1.0, False), (0.01, True), (0.99, True), (0.75, True)]
        text = "Split the element edge at a location remote\nfrom the ends to avoid creating bad elements."
        for t, goes in rows:
            with self.subTest(parameter=t):
                p = self.part()
                if not goes:
                    self.assertEqual(self.edit_refusal("splitMeshEdge", edge=p.elements[0].elementEdges[0], parameter=t),
                                     text)
                    self.assertEqual(len(self.part().nodes), 8)
                    continue
                p.splitMeshEdge(edge=p.elements[0].elementEdges[0], parameter=t)
                p = self.part()
                self.assertEqual(len(p.nodes), 9)
                x = p.nodes[8].coordinates
                self.assertAlmostEqual(x[0], 4 - 4 * t, places=12)
                self.assertEqual(x[1:], (0.0, 0.0))
                p.undoMeshEdit()
        # Mixed orders on the edge: refused (text 31).
        self.setUp()
        self.nodes(((0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (0.5, 0, 0), (1, 0.5, 0), (0.5, 0.5, 0)))
        self.tri((0, 1, 2, 4, 5, 6), TRI6)
        self.tri((0, 2, 3))
        self.assertEqual(self.edit_refusal("splitMeshEdge", edge=self.part().elements[1].elementEdges[0]),
                         "The selected element edge cannot be split.\nThe adjacent elements are of different order.")
        self.assertEqual(len(self.part().elements), 2)

    def test_second_order_edges_collapse_keeping_one_midside_node_per_edge(self):
        import meshEdit
        for n in range(2, 13):
            for cut in (True, False):
                for method in (meshEdit.FORWARD, meshEdit.AVERAGE):
                    with self.subTest(n=n, triangles=cut, method=str(method)):
                        self.setUp()
                        self.second_order_strip(n, cut)
                        self.check_second_order()
                        p = self.part()
                        nodes, elements = len(p.nodes), len(p.elements)
                        start = [q.coordinates for q in p.nodes]
                        p.Set(name="All", elements=p.elements)
                        # The inner edge x = 1 between the first two cells.
                        k = 3 if cut else 1
                        p = self.part()
                        edge = p.elements[k].elementEdges[2 if cut else 3]
                        ends = sorted(edge.nodes[:2])
                        self.assertEqual(ends, [1, n + 2])
                        p.collapseMeshEdge(edge=edge, collapseMethod=method)
                        p = self.part()
                        # Triangles on the edge go with a corner, the edge's
                        # midside node and one of each pair of edges that
                        # become one; quadrilaterals become triangles.
                        self.assertEqual((len(p.nodes), len(p.elements)),
                                         (nodes - 4, elements - 2) if cut else (nodes - 2, elements))
                        self.check_second_order()
                        self.assertEqual(len(p.sets["All"].elements), len(p.elements))
                        xyz = [q.coordinates for q in p.nodes]
                        middle = tuple((u + v) / 2 for u, v in zip(start[1], start[n + 2]))
                        if method == meshEdit.AVERAGE:
                            self.assertIn(middle, xyz)
                        else:
                            self.assertEqual(len([c for c in (start[1], start[n + 2]) if c in xyz]), 1)
                        p.undoMeshEdit()
                        self.assertEqual([q.coordinates for q in self.part().nodes], start)

    def test_collapse_methods_and_refusals(self):
        import meshEdit
        from meshEdit import QUAD4, TRI6
        for method, survivor, moved in ((meshEdit.FORWARD, 4, False), (meshEdit.REVERSE, 1, False),
                                        (meshEdit.AVERAGE, 4, True)):
            with self.subTest(method=str(method)):
                self.setUp()
                # Two quadrilaterals of a 2 x 1 strip; their shared edge is 1-4.
                self.nodes(((0, 0, 0), (1, 0, 0), (2, 0, 0), (0, 1, 0), (1, 1, 0), (2, 1, 0)))
                p = self.part()
                p.Element(nodes=[p.nodes[k] for k in (0, 1, 4, 3)], elemShape=QUAD4, label=11)
                p.Element(nodes=[p.nodes[k] for k in (1, 2, 5, 4)], elemShape=QUAD4, label=12)
                p = self.part()
                p.Set(name="Q", elements=p.elements[1:2])
                p = self.part()
                at = p.nodes[survivor].coordinates
                edge = p.elements[0].elementEdges[1]
                self.assertEqual(edge.nodes, (1, 4))
                p.collapseMeshEdge(edge=edge, collapseMethod=method)
                p = self.part()
                self.assertEqual(len(p.nodes), 5)
                self.assertEqual([(e.label, len(e.connectivity)) for e in p.elements], [(11, 3), (12, 3)])
                self.assertEqual([e.label for e in p.sets["Q"].elements], [12])
                xyz = [n.coordinates for n in p.nodes]
                kept = [c for c in xyz if 0 < c[0] < 2]
                self.assertEqual(kept, [(1.0, 0.5, 0.0)] if moved else [at])
                area, outline = self.measure()
                # The two triangles fan from the surviving node: half a cell each.
                self.assertAlmostEqual(area, 1.0, places=12)
                p.undoMeshEdit()
                self.assertEqual(len(self.part().nodes), 6)
        # The only shared edge of a two-triangle mesh, lines, mixed orders.
        self.setUp()
        self.nodes(((0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)))
        self.tri((0, 1, 2))
        self.tri((0, 2, 3))
        self.assertEqual(self.edit_refusal("collapseMeshEdge", edge=self.part().elements[0].elementEdges[2],
                                           collapseMethod=meshEdit.AVERAGE),
                         "Collapsing the selected element edge will delete the entire mesh.")
        from meshEdit import LINE2
        p = self.part()
        p.Element(nodes=(p.nodes[0], p.nodes[1]), elemShape=LINE2)
        self.assertEqual(self.edit_refusal("collapseMeshEdge", edge=self.part().elements[0].elementEdges[0],
                                           collapseMethod=meshEdit.FORWARD),
                         "The selected element edge cannot be collapsed.\nThe edge can only be shared by tri or quad elements.")
        self.assertEqual(self.edit_refusal("splitMeshEdge", edge=self.part().elements[0].elementEdges[0]),
                         "The selected element edge cannot be split.\nThe edge can only be shared by tri or quad elements.")
        self.setUp()
        self.nodes(((0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (0.5, 0, 0), (1, 0.5, 0), (0.5, 0.5, 0)))
        self.tri((0, 1, 2, 4, 5, 6), TRI6)
        self.tri((0, 2, 3))
        self.assertEqual(self.edit_refusal("collapseMeshEdge", edge=self.part().elements[1].elementEdges[0],
                                           collapseMethod=meshEdit.FORWARD),
                         "The selected element edge cannot be collapsed.\nThe adjacent elements are of different order.")
        self.assertEqual(len(self.part().elements), 2)


# Renamings of a hexahedron's corners that keep it right-handed: a turn
# about its axis, one upside down, one tipped over onto its face 2.
HEX_TURNS = ((1, 2, 3, 0, 5, 6, 7, 4), (4, 7, 6, 5, 0, 3, 2, 1), (3, 2, 6, 7, 0, 1, 5, 4))
# Of a wedge's: a turn about its axis and one upside down.
WEDGE_TURNS = ((1, 2, 0, 4, 5, 3), (3, 5, 4, 0, 2, 1))


def centroid(points):
    return tuple(sum(c) / len(points) for c in zip(*points))


class OrientElementsTest(unittest.TestCase):
    """orientElements on blocks of hexahedra of a mesh-only part whose
    elements start in every orientation: afterwards every top face (the
    corners 4 to 7) faces the way the reference face did, measured from the
    coordinates."""

    def setUp(self):
        from part import ANALYTIC_RIGID_SURFACE, THREE_D
        self.model = fresh_model("Orient")
        self.model.Part(name="R", dimensionality=THREE_D, type=ANALYTIC_RIGID_SURFACE)

    def part(self):
        return self.model.parts["R"]

    def block(self, nx, ny, nz):
        from meshEdit import HEX8
        for k in range(nz + 1):
            for j in range(ny + 1):
                for i in range(nx + 1):
                    self.part().Node(coordinates=(i, j, k))
        at = lambda i, j, k: i + (nx + 1) * (j + (ny + 1) * k)
        count = 0
        for k in range(nz):
            for j in range(ny):
                for i in range(nx):
                    c = [at(i, j, k), at(i + 1, j, k), at(i + 1, j + 1, k), at(i, j + 1, k),
                         at(i, j, k + 1), at(i + 1, j, k + 1), at(i + 1, j + 1, k + 1), at(i, j + 1, k + 1)]
                    # Each element turned its own way.
                    for t in range(count % 7):
                        turn = HEX_TURNS[(count + t) % 3]
                        c = [c[m] for m in turn]
                    count += 1
                    p = self.part()
                    p.Element(nodes=[p.nodes[m] for m in c], elemShape=HEX8)

    def tops(self):
        """The direction from each element's centre to its top face's."""
        p = self.part()
        xyz = [n.coordinates for n in p.nodes]
        out = []
        for e in p.elements:
            c = [xyz[m] for m in e.connectivity]
            out.append(tuple(round(a - b, 9) + 0.0 for a, b in zip(centroid(c[len(c) // 2:]), centroid(c))))
        return out

    def test_blocks_of_every_size_get_one_top(self):
        for n in range(2, 13):
            with self.subTest(n=n):
                self.setUp()
                # n x 3 x 2 hexahedra: two layers.
                self.block(n, 3, 2)
                p = self.part()
                volume, corner = volume_and_min_corner(p)
                self.assertAlmostEqual(volume, 6.0 * n)
                self.assertGreater(corner, 0)
                self.assertGreater(len(set(self.tops())), 1)
                face = p.elements[5].elementFaces[3]
                self.assertEqual(face.index * 8 + face.face, 43)
                xyz = [q.coordinates for q in p.nodes]
                want = tuple(round(a - b, 9) for a, b in zip(centroid([xyz[m] for m in face.nodes]),
                                                             centroid([xyz[m] for m in p.elements[5].connectivity])))
                labels = [e.label for e in p.elements]
                # A surface on the reference face (face 4 counted from 1).
                p.Surface(name="T", face4Elements=p.elements[5:6])
                p = self.part()
                self.assertEqual([str(k) for k in p.surfaces["T"].sides], ["FACE4"])
                p.orientElements(pickedElements=p.elements, referenceRegion=face)
                p = self.part()
                self.assertEqual(set(self.tops()), {want})
                # It names the same corners: now element 5's top.
                self.assertEqual(([e.label for e in p.surfaces["T"].elements], [str(k) for k in p.surfaces["T"].sides]),
                                 ([labels[5]], ["FACE2"]))
                self.assertEqual(volume_and_min_corner(p)[0], volume)
                self.assertGreater(volume_and_min_corner(p)[1], 0)
                self.assertEqual([e.label for e in p.elements], labels)
                self.assertEqual(p._getUndoRedo[1], "Orient elements")
                p.undoMeshEdit()
                self.assertGreater(len(set(self.tops())), 1)
                self.assertEqual([str(k) for k in self.part().surfaces["T"].sides], ["FACE4"])

    def mixed_row(self, n):
        """A row of n unit cells along x, two layers high: hexahedra in the
        even cells, two wedges (prisms on the halves of the cell's square)
        in the odd ones, each element turned its own way."""
        from meshEdit import HEX8, WEDGE6
        for k in range(3):
            for j in range(2):
                for i in range(n + 1):
                    self.part().Node(coordinates=(i, j, k))
        at = lambda i, j, k: i + (n + 1) * (j + 2 * k)
        count = 0
        for k in range(2):
            for i in range(n):
                sq = [(i, 0), (i + 1, 0), (i + 1, 1), (i, 1)]
                cells = [sq] if i % 2 == 0 else [[sq[0], sq[1], sq[2]], [sq[0], sq[2], sq[3]]]
                for cell in cells:
                    c = [at(x, y, k) for x, y in cell] + [at(x, y, k + 1) for x, y in cell]
                    turns = HEX_TURNS if len(c) == 8 else WEDGE_TURNS
                    for t in range(count % 5):
                        turn = turns[(count + t) % len(turns)]
                        c = [c[m] for m in turn]
                    count += 1
                    p = self.part()
                    p.Element(nodes=[p.nodes[m] for m in c], elemShape=HEX8 if len(c) == 8 else WEDGE6)

    def corner_determinants(self):
        """Each wedge's corner determinants (positive when right-handed)."""
        p = self.part()
        xyz = [q.coordinates for q in p.nodes]
        out = []
        for e in p.elements:
            c = [xyz[m] for m in e.connectivity]
            if len(c) != 6:
                continue
            for k in range(3):
                out.append(det(c[k], c[(k + 1) % 3], c[(k + 2) % 3], c[k + 3]))
                out.append(det(c[3 + k], c[3 + (k + 2) % 3], c[3 + (k + 1) % 3], c[k]))
        return out

    def test_rows_of_hexahedra_and_wedges_get_one_top(self):
        for n in range(2, 13):
            for reference in ("hexahedron", "wedge"):
                with self.subTest(n=n, reference=reference):
                    self.setUp()
                    self.mixed_row(n)
                    p = self.part()
                    self.assertTrue(all(d > 0 for d in self.corner_determinants()))
                    self.assertGreater(len(set(self.tops())), 1)
                    # The upper face (z = 1) of the first element of that kind.
                    xyz = [q.coordinates for q in p.nodes]
                    e = [i for i, el in enumerate(p.elements) if (len(el.connectivity) == 8) == (reference == "hexahedron")][0]
                    faces = p.elements[e].elementFaces
                    k = max(range(len(faces)), key=lambda f: centroid([xyz[m] for m in faces[f].nodes])[2])
                    start = [el.connectivity for el in p.elements]
                    p.orientElements(pickedElements=p.elements, referenceRegion=p.elements[e].elementFaces[k])
                    self.assertEqual(set(self.tops()), {(0.0, 0.0, 0.5)})
                    self.assertTrue(all(d > 0 for d in self.corner_determinants()))
                    # The same corners, renamed.
                    for before, el in zip(start, self.part().elements):
                        self.assertEqual(sorted(before), sorted(el.connectivity))
                    self.part().undoMeshEdit()
                    self.assertEqual([el.connectivity for el in self.part().elements], start)

    def test_sheets_of_quadrilaterals_get_one_top_edge(self):
        from meshEdit import QUAD4
        for n in range(2, 13):
            with self.subTest(n=n):
                self.setUp()
                # n x 2 unit quadrilaterals in the X-Y plane, each turned its own way.
                for j in range(3):
                    for i in range(n + 1):
                        self.part().Node(coordinates=(i, j, 0))
                for j in range(2):
                    for i in range(n):
                        c = [i + (n + 1) * j, i + 1 + (n + 1) * j, i + 1 + (n + 1) * (j + 1), i + (n + 1) * (j + 1)]
                        t = (i + 3 * j) % 4
                        c = c[t:] + c[:t]
                        p = self.part()
                        p.Element(nodes=[p.nodes[m] for m in c], elemShape=QUAD4)
                p = self.part()
                xyz = [q.coordinates for q in p.nodes]

                def tops():
                    out = set()
                    for e in self.part().elements:
                        c = [xyz[m] for m in e.connectivity]
                        out.add(tuple(round(a - b, 9) + 0.0 for a, b in zip(centroid(c[2:4]), centroid(c))))
                    return out

                self.assertGreater(len(tops()), 1)
                start = [e.connectivity for e in p.elements]
                # Element 0's upper edge (y = 1) is the reference top.
                edges = p.elements[0].elementEdges
                k = [m for m in range(4) if all(xyz[v][1] == 1.0 for v in edges[m].nodes)][0]
                p.orientElements(pickedElements=p.elements, referenceRegion=p.elements[0].elementEdges[k])
                self.assertEqual(tops(), {(0.0, 0.5, 0.0)})
                for before, e in zip(start, self.part().elements):
                    self.assertGreater(shoelace([xyz[m] for m in e.connectivity]), 0)
                    self.assertEqual(sorted(before), sorted(e.connectivity))
                self.part().undoMeshEdit()
                self.assertEqual([e.connectivity for e in self.part().elements], start)

    def second_order(self, corners, shape, edges):
        """An element of the corner positions with a midside node at the
        middle of each of the shape's edges, nodes shared by position."""
        p = self.part()
        points = corners + [tuple((a + b) / 2 for a, b in zip(corners[u], corners[v])) for u, v in edges]
        nodes = []
        for q in points:
            if q not in self.at:
                self.at[q] = len(self.at)
                p.Node(coordinates=q)
            nodes.append(self.at[q])
        p = self.part()
        p.Element(nodes=[p.nodes[m] for m in nodes], elemShape=shape)

    def assert_midsides_in_the_middle(self, edges):
        p = self.part()
        xyz = [q.coordinates for q in p.nodes]
        for e in p.elements:
            c = e.connectivity
            corners = len(c) - len(edges)
            for k, (u, v) in enumerate(edges):
                self.assertEqual(xyz[c[corners + k]], tuple((a + b) / 2 for a, b in zip(xyz[c[u]], xyz[c[v]])))

    def test_second_order_blocks_and_sheets_get_one_top(self):
        # n x 1 x 2 twenty-node hexahedra and n x 2 eight-node quadrilaterals,
        # each turned its own way: one top afterwards, every corner Jacobian
        # positive, every midside node at the middle of its edge's corners.
        from meshEdit import HEX20, QUAD8
        hex_edges = ((0, 1), (1, 2), (2, 3), (3, 0), (4, 5), (5, 6), (6, 7), (7, 4), (0, 4), (1, 5), (2, 6), (3, 7))
        quad_edges = ((0, 1), (1, 2), (2, 3), (3, 0))
        for n in range(2, 13):
            with self.subTest(n=n, shape="HEX20"):
                self.setUp()
                self.at = {}
                count = 0
                for k in range(2):
                    for i in range(n):
                        c = [(i, 0, k), (i + 1, 0, k), (i + 1, 1, k), (i, 1, k),
                             (i, 0, k + 1), (i + 1, 0, k + 1), (i + 1, 1, k + 1), (i, 1, k + 1)]
                        for t in range(count % 7):
                            turn = HEX_TURNS[(count + t) % 3]
                            c = [c[m] for m in turn]
                        count += 1
                        self.second_order(c, HEX20, hex_edges)
                self.assertGreater(len(set(self.tops8())), 1)
                p = self.part()
                face = p.elements[0].elementFaces[0]
                xyz = [q.coordinates for q in p.nodes]
                want = tuple(round(a - b, 9) + 0.0 for a, b in zip(
                    centroid([xyz[m] for m in face.nodes[:4]]), centroid([xyz[m] for m in p.elements[0].connectivity[:8]])))
                p.orientElements(pickedElements=p.elements, referenceRegion=face)
                self.assertEqual(set(self.tops8()), {want})
                corners = [type("E", (), {"connectivity": e.connectivity[:8]}) for e in self.part().elements]
                volume, corner = solid_volume_and_min_corner(self.part(), corners)
                self.assertAlmostEqual(volume, 2.0 * n)
                self.assertGreater(corner, 0)
                self.assert_midsides_in_the_middle(hex_edges)
            with self.subTest(n=n, shape="QUAD8"):
                self.setUp()
                self.at = {}
                for j in range(2):
                    for i in range(n):
                        c = [(i, j, 0), (i + 1, j, 0), (i + 1, j + 1, 0), (i, j + 1, 0)]
                        t = (i + 3 * j) % 4
                        self.second_order(c[t:] + c[:t], QUAD8, quad_edges)
                p = self.part()
                xyz = [q.coordinates for q in p.nodes]
                edges = p.elements[0].elementEdges
                k = [m for m in range(4) if all(xyz[v][1] == 1.0 for v in edges[m].nodes)][0]
                p.orientElements(pickedElements=p.elements, referenceRegion=edges[k])
                tops = set()
                for e in self.part().elements:
                    c = [xyz[m] for m in e.connectivity]
                    tops.add(tuple(round(a - b, 9) + 0.0 for a, b in zip(centroid(c[2:4]), centroid(c[:4]))))
                    self.assertGreater(shoelace(c[:4]), 0)
                self.assertEqual(tops, {(0.0, 0.5, 0.0)})
                self.assert_midsides_in_the_middle(quad_edges)

    def tops8(self):
        """The direction from each element's corner centre to its top
        face's (corners 4 to 7)."""
        p = self.part()
        xyz = [n.coordinates for n in p.nodes]
        out = []
        for e in p.elements:
            c = [xyz[m] for m in e.connectivity[:8]]
            out.append(tuple(round(a - b, 9) + 0.0 for a, b in zip(centroid(c[4:]), centroid(c))))
        return out

    def test_a_wedge_side_is_no_reference(self):
        self.mixed_row(2)
        p = self.part()
        before = [e.connectivity for e in p.elements]
        wedge = [i for i, e in enumerate(p.elements) if len(e.connectivity) == 6][0]
        side = [f for f in p.elements[wedge].elementFaces if len(f.nodes) == 4][0]
        p.orientElements(pickedElements=p.elements, referenceRegion=side)
        self.assertEqual([e.connectivity for e in self.part().elements], before)

    def test_only_picked_elements_turn_and_no_reference_does_nothing(self):
        self.block(3, 1, 1)
        p = self.part()
        before = [e.connectivity for e in p.elements]
        p.orientElements(pickedElements=p.elements, referenceRegion=None)
        self.assertEqual([e.connectivity for e in self.part().elements], before)
        self.assertEqual(self.part()._getUndoRedo[1], "Create element")
        # Elements 0 and 1 only, from the top of element 1 as it stands.
        p.orientElements(pickedElements=p.elements[0:2], referenceRegion=p.elements[1].elementFaces[1])
        p = self.part()
        tops = self.tops()
        self.assertEqual(tops[0], tops[1])
        self.assertEqual(p.elements[2].connectivity, before[2])


class GeometryProjectionTest(unittest.TestCase):
    """projectNode onto the faces, edges and vertices of a meshed box
    (0..1 x 0..2 x 0..3), checked against the box's own planes and lines."""

    def setUp(self):
        self.model = fresh_model("Project")
        p = self.model.Part(name="Box")
        p.ImportGeometry(fileName=BOX)
        p.generateMesh()

    def part(self):
        return self.model.parts["Box"]

    def test_every_node_lands_on_the_reference(self):
        start = [n.coordinates for n in self.part().nodes]
        faces = {tuple(round(c, 6) + 0.0 for c in f.getNormal()): f.index for f in self.part().faces}
        # (reference, what stays of each node's coordinates)
        rows = [
            ("face x = 1", lambda p: p.faces[faces[(1.0, 0.0, 0.0)]], lambda q: (1.0, q[1], q[2])),
            ("face z = 0", lambda p: p.faces[faces[(0.0, 0.0, -1.0)]], lambda q: (q[0], q[1], 0.0)),
            ("edge x = y = 0", lambda p: [e for e in p.edges if e.pointOn[0][:2] == (0.0, 0.0)][0],
             lambda q: (0.0, 0.0, q[2])),
            ("vertex (0, 2, 0)", lambda p: [v for v in p.vertices if v.pointOn[0] == (0.0, 2.0, 0.0)][0],
             lambda q: (0.0, 2.0, 0.0)),
        ]
        for name, reference, expected in rows:
            with self.subTest(name):
                p = self.part()
                p.projectNode(nodes=p.nodes, projectionReference=reference(p))
                p = self.part()
                for q, n in zip(start, p.nodes):
                    for got, want in zip(n.coordinates, expected(q)):
                        self.assertAlmostEqual(got, want, places=9)
                self.assertEqual(p._getUndoRedo[1], "Project nodes")
                # One undo brings every node back exactly.
                p.undoMeshEdit()
                self.assertEqual([n.coordinates for n in self.part().nodes], start)

    def test_references_of_other_kinds_are_refused_unchanged(self):
        other = self.model.Part(name="Other")
        other.ImportGeometry(fileName=BOX)
        p = self.part()
        start = [n.coordinates for n in p.nodes]
        for reference in (p.cells[0], other.faces[0], 5):
            with self.assertRaises(Exception):
                p.projectNode(nodes=p.nodes[0:3], projectionReference=reference)
        p.projectNode(nodes=p.nodes[0:3], projectionReference=None)
        self.assertEqual([n.coordinates for n in self.part().nodes], start)


def newell_plane(points):
    """Unit normal (Newell's) and centroid of a polygon."""
    n = [0.0, 0.0, 0.0]
    for a, b in zip(points, points[1:] + points[:1]):
        n[0] += (a[1] - b[1]) * (a[2] + b[2])
        n[1] += (a[2] - b[2]) * (a[0] + b[0])
        n[2] += (a[0] - b[0]) * (a[1] + b[1])
    length = sum(c * c for c in n) ** 0.5
    return [c / length for c in n], [sum(p[d] for p in points) / len(points) for d in range(3)]


def sub(a, b):
    return [x - y for x, y in zip(a, b)]


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


class MeshEntityProjectionTest(unittest.TestCase):
    """projectNode onto element faces and edges of the hexahedral mesh of a
    CAD-made part and of a tilted shell mesh: each node ends on the face's
    plane or the edge's line, moved square to it, checked against planes and
    lines computed here; one undo brings every node back."""

    def setUp(self):
        self.model = fresh_model("OntoMesh")
        p = self.model.Part(name="Tige")
        p.ImportGeometry(fileName=TIGE)
        p.generateMesh()

    def part(self):
        return self.model.parts["Tige"]

    def check_projection(self, name, picked, reference, onto, along, scale):
        p = self.model.parts[name]
        start = [n.coordinates for n in p.nodes]
        # The reference is read from the part as it is now.
        p.projectNode(nodes=p.nodes[picked[0]:picked[1]], projectionReference=reference(p))
        p = self.model.parts[name]
        xyz = [n.coordinates for n in p.nodes]
        for i in range(len(xyz)):
            if picked[0] <= i < picked[1]:
                self.assertLess(abs(onto(xyz[i])), 1e-9 * scale)
                self.assertLess(abs(along(xyz[i], start[i])), 1e-9 * scale)
            else:
                self.assertEqual(xyz[i], start[i])
        self.assertEqual(p._getUndoRedo[1], "Project nodes")
        p.undoMeshEdit()
        self.assertEqual([n.coordinates for n in self.model.parts[name].nodes], start)

    def test_onto_every_face_and_edge_of_an_element(self):
        p = self.part()
        self.assertGreater(len(p.elements), 50)
        xyz = [n.coordinates for n in p.nodes]
        scale = max(max(abs(c) for c in q) for q in xyz)
        for element in (0, len(p.elements) // 2):
            # The entities' nodes, read before the edits replace the mesh.
            faces = [f.nodes for f in self.part().elements[element].elementFaces]
            edges = [e.nodes for e in self.part().elements[element].elementEdges]
            for k, face in enumerate(faces):
                with self.subTest(element=element, face=k):
                    normal, centre = newell_plane([xyz[n] for n in face])
                    self.check_projection(
                        "Tige", (0, 40), lambda q: q.elements[element].elementFaces[k],
                        lambda q: dot(sub(q, centre), normal),
                        lambda q, q0: max(abs(c) for c in cross(sub(q, q0), normal)), scale)
            self.assertEqual((len(faces), len(edges)), (6, 12))
            for k, edge in enumerate(edges):
                with self.subTest(element=element, edge=k):
                    a, b = xyz[edge[0]], xyz[edge[1]]
                    unit = [c / dot(sub(b, a), sub(b, a)) ** 0.5 for c in sub(b, a)]
                    self.check_projection(
                        "Tige", (10, 30), lambda q: q.elements[element].elementEdges[k],
                        lambda q: max(abs(c) for c in cross(sub(q, a), unit)),
                        lambda q, q0: dot(sub(q, q0), unit), scale)

    def test_onto_a_tilted_shell_triangle_and_quad(self):
        from part import ANALYTIC_RIGID_SURFACE, THREE_D
        from meshEdit import QUAD4, TRI3
        self.model.Part(name="Tilted", dimensionality=THREE_D, type=ANALYTIC_RIGID_SURFACE)
        tilted = lambda: self.model.parts["Tilted"]
        # A triangle on x + y + z = 1 and a quad on z = 2 + x.
        for c in ((1, 0, 0), (0, 1, 0), (0, 0, 1), (0, 0, 2), (1, 0, 3), (1, 1, 3), (0, 1, 2)):
            tilted().Node(coordinates=c)
        tilted().Element(nodes=[tilted().nodes[k] for k in (0, 1, 2)], elemShape=TRI3)
        tilted().Element(nodes=[tilted().nodes[k] for k in (3, 4, 5, 6)], elemShape=QUAD4)
        for k in range(6):
            tilted().Node(coordinates=(0.5 * k, 2.0 - k, 3.0 + 0.25 * k))
        half = 0.5 ** 0.5
        rows = [("triangle", 0, [3 ** -0.5] * 3, 3 ** -0.5), ("quad", 1, [-half, 0.0, half], 2 * half)]
        for name, element, normal, offset in rows:
            with self.subTest(name):
                self.assertEqual(len(tilted().elements[element].elementFaces), 1)
                self.check_projection(
                    "Tilted", (7, 13), lambda q: q.elements[element].elementFaces[0],
                    lambda q: dot(q, normal) - offset,
                    lambda q, q0: max(abs(c) for c in cross(sub(q, q0), normal)), 10.0)
        # The edge from (1, 0, 0) to (0, 1, 0).
        at = [sorted(e.nodes) for e in tilted().elements[0].elementEdges].index([0, 1])
        self.check_projection("Tilted", (7, 13), lambda q: q.elements[0].elementEdges[at],
                              lambda q: max(abs(q[0] + q[1] - 1), abs(q[2])),
                              lambda q, q0: dot(sub(q, q0), [1, -1, 0]), 10.0)


class RealPartMeshTest(unittest.TestCase):
    """Node edits on the hexahedral mesh generated on a CAD-made part."""

    def setUp(self):
        self.model = fresh_model("Real")
        p = self.model.Part(name="Tige")
        p.ImportGeometry(fileName=TIGE)
        p.generateMesh()

    def part(self):
        return self.model.parts["Tige"]

    def refusal(self, call, **kwargs):
        with self.assertRaises(Exception) as caught:
            call(**kwargs)
        return str(caught.exception)

    def test_moving_and_projecting_nodes_of_a_generated_mesh_undoes_exactly(self):
        p = self.part()
        self.assertGreater(len(p.elements), 50)
        start = [n.coordinates for n in p.nodes]
        volume, corner = volume_and_min_corner(p)
        self.assertGreater(volume, 0)
        self.assertGreater(corner, 0)
        # A small move of every tenth node keeps the mesh valid.
        picked = p.nodes[0:len(p.nodes):10]
        p.editNode(nodes=picked, offset1=1e-4, offset3=-1e-4)
        p = self.part()
        moved = [n.coordinates for n in p.nodes]
        for i in range(0, len(start), 10):
            self.assertAlmostEqual(moved[i][0], start[i][0] + 1e-4, places=12)
            self.assertAlmostEqual(moved[i][2], start[i][2] - 1e-4, places=12)
        self.assertEqual(moved[1], start[1])
        self.assertGreater(volume_and_min_corner(p)[1], 0)
        p.projectNode(nodes=p.nodes[5:6], projectionReference=p.nodes[6])
        self.assertEqual(self.part().nodes[5].coordinates, start[6])
        self.part().undoMeshEdit()
        self.part().undoMeshEdit()
        p = self.part()
        self.assertEqual([n.coordinates for n in p.nodes], start)
        self.assertEqual(volume_and_min_corner(p), (volume, corner))

    def test_associations_follow_a_deletion_of_generated_elements(self):
        p = self.part()
        before = len(p.elements)
        volume, corner = volume_and_min_corner(p)
        # Every element around a node of the fewest elements (at most three),
        # so that nodes go too and the rest are renumbered.
        uses = {}
        for e in p.elements:
            for i in e.connectivity:
                uses[i] = uses.get(i, 0) + 1
        least = min(uses, key=lambda i: (uses[i], i))
        self.assertLessEqual(uses[least], 3)
        gone = [e for e in p.elements if least in e.connectivity]
        # The hexahedra that go, measured the same way before they go.
        removed, _ = solid_volume_and_min_corner(p, gone)
        nodes = len(p.nodes)
        p.deleteElement(elements=tuple(gone), deleteUnreferencedNodes=True, _allowNative=True)
        p = self.part()
        self.assertEqual(len(p.elements), before - len(gone))
        self.assertLess(len(p.nodes), nodes)
        left, _ = volume_and_min_corner(p)
        self.assertAlmostEqual(left, volume - removed, places=9)
        # Every node nudged and put back onto the geometry its (renumbered)
        # association names: a node sent onto another face would fold its
        # elements or change the volume.
        p.editNode(nodes=p.nodes, offset1=1e-3, offset2=-1e-3, projectToGeometry=True)
        p = self.part()
        moved, lowest = volume_and_min_corner(p)
        self.assertGreater(lowest, 0.0)
        self.assertAlmostEqual(moved, left, delta=1e-3 * left)
        p.undoMeshEdit()
        p.undoMeshEdit()
        p = self.part()
        self.assertEqual(len(p.elements), before)
        self.assertEqual(volume_and_min_corner(p), (volume, corner))

    def test_edits_that_need_bottom_up_or_orphan_meshes_are_refused_unchanged(self):
        p = self.part()
        count = (len(p.nodes), len(p.elements))
        rows = [
            (p.mergeNodes, dict(nodes=p.nodes[0:4]),
             "Merging of native mesh nodes is restricted to\nmeshes generated using the bottom-up technique."),
            (p.deleteElement, dict(elements=p.elements[0:1]),
             "Deletion of native elements is restricted to\nmeshes generated using the bottom-up technique."),
            (p.deleteNode, dict(nodes=p.nodes[0:1]), "This operation cannot be applied to a geometric part."),
            (p.Node, dict(coordinates=(0, 0, 0)), "This operation cannot be applied to a geometric part."),
            (p.adjustMidsideNode, dict(cornerNodes=p.nodes[0:1], parameter=0.25),
             "This operation cannot be applied to a geometric part."),
        ]
        for call, kwargs, text in rows:
            with self.subTest(call.__name__ if hasattr(call, "__name__") else text):
                self.assertEqual(self.refusal(call, **kwargs), text)
                p = self.part()
                self.assertEqual((len(p.nodes), len(p.elements)), count)


class GeneratedElementEditTest(unittest.TestCase):
    """splitElement and combineElement on meshes generated on CAD-made
    parts: hexahedra of mal_tige and of a box, and the skin quadrilaterals
    the box's skin builds, are refused with their texts and left as they
    were."""

    def setUp(self):
        self.model = fresh_model("Generated")

    def refusal(self, call, **kwargs):
        with self.assertRaises(Exception) as caught:
            call(**kwargs)
        return str(caught.exception)

    def test_solid_elements_and_skin_quads_are_refused_unchanged(self):
        tige = self.model.Part(name="Tige")
        tige.ImportGeometry(fileName=TIGE)
        tige.generateMesh()
        box = self.model.Part(name="Box")
        box.ImportGeometry(fileName=BOX)
        box.Skin(name="S", faces=box.faces.findAt(((0.0, 1.0, 1.5),)))
        box.generateMesh()
        quads = "This function requires that you specify four- or eight-noded quads.\n"
        not_tri = "The selected element is not a tri.\n"
        for name in ("Tige", "Box"):
            p = self.model.parts[name]
            solids = tuple(e for e in p.elements if len(e.connectivity) == 8)[0:2]
            skins = tuple(e for e in p.elements if len(e.connectivity) == 4)[0:2]
            self.assertEqual(len(solids), 2)
            rows = [(p.splitElement, solids, quads), (p.combineElement, solids, not_tri)]
            if name == "Box":
                self.assertEqual(len(skins), 2)
                rows += [(p.splitElement, skins, "A reinforcement quad cannot be split into two tri elements.\n"),
                         (p.combineElement, skins, not_tri)]
            before = ([e.connectivity for e in p.elements], [n.coordinates for n in p.nodes])
            volume, corner = volume_and_min_corner(p) if name == "Tige" else (None, None)
            for call, picked, text in rows:
                with self.subTest(part=name, text=text, picked=len(picked[0].connectivity)):
                    self.assertEqual(self.refusal(call, elements=picked), text)
                    p = self.model.parts[name]
                    self.assertEqual(([e.connectivity for e in p.elements], [n.coordinates for n in p.nodes]),
                                     before)
                    self.assertFalse(p._getUndoRedo[0])
            if name == "Tige":
                self.assertEqual(volume_and_min_corner(self.model.parts[name]), (volume, corner))


class MeshEditOptionsTest(unittest.TestCase):
    """mdb.meshEditOptions sizes, switches and suspends the undo history."""

    def setUp(self):
        self.options = trevlin.mdb.meshEditOptions
        self.size = self.options.maxUndoCacheElements

    def tearDown(self):
        self.options.setValues(enableUndo=True, maxUndoCacheElements=self.size, _suspendUndo=False)

    def test_the_cache_size_is_given_in_millions_of_elements(self):
        o = self.options
        for value, read in ((0.5, 0.5), (0.0000005, 0.000001), (0.0000004, 0.0), (0, 0.0), (4294.967295, 4294.967295)):
            with self.subTest(value=value):
                o.setValues(maxUndoCacheElements=value)
                self.assertAlmostEqual(trevlin.mdb.meshEditOptions.maxUndoCacheElements, read, places=9)
        # Below zero, and counts the option cannot hold (no wrap-around).
        for value in (-1, 5000, 4294.967296):
            with self.subTest(value=value):
                with self.assertRaises(Exception) as caught:
                    o.setValues(maxUndoCacheElements=value)
                self.assertEqual(type(caught.exception).__name__, "RangeError")
                self.assertIn("maxUndoCacheElements", str(caught.exception))
                self.assertAlmostEqual(trevlin.mdb.meshEditOptions.maxUndoCacheElements, 4294.967295, places=9)

    def test_settings_received_until_the_database_is_saved(self):
        import tempfile
        o = self.options
        o.setValues(enableUndo=False)
        self.assertFalse(trevlin.mdb.meshEditOptions.enableUndo)
        self.assertTrue(trevlin.mdb.meshEditOptions._undoSettingsCmdReceived)
        with tempfile.TemporaryDirectory() as folder:
            trevlin.mdb.saveAs(pathName=os.path.join(folder, "options.cae"))
        self.assertFalse(trevlin.mdb.meshEditOptions._undoSettingsCmdReceived)
        # Suspending alone is not an undo setting.
        o.setValues(_suspendUndo=True)
        self.assertTrue(trevlin.mdb.meshEditOptions._suspendUndo)
        self.assertFalse(trevlin.mdb.meshEditOptions._undoSettingsCmdReceived)

    def test_a_suspended_history_records_no_edit(self):
        from part import ANALYTIC_RIGID_SURFACE
        model = trevlin.mdb.Model(name="Suspended")
        p = model.Part(name="R", type=ANALYTIC_RIGID_SURFACE)
        self.options.setValues(_suspendUndo=True)
        p.Node(coordinates=(1, 2, 3))
        self.assertEqual(model.parts["R"]._getUndoRedo, (False, "", False, ""))
        self.options.setValues(_suspendUndo=False)
        model.parts["R"].Node(coordinates=(1, 2, 4))
        self.assertEqual(model.parts["R"]._getUndoRedo, (True, "Create node", False, ""))
        del trevlin.mdb.models["Suspended"]


if __name__ == "__main__":
    unittest.main()
