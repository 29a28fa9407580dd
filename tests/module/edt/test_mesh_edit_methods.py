"""The mesh-edit methods from Python: the module "meshEdit" and its
constants, the twenty methods of a part and the fifteen of the assembly,
the attribute error of an excluded method, and the refusal of a geometric
part without a mesh, which leaves the part as it was."""
import inspect
import os
import unittest

import trevlin

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "..", "data")
BOX = os.path.join(DATA, "prt_Box.step")  # 0..1 x 0..2 x 0..3

METHODS = ["Node", "editNode", "projectNode", "deleteNode", "deleteElement", "Element", "mergeNodes",
           "_previewMergeNodes", "collapseMeshEdge", "splitElement", "splitMeshEdge", "combineElement",
           "swapMeshEdge", "orientElements", "adjustMidsideNode", "generateMeshByOffset", "wrapMesh",
           "_buildOrphanSkins", "undoMeshEdit", "redoMeshEdit"]
PART_ONLY = ["orientElements", "adjustMidsideNode", "generateMeshByOffset", "wrapMesh", "_buildOrphanSkins"]


class MeshEditMethodsTest(unittest.TestCase):
    def setUp(self):
        mdb = trevlin.mdb
        for name in list(mdb.models.keys()):
            if name != "Model-1":
                del mdb.models[name]
        self.model = mdb.Model(name="Edit")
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

    def test_part_has_twenty_methods_and_the_assembly_fifteen(self):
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
        self.assertIn(str(caught.exception), ("There is no mesh to edit.", "This mesh edit is not available yet."))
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
        moved = "Failed to update association between geometry and mesh.\nYour mesh may be in an invalid state."
        rows = [
            ("generated mesh", dict(elements=p.elements[0:2]), native),
            ("one element object", dict(elements=p.elements[0]), native),
            ("a tuple of elements", dict(elements=(p.elements[0], p.elements[3])), native),
            # Allowed, but the associations with the geometry could not follow.
            ("allowed native", dict(elements=p.elements[0:2], _allowNative=True), moved),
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

    def test_a_geometric_part_without_mesh_has_nothing_to_edit(self):
        self.assertEqual(self.refusal(self.part.deleteElement, elements=self.part.nodes), "There is no mesh to edit.")

    def test_picks_of_two_instances_are_refused(self):
        p = self.part
        for name in ("I", "J"):
            self.assembly.Instance(name=name, part=p, dependent=False)
        self.assembly.generateMesh()
        a = self.assembly
        picks = (a.instances["I"].elements[0], a.instances["J"].elements[0])
        self.assertEqual(self.refusal(a.deleteElement, elements=picks),
                         "Please restrict edits to the same part instance.")
        self.assertGreater(len(a.instances["I"].elements), 0)


if __name__ == "__main__":
    unittest.main()
