"""Edits of constrained sketches from a plain python3: the methods that
change a drawn sketch (solving, deleting, trimming, filleting, moving,
patterning ...) and the exports that write it to files."""
import math
import os
import tempfile
import unittest

import trevlin
import sketcher1
from trevlin import mdb
from tst_output import captured


class EditTestCase(unittest.TestCase):
    def setUp(self):
        self.m = mdb.Model(name="M")
        self.s = self.m.ConstrainedSketch(name="s", sheetSize=200.0)
        # An edit session starts with an empty undo stack.
        self.s.setPrimaryObject(option=sketcher1.REGULAR)

    def tearDown(self):
        self.s.unsetPrimaryObject()
        del mdb.models["M"]

    def counts(self):
        s = self.s
        return (len(s.geometry), len(s.vertices), len(s.dimensions), len(s.constraints))

    def coords(self):
        return sorted(tuple(round(c, 9) for c in v.coords) for v in self.s.vertices.values())


class SolveAndDeleteTest(EditTestCase):
    def test_evaluate_answers_the_engines_result_as_a_number(self):
        s = self.s
        line = s.Line(point1=(0.0, 0.0), point2=(3.0, 4.0))
        v0, v1 = line.getVertices()
        dimension = s.ObliqueDimension(vertex1=v0, vertex2=v1, textPoint=(0.0, -1.0))
        for full in (True, False):
            with self.subTest(fullEval=full):
                solved = s.evaluate(fullEval=full)
                self.assertIs(type(solved), int)
                self.assertEqual(solved, 1)
        self.assertEqual(s.evaluate(), 1)
        # A parameter whose expression names one that is gone fails every solve.
        s.Parameter(name="a", expression="5.0")
        s.Parameter(name="b", path=repr(dimension), expression="a", previousParameter="a")
        self.assertAlmostEqual(dimension.value, 5.0)
        s.deleteParameter(name="a")
        self.assertEqual(s.parameters.keys(), ["b"])
        self.assertEqual(s.evaluate(), 0)
        self.assertFalse(s.evaluate(fullEval=False))
        s.undo()  # the failed solve's state
        s.undo()
        s.undo()  # the deleted parameter is back
        self.assertEqual(sorted(s.parameters.keys()), ["a", "b"])

    def test_delete_takes_every_listed_kind_and_passes_over_plain_vertices(self):
        s = self.s
        line = s.Line(point1=(0.0, 0.0), point2=(3.0, 0.0))
        other = s.Line(point1=(0.0, 5.0), point2=(3.0, 6.0))
        spot = s.Spot(point=(7.0, 8.0))
        kept_spot = s.Spot(point=(9.0, 8.0))
        v0, v1 = line.getVertices()
        dimension = s.HorizontalDimension(vertex1=v0, vertex2=v1, textPoint=(0.0, -1.0))
        constraint = s.HorizontalConstraint(entity=line)
        self.assertEqual(self.counts(), (4, 6, 1, 1))
        s.delete(objectList=(v0, dimension, constraint, other.getVertices()[1]))
        self.assertEqual(self.counts(), (4, 6, 0, 0))
        s.delete(objectList=[other, spot])
        self.assertEqual(self.counts(), (2, 3, 0, 0))
        self.assertEqual(list(s.vertices.values())[-1].coords, kept_spot.coords)
        s.undo()
        self.assertEqual(self.counts(), (4, 6, 0, 0))
        s.delete(objectList=())
        self.assertEqual(self.counts(), (4, 6, 0, 0))
        s.undo()  # the empty deletion pushed its state too
        s.undo()
        self.assertEqual(self.counts(), (4, 6, 1, 1))
        other_sketch = self.m.ConstrainedSketch(name="t", sheetSize=200.0)
        foreign = other_sketch.Line(point1=(0.0, 0.0), point2=(1.0, 0.0))
        with self.assertRaisesRegex(Exception, "^Geom from different sketch not allowed.$"):
            s.delete(objectList=(line, foreign))
        self.assertEqual(self.counts(), (4, 6, 1, 1))
        with self.assertRaises(TypeError):
            s.delete(objectList=(line, 3))
        self.assertEqual(self.counts(), (4, 6, 1, 1))

    def test_an_unknown_parameter_is_named_and_nothing_changes(self):
        s = self.s
        s.Parameter(name="a", expression="2.0")
        with self.assertRaisesRegex(Exception, "^Sketch parameter 'nope' does not exist.$"):
            s.deleteParameter(name="nope")
        self.assertEqual(s.parameters.keys(), ["a"])
        s.undo()  # the parameter's own state: the refusal pushed none
        self.assertEqual(s.parameters.keys(), [])
        with self.assertRaisesRegex(Exception, "^Nothing to undo.$"):
            s.undo()

    def test_edits_are_journalled_under_the_sketch(self):
        s = self.s
        key = s.Line(point1=(0.0, 0.0), point2=(1.0, 0.0)).id
        before = list(trevlin.journalled())
        evaluate = "mdb.models['M'].sketches['s'].evaluate(fullEval=False)"
        delete = "mdb.models['M'].sketches['s'].delete(objectList=(mdb.models['M'].sketches['s'].geometry[%d], ))" % key
        trevlin.processCommand(evaluate)
        trevlin.processCommand(delete)
        self.assertEqual(list(trevlin.journalled()), before + [evaluate, delete])
        self.assertEqual(len(s.geometry), 0)


