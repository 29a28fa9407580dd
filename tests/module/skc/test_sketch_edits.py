"""Edits of constrained sketches from a plain python3: the methods that
change a drawn sketch (solving, deleting, trimming, filleting, moving,
patterning ...) and the exports that write it to files."""
import unittest

import trevlin
import sketcher1
from trevlin import mdb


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


if __name__ == "__main__":
    unittest.main()
