"""The face partition commands from Python on real geometry: each splits the
faces it should, the part is saved and opened again and regenerates with
its partitions finding their faces by descriptor, and a command with bad
arguments raises its message and changes nothing."""
import os
import shutil
import tempfile
import unittest

import trevlin
import partition

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "..", "data")
BOX = os.path.join(DATA, "prt_Box.step")  # 0..1 x 0..2 x 0..3: 6 faces
# The same box with two sheets: a small one on x = 0.5 away from the box
# (y -5..-4, z 4..5) and one on y = 1 that crosses the box.
SHEETS = os.path.join(DATA, "spt_BoxAndSheets.step")
# An L profile (0,0) (3,0) (3,1) (1,1) (1,3) (0,3) extruded 0..2 along z.
BRACKET = os.path.join(DATA, "prt_LBracket.step")


def face_at(part, xyz):
    return part.faces.findAt(coordinates=xyz)


def one(sequence, entity):
    return sequence[entity.index:entity.index + 1]


class PartitionCommandTest(unittest.TestCase):
    def setUp(self):
        self.mdb = trevlin.mdb
        for name in list(self.mdb.models.keys()):
            if name != "Model-1":
                del self.mdb.models[name]
        self.mdb.Model(name="Spt")
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def part(self, name="Box", geometry=BOX):
        p = self.mdb.models["Spt"].Part(name=name)
        p.ImportGeometry(fileName=geometry)
        return self.mdb.models["Spt"].parts[name]

    def current(self, name="Box"):
        return self.mdb.models["Spt"].parts[name]

    def reopened(self, name="Box"):
        path = os.path.join(self.dir, "partitions.cae")
        self.mdb.saveAs(pathName=path)
        self.mdb.models["Spt"].Part(name=name)  # replaced: nothing left
        self.mdb.openMdb(pathName=path)
        return self.current(name)

    def test_the_module_defines_its_constants(self):
        self.assertEqual(str(partition.FORWARD), "FORWARD")
        self.assertEqual(str(partition.REVERSE), "REVERSE")
        self.assertEqual(str(partition.SIDE1), "SIDE1")
        self.assertEqual(str(partition.SIDE2), "SIDE2")
        self.assertEqual(str(partition.MIDDLE), "MIDDLE")

    def test_every_command_is_offered_on_parts_and_the_assembly(self):
        names = ["PartitionFaceByShortestPath", "PartitionFaceByCurvedPathEdgeParams",
                 "PartitionFaceByCurvedPathEdgePoints", "PartitionFaceByExtendFace",
                 "PartitionFaceByIntersectFace", "PartitionFaceByDatumPlane",
                 "PartitionCellByPlanePointNormal", "PartitionCellByPlaneThreePoints",
                 "PartitionCellByPlaneNormalToEdge", "PartitionCellByDatumPlane", "PartitionCellByExtendFace",
                 "PartitionEdgeByParam", "PartitionEdgeByPoint", "PartitionEdgeByDatumPlane"]
        p = self.part()
        assembly = self.mdb.models["Spt"].rootAssembly
        for name in names:
            self.assertIn(name, dir(p))
            self.assertIn(name, dir(assembly))

    def test_shortest_path_splits_the_top_face_and_survives_a_reopen(self):
        p = self.part()
        top = face_at(p, (0.5, 1.0, 3.0))
        made = p.PartitionFaceByShortestPath(faces=one(p.faces, top),
                                             point1=p.vertices.findAt(coordinates=(0.0, 0.0, 3.0)),
                                             point2=p.vertices.findAt(coordinates=(1.0, 2.0, 3.0)))
        self.assertTrue(made)
        p = self.current()
        self.assertEqual(len(p.faces), 7)
        # The diagonal is an edge now.
        self.assertIsNotNone(p.edges.findAt(coordinates=(0.5, 1.0, 3.0)))
        again = self.reopened()
        self.assertEqual(len(again.faces), 7)
        self.assertIsNotNone(again.edges.findAt(coordinates=(0.5, 1.0, 3.0)))

    def test_curved_path_by_parameters_and_its_range(self):
        p = self.part()
        top = face_at(p, (0.5, 1.0, 3.0))
        front = p.edges.findAt(coordinates=(0.5, 0.0, 3.0))
        back = p.edges.findAt(coordinates=(0.5, 2.0, 3.0))
        # Out of range: the partition fails and the part is as it was.
        self.assertFalse(p.PartitionFaceByCurvedPathEdgeParams(face=top, edge1=front, parameter1=1.0001,
                                                               edge2=back, parameter2=0.5))
        p = self.current()
        self.assertEqual(len(p.faces), 6)
        top = face_at(p, (0.5, 1.0, 3.0))
        front = p.edges.findAt(coordinates=(0.5, 0.0, 3.0))
        back = p.edges.findAt(coordinates=(0.5, 2.0, 3.0))
        self.assertTrue(p.PartitionFaceByCurvedPathEdgeParams(face=top, edge1=front, parameter1=0.5,
                                                              edge2=back, parameter2=0.5))
        p = self.current()
        self.assertEqual(len(p.faces), 7)
        again = self.reopened()
        self.assertEqual(len(again.faces), 7)

    def test_curved_path_by_points(self):
        p = self.part()
        top = face_at(p, (0.5, 1.0, 3.0))
        made = p.PartitionFaceByCurvedPathEdgePoints(face=top,
                                                     edge1=p.edges.findAt(coordinates=(0.5, 0.0, 3.0)),
                                                     point1=p.vertices.findAt(coordinates=(1.0, 0.0, 3.0)),
                                                     edge2=p.edges.findAt(coordinates=(0.5, 2.0, 3.0)),
                                                     point2=p.vertices.findAt(coordinates=(0.0, 2.0, 3.0)))
        self.assertTrue(made)
        self.assertEqual(len(self.current().faces), 7)
        self.assertEqual(len(self.reopened().faces), 7)

    def test_extend_face_cuts_with_a_far_sheet_extended(self):
        p = self.part(geometry=SHEETS)
        count = len(p.faces)
        top = face_at(p, (0.25, 1.5, 3.0))
        far = face_at(p, (0.5, -4.5, 4.5))
        self.assertTrue(p.PartitionFaceByExtendFace(faces=one(p.faces, top), extendFace=far))
        p = self.current()
        self.assertEqual(len(p.faces), count + 1)
        self.assertIsNotNone(p.edges.findAt(coordinates=(0.5, 1.5, 3.0)))
        self.assertEqual(len(self.reopened().faces), count + 1)

    def test_intersect_cuts_where_the_crossing_sheet_meets(self):
        p = self.part(geometry=SHEETS)
        count = len(p.faces)
        top = face_at(p, (0.5, 0.5, 3.0))
        sheet = face_at(p, (4.0, 1.0, 4.0))
        self.assertTrue(p.PartitionFaceByIntersectFace(faces=one(p.faces, top), cuttingFaces=one(p.faces, sheet)))
        p = self.current()
        self.assertEqual(len(p.faces), count + 1)
        self.assertIsNotNone(p.edges.findAt(coordinates=(0.5, 1.0, 3.0)))
        self.assertEqual(len(self.reopened().faces), count + 1)

    def test_bad_arguments_raise_their_message_and_change_nothing(self):
        p = self.part()
        top = face_at(p, (0.5, 1.0, 3.0))
        v1 = p.vertices.findAt(coordinates=(0.0, 0.0, 3.0))
        v2 = p.vertices.findAt(coordinates=(1.0, 2.0, 3.0))
        side = p.edges.findAt(coordinates=(0.0, 0.0, 1.5))  # not an edge of the top face
        front = p.edges.findAt(coordinates=(0.5, 0.0, 3.0))
        cases = [
            ("no faces", lambda: p.PartitionFaceByShortestPath(faces=(), point1=v1, point2=v2),
             "At least one face must be given to partition."),
            ("a point that is no vertex", lambda: p.PartitionFaceByShortestPath(faces=one(p.faces, top),
                                                                                point1=top, point2=v2),
             "argument 'point1' must be Vertex"),
            ("an edge off the face", lambda: p.PartitionFaceByCurvedPathEdgeParams(
                face=top, edge1=side, parameter1=0.5, edge2=front, parameter2=0.5),
             "The edges must be edges of the face to partition."),
            ("no cutting faces", lambda: p.PartitionFaceByIntersectFace(faces=one(p.faces, top), cuttingFaces=()),
             "At least one cutting face must be given."),
            ("a missing keyword", lambda: p.PartitionFaceByExtendFace(faces=one(p.faces, top)),
             "missing required argument 'extendFace'"),
        ]
        for name, call, text in cases:
            with self.subTest(name):
                with self.assertRaises(Exception) as raised:
                    call()
                self.assertIn(text, str(raised.exception))
                self.assertEqual(len(self.current().faces), 6)

    def test_stale_picks_are_refused(self):
        p = self.part()
        faces = p.faces
        v1 = p.vertices.findAt(coordinates=(0.0, 0.0, 3.0))
        v2 = p.vertices.findAt(coordinates=(1.0, 2.0, 3.0))
        top = face_at(p, (0.5, 1.0, 3.0))
        self.assertTrue(p.PartitionFaceByShortestPath(faces=one(faces, top), point1=v1, point2=v2))
        # The geometry changed: the old sequence no longer stands for it.
        with self.assertRaises(Exception) as raised:
            self.current().PartitionFaceByShortestPath(faces=one(faces, top), point1=v1, point2=v2)
        self.assertIn("not of the current geometry", str(raised.exception))
        self.assertEqual(len(self.current().faces), 7)

    def test_the_automatic_partition_cuts_an_l_shaped_face_in_two(self):
        p = self.part(name="Bracket", geometry=BRACKET)
        faces = len(p.faces)
        self.assertTrue(p.PartitionFaceByAuto(face=face_at(p, (0.5, 0.5, 2.0))))
        p = self.current("Bracket")
        self.assertEqual(len(p.faces), faces + 1)
        # A four-sided piece is left as it is.
        self.assertFalse(p.PartitionFaceByAuto(face=face_at(p, (0.5, 0.5, 2.0))))
        self.assertEqual(len(self.current("Bracket").faces), faces + 1)
        p = self.reopened("Bracket")
        self.assertEqual(len(p.faces), faces + 1)


if __name__ == "__main__":
    unittest.main()