class CurveEditTest(EditTestCase):
    def corner(self):
        s = self.s
        return (s.Line(point1=(0.0, 0.0), point2=(10.0, 0.0)), s.Line(point1=(10.0, -1.0), point2=(10.0, 10.0)))

    def test_a_fillet_takes_the_radius_range_and_open_curves(self):
        s = self.s
        g1, g2 = self.corner()
        radius = "radius value out of valid range: 1e-05 to 1000000.0"
        for r in (0.0, -1.0, float("nan"), 1000000.5):
            with self.subTest(radius=r), self.assertRaisesRegex(Exception, "^%s$" % radius):
                s.FilletByRadius(radius=r, curve1=g1, nearPoint1=(9.0, 0.0), curve2=g2, nearPoint2=(10.0, 1.0))
        self.assertEqual(len(s.geometry), 2)
        # The bounds pass the range check; the engine cannot round this corner so wide.
        with self.assertRaisesRegex(Exception, "^Fillet cannot be created with the given radius.$"):
            s.FilletByRadius(radius=1000000.0, curve1=g1, nearPoint1=(9.0, 0.0), curve2=g2, nearPoint2=(10.0, 1.0))
        s.undo()  # the failed fillet dropped its state: g2 goes
        self.assertEqual(len(s.geometry), 1)
        s.redo()
        tiny = s.FilletByRadius(radius=0.00001, curve1=g1, nearPoint1=(9.0, 0.0), curve2=g2, nearPoint2=(10.0, 1.0))
        self.assertEqual(repr(tiny.curveType), "ARC")
        s.undo()
        self.assertEqual(len(s.geometry), 2)
        arc = s.FilletByRadius(radius=1.0, curve1=g1, nearPoint1=(9.0, 0.0), curve2=g2, nearPoint2=(10.0, 1.0))
        self.assertEqual(len([g for g in s.geometry.values() if repr(g.curveType) == "ARC"]), 1)
        start, end, centre = [v.coords for v in arc.getVertices()]
        for a, b in ((start, (9.0, 0.0)), (end, (10.0, 1.0)), (centre, (9.0, 1.0))):
            self.assertAlmostEqual(a[0], b[0], places=9)
            self.assertAlmostEqual(a[1], b[1], places=9)
        self.assertAlmostEqual(arc.getSize(), 3.141592653589793 / 2.0, places=9)
        gone = s.Line(point1=(0.0, 5.0), point2=(1.0, 5.0))
        s.delete(objectList=(gone, ))
        with self.assertRaisesRegex(Exception, "^Non-existent curve.$"):
            s.FilletByRadius(radius=1.0, curve1=g1, nearPoint1=(9.0, 0.0), curve2=gone, nearPoint2=(0.5, 5.0))
        circle = s.CircleByCenterPerimeter(center=(50.0, 50.0), point1=(52.0, 50.0))
        before = self.counts()
        with self.assertRaisesRegex(Exception, "^A fillet cannot be created with closed curves.$"):
            s.FilletByRadius(radius=1.0, curve1=g1, nearPoint1=(9.0, 0.0), curve2=circle, nearPoint2=(52.0, 50.0))
        self.assertEqual(self.counts(), before)
        s.undo()  # the circle's state: the refusal pushed none
        self.assertEqual(len(s.geometry), 3)

    def test_a_trim_at_a_point_or_at_the_curves_point_of_a_parameter(self):
        s = self.s
        line = s.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))
        s.Line(point1=(5.0, -5.0), point2=(5.0, 5.0))
        whole = self.coords()
        for given, kept in [(dict(point1=(8.0, 0.0)), [(0.0, 0.0), (5.0, 0.0)]),
                            (dict(parameter1=0.8), [(0.0, 0.0), (5.0, 0.0)]),
                            (dict(parameter1=0.2), [(5.0, 0.0), (10.0, 0.0)]),
                            (dict(point1=(1.0, 0.0)), [(5.0, 0.0), (10.0, 0.0)])]:
            with self.subTest(**given):
                s.autoTrimCurve(curve1=line, **given)
                self.assertEqual([v.coords for v in line.getVertices()], kept)
                s.undo()
                self.assertEqual(self.coords(), whole)
        with self.assertRaisesRegex(TypeError, "missing required argument 'point1'"):
            s.autoTrimCurve(curve1=line)
        for method in ("breakCurve", "trimExtendCurve"):
            with self.assertRaisesRegex(TypeError, "^%s\\(\\) missing required argument 'curve2'$" % method):
                getattr(s, method)(curve1=line, parameter1=0.5, point2=(5.0, 0.0))
            with self.assertRaisesRegex(TypeError, "^%s\\(\\) missing required argument 'point2'$" % method):
                getattr(s, method)(curve1=line, parameter1=0.5, curve2=line)
        self.assertEqual(self.coords(), whole)

    def test_failed_extensions_keep_their_undo_state_and_failed_breaks_do_not(self):
        s = self.s
        s.Line(point1=(0.0, 9.0), point2=(1.0, 9.0))
        c1 = s.Line(point1=(20.0, 0.0), point2=(30.0, 0.0))
        c2 = s.Line(point1=(20.0, 5.0), point2=(30.0, 5.0))
        before = (self.counts(), self.coords())
        with self.assertRaisesRegex(Exception, "^Cannot break the curve.$"):
            s.breakCurve(curve1=c1, point1=(29.0, 0.0), curve2=c2, point2=(25.0, 5.0))
        with self.assertRaisesRegex(Exception, "^Cannot extend the curve.$"):
            s.trimExtendCurve(curve1=c1, point1=(29.0, 0.0), curve2=c2, point2=(25.0, 5.0))
        self.assertEqual((self.counts(), self.coords()), before)
        s.undo()  # the failed extension's state: the sketch as it was
        self.assertEqual((self.counts(), self.coords()), before)
        s.undo()  # then c2's, not a break's
        self.assertEqual(len(s.geometry), 2)

    def test_curve_edits_refuse_missing_construction_and_closed_curves(self):
        s = self.s
        line = s.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))
        axis = s.ConstructionLine(point1=(5.0, 0.0), angle=90.0)
        circle = s.CircleByCenterPerimeter(center=(5.0, 0.0), point1=(7.0, 0.0))
        gone = s.Line(point1=(0.0, 3.0), point2=(1.0, 3.0))
        s.delete(objectList=(gone, ))
        rows = [
            ("autoTrimCurve", dict(curve1=gone, point1=(0.5, 3.0)), "Non-existent curve."),
            ("autoTrimCurve", dict(curve1=axis, point1=(5.0, 1.0)), "Cannot trim a construction entity."),
            ("breakCurve", dict(curve1=line, point1=(1.0, 0.0), curve2=gone, point2=(0.5, 3.0)), "Non-existent curve."),
            ("breakCurve", dict(curve1=axis, point1=(5.0, 1.0), curve2=line, point2=(5.0, 0.0)),
             "Cannot break a construction entity."),
            ("trimExtendCurve", dict(curve1=gone, point1=(1.0, 3.0), curve2=line, point2=(1.0, 0.0)),
             "Non-existent curve."),
            ("trimExtendCurve", dict(curve1=circle, point1=(7.0, 0.0), curve2=line, point2=(7.0, 0.0)),
             "Cannot extend a circle."),
            ("trimExtendCurve", dict(curve1=axis, point1=(5.0, 1.0), curve2=line, point2=(5.0, 0.0)),
             "Cannot extend a construction entity."),
        ]
        before = (self.counts(), self.coords())
        for method, arguments, text in rows:
            with self.subTest(method=method, text=text), self.assertRaisesRegex(Exception, "^%s$" % text):
                getattr(s, method)(**arguments)
        self.assertEqual((self.counts(), self.coords()), before)
        s.undo()  # the deletion's state: no refusal pushed one
        self.assertEqual(len(s.geometry), 4)
        s.breakCurve(curve1=line, point1=(2.0, 0.0), curve2=circle, point2=(3.0, 0.0))
        self.assertEqual(len(s.geometry), 5)


