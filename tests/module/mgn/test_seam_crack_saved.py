"""Seam cracks through saveAs and openMdb: a box cut in two cells by a plane
at x = 0.5, the face between them made a seam crack. The mesh opens along
the face (every node on it doubled, counted here from the coordinates);
the opened database keeps the mark and the opened mesh, and meshing again
opens the new mesh along the face. Deleting the crack is kept alike. The
same holds for an independent instance of the box in the assembly."""
import collections
import os
import shutil
import tempfile
import unittest

import trevlin
import mgn_testsupport as support

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "..", "data")
BOX = os.path.join(DATA, "prt_Box.step")  # 0..1 x 0..2 x 0..3
MODEL = "Cracked"
CUT = (0.5, 1.0, 1.5)  # a point inside the face between the cells


def coincident(obj):
    """The nodes that share their place with another, and those places' x."""
    places = collections.Counter(tuple(round(c, 9) for c in n.coordinates) for n in obj.nodes)
    doubled = [p for p, k in places.items() if k > 1]
    return sum(places[p] - 1 for p in doubled), {p[0] for p in doubled}


class SavedSeamCrackTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.dir)
        mdb = trevlin.mdb
        for name in list(mdb.models.keys()):
            if name != "Model-1":
                del mdb.models[name]
        model = mdb.Model(name=MODEL)
        p = model.Part(name="Box")
        p.ImportGeometry(fileName=BOX)
        p = model.parts["Box"]
        top = p.faces.findAt(coordinates=(0.5, 1.0, 3.0))
        self.assertTrue(p.PartitionFaceByCurvedPathEdgeParams(
            face=top, edge1=p.edges.findAt(coordinates=(0.5, 0.0, 3.0)), parameter1=0.5,
            edge2=p.edges.findAt(coordinates=(0.5, 2.0, 3.0)), parameter2=0.5))
        p = model.parts["Box"]
        self.assertTrue(p.PartitionCellByPlaneNormalToEdge(
            cells=p.cells, edge=p.edges.findAt(coordinates=(0.25, 0.0, 3.0)),
            point=p.vertices.findAt(coordinates=(0.5, 0.0, 3.0))))
        self.assertEqual(len(model.parts["Box"].cells), 2)

    @property
    def model(self):
        return trevlin.mdb.models[MODEL]

    def save_and_open(self):
        path = os.path.join(self.dir, "cracked.trv")
        trevlin.mdb.saveAs(pathName=path)
        trevlin.mdb.openMdb(pathName=path)

    def assertOpened(self, obj, whole):
        """The mesh of `whole` nodes opened along the face at x = 0.5."""
        doubled, xs = coincident(obj)
        self.assertGreater(doubled, 0)
        self.assertEqual(len(obj.nodes), whole + doubled)
        self.assertEqual(xs, {0.5})

    def assertWhole(self, obj, whole):
        self.assertEqual(len(obj.nodes), whole)
        self.assertEqual(coincident(obj)[0], 0)

    def run_case(self, owner, mesh, where):
        """owner(): the part or instance now; mesh(): deletes its mesh and meshes it again;
        where: the keywords naming it to the support calls."""
        mesh()
        whole = len(owner().nodes)
        self.assertWhole(owner(), whole)
        self.assertFalse(support.is_seam_crack(MODEL, CUT, **where))

        self.assertTrue(support.seam_crack(MODEL, CUT, **where))
        self.assertTrue(support.is_seam_crack(MODEL, CUT, **where))
        self.assertOpened(owner(), whole)
        opened = len(owner().nodes)

        self.save_and_open()
        self.assertTrue(support.is_seam_crack(MODEL, CUT, **where))
        self.assertEqual(len(owner().nodes), opened)
        self.assertOpened(owner(), whole)
        mesh()
        self.assertEqual(len(owner().nodes), opened)
        self.assertOpened(owner(), whole)

        # Deleted, the crack stays deleted through a save and an open, and
        # the mesh made again is whole.
        self.assertTrue(support.seam_crack(MODEL, CUT, create=False, **where))
        self.assertFalse(support.is_seam_crack(MODEL, CUT, **where))
        self.save_and_open()
        self.assertFalse(support.is_seam_crack(MODEL, CUT, **where))
        mesh()
        self.assertWhole(owner(), whole)

    def test_a_part_keeps_its_seam_crack(self):
        def mesh():
            p = self.model.parts["Box"]
            p.deleteMesh()
            self.assertEqual(len(p.nodes), 0)
            support.seed_edges(MODEL, "Box", 4)
            self.assertIsNone(self.model.parts["Box"].generateMesh())
        self.run_case(lambda: self.model.parts["Box"], mesh, {"part": "Box"})

    def test_an_instance_keeps_its_seam_crack(self):
        a = self.model.rootAssembly
        a.Instance(name="I-1", part=self.model.parts["Box"], dependent=False)

        def mesh():
            a = self.model.rootAssembly
            a.deleteMesh(regions=(a.instances["I-1"],))
            self.assertEqual(len(a.instances["I-1"].nodes), 0)
            support.seed_edges(MODEL, "", 4, instance="I-1")
            self.assertIsNone(self.model.rootAssembly.generateMesh())
        self.run_case(lambda: self.model.rootAssembly.instances["I-1"], mesh, {"instance": "I-1"})


if __name__ == "__main__":
    unittest.main()
