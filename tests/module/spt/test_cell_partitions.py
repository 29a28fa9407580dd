"""The cell partitions by planes and faces from Python on real geometry:
each splits the block it should, fails at regeneration where its plane is
not defined, and the part is saved, opened and regenerated to the same
cells."""
import os
import shutil
import tempfile
import unittest

import trevlin

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "..", "data")
BOX = os.path.join(DATA, "prt_Box.step")  # 0..1 x 0..2 x 0..3


class CellPartitionTest(unittest.TestCase):
    def setUp(self):
        self.mdb = trevlin.mdb
        for name in list(self.mdb.models.keys()):
            if name != "Model-1":
                del self.mdb.models[name]
        self.mdb.Model(name="Spt")
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def part(self, geometry=BOX):
        p = self.mdb.models["Spt"].Part(name="Block")
        p.ImportGeometry(fileName=geometry)
        return self.current()

    def current(self):
        return self.mdb.models["Spt"].parts["Block"]

    def reopened(self):
        path = os.path.join(self.dir, "cells.cae")
        self.mdb.saveAs(pathName=path)
        self.mdb.models["Spt"].Part(name="Block")
        self.mdb.openMdb(pathName=path)
        return self.current()

    def vertex(self, p, xyz):
        return p.vertices.findAt(coordinates=xyz)

    def halved_top(self):
        """The block with its top face split at x = 0.5, so that (0.5, 0, 3)
        and (0.5, 2, 3) are vertices."""
        p = self.part()
        top = p.faces.findAt(coordinates=(0.5, 1.0, 3.0))
        self.assertTrue(p.PartitionFaceByCurvedPathEdgeParams(
            face=top, edge1=p.edges.findAt(coordinates=(0.5, 0.0, 3.0)), parameter1=0.5,
            edge2=p.edges.findAt(coordinates=(0.5, 2.0, 3.0)), parameter2=0.5))
        return self.current()

    def test_three_vertices_on_a_diagonal_split_the_block_in_two(self):
        p = self.part()
        made = p.PartitionCellByPlaneThreePoints(cells=p.cells, point1=self.vertex(p, (0.0, 0.0, 0.0)),
                                                 point2=self.vertex(p, (1.0, 2.0, 0.0)),
                                                 point3=self.vertex(p, (1.0, 2.0, 3.0)))
        self.assertTrue(made)
        self.assertEqual(len(self.current().cells), 2)
        again = self.reopened()
        self.assertEqual(len(again.cells), 2)
        self.assertEqual(len(again.faces), 9)

    def test_a_repeated_point_fails_and_changes_nothing(self):
        p = self.part()
        v = self.vertex(p, (0.0, 0.0, 0.0))
        self.assertFalse(p.PartitionCellByPlaneThreePoints(cells=p.cells, point1=v, point2=v,
                                                           point3=self.vertex(p, (1.0, 2.0, 3.0))))
        self.assertEqual(len(self.current().cells), 1)

    def test_plane_normal_to_an_edge_through_a_vertex_on_it(self):
        p = self.halved_top()
        made = p.PartitionCellByPlaneNormalToEdge(cells=p.cells, edge=p.edges.findAt(coordinates=(0.25, 0.0, 3.0)),
                                                  point=self.vertex(p, (0.5, 0.0, 3.0)))
        self.assertTrue(made)
        self.assertEqual(len(self.current().cells), 2)
        self.assertEqual(len(self.reopened().cells), 2)

    def test_plane_through_a_vertex_normal_to_a_straight_edge(self):
        p = self.halved_top()
        made = p.PartitionCellByPlanePointNormal(cells=p.cells, point=self.vertex(p, (0.5, 2.0, 3.0)),
                                                 normal=p.edges.findAt(coordinates=(0.75, 0.0, 3.0)))
        self.assertTrue(made)
        self.assertEqual(len(self.current().cells), 2)
        self.assertEqual(len(self.reopened().cells), 2)

    def test_bad_arguments_raise_their_message_and_change_nothing(self):
        p = self.part()
        v = self.vertex(p, (0.0, 0.0, 0.0))
        cases = [
            ("no cells", lambda: p.PartitionCellByPlaneThreePoints(cells=(), point1=v, point2=v, point3=v),
             "At least one cell must be given to partition."),
            ("a face for a line", lambda: p.PartitionCellByPlanePointNormal(
                cells=p.cells, point=v, normal=p.faces[0]), "argument 'normal' must be Edge|DatumAxis"),
            ("a vertex for a cell", lambda: p.PartitionCellByDatumPlane(cells=v, datumPlane=v),
             "argument 'cells' must be"),
        ]
        for name, call, text in cases:
            with self.subTest(name):
                with self.assertRaises(Exception) as raised:
                    call()
                self.assertIn(text, str(raised.exception))
                self.assertEqual(len(self.current().cells), 1)


if __name__ == "__main__":
    unittest.main()