class TransformTest(EditTestCase):
    def test_each_transform_moves_or_copies_the_geometry_and_its_spots(self):
        s = self.s
        line = s.Line(point1=(1.0, 0.0), point2=(2.0, 0.0))
        spot = s.Spot(point=(3.0, 1.0))
        axis = s.ConstructionLine(point1=(0.0, 0.0), angle=90.0)
        other = s.Spot(point=(-5.0, -5.0))
        end = line.getVertices()[0]
        start = self.coords()
        rows = [
            ("move", dict(vector=(1.0, 2.0)), [(2.0, 2.0), (3.0, 2.0), (4.0, 3.0)]),
            ("rotate", dict(centerPoint=(0.0, 0.0), angle=90.0), [(0.0, 1.0), (0.0, 2.0), (-1.0, 3.0)]),
            ("scale", dict(scaleValue=2.0, scaleCenter=(1.0, 0.0)), [(1.0, 0.0), (3.0, 0.0), (5.0, 2.0)]),
            ("scale", dict(scaleValue=-1.0, scaleCenter=(0.0, 0.0)), [(-1.0, 0.0), (-2.0, 0.0), (-3.0, -1.0)]),
            ("mirror", dict(mirrorLine=axis), [(-1.0, 0.0), (-2.0, 0.0), (-3.0, 1.0)]),
        ]
        fixed = [(0.0, 0.0), (-5.0, -5.0)]
        for method, arguments, moved in rows:
            for copy in (False, True):
                name = "copy" + method[0].upper() + method[1:] if copy else method
                with self.subTest(method=name):
                    # A plain end vertex in the list is passed over.
                    getattr(s, name)(objectList=(line, spot, end), **arguments)
                    want = sorted(start + moved) if copy else sorted(fixed + moved)
                    self.assertEqual(self.coords(), [tuple(round(c, 9) for c in p) for p in want])
                    self.assertEqual(len(s.geometry), 4 + (2 if copy else 0))
                    s.undo()
                    self.assertEqual(self.coords(), start)
        # Any factor is taken; the engine folds nothing onto the centre.
        for factor in (0.0, 1e-9):
            s.scale(objectList=(line, spot), scaleValue=factor, scaleCenter=(0.0, 0.0))
            self.assertEqual(self.coords(), start)
            s.undo()
        s.copyMove(vector=(0.0, 10.0), objectList=(spot, ))
        copied = [v for v in s.vertices.values() if v.coords == (3.0, 11.0)]
        self.assertEqual(len(copied), 1)
        s.assignCenterOfTwist(point=copied[0])  # a copied spot is still a construction point

    def test_the_copies_that_move_turn_and_scale_are_solved(self):
        s = self.s
        anchor = s.Line(point1=(0.0, 0.0), point2=(0.0, 1.0))
        s.FixedConstraint(entity=anchor)
        moved = s.Line(point1=(10.0, 0.0), point2=(10.0, 1.0))
        s.VerticalConstraint(entity=moved)
        s.HorizontalDimension(vertex1=anchor.getVertices()[0], vertex2=moved.getVertices()[0], textPoint=(5.0, -1.0),
                              value=10.0)
        s.Spot(point=(30.0, 30.0))
        spot = list(s.vertices.values())[-1]
        # Moved without a solve the dimension no longer holds; a later solve
        # puts the line back 10 from the anchor.
        for method, arguments, solved in [
                ("copyMirror", dict(mirrorLine=anchor), False),
                ("copyMove", dict(vector=(1.0, 0.0)), True),
                ("copyRotate", dict(centerPoint=(0.0, 0.0), angle=10.0), True),
                ("copyScale", dict(scaleValue=2.0, scaleCenter=(0.0, 0.0)), True)]:
            with self.subTest(method=method):
                s.move(vector=(5.0, 0.0), objectList=(moved, ))
                self.assertEqual(moved.getVertices()[0].coords, (15.0, 0.0))
                getattr(s, method)(objectList=(spot, ), **arguments)
                x = moved.getVertices()[0].coords[0]
                self.assertAlmostEqual(x, 10.0 if solved else 15.0, places=6)
                s.undo()
                s.undo()
                self.assertEqual(moved.getVertices()[0].coords, (10.0, 0.0))


