"""Meshes of the root assembly's instances through saveAs and openMdb:
independent instances of one part meshed apart (seeds of their own) open
each with its own nodes and elements, on its own geometry; a dependent
instance shows its part's mesh; a deleted instance mesh stays deleted; the
opened meshes mesh again and go through a second save; a damaged stored
instance mesh fails the open and leaves the database as it was."""
import collections
import os
import shutil
import struct
import tempfile
import unittest
import zlib

import trevlin
import mgn_testsupport as support

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "..", "data")
BOX = os.path.join(DATA, "prt_Box.step")  # 0..1 x 0..2 x 0..3
MODEL = "Saved"


def resealed(data):
    """The file with the checksum of its body (after the 20-byte header) made
    again: a damaged record inside a file that is whole."""
    return data[:-4] + struct.pack("<I", zlib.crc32(data[20:-4]))


def mesh_of(obj):
    """Counts by type, node coordinates and element connectivity, in order."""
    return {"types": collections.Counter(e.type for e in obj.elements),
            "nodes": [n.coordinates for n in obj.nodes],
            "elements": [(e.type, e.connectivity) for e in obj.elements]}


class SavedInstanceMeshTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.dir)
        self.fresh()

    def fresh(self):
        mdb = trevlin.mdb
        for name in list(mdb.models.keys()):
            if name != "Model-1":
                del mdb.models[name]
        model = mdb.Model(name=MODEL)
        model.Part(name="Box").ImportGeometry(fileName=BOX)
        return model

    @property
    def model(self):
        return trevlin.mdb.models[MODEL]

    @property
    def assembly(self):
        return self.model.rootAssembly

    def instances(self, seeds, part="Box"):
        """Independent instances I-1, I-2, ... of the part, each seeded with
        its count, then a.generateMesh()."""
        a = self.assembly
        names = ["I-%d" % (i + 1) for i in range(len(seeds))]
        for name, n in zip(names, seeds):
            a.Instance(name=name, part=self.model.parts[part], dependent=False)
            support.seed_edges(MODEL, "", n, instance=name)
        self.assertIsNone(a.generateMesh())
        return names

    def save_and_open(self, name="saved.trv"):
        path = os.path.join(self.dir, name)
        trevlin.mdb.saveAs(pathName=path)
        trevlin.mdb.openMdb(pathName=path)
        return path

    def assertSound(self, part="", instance=""):
        self.assertEqual(support.check_mesh(MODEL, part, instance), "", part or instance)

    def assertMeshes(self, expected):
        for name, mesh in expected.items():
            with self.subTest(instance=name):
                shown = mesh_of(self.assembly.instances[name])
                self.assertEqual(shown["types"], mesh["types"])
                self.assertEqual(shown, mesh)

    def test_independent_instances_open_each_with_its_own_mesh(self):
        for seeds in ((2, 3), (2, 3, 4)):
            with self.subTest(instances=len(seeds)):
                self.fresh()
                names = self.instances(seeds)
                saved = {name: mesh_of(self.assembly.instances[name]) for name in names}
                counts = [sum(saved[name]["types"].values()) for name in names]
                self.assertEqual(len(set(counts)), len(names), "the instances are meshed alike: %s" % counts)
                self.save_and_open()
                self.assertMeshes(saved)
                for name in names:
                    self.assertSound(instance=name)
                self.assertEqual(len(self.model.parts["Box"].elements), 0)

    def test_part_dependent_and_independent_meshes_open_together(self):
        # One part is instanced either dependent or independent, and a
        # meshed one only dependent: a second part of the same box gives
        # the independent instance.
        self.model.Part(name="Other").ImportGeometry(fileName=BOX)
        self.instances((3,), part="Other")
        support.seed_edges(MODEL, "Box", 2)
        self.model.parts["Box"].generateMesh()
        self.assembly.Instance(name="D-1", part=self.model.parts["Box"], dependent=True)
        part = mesh_of(self.model.parts["Box"])
        own = mesh_of(self.assembly.instances["I-1"])
        self.assertGreater(len(part["elements"]), 0)
        self.assertNotEqual(own["types"], part["types"])
        self.assertEqual(mesh_of(self.assembly.instances["D-1"]), part)
        self.save_and_open()
        self.assertEqual(mesh_of(self.model.parts["Box"]), part)
        self.assertEqual(len(self.model.parts["Other"].elements), 0)
        self.assertMeshes({"D-1": part, "I-1": own})
        self.assertSound(part="Box")
        self.assertSound(instance="I-1")

    def test_a_deleted_instance_mesh_stays_deleted(self):
        self.instances((2, 3))
        a = self.assembly
        a.deleteMesh(regions=(a.instances["I-1"],))
        kept = mesh_of(a.instances["I-2"])
        self.save_and_open()
        a = self.assembly
        self.assertEqual((len(a.instances["I-1"].nodes), len(a.instances["I-1"].elements)), (0, 0))
        self.assertMeshes({"I-2": kept})
        # The opened assembly meshes the instance again beside the opened
        # mesh, and both go through a second save.
        support.seed_edges(MODEL, "", 4, instance="I-1")
        a.generateMesh(regions=a.instances["I-1"])
        again = mesh_of(a.instances["I-1"])
        self.assertEqual(sum(again["types"].values()), 4 ** 3 * sum(kept["types"].values()) // 3 ** 3)
        self.assertMeshes({"I-2": kept})
        self.save_and_open("again.trv")
        self.assertMeshes({"I-1": again, "I-2": kept})
        self.assertSound(instance="I-1")
        self.assertSound(instance="I-2")

    def test_an_opened_instance_mesh_meshes_again_and_is_deleted(self):
        self.instances((2, 3))
        first = mesh_of(self.assembly.instances["I-1"])
        self.save_and_open()
        a = self.assembly
        support.seed_edges(MODEL, "", 4, instance="I-2")
        a.generateMesh(regions=a.instances["I-2"])
        remeshed = mesh_of(a.instances["I-2"])
        self.assertMeshes({"I-1": first})
        self.save_and_open("again.trv")
        self.assertMeshes({"I-1": first, "I-2": remeshed})
        a = self.assembly
        a.deleteMesh()
        self.assertEqual([len(a.instances[n].elements) for n in ("I-1", "I-2")], [0, 0])
        self.save_and_open("deleted.trv")
        self.assertEqual([len(self.assembly.instances[n].nodes) for n in ("I-1", "I-2")], [0, 0])

    def test_a_damaged_instance_mesh_fails_the_open_and_builds_nothing(self):
        self.instances((2, 3))
        path = self.save_and_open()
        before = {name: mesh_of(self.assembly.instances[name]) for name in ("I-1", "I-2")}
        elements = [n for _, connectivity in before["I-2"]["elements"] for n in connectivity]
        with open(path, "rb") as f:
            data = f.read()
        stored = struct.pack("<%di" % len(elements), *elements)
        self.assertEqual(data.count(stored), 1)
        bad = os.path.join(self.dir, "damaged.trv")
        with open(bad, "wb") as f:
            f.write(resealed(data.replace(stored, struct.pack("<i", 10 ** 6) + stored[4:])))
        trevlin.mdb.Model(name="Other")
        with self.assertRaises(trevlin.TrevlinError) as raised:
            trevlin.mdb.openMdb(pathName=bad)
        self.assertEqual(str(raised.exception), "Corrupt database file: the root assembly of model Saved: instance I-2: "
                         "msh_Mesh: the stored mesh is damaged (node number)")
        # The database is the one of before the open.
        self.assertIn("Other", trevlin.mdb.models.keys())
        self.assertMeshes(before)


if __name__ == "__main__":
    unittest.main()
