"""The query methods from Python on a box, a ring and a two-instance
assembly: what they return, what they print in the geometry format, and the
messages of refused calls; and the Python module "query"."""
import math
import os
import tempfile
import unittest

import trevlin

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "..", "data")
BOX = os.path.join(DATA, "prt_Box.step")  # 0..1 x 0..2 x 0..3
RING = os.path.join(DATA, "mgn_Ring.step")  # radii 1 and 2 about z, 0 <= z <= 1


def printed(call):
    """What a call prints on standard output, and what it returns."""
    with tempfile.TemporaryFile(mode="w+b") as out:
        saved = os.dup(1)
        try:
            os.dup2(out.fileno(), 1)
            result = call()
        finally:
            os.dup2(saved, 1)
            os.close(saved)
        out.seek(0)
        return out.read().decode(), result


def g(value):
    """A number as the geometry format shows it."""
    return "%.15g" % value


class QueryMethodsTest(unittest.TestCase):
    def setUp(self):
        mdb = trevlin.mdb
        for name in list(mdb.models.keys()):
            if name != "Model-1":
                del mdb.models[name]
        self.model = mdb.Model(name="Q")
        self.box = self.model.Part(name="Box")
        self.box.ImportGeometry(fileName=BOX)
        self.ring = self.model.Part(name="Ring")
        self.ring.ImportGeometry(fileName=RING)

    def coordinates(self, part):
        return [part.getCoordinates(v) for v in part.vertices]

    def test_coordinates_of_every_vertex_are_box_corners(self):
        corners = sorted(self.coordinates(self.box))
        expected = sorted((x, y, z) for x in (0.0, 1.0) for y in (0.0, 2.0) for z in (0.0, 3.0))
        self.assertEqual(len(corners), 8)
        for got, want in zip(corners, expected):
            for a, b in zip(got, want):
                self.assertAlmostEqual(a, b, places=9)

    def test_distance_between_every_pair_of_vertices(self):
        p = self.box
        points = self.coordinates(p)
        for i in range(len(points)):
            for j in range(len(points)):
                d = p.getDistance(entity1=p.vertices[i], entity2=p.vertices[j], printResults=False)
                self.assertAlmostEqual(d, math.dist(points[i], points[j]), places=9)

    def test_distance_prints_two_lines_in_the_geometry_format(self):
        p = self.box
        a, b = self.coordinates(p)[0], None
        far = max(range(8), key=lambda k: math.dist(a, self.coordinates(p)[k]))
        b = self.coordinates(p)[far]
        text, d = printed(lambda: p.getDistance(entity1=p.vertices[0], entity2=p.vertices[far]))
        self.assertAlmostEqual(d, math.sqrt(14.0), places=12)
        lines = text.splitlines()
        self.assertEqual(lines, ["", "Point 1: %s, %s, %s  Point 2: %s, %s, %s" % tuple(g(v) for v in a + b),
                                 "   Distance: %s  Components: %s, %s, %s"
                                 % (g(d), g(b[0] - a[0]), g(b[1] - a[1]), g(b[2] - a[2]))])
        quiet, again = printed(lambda: p.getDistance(entity1=p.vertices[0], entity2=p.vertices[far],
                                                     printResults=False))
        self.assertEqual(quiet, "")
        self.assertEqual(again, d)

    def test_edge_and_vertex_give_one_distance_in_either_order(self):
        p = self.box
        for e in range(len(p.edges)):
            for v in range(len(p.vertices)):
                one = p.getDistance(entity1=p.edges[e], entity2=p.vertices[v], printResults=False)
                other = p.getDistance(entity1=p.vertices[v], entity2=p.edges[e], printResults=False)
                self.assertAlmostEqual(one, other, places=9)
                self.assertGreaterEqual(one, 0.0)
        # Two edges: opposite edges of a face are the face's width apart.
        lengths = p.getDistance(entity1=p.edges[0], entity2=p.edges[0], printResults=False)
        self.assertAlmostEqual(lengths, 0.0, places=9)

    def test_distance_refuses_a_face_before_printing(self):
        p = self.box
        with self.assertRaises(ValueError) as caught:
            printed(lambda: p.getDistance(entity1=p.faces[0], entity2=p.vertices[0]))
        self.assertIn("entity1", str(caught.exception))
        text, _ = printed(lambda: self.assertRaises(ValueError, p.getDistance, entity1=p.faces[0],
                                                    entity2=p.vertices[0]))
        self.assertEqual(text, "")

    def test_angles_between_edges_and_faces(self):
        p = self.box
        n = len(p.edges)
        parallel = 0
        for i in range(n):
            for j in range(n):
                angle = p.getAngle(line1=p.edges[i], line2=p.edges[j], printResults=False)
                self.assertTrue(min(abs(angle), abs(angle - 90.0)) < 1e-9, angle)
                parallel += abs(angle) < 1e-9
        # Each edge of a box runs along three others and itself, whichever
        # way each is oriented.
        self.assertEqual(parallel, 12 * 4)
        # A line and a plane: the angle to the plane's normal, so each face has
        # its eight edges that lie along it at 90 degrees.
        square = 0
        for f in range(len(p.faces)):
            for e in range(n):
                angle = p.getAngle(line1=p.edges[e], plane2=p.faces[f], printResults=False)
                self.assertTrue(min(abs(angle), abs(angle - 90.0)) < 1e-9, angle)
                square += abs(angle - 90.0) < 1e-9
        self.assertEqual(square, 6 * 8)
        text, angle = printed(lambda: p.getAngle(line1=p.edges[0], line2=p.edges[0]))
        self.assertEqual(angle, 0.0)
        self.assertEqual(text.strip(), "The angle between the arrows is 0.000000 degrees")
        deprecated, again = printed(lambda: p.printAngle(line1=p.edges[0], line2=p.edges[0]))
        self.assertEqual((deprecated, again), (text, angle))
        for kwargs in ({"line2": p.edges[0]}, {"line1": p.faces[0], "line2": p.edges[0]}):
            with self.assertRaises(ValueError):
                p.getAngle(**kwargs)

    def test_area_volume_and_length(self):
        p = self.box
        self.assertAlmostEqual(p.getArea(), 22.0, places=6)
        self.assertEqual(p.getArea(faceList=[]), 0.0)
        self.assertAlmostEqual(p.getArea(faces=p.faces[0:1]) + p.getArea(faces=p.faces[1:]), 22.0, places=6)
        self.assertAlmostEqual(p.getVolume(), 6.0, places=6)
        self.assertAlmostEqual(p.getVolume(cells=p.cells), 6.0, places=6)
        self.assertAlmostEqual(p.getLength(edges=p.edges), 4 * (1 + 2 + 3), places=9)
        for call, text in ((lambda: p.getLength(edges=p.faces), "Length calculation is only valid for edges."),
                           (lambda: p.getArea(faces=p.edges), "Area calculation is only valid for faces."),
                           (lambda: p.getVolume(cells=p.faces), "Volume calculation is only valid for cells."),
                           (lambda: p.getLength(edges=p.edges[0:0]), "Specified GeomSequence is empty.")):
            with self.assertRaises(Exception) as caught:
                call()
            self.assertEqual(str(caught.exception), text)

    def test_perimeter_leaves_shared_edges_out(self):
        p = self.box
        single = [p.getPerimeter(faces=p.faces[f:f + 1]) for f in range(len(p.faces))]
        self.assertEqual(sorted(round(x, 9) for x in single), [6.0, 6.0, 8.0, 8.0, 10.0, 10.0])
        # Every edge bounds two faces: all the faces together have none.
        self.assertAlmostEqual(p.getPerimeter(faces=p.faces), 0.0, places=9)
        # Two faces: their sum, less twice the edge they share (if any).
        for f in range(len(p.faces)):
            for h in range(len(p.faces)):
                if f != h:
                    both = p.getPerimeter(faces=p.faces[f:f + 1] + p.faces[h:h + 1])
                    lost = single[f] + single[h] - both
                    self.assertTrue(min(abs(lost - 2 * L) for L in (0.0, 1.0, 2.0, 3.0)) < 1e-9, lost)

    def test_centroid_of_faces_and_cells(self):
        p = self.box
        for got, want in zip(p.getCentroid(faces=p.faces), (0.5, 1.0, 1.5)):
            self.assertAlmostEqual(got, want, places=5)
        for got, want in zip(p.getCentroid(cells=p.cells), (0.5, 1.0, 1.5)):
            self.assertAlmostEqual(got, want, places=5)
        with self.assertRaises(Exception) as caught:
            p.getCentroid(faces=p.cells)
        self.assertEqual(str(caught.exception), "faces must be a sequence of face objects.")
        with self.assertRaises(Exception) as caught:
            p.getCentroid(cells=p.faces)
        self.assertEqual(str(caught.exception), "cells must be a sequence of cell objects.")
        with self.assertRaises(Exception) as caught:
            p.getCentroid(faces=p.faces[0:0])
        self.assertEqual(str(caught.exception), "Specified GeomSequence is empty.")

    def test_curvature_of_circles_and_straight_edges(self):
        r = self.ring
        outer = r.edges.findAt(((-2.0, 0.0, 0.0),))
        inner = r.edges.findAt(((-1.0, 0.0, 1.0),))
        self.assertAlmostEqual(r.getCurvature(edges=outer), 0.5, places=9)
        self.assertAlmostEqual(r.getCurvature(edges=inner), 1.0, places=9)
        self.assertAlmostEqual(r.getCurvature(edges=r.edges), 1.0, places=9)
        self.assertEqual(self.box.getCurvature(edges=self.box.edges), 0.0)
        for samples in range(-2, 13):
            self.assertAlmostEqual(r.getCurvature(edges=outer, samplePoints=samples), 0.5, places=9)
        with self.assertRaises(Exception) as caught:
            r.getCurvature(edges=r.faces)
        self.assertEqual(str(caught.exception), "Curvature evaluation is only valid for edges.")

    def test_position_and_properties_return_none_until_the_part_goes(self):
        p = self.box
        self.assertIsNone(p.getPosition())
        self.assertIsNone(p.queryProperties())
        self.assertIsNone(p._queryMeshProximity())
        del self.model.parts["Box"]
        # The bridge refuses a call on a part that is gone before any query
        # method runs.
        for name in ("getPosition", "queryProperties", "getArea"):
            with self.assertRaises(trevlin.AccessError) as caught:
                getattr(p, name)()
            self.assertEqual(str(caught.exception), "The part 'Box' no longer exists.")

    def test_two_instances_in_the_assembly(self):
        a = self.model.rootAssembly
        a.Instance(name="B-1", part=self.box, dependent=False)
        a.Instance(name="B-2", part=self.box, dependent=False)
        i1, i2 = a.instances["B-1"], a.instances["B-2"]
        both = i1.faces + i2.faces
        self.assertAlmostEqual(a.getArea(faces=both), 44.0, places=6)
        self.assertAlmostEqual(a.getArea(), 44.0, places=6)
        for got, want in zip(a.getCentroid(faces=both), (0.5, 1.0, 1.5)):
            self.assertAlmostEqual(got, want, places=5)
        with self.assertRaises(Exception) as caught:
            a.getPerimeter(faces=i1.faces[0:1] + i2.faces[1:2])
        self.assertEqual(str(caught.exception), "Specified GeomSequence is empty.")
        self.assertAlmostEqual(a.getPerimeter(faces=i1.faces[0:1]), self.box.getPerimeter(faces=self.box.faces[0:1]))
        d = a.getDistance(entity1=i1.vertices[0], entity2=i2.vertices[0], printResults=False)
        self.assertAlmostEqual(d, 0.0, places=12)

    def test_python_module_query(self):
        import query
        self.assertEqual([str(getattr(query, n)) for n in ("GEOMETRY", "MESH", "HYBRID")],
                         ["GEOMETRY", "MESH", "HYBRID"])
        public = [n for n in dir(query) if not n.startswith("_")]
        self.assertEqual(sorted(public), ["GEOMETRY", "HYBRID", "MESH"])


class CheckGeometryTest(unittest.TestCase):
    """The host's thin checkGeometry: a valid imported part says so and
    returns nothing; the assembly does not offer it."""

    def test_a_valid_part_is_reported_valid(self):
        model = trevlin.mdb.Model(name="C")
        try:
            part = model.Part(name="Box")
            part.ImportGeometry(fileName=BOX)
            out, result = printed(part.checkGeometry)
            self.assertIsNone(result)
            self.assertIn("The part's geometry is valid.", out)
            self.assertFalse(hasattr(model.rootAssembly, "checkGeometry"))
        finally:
            del trevlin.mdb.models["C"]


if __name__ == "__main__":
    unittest.main()