class OffsetAndConstructionTest(EditTestCase):
    def test_every_side_but_right_offsets_to_the_left(self):
        s = self.s
        line = s.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))
        for side, y in [(sketcher1.RIGHT, -2.0), (sketcher1.LEFT, 2.0), (sketcher1.TOP, 2.0), (sketcher1.BOTTOM, 2.0)]:
            with self.subTest(side=side):
                s.offset(side=side, distance=2.0, objectList=(line, ))
                made = list(s.geometry.values())[-1]
                self.assertEqual([v.coords for v in made.getVertices()], [(0.0, y), (10.0, y)])
                s.undo()
                self.assertEqual(len(s.geometry), 1)
        with self.assertRaisesRegex(Exception, "^Offsetting failed.$"):
            s.offset(side=sketcher1.LEFT, distance=0.0, objectList=(line, ))
        with self.assertRaisesRegex(Exception, "^Offsetting failed.$"):
            s.offset(side=sketcher1.LEFT, distance=1.0, objectList=())
        s.offset(side=sketcher1.LEFT, distance=1.0, objectList=(line, ), filletCorners=True)
        self.assertEqual(len(s.geometry), 2)
        s.undo()
        s.undo()  # the failed offsets dropped their states: the line goes
        self.assertEqual(len(s.geometry), 0)

    def test_construction_switches_only_regular_geometry(self):
        s = self.s
        line = s.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))
        axis = s.ConstructionLine(point1=(0.0, 0.0), angle=90.0)
        self.assertEqual((repr(line.type), repr(axis.type)), ("REGULAR", "CONSTRUCTION"))
        s.setAsConstruction(objectList=(line, axis))
        self.assertEqual((repr(line.type), repr(axis.type)), ("CONSTRUCTION", "CONSTRUCTION"))
        s.setAsConstruction(objectList=(axis, ))
        s.undo()  # a state even where nothing changed
        self.assertEqual(repr(line.type), "CONSTRUCTION")
        s.unsetConstruction(objectList=(line, axis))
        self.assertEqual((repr(line.type), repr(axis.type)), ("REGULAR", "CONSTRUCTION"))
        s.undo()
        self.assertEqual(repr(line.type), "CONSTRUCTION")

    def test_a_centre_line_is_a_construction_line_or_a_line_set_as_one(self):
        s = self.s
        line = s.Line(point1=(0.0, 0.0), point2=(0.0, 10.0))
        axis = s.ConstructionLine(point1=(5.0, 0.0), angle=90.0)
        circle = s.ConstructionCircleByCenterPerimeter(center=(0.0, 0.0), point1=(1.0, 0.0))
        for g in (line, circle):
            with self.subTest(curve=repr(g.curveType)), self.assertRaisesRegex(Exception, "^Not a construction line.$"):
                s.assignCenterline(line=g)
        s.assignCenterline(line=axis)
        s.setAsConstruction(objectList=(line, ))
        s.assignCenterline(line=line)
        s.undo()
        s.undo()
        s.assignCenterline(line=axis)
        gone = s.ConstructionLine(point1=(9.0, 0.0), angle=0.0)
        s.delete(objectList=(gone, ))
        with self.assertRaisesRegex(Exception, "^Non-existent construction line.$"):
            s.assignCenterline(line=gone)

    def test_a_centre_of_twist_is_a_construction_point(self):
        s = self.s
        spot = s.Spot(point=(1.0, 1.0))
        end = s.Line(point1=(0.0, 0.0), point2=(2.0, 0.0)).getVertices()[0]
        with self.assertRaisesRegex(Exception, "^Not a construction point.$"):
            s.assignCenterOfTwist(point=end)
        s.assignCenterOfTwist(point=spot)
        s.undo()
        gone = s.Spot(point=(5.0, 5.0))
        s.delete(objectList=(gone, ))
        with self.assertRaisesRegex(Exception, "^Non-existent spot.$"):
            s.assignCenterOfTwist(point=gone)


