"""The edge partitions from Python on real geometry: a parameter split
inside the open interval, the ends refused at regeneration, a split at an
existing vertex failing, bad arguments raising their message, and the part
saved, opened and regenerated to the same cells, faces and edges; and
points given as interesting points of edges."""
import unittest

from spt_case import PartitionCase
from partition import CENTER, MIDDLE, PARAMETER  # after trevlin, which spt_case imports


def point_of(entity):
    point = entity.pointOn
    return tuple(point[0]) if isinstance(point[0], (tuple, list)) else tuple(point)


def counts(p):
    return len(p.cells), len(p.faces), len(p.edges), len(p.vertices)


class EdgeCase(PartitionCase):
    def assert_refused(self, cases):
        """Each (name, call, text): the call raises a message holding the
        text, and the block is as it was."""
        for name, call, text in cases:
            with self.subTest(name):
                with self.assertRaises(Exception) as raised:
                    call()
                self.assertIn(text, str(raised.exception))
                self.assertEqual(counts(self.current()), (1, 6, 12, 8))


class EdgePartitionTest(EdgeCase):
    def test_a_quarter_of_an_edge_survives_a_reopen(self):
        p = self.part()
        edge = p.edges.findAt(coordinates=(0.5, 0.0, 0.0))
        self.assertTrue(p.PartitionEdgeByParam(edges=(edge,), parameter=0.25))
        p = self.current()
        self.assertEqual(counts(p), (1, 6, 13, 9))
        # The new vertex is a quarter along the edge from one of its ends.
        xs = sorted(round(point_of(v)[0], 9) for v in p.vertices
                    if abs(point_of(v)[1]) < 1e-9 and abs(point_of(v)[2]) < 1e-9)
        self.assertTrue(xs in ([0.0, 0.25, 1.0], [0.0, 0.75, 1.0]), xs)
        again = self.reopened()
        self.assertEqual(counts(again), (1, 6, 13, 9))

    def test_the_ends_of_the_interval_fail_and_change_nothing(self):
        p = self.part()
        for t in (0.0, 1.0):
            with self.subTest(parameter=t):
                edge = p.edges.findAt(coordinates=(0.5, 0.0, 0.0))
                self.assertFalse(p.PartitionEdgeByParam(edges=(edge,), parameter=t))
                self.assertEqual(counts(self.current()), (1, 6, 12, 8))

    def test_a_split_at_an_existing_vertex_fails(self):
        p = self.part()
        self.assertFalse(p.PartitionEdgeByPoint(edge=p.edges.findAt(coordinates=(0.5, 0.0, 0.0)),
                                                point=p.vertices.findAt(coordinates=(0.0, 0.0, 0.0))))
        self.assertEqual(counts(self.current()), (1, 6, 12, 8))

    def test_edges_and_cells_partitioned_together_reopen_to_the_same_geometry(self):
        p = self.part()
        self.assertTrue(p.PartitionEdgeByParam(edges=p.edges.findAt(((0.0, 0.0, 1.5),), ((1.0, 2.0, 1.5),)),
                                               parameter=0.5))
        p = self.current()
        self.assertTrue(p.PartitionCellByPlaneThreePoints(
            cells=p.cells, point1=p.vertices.findAt(coordinates=(0.0, 0.0, 0.0)),
            point2=p.vertices.findAt(coordinates=(1.0, 2.0, 0.0)),
            point3=p.vertices.findAt(coordinates=(1.0, 2.0, 3.0))))
        made = counts(self.current())
        self.assertEqual(made[0], 2)
        self.assertEqual(counts(self.reopened()), made)

    def test_bad_arguments_raise_their_message_and_change_nothing(self):
        p = self.part()
        v = p.vertices.findAt(coordinates=(0.0, 0.0, 0.0))
        cases = [
            ("no edges", lambda: p.PartitionEdgeByParam(edges=(), parameter=0.5),
             "At least one edge must be given to partition."),
            ("a face for an edge", lambda: p.PartitionEdgeByPoint(edge=p.faces[0], point=v),
             "argument 'edge' must be Edge"),
            ("no parameter", lambda: p.PartitionEdgeByParam(edges=p.edges), "parameter"),
        ]
        self.assert_refused(cases)


