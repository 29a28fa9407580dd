"""The cell partitions by planes and faces from Python on real geometry:
each splits the block it should, fails at regeneration where its plane is
not defined, and the part is saved, opened and regenerated to the same
cells. A solid crossed by a loose sheet is cut with the sheets left as
they were, and a patch of corner vertices splits the block."""
import os
import unittest

from spt_case import DATA, PartitionCase

# The box with a sheet x = 0.5 far from it and a sheet y = 1 crossing it,
# neither joined to it.
SHEETS = os.path.join(DATA, "spt_BoxAndSheets.step")


class CellPartitionTest(PartitionCase):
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

    def test_a_solid_crossed_by_a_loose_sheet_is_cut_and_the_sheets_stay(self):
        p = self.part(SHEETS)
        self.assertEqual((len(p.cells), len(p.faces)), (1, 8))
        made = p.PartitionCellByPlaneThreePoints(cells=p.cells, point1=self.vertex(p, (0.0, 0.0, 0.0)),
                                                 point2=self.vertex(p, (1.0, 2.0, 0.0)),
                                                 point3=self.vertex(p, (1.0, 2.0, 3.0)))
        self.assertTrue(made)
        p = self.current()
        # Two cells of nine faces between them, and both sheets as they were.
        self.assertEqual((len(p.cells), len(p.faces)), (2, 11))
        self.assertIsNotNone(p.faces.findAt(coordinates=(4.0, 1.0, 4.0)))
        self.assertIsNotNone(p.faces.findAt(coordinates=(0.5, -4.5, 4.5)))
        again = self.reopened()
        self.assertEqual((len(again.cells), len(again.faces)), (2, 11))

    def test_the_far_sheet_extended_cuts_the_block_in_two(self):
        p = self.part(SHEETS)
        far = p.faces.findAt(coordinates=(0.5, -4.5, 4.5))
        self.assertTrue(p.PartitionCellByExtendFace(cells=p.cells, extendFace=far))
        p = self.current()
        self.assertEqual((len(p.cells), len(p.faces)), (2, 13))
        again = self.reopened()
        self.assertEqual((len(again.cells), len(again.faces)), (2, 13))

    def test_a_patch_of_four_corner_vertices_splits_the_block(self):
        p = self.part()
        corners = tuple(self.vertex(p, xyz) for xyz in
                        ((0.0, 0.0, 0.0), (1.0, 0.0, 0.0), (1.0, 2.0, 3.0), (0.0, 2.0, 3.0)))
        self.assertTrue(p.PartitionCellByPatchNCorners(cell=p.cells[0], cornerPoints=corners))
        self.assertEqual(len(self.current().cells), 2)
        again = self.reopened()
        self.assertEqual((len(again.cells), len(again.faces)), (2, 9))

    def test_a_patch_needs_three_to_five_corners(self):
        p = self.part()
        vertices = [self.vertex(p, xyz) for xyz in
                    ((0.0, 0.0, 0.0), (1.0, 0.0, 0.0), (1.0, 2.0, 0.0), (0.0, 2.0, 0.0), (0.0, 0.0, 3.0),
                     (1.0, 0.0, 3.0))]
        for n in (2, 6):
            with self.subTest(corners=n):
                with self.assertRaises(Exception) as raised:
                    p.PartitionCellByPatchNCorners(cell=p.cells[0], cornerPoints=tuple(vertices[:n]))
                self.assertIn("There must be 3-5 points.", str(raised.exception))
                self.assertEqual(len(self.current().cells), 1)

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

    # ------------------------------------------------------------ edges extruded, swept and patched

    def test_an_edge_across_the_top_extruded_down_halves_the_block(self):
        from partition import FORWARD, REVERSE
        made = {}
        for sense in (FORWARD, REVERSE):
            p = self.halved_top()
            made[repr(sense)] = p.PartitionCellByExtrudeEdge(
                cells=p.cells, edges=(p.edges.findAt(coordinates=(0.5, 1.0, 3.0)),),
                line=p.edges.findAt(coordinates=(0.0, 0.0, 1.5)), sense=sense)
            self.assertEqual(len(self.current().cells), 2 if made[repr(sense)] else 1)
        # The line runs one way: one sense goes down through the block, the
        # other up and away from it.
        self.assertEqual(sorted(made.values()), [False, True])
        self.assertEqual(len(self.current().cells), 2 if made["REVERSE"] else 1)

    def test_the_extruded_partition_is_saved_and_opened_to_the_same_cells(self):
        from partition import FORWARD, REVERSE
        for sense in (FORWARD, REVERSE):
            p = self.halved_top()
            if p.PartitionCellByExtrudeEdge(cells=p.cells, edges=(p.edges.findAt(coordinates=(0.5, 1.0, 3.0)),),
                                            line=p.edges.findAt(coordinates=(0.0, 0.0, 1.5)), sense=sense):
                break
        again = self.reopened()
        self.assertEqual((len(again.cells), len(again.faces)), (2, 11))

    def test_an_edge_across_the_top_swept_down_a_side_edge_halves_the_block(self):
        p = self.halved_top()
        made = p.PartitionCellBySweepEdge(cells=p.cells, edges=(p.edges.findAt(coordinates=(0.5, 1.0, 3.0)),),
                                          sweepPath=p.edges.findAt(coordinates=(0.0, 0.0, 1.5)))
        self.assertTrue(made)
        self.assertEqual(len(self.current().cells), 2)
        again = self.reopened()
        self.assertEqual((len(again.cells), len(again.faces)), (2, 11))

    def corner_diagonals(self):
        """The block with three diagonals across the faces at (0, 0, 0): a
        loop round the corner's tetrahedron."""
        p = self.part()
        for face_at, a, b in (((0.5, 1.0, 0.0), (1.0, 0.0, 0.0), (0.0, 2.0, 0.0)),
                              ((0.0, 1.0, 1.5), (0.0, 2.0, 0.0), (0.0, 0.0, 3.0)),
                              ((0.5, 0.0, 1.5), (0.0, 0.0, 3.0), (1.0, 0.0, 0.0))):
            p = self.current()
            self.assertTrue(p.PartitionFaceByShortestPath(
                faces=(p.faces.findAt(coordinates=face_at),), point1=self.vertex(p, a), point2=self.vertex(p, b)))
        return self.current()

    def test_a_patch_bounded_by_three_diagonals_cuts_off_the_corner(self):
        p = self.corner_diagonals()
        sides = tuple(p.edges.findAt(coordinates=xyz) for xyz in ((0.5, 1.0, 0.0), (0.0, 1.0, 1.5), (0.5, 0.0, 1.5)))
        self.assertTrue(p.PartitionCellByPatchNEdges(cell=p.cells[0], edges=sides))
        self.assertEqual(len(self.current().cells), 2)
        again = self.reopened()
        self.assertEqual(len(again.cells), 2)

    def test_bad_edge_picks_raise_their_message_and_change_nothing(self):
        p = self.halved_top()
        e = lambda xyz: p.edges.findAt(coordinates=xyz)
        top = e((0.5, 1.0, 3.0))
        cases = [
            ("two patch edges", lambda: p.PartitionCellByPatchNEdges(cell=p.cells[0], edges=(top, e((1.0, 1.0, 3.0)))),
             "There must be 3-5 edges."),
            ("six patch edges", lambda: p.PartitionCellByPatchNEdges(
                cell=p.cells[0], edges=tuple(p.edges[i] for i in range(6))), "There must be 3-5 edges."),
            # Three edges of the bottom that make a U, not a loop.
            ("an open patch boundary", lambda: p.PartitionCellByPatchNEdges(
                cell=p.cells[0], edges=(e((0.5, 0.0, 0.0)), e((1.0, 1.0, 0.0)), e((0.5, 2.0, 0.0)))),
             "The edges must form one closed loop."),
            ("a profile in two pieces", lambda: p.PartitionCellByExtrudeEdge(
                cells=p.cells, edges=(top, e((0.5, 0.0, 0.0))), line=e((0.0, 0.0, 1.5))),
             "The edges must form one connected chain."),
            # A path parallel to the straight profile never leaves it.
            ("a path along the profile", lambda: p.PartitionCellBySweepEdge(
                cells=p.cells, edges=(top,), sweepPath=e((1.0, 1.0, 3.0))), "The sweep path must start on the profile"),
            ("no profile", lambda: p.PartitionCellBySweepEdge(cells=p.cells, edges=(), sweepPath=top),
             "At least one edge must be given to partition."),
        ]
        for name, call, text in cases:
            with self.subTest(name):
                with self.assertRaises(Exception) as raised:
                    call()
                self.assertIn(text, str(raised.exception))
                self.assertEqual(len(self.current().cells), 1)


if __name__ == "__main__":
    unittest.main()