class DragAndRetrieveTest(EditTestCase):
    def test_each_drag_step_is_measured_from_the_first_point(self):
        s = self.s
        line = s.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))
        for points, end in [(((0.0, 0.0), (1.0, 1.0)), (1.0, 1.0)),
                            (((0.0, 0.0), (1.0, 1.0), (3.0, -2.0)), (3.0, -2.0)),
                            (((5.0, 5.0), (4.0, 5.0), (5.0, 7.0), (6.0, 5.0)), (1.0, 0.0))]:
            with self.subTest(points=points):
                s.dragEntity(entity=line.getVertices()[0], points=points)
                got = line.getVertices()[0].coords
                self.assertAlmostEqual(got[0], end[0], places=6)
                self.assertAlmostEqual(got[1], end[1], places=6)
                self.assertEqual(line.getVertices()[1].coords, (10.0, 0.0))
                s.undo()
        s.dragEntity(entity=line, points=((0.0, 0.0), (0.0, 2.0)))
        self.assertEqual([tuple(round(c, 6) for c in v.coords) for v in line.getVertices()],
                         [(0.0, 2.0), (10.0, 2.0)])
        for points in ((), ((1.0, 1.0), )):
            with self.subTest(points=points), self.assertRaisesRegex(Exception, "^At least two points are required.$"):
                s.dragEntity(entity=line, points=points)

    def test_another_sketchs_geometry_is_copied_in_with_its_sheet(self):
        s = self.s
        s.Line(point1=(0.0, 0.0), point2=(1.0, 0.0))
        big = self.m.ConstrainedSketch(name="big", sheetSize=500.0)
        big.Line(point1=(0.0, 0.0), point2=(100.0, 0.0))
        big.ArcByCenterEnds(center=(0.0, 0.0), point1=(100.0, 0.0), point2=(0.0, 100.0))
        big.ConstructionLine(point1=(0.0, 0.0), angle=45.0)
        big.Spot(point=(7.0, 7.0))
        s.retrieveSketch(sketch=big)
        self.assertEqual(len(s.geometry), 5)
        self.assertEqual(sorted(repr(g.curveType) for g in s.geometry.values())[:2], ["ARC", "LINE"])
        self.assertIn((7.0, 7.0), self.coords())
        self.assertEqual(s.sketchOptions.sheetSize, 500.0)
        small = self.m.ConstrainedSketch(name="small", sheetSize=50.0)
        small.retrieveSketch(sketch=s)
        self.assertEqual((len(small.geometry), small.sketchOptions.sheetSize), (5, 500.0))
        s.undo()
        self.assertEqual(len(s.geometry), 1)


