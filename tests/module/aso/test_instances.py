"""Scripts instance parts in the root assembly: two instances of a STEP box
show its faces, a refused instance raises with the reason and leaves the
assembly as it was, the instances survive a save and an open, and
dependent instances show each change of their part at once."""
import os
import shutil
import tempfile
import unittest

import trevlin
from part import TWO_D_PLANAR
from partition import MIDDLE

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "..", "data")
BOX = os.path.join(DATA, "prt_Box.step")  # a 1 x 2 x 3 box: 6 faces


class InstancesTest(unittest.TestCase):
    def setUp(self):
        self.mdb = trevlin.mdb
        for name in list(self.mdb.models.keys()):
            if name != "Model-1":
                del self.mdb.models[name]
        self.model = self.mdb.Model(name="Asm")
        self.part = self.model.Part(name="Box")
        self.part.ImportGeometry(fileName=BOX)
        self.assembly = self.model.rootAssembly
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_a_part_instanced_twice_shows_its_faces_in_both(self):
        a = self.assembly
        first = a.Instance(name="I1", part=self.part, dependent=True)
        a.Instance(name="I2", part=self.part, dependent=True)
        self.assertEqual(repr(first), "mdb.models['Asm'].rootAssembly.instances['I1']")
        instances = a.instances
        self.assertEqual(sorted(instances.keys()), ["I1", "I2"])
        self.assertEqual(len(instances), 2)
        self.assertIn("I1", instances)
        self.assertNotIn("I3", instances)
        self.assertEqual(len(instances["I1"].faces), 6)
        self.assertEqual(len(instances["I2"].edges), 12)
        self.assertEqual(instances["I1"].partName, "Box")
        self.assertTrue(instances["I1"].dependent)
        self.assertEqual(repr(instances["I2"].faces[0]), "mdb.models['Asm'].rootAssembly.instances['I2'].faces[0]")
        with self.assertRaises(KeyError):
            instances["I3"]

    def test_a_refused_instance_raises_with_the_reason_and_changes_nothing(self):
        a = self.assembly
        a.Instance(name="I1", part=self.part, dependent=True)
        with self.assertRaises(trevlin.TrevlinError) as raised:
            a.Instance(name="I2", part=self.part, dependent=False)
        self.assertEqual(str(raised.exception),
                         "A Dependent instance of part \"Box\" exists in the assembly;\n"
                         "therefore, an Independent instance of this part cannot be created.")
        flat = self.model.Part(name="Flat", dimensionality=TWO_D_PLANAR)
        with self.assertRaises(trevlin.TrevlinError) as raised:
            a.Instance(name="F1", part=flat)
        self.assertEqual(str(raised.exception),
                         "Part dimensionality does not match the dimensionalty \nof the existing instances.")
        for name in ("assembly", "Assembly", "ASSEMBLY"):
            with self.assertRaises(trevlin.TrevlinError) as raised:
                a.Instance(name=name, part=self.part, dependent=True)
            self.assertEqual(str(raised.exception), "Instance name \"ASSEMBLY\" is not allowed.")
        with self.assertRaises(ValueError):
            a.Instance(name="I1", part=self.part, dependent=True)
        with self.assertRaises(TypeError):
            a.Instance(name="I9", part="Box")
        self.assertEqual(list(a.instances.keys()), ["I1"])
        self.assertEqual(len(a.instances["I1"].faces), 6)
        a.Instance(name="ASSEMBLY1", part=self.part, dependent=True)
        self.assertEqual(sorted(a.instances.keys()), ["ASSEMBLY1", "I1"])

    def test_parts_have_no_instances(self):
        with self.assertRaises(AttributeError):
            self.part.Instance(name="I1", part=self.part)
        with self.assertRaises(AttributeError) as raised:
            self.part.instances
        self.assertEqual(str(raised.exception), "'Part' object has no attribute 'instances'")
        self.assertNotIn("Instance", dir(self.part))
        self.assertNotIn("instances", dir(self.part))
        self.assertIn("Instance", dir(self.assembly))
        self.assertIn("instances", dir(self.assembly))

    def test_a_deleted_instance_is_gone_with_its_entities(self):
        a = self.assembly
        a.Instance(name="I1", part=self.part)
        a.Instance(name="I2", part=self.part)
        faces = a.instances["I2"]
        del a.instances["I2"]
        self.assertEqual(list(a.instances.keys()), ["I1"])
        with self.assertRaises(trevlin.AccessError):
            faces.faces
        with self.assertRaises(KeyError):
            del a.instances["I2"]

    def test_instances_survive_a_save_and_an_open(self):
        a = self.assembly
        a.Instance(name="I1", part=self.part, dependent=True)
        a.Instance(name="I2", part=self.part, dependent=True)
        path = os.path.join(self.dir, "asm.cae")
        self.mdb.saveAs(pathName=path)
        del self.mdb.models["Asm"]
        self.mdb.openMdb(pathName=path)
        instances = self.mdb.models["Asm"].rootAssembly.instances
        self.assertEqual(sorted(instances.keys()), ["I1", "I2"])
        self.assertEqual(len(instances["I2"].faces), 6)
        self.assertTrue(instances["I1"].dependent)

    def test_dependent_instances_show_each_change_of_their_part_at_once(self):
        # Made before the part changes, both show each edge partition and
        # the cell partition after it at once (no open, no meshing between);
        # an independent instance of another part keeps its geometry.
        other = self.model.Part(name="Other")
        other.ImportGeometry(fileName=BOX)
        a = self.assembly
        for name in ("D-1", "D-2"):
            a.Instance(name=name, part=self.part, dependent=True)
        a.Instance(name="O-1", part=other, dependent=False)

        def assert_shown():
            p = self.model.parts["Box"]
            counts = (len(p.cells), len(p.faces), len(p.edges), len(p.vertices))
            for name in ("D-1", "D-2"):
                shown = a.instances[name]
                self.assertEqual((len(shown.cells), len(shown.faces), len(shown.edges), len(shown.vertices)),
                                 counts, name)
                self.assertEqual(sorted(v.pointOn for v in shown.vertices), sorted(v.pointOn for v in p.vertices))
            self.assertEqual(len(a.instances["O-1"].edges), 12)
            return counts

        for k in range(1, 4):
            p = self.model.parts["Box"]
            edge = p.edges.findAt(coordinates=(0.0, 0.0, 0.1))
            self.assertTrue(p.PartitionEdgeByParam(edges=(edge,), parameter=0.5))
            self.assertEqual(assert_shown()[2], 12 + k)
        p = self.model.parts["Box"]
        edge = p.edges.findAt(coordinates=(0.5, 0.0, 3.0))
        self.assertTrue(p.PartitionCellByPlaneNormalToEdge(cells=p.cells, edge=edge,
                                                           point=p.InterestingPoint(edge=edge, rule=MIDDLE)))
        self.assertEqual(assert_shown()[0], 2)


if __name__ == "__main__":
    unittest.main()
