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


if __name__ == "__main__":
    unittest.main()