class LongUndoChainTest(EditTestCase):
    """Undo and redo walk a long chain of edits back and forth: each step
    gives back the sketch exactly as it stood, its solver system too."""

    def setUp(self):
        super().setUp()
        self.options = trevlin.session.sketcherOptions
        self.limit = self.options.maxUndoLimit
        self.options.setValues(maxUndoLimit=100)

    def tearDown(self):
        self.options.setValues(maxUndoLimit=self.limit)
        super().tearDown()

    def state(self):
        s = self.s
        _, solver = captured(s.outputToXMT, 1)
        return (solver, [v.coords for v in s.vertices.values()],
                [(g.id, repr(g.curveType), g.pointOn) for g in s.geometry.values()],
                s.constraints.keys(), [(d.value, d.reference) for d in s.dimensions.values()])

    def test_every_state_of_a_chain_of_edits_comes_back(self):
        s = self.s
        states = [self.state()]
        start, previous = (0.0, 0.0), None
        for i in range(20):
            # A staircase drawn a little crooked: the constraints move its ends.
            end = (start[0] + (10.0 if i % 2 == 0 else 0.3), start[1] + (0.4 if i % 2 == 0 else 10.0))
            line = s.Line(point1=start, point2=end)
            states.append(self.state())
            if previous is None or i % 2 == 0:
                s.HorizontalConstraint(entity=line)
            else:
                s.PerpendicularConstraint(entity1=previous, entity2=line)
            states.append(self.state())
            if i % 4 == 3:
                v0, v1 = line.getVertices()
                s.ObliqueDimension(vertex1=v0, vertex2=v1, textPoint=(end[0] + 1.0, end[1]))
                states.append(self.state())
            previous, start = line, line.getVertices()[1].coords
        self.assertEqual(len(states), 46)
        self.assertEqual(len(set(map(repr, states))), 46)
        for j in range(len(states) - 2, -1, -1):
            s.undo()
            self.assertEqual(self.state(), states[j], "undone to state %d" % j)
        with self.assertRaisesRegex(Exception, "^Nothing to undo.$"):
            s.undo()
        for j in range(1, len(states)):
            s.redo()
            self.assertEqual(self.state(), states[j], "redone to state %d" % j)
        with self.assertRaisesRegex(Exception, "^Nothing to redo.$"):
            s.redo()