class InterestingPointTest(EdgeCase):
    """Interesting points name a point on an edge by a rule; the partitions
    that take a point take one where they take a vertex."""

    def test_an_edge_split_where_each_rule_puts_its_point(self):
        # The edge from (0, 0, 0) to (1, 0, 0); its start is one of its ends.
        rows = [({"rule": MIDDLE}, [[0.5]]),
                ({"rule": PARAMETER, "parameter": 0.25}, [[0.25], [0.75]]),
                ({"rule": PARAMETER, "parameter": 0.8}, [[0.8], [0.2]])]
        for keywords, expected in rows:
            with self.subTest(**{k: str(v) for k, v in keywords.items()}):
                p = self.part()
                edge = p.edges.findAt(coordinates=(0.5, 0.0, 0.0))
                ip = p.InterestingPoint(edge=edge, **keywords)
                self.assertIn("InterestingPoint(edge=", repr(ip))
                self.assertTrue(p.PartitionEdgeByPoint(edge=edge, point=ip))
                p = self.current()
                self.assertEqual(counts(p), (1, 6, 13, 9))
                inner = [round(point_of(v)[0], 9) for v in p.vertices
                         if abs(point_of(v)[1]) < 1e-9 and abs(point_of(v)[2]) < 1e-9
                         and 1e-9 < point_of(v)[0] < 1 - 1e-9]
                self.assertIn(inner, expected)
                self.assertEqual(counts(self.reopened()), (1, 6, 13, 9))

    def test_a_cell_cut_through_interesting_points_and_vertices(self):
        p = self.part()
        self.assertTrue(p.PartitionCellByPlaneThreePoints(
            cells=p.cells,
            point1=p.InterestingPoint(edge=p.edges.findAt(coordinates=(0.5, 0.0, 0.0)), rule=MIDDLE),
            point2=p.InterestingPoint(edge=p.edges.findAt(coordinates=(0.5, 2.0, 0.0)), rule=MIDDLE),
            point3=p.InterestingPoint(edge=p.edges.findAt(coordinates=(0.5, 2.0, 3.0)), rule=MIDDLE)))
        self.assertEqual(counts(self.current()), (2, 11, 20, 12))
        # Corners may mix vertices and interesting points (two are too few).
        p = self.part()
        corners = (p.vertices.findAt(coordinates=(0.0, 0.0, 0.0)),
                   p.InterestingPoint(edge=p.edges.findAt(coordinates=(0.5, 2.0, 3.0)), rule=MIDDLE))
        with self.assertRaises(Exception) as raised:
            p.PartitionCellByPatchNCorners(cell=p.cells[0], cornerPoints=corners)
        self.assertIn("There must be 3-5 points.", str(raised.exception))
        self.assertEqual(counts(self.current()), (1, 6, 12, 8))

    def test_bad_interesting_points_raise_their_message_and_change_nothing(self):
        p = self.part()
        edge = p.edges.findAt(coordinates=(0.5, 0.0, 0.0))
        cases = [
            ("a face for the edge", lambda: p.InterestingPoint(edge=p.faces[0], rule=MIDDLE), "Edge"),
            ("two edges", lambda: p.InterestingPoint(edge=p.edges[0:2], rule=MIDDLE), "must be one edge"),
            ("a parameter past the end",
             lambda: p.InterestingPoint(edge=edge, rule=PARAMETER, parameter=1.5), "between 0 and 1"),
            ("no rule", lambda: p.InterestingPoint(edge=edge), "rule"),
            ("the centre, off the edge",
             lambda: p.PartitionEdgeByPoint(edge=edge, point=p.InterestingPoint(edge=edge, rule=CENTER)),
             "lies off its edge"),
            ("an interesting point for an edge",
             lambda: p.PartitionEdgeByPoint(edge=p.InterestingPoint(edge=edge, rule=MIDDLE), point=edge),
             "argument 'edge' must be Edge"),
        ]
        self.assert_refused(cases)

    def test_the_assembly_serves_interesting_points_of_its_instances(self):
        p = self.part()
        a = self.mdb.models["Spt"].rootAssembly
        a.Instance(name="B-1", part=p, dependent=False)
        i = a.instances["B-1"]
        edge = i.edges.findAt(coordinates=(0.5, 0.0, 0.0))
        self.assertTrue(a.PartitionEdgeByPoint(edge=edge, point=a.InterestingPoint(edge=edge, rule=MIDDLE)))
        self.assertEqual(len(a.instances["B-1"].edges), 13)
        self.assertEqual(len(self.current().edges), 12)


if __name__ == "__main__":
    unittest.main()