class PatternTest(EditTestCase):
    def setUp(self):
        super().setUp()
        s = self.s
        self.line = s.Line(point1=(0.0, 0.0), point2=(1.0, 0.0))
        self.spot = s.Spot(point=(0.0, 1.0))
        self.start = self.coords()

    def moved(self, steps):
        """The drawn points moved by each step, and the points as drawn."""
        points = [(0.0, 0.0), (1.0, 0.0), (0.0, 1.0)]
        return sorted(tuple(round(c + d, 9) for c, d in zip(p, step)) for p in points for step in steps)

    def test_linear_patterns_check_their_ranges_in_order(self):
        s = self.s
        limits = "value out of valid range: "
        rows = [
            (dict(number1=1, spacing1=10.0, angle1=0.0), "Number must be greater than 1 for at least one direction"),
            (dict(number1=1, number2=1, spacing1=10.0, angle1=0.0),
             "Number must be greater than 1 for at least one direction"),
            (dict(number1=0, spacing1=10.0, angle1=0.0), "number1 " + limits + "1 to 1000"),
            (dict(number1=1001, spacing1=10.0, angle1=0.0), "number1 " + limits + "1 to 1000"),
            (dict(number1=1001, number2=0, spacing1=0.0, angle1=0.0), "number1 " + limits + "1 to 1000"),
            (dict(number1=3, number2=1001, spacing1=0.0, angle1=0.0), "number2 " + limits + "1 to 1000"),
            (dict(number1=1, number2=1, spacing1=0.0, angle1=0.0),
             "Number must be greater than 1 for at least one direction"),
            (dict(number1=3, spacing1=0.0, angle1=0.0), "spacing1 " + limits + "1e-05 to 1000000.0"),
            (dict(number1=3, spacing1=1000001.0, angle1=0.0), "spacing1 " + limits + "1e-05 to 1000000.0"),
            (dict(number1=3, spacing1=1.0, spacing2=0.0, angle1=0.0), "spacing2 " + limits + "1e-05 to 1000000.0"),
            (dict(number1=3, spacing1=float("nan"), angle1=0.0), "spacing1 " + limits + "1e-05 to 1000000.0"),
        ]
        for arguments, text in rows:
            with self.subTest(**arguments), self.assertRaisesRegex(Exception, "^%s$" % text):
                s.linearPattern(geomList=(self.line, ), **arguments)
        self.assertEqual(self.coords(), self.start)
        s.undo()  # the spot's state: no refusal pushed one
        self.assertEqual(len(s.geometry), 1)

    def test_the_second_direction_defaults_to_a_right_angle_and_the_first_spacing(self):
        s = self.s
        rows = [
            (dict(number1=3, spacing1=10.0, angle1=0.0), [(0, 0), (10, 0), (20, 0)]),
            (dict(number1=2, spacing1=10.0, angle1=0.0, number2=2), [(0, 0), (10, 0), (0, 10), (10, 10)]),
            (dict(number1=2, spacing1=10.0, angle1=90.0, number2=2), [(0, 0), (0, 10), (-10, 0), (-10, 10)]),
            (dict(number1=2, spacing1=10.0, angle1=0.0, number2=2, spacing2=5.0), [(0, 0), (10, 0), (0, 5), (10, 5)]),
            (dict(number1=2, spacing1=10.0, angle1=0.0, number2=2, angle2=180.0),
             [(0, 0), (10, 0), (-10, 0), (0, 0)]),
            (dict(number1=1, spacing1=10.0, angle1=0.0, number2=3), [(0, 0), (0, 10), (0, 20)]),
        ]
        for arguments, steps in rows:
            with self.subTest(**arguments):
                s.linearPattern(geomList=(self.line, ), vertexList=(self.spot, ), **arguments)
                self.assertEqual(len(s.geometry), 2 * len(steps))
                self.assertEqual(self.coords(), self.moved(steps))
                s.undo()
                self.assertEqual(self.coords(), self.start)
        # By position, in the keywords' order.
        s.linearPattern(2, 10.0, 0.0, 2, 5.0, 90.0, (self.spot, ), (self.line, ))
        self.assertEqual(self.coords(), self.moved([(0, 0), (10, 0), (0, 5), (10, 5)]))
        s.undo()
        # The largest count is taken; no geometry at all still pushes a state.
        s.linearPattern(number1=1000, spacing1=1.0, angle1=0.0, geomList=(self.line, ))
        self.assertEqual(len(s.geometry), 1001)
        s.undo()
        s.linearPattern(number1=3, spacing1=10.0, angle1=0.0)
        self.assertEqual(self.coords(), self.start)
        s.undo()
        self.assertEqual(len(s.geometry), 2)
        s.undo()
        self.assertEqual(len(s.geometry), 1)

    def test_radial_patterns_take_two_to_a_thousand_over_a_full_turn_at_most(self):
        s = self.s
        rows = [
            (dict(number=1, totalAngle=90.0), "number value out of valid range: 2 to 1000"),
            (dict(number=1001, totalAngle=90.0), "number value out of valid range: 2 to 1000"),
            (dict(number=2, totalAngle=360.5), "totalAngle value out of valid range: -360.0 to 360.0"),
            (dict(number=2, totalAngle=-360.5), "totalAngle value out of valid range: -360.0 to 360.0"),
        ]
        for arguments, text in rows:
            with self.subTest(**arguments), self.assertRaisesRegex(Exception, "^%s$" % text):
                s.radialPattern(centerPoint=(0.0, 0.0), geomList=(self.line, ), **arguments)
        for number in range(2, 13):
            for total in (360.0, -360.0, 90.0):
                with self.subTest(number=number, totalAngle=total):
                    s.radialPattern(number=number, totalAngle=total, centerPoint=(0.0, 0.0), geomList=(self.line, ))
                    made = len(s.geometry)
                    # Each copy of the line's far end lies one step further round.
                    step = total / number if abs(total) == 360.0 else total / (number - 1)
                    ends = sorted(tuple(round(c, 6) + 0.0 for c in v.coords) for v in s.vertices.values()
                                  if abs(v.coords[0]) + abs(v.coords[1]) > 1e-9 and v.coords != (0.0, 1.0))
                    s.undo()
                    want = sorted((round(math.cos(math.radians(step * i)), 6) + 0.0,
                                   round(math.sin(math.radians(step * i)), 6) + 0.0) for i in range(number))
                    self.assertEqual(made, number + 1)
                    self.assertEqual(len(ends), len(want))
                    for got, expected in zip(ends, want):
                        self.assertAlmostEqual(got[0], expected[0], delta=2e-6)
                        self.assertAlmostEqual(got[1], expected[1], delta=2e-6)
        s.radialPattern(number=4, totalAngle=90.0, centerPoint=(0.0, 0.0))
        s.undo()  # nothing listed: a state all the same
        self.assertEqual(len(s.geometry), 2)


class ExportTest(EditTestCase):
    def setUp(self):
        super().setUp()
        self.s.rectangle(point1=(0.0, 0.0), point2=(5.0, 3.0))
        self.empty = self.m.ConstrainedSketch(name="empty", sheetSize=200.0)
        self.cwd = os.getcwd()
        self.work = tempfile.TemporaryDirectory()
        self.temp = tempfile.TemporaryDirectory()
        os.chdir(self.work.name)
        self.saved = os.environ.get("TMPDIR")
        os.environ["TMPDIR"] = self.temp.name

    def tearDown(self):
        os.chdir(self.cwd)
        if self.saved is None:
            del os.environ["TMPDIR"]
        else:
            os.environ["TMPDIR"] = self.saved
        self.work.cleanup()
        self.temp.cleanup()
        super().tearDown()

    def left(self):
        """What the working directory and the temporary directory hold."""
        return sorted(os.listdir(".")), sorted(os.listdir(self.temp.name))

    def test_a_sat_file_takes_the_version_as_major_and_minor(self):
        for version, line in [(None, "SAT version 7.0"), (7.0, "SAT version 7.0"), (21.0, "SAT version 21.0"),
                              (6.5, "SAT version 6.5"), (16.0, "SAT version 16.0"), (6.59, "SAT version 6.5")]:
            with self.subTest(version=version):
                arguments = {} if version is None else dict(version=version)
                self.s.writeAcisFile(fileName="s.sat", **arguments)
                with open("s.sat") as f:
                    self.assertEqual(f.readline().strip(), line)
                    self.assertIn("Fa", f.read())  # the section's face
        # No temporary file and no name check: the writer takes the name as given.
        self.s.writeAcisFile(fileName="tab\there.sat")
        self.assertEqual(self.left(), (["s.sat", "tab\there.sat"], []))

    def test_translator_exports_leave_only_the_requested_file(self):
        s = self.s
        s.writeIgesFile(fileName="s.igs", flavor=sketcher1.AUTOCAD)
        s.writeStepFile(fileName="s.stp")
        self.assertEqual(self.left(), (["s.igs", "s.stp"], []))
        with open("s.stp") as f:
            step = f.read()
        self.assertEqual(step.count("ADVANCED_FACE"), 1)
        self.assertEqual(step.count("EDGE_CURVE("), 4)
        with open("s.igs") as f:
            self.assertEqual(f.readline()[72], "S")
        # No translator writes VDA-FS here: the failure leaves nothing behind.
        with self.assertRaisesRegex(Exception, "^Cannot write the VDA-FS file s.vda: no VDA-FS translator is available$"):
            s.writeVdaFile(fileName="s.vda")
        self.assertEqual(self.left(), (["s.igs", "s.stp"], []))
        with self.assertRaisesRegex(TypeError, "missing required argument 'flavor'"):
            s.writeIgesFile(fileName="t.igs")
        # A file of the temporary name in the working directory is never touched.
        with open("_u.sat", "w") as f:
            f.write("mine")
        s.writeStepFile(fileName="u.stp")
        with open("_u.sat") as f:
            self.assertEqual(f.read(), "mine")
        self.assertEqual(self.left(), (["_u.sat", "s.igs", "s.stp", "u.stp"], []))

    def test_a_sketch_without_a_body_leaves_every_target_as_it_was(self):
        names = ["t.sat", "t.igs", "t.vda", "t.stp"]
        for name in names:
            with open(name, "w") as f:
                f.write("mine")
        e = self.empty
        for call in (lambda: e.writeAcisFile(fileName="t.sat"), lambda: e.writeAcisFile(fileName="t.sat", version=7.0),
                     lambda: e.writeIgesFile(fileName="t.igs", flavor=sketcher1.STANDARD),
                     lambda: e.writeVdaFile(fileName="t.vda"), lambda: e.writeStepFile(fileName="t.stp")):
            with self.assertRaisesRegex(Exception, "^Cannot export sketch.$"):
                call()
        for name in names:
            with open(name) as f:
                self.assertEqual(f.read(), "mine", name)
        self.assertEqual(self.left(), (sorted(names), []))

    def test_names_the_translator_refuses(self):
        s = self.s
        # A 255-byte name is a file name; its temporary name is not.
        long = "x" * 255
        for write in (lambda n: s.writeStepFile(fileName=n), lambda n: s.writeVdaFile(fileName=n),
                      lambda n: s.writeIgesFile(fileName=n, flavor=sketcher1.MSBO)):
            with self.assertRaisesRegex(Exception, "^Cannot create temporary file: _%s.sat$" % long):
                write(long)
            with self.assertRaises(Exception) as refused:
                write("missing/s.stp")
            self.assertNotIn("temporary", str(refused.exception))
        self.assertEqual(self.left(), ([], []))


if __name__ == "__main__":
    unittest.main()
