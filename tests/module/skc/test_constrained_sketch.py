"""Constrained sketches from a plain python3: the module "sketcher1", the
session's sketcher members, and the model's ConstrainedSketch command with
the object it answers."""
import math
import os
import tempfile
import unittest

import trevlin
import sketcher1
from trevlin import mdb
from tst_output import captured

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "..", "data")
BOX = os.path.join(DATA, "prt_Box.step")
PERIOD = "Time must be in the range 0.0 to 10.0 (secs)"
SHEET = "sheetSize must be greater than zero"
GROUPS = [
    ["STANDALONE", "SUPERIMPOSE", "REGULAR", "AXISYM", "STANDALONENOSHOW"],
    ["DEFAULT", "PARAMETRIC_DATA", "THREED_DATA"],
    ["STANDARD", "AUTOCAD", "SOLIDWORKS", "JAMA", "MSBO"],
    ["ALL_EDGES", "COPLANAR_EDGES"],
    ["RIGHT", "LEFT", "TOP", "BOTTOM"],
    ["CLOCKWISE", "COUNTERCLOCKWISE"],
    ["STANDARD", "WEIGHTED", "MINIMUM_MOVE", "RELAXATION"],
    ["PARALLEL", "PERPENDICULAR", "IDENTICAL", "TANGENT", "CONCENTRIC", "EQUALRADIUS"],
    ["POINTPOINTDIST", "POINTLINEDIST", "LINELINEDIST", "ANGLE", "RADIUS"],
]


class SketcherModuleTest(unittest.TestCase):
    def test_the_module_holds_nine_enumerations_and_the_sketch_types(self):
        published = {n for n in dir(sketcher1) if not n.startswith("_") and n != "SketchTransform1"}
        self.assertEqual(published, {t for g in GROUPS for t in g})
        for group in GROUPS:
            for text in group:
                self.assertEqual(repr(getattr(sketcher1, text)), text)
        # The geometry's kinds and curves are not constants.
        for text in ("ELLIPSE", "SPLINE", "LINE", "ARC", "CIRCLE", "CONSTRUCTION", "REFERENCE"):
            self.assertFalse(hasattr(sketcher1, text), text)
        self.assertEqual(sketcher1.__types__, ("ConstrainedSketch", "ConstrainedSketchGeometry",
                                               "ConstrainedSketchVertex", "ConstrainedSketchDimension",
                                               "ConstrainedSketchConstraint", "TransformMatrix", "Transform"))
        self.assertTrue(callable(sketcher1.SketchTransform1))

    def test_a_transform_on_a_face_and_an_edge_is_written_as_sketch_transform(self):
        m = mdb.Model(name="M")
        p = m.Part(name="P")
        p.ImportGeometry(fileName=BOX)
        face = p.faces[0]
        up = [e for e in p.edges if sketcher1.SketchTransform1(sketchPlane=face, sketchUpEdge=e) is not None]
        self.assertEqual(len(up), 8)
        head = "SketchTransform(sketchPlane=%s, sketchUpEdge=%s" % (repr(face), repr(up[0]))
        t = sketcher1.SketchTransform1(sketchPlane=face, sketchUpEdge=up[0])
        self.assertEqual(repr(t), head + ", sketchOrientation=RIGHT)")
        for name in GROUPS[4]:
            t = sketcher1.SketchTransform1(sketchPlane=face, sketchUpEdge=up[0],
                                           sketchOrientation=getattr(sketcher1, name))
            self.assertEqual(repr(t), head + ", sketchOrientation=%s)" % name)
        (point,) = face.pointOn
        t = sketcher1.SketchTransform1(sketchPlane=face, sketchUpEdge=up[0], origin=point)
        text = repr(t)
        self.assertTrue(text.startswith(head + ", sketchOrientation=RIGHT,origin=("), text)
        self.assertTrue(text.endswith(")"))
        origin = eval(text[text.index(",origin=") + len(",origin="):-1])
        for i in range(3):
            self.assertAlmostEqual(origin[i], point[i], places=9)
        # The placement makes a sketch.
        s = m.ConstrainedSketch(name="onFace", sheetSize=50.0, transform=t)
        self.assertEqual(repr(s), "mdb.models['M'].sketches['onFace']")


class SessionTest(unittest.TestCase):
    def test_the_animation_period_takes_zero_to_ten_seconds(self):
        session = trevlin.session
        self.assertIn("setAnimationPeriod", dir(session))
        for ok in (0.0, 10.0, 2.0):
            self.assertIsNone(session.setAnimationPeriod(time=ok))
        for bad in (10.5, -0.5, float("nan")):
            with self.assertRaises(trevlin.TrevlinError) as e:
                session.setAnimationPeriod(time=bad)
            self.assertEqual(str(e.exception), PERIOD)
        with self.assertRaises(TypeError):
            session.setAnimationPeriod()
        # Command text sees the same session.
        trevlin.processCommand("session.setAnimationPeriod(time=1.5)")
        self.assertIn("session.setAnimationPeriod(time=1.5)", trevlin.journalled())
        with self.assertRaises(trevlin.TrevlinError) as e:
            trevlin.processCommand("session.setAnimationPeriod(time=11.0)")
        self.assertEqual(str(e.exception), PERIOD)
        self.assertNotIn("session.setAnimationPeriod(time=11.0)", trevlin.journalled())

    def test_the_one_viewport_fits_its_view_from_command_text(self):
        viewports = trevlin.session.viewports
        self.assertEqual(list(viewports.keys()), ["Viewport: 1"])
        self.assertEqual(viewports["Viewport: 1"].name, "Viewport: 1")
        with self.assertRaises(KeyError):
            viewports["Viewport: 2"]
        trevlin.processCommand("session.viewports['Viewport: 1'].view.fitView()")
        self.assertIn("session.viewports['Viewport: 1'].view.fitView()", trevlin.journalled())

    def test_the_hosts_step_tools_are_released_as_the_exports_send_it(self):
        trevlin.processCommand("import initSteptools; initSteptools.removeTools()")
        import initSteptools
        self.assertIsNone(initSteptools.removeTools())
        with self.assertRaises(TypeError):
            initSteptools.removeTools(1)

    def test_no_sketch_is_current_outside_a_sketcher_session(self):
        self.assertEqual(getattr(trevlin.session, "__currentSketchName"), "")
        self.assertIs(mdb.Model(name="M")._isConstrainedSketcherActive, False)


class ConstrainedSketchTest(unittest.TestCase):
    def setUp(self):
        self.m = mdb.Model(name="M")

    def keys(self):
        return list(mdb.models["M"].sketches.keys())

    def test_a_new_sketch_is_stored_and_found_again(self):
        s = self.m.ConstrainedSketch(name="s", sheetSize=200.0)
        self.assertEqual(repr(s), "mdb.models['M'].sketches['s']")
        self.assertEqual(s.name, "s")
        again = mdb.models["M"].sketches["s"]
        self.assertEqual(repr(again), repr(s))
        self.assertEqual(type(again).__name__, type(s).__name__)
        t = self.m.ConstrainedSketch("t", 10.0)
        self.assertEqual(self.keys(), ["s", "t"])
        self.assertNotEqual(self.counts(s)["Sketch Id"], self.counts(t)["Sketch Id"])
        self.assertIn("ConstrainedSketch", dir(self.m))

    def test_sizes_that_are_no_sheet_store_nothing(self):
        for size in (0.0, -1.0, 1e-7, float("nan")):
            with self.assertRaises(trevlin.TrevlinError) as e:
                self.m.ConstrainedSketch(name="z", sheetSize=size)
            self.assertEqual(str(e.exception), SHEET)
            self.assertEqual(self.keys(), [])
        with self.assertRaises(TypeError) as e:
            self.m.ConstrainedSketch(name="z")
        self.assertEqual(str(e.exception), "ConstrainedSketch() missing required argument 'sheetSize'")
        with self.assertRaises(TypeError):
            self.m.ConstrainedSketch(name="z", sheetSize=1.0, transform=(1.0, 2.0))
        self.assertEqual(self.keys(), [])
        self.m.ConstrainedSketch(name="z", sheetSize=1e-6, gridSpacing=-4.0)
        self.assertEqual(self.keys(), ["z"])

    def test_a_copy_and_a_name_used_again(self):
        s = self.m.ConstrainedSketch(name="s", sheetSize=200.0)
        c = self.m.ConstrainedSketch(name="copy", objectToCopy=s)
        self.assertEqual(repr(c), "mdb.models['M'].sketches['copy']")
        e = self.m.ConstrainedSketch(name="__edit__", objectToCopy=s)
        self.assertEqual(repr(e), "mdb.models['M'].sketches['__edit__']")
        ids = {self.counts(x)["Sketch Id"] for x in (s, c, e)}
        self.assertEqual(len(ids), 3)
        with self.assertRaises(TypeError):
            self.m.ConstrainedSketch(name="x", objectToCopy=s, sheetSize=5.0)
        with self.assertRaises(TypeError):
            self.m.ConstrainedSketch(name="x", objectToCopy=self.m)
        # The name taken again: one entry, a new sketch, the old object gone.
        n = self.m.ConstrainedSketch(name="s", sheetSize=20.0)
        self.assertEqual(self.keys(), ["__edit__", "copy", "s"])
        self.assertNotIn(self.counts(n)["Sketch Id"], ids)
        with self.assertRaises(trevlin.TrevlinError) as raised:
            s.Print()
        self.assertEqual(str(raised.exception), "Sketch does not exist.")

    def counts(self, sketch):
        _, text = captured(sketch.Print, 1)
        lines = text.strip("\n").split("\n")
        self.assertEqual([l.split("\t")[0] for l in lines],
                         ["Sketch Id", "NmrGeoms ", "NmrDims  ", "NmrVerts ", "NmrConstraints   "])
        return dict((l.split("\t")[0].strip(), int(l.split("\t")[1])) for l in lines)

    def test_the_object_prints_and_answers_its_profile_query(self):
        s = self.m.ConstrainedSketch(name="s", sheetSize=200.0)
        numbers = self.counts(s)
        self.assertEqual([numbers[k] for k in ("NmrGeoms", "NmrDims", "NmrVerts", "NmrConstraints")], [0, 0, 0, 0])
        self.assertIsNone(s._compareTangentAtProfileStart(start_id=3))
        _, dump = captured(s.outputToXMT, 1)
        self.assertIn("Constraint system of sketch", dump)
        # Diagnostics are never journalled; Print is.
        before = list(trevlin.journalled())
        trevlin.processCommand("mdb.models['M'].sketches['s'].outputToXMT()")
        self.assertEqual(list(trevlin.journalled()), before)
        captured(lambda: trevlin.processCommand("mdb.models['M'].sketches['s'].Print()"), 1)
        self.assertEqual(list(trevlin.journalled()), before + ["mdb.models['M'].sketches['s'].Print()"])

    def test_the_entity_repositories_of_an_empty_sketch(self):
        s = self.m.ConstrainedSketch(name="s", sheetSize=200.0)
        for member in ("parameters", "geometry", "vertices", "dimensions", "constraints"):
            d = getattr(s, member)
            self.assertEqual(repr(d), "mdb.models['M'].sketches['s'].%s" % member)
            self.assertEqual(len(d), 0)
            self.assertEqual(d.keys(), [])
            with self.assertRaises(KeyError):
                d["a" if member == "parameters" else 1]
        with self.assertRaises(trevlin.TrevlinError) as e:
            s.geometry.findAt(coordinates=(1.5, -2.0))
        self.assertEqual(str(e.exception), "Sketch geometry not found at location (1.5, -2.0).")
        with self.assertRaises(trevlin.TrevlinError) as e:
            s.vertices.findAt(coordinates=())
        self.assertEqual(str(e.exception), "Sketch vertex not found at location (0.0, 0.0)")
        with self.assertRaises(TypeError):
            s.vertices.findAt(coordinates=(1.0,))
        with self.assertRaises(KeyError):
            del s.geometry[1]

    def test_sketches_are_removed_and_renamed(self):
        sketches = mdb.models["M"].sketches
        a = self.m.ConstrainedSketch(name="a", sheetSize=10.0)
        self.m.ConstrainedSketch(name="b", sheetSize=10.0)
        self.m.Sketch(name="old", sheetSize=10.0)
        for name, kind in (("old", "Sketch"), ("a", "ConstrainedSketch")):
            with self.assertRaises(AttributeError) as e:
                sketches[name].bogus
            self.assertEqual(str(e.exception), "'%s' object has no attribute 'bogus'" % kind)
        with self.assertRaises(KeyError) as e:
            sketches.changeKey(fromName="nope", toName="x")
        self.assertEqual(e.exception.args[0], "nope")
        sketches.changeKey(fromName="a", toName="c")
        self.assertEqual(self.keys(), ["b", "c", "old"])
        self.assertEqual(a.name, "c")
        self.assertEqual(repr(a), "mdb.models['M'].sketches['a']")
        sketches.changeKey(fromName="c", toName="b")
        self.assertEqual(self.keys(), ["b", "old"])
        self.assertEqual(a.name, "b")
        del sketches["b"]
        self.assertEqual(self.keys(), ["old"])
        with self.assertRaises(trevlin.TrevlinError) as e:
            a.name
        self.assertEqual(str(e.exception), "Sketch does not exist.")

    def test_commands_made_in_command_text_are_journalled_by_their_path(self):
        before = list(trevlin.journalled())
        trevlin.processCommand("k = mdb.models['M'].ConstrainedSketch(name='k', sheetSize=20.0, "
                               "transform=(1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 7))")
        self.assertEqual(self.keys(), ["k"])
        self.assertEqual(len(trevlin.journalled()), len(before) + 1)


class OptionsTest(unittest.TestCase):
    def setUp(self):
        self.m = mdb.Model(name="M")
        self.s = self.m.ConstrainedSketch(name="s", sheetSize=200.0)
        self.t = self.m.ConstrainedSketch(name="t", sheetSize=100.0)
        self.o = self.s.sketchOptions
        self.kept = trevlin.session.sketcherOptions
        self.saved = dict((k, getattr(self.kept, k)) for k in ("gridSnap", "maxUndoLimit", "numMinorGridIntervals",
                                                                  "autoConstrainLinearTolerance",
                                                                  "autoConstrainOptions"))

    def tearDown(self):
        trevlin.session.sketcherOptions.setValues(**self.saved)

    def test_each_value_is_checked_at_its_bounds(self):
        rows = [
            ("gridAngle", 90.0, None), ("gridAngle", -90.0, None),
            ("gridAngle", 90.5, "gridAngle must lie between -90 and 90"),
            ("gridAngle", -91.0, "gridAngle must lie between -90 and 90"),
            ("decimalPlaces", 6, None), ("decimalPlaces", 7, "decimalPlaces is too big"),
            ("decimalPlaces", 0, "decimalPlaces must be greater than zero"),
            ("gridFrequency", 1000, None), ("gridFrequency", 1001, "gridFrequency is too big"),
            ("gridFrequency", 0, "gridFrequency must be greater than zero"),
            ("sheetSize", 1000000.0, None), ("sheetSize", 1000001.0, "sheetSize is too big"),
            ("sheetSize", 0.0, "sheetSize must be greater than zero"),
            ("gridSpacing", 1000001.0, "gridSpacing is too big"),
            ("gridSpacing", -1.0, "gridSpacing must be greater than zero"),
            ("dimensionTextHeight", 0.0, "dimensionTextHeight must be greater than zero"),
            ("numMinorGridIntervals", 10, None),
            ("numMinorGridIntervals", 11, "numMinorGridIntervals must be in the range: 1 <= value <= 10"),
            ("numMinorGridIntervals", 0, "numMinorGridIntervals must be in the range: 1 <= value <= 10"),
            ("autoConstrainLinearTolerance", 0.0, None),
            ("autoConstrainLinearTolerance", -0.1, "tolerance must be greater than zero"),
            ("autoConstrainAngularTolerance", -0.1, "tolerance must be greater than zero"),
            ("maxUndoLimit", 0, None), ("maxUndoLimit", 100, None),
            ("maxUndoLimit", 101, "maxUndoLimit must be in the range: 0 <= value <= 100"),
            ("maxUndoLimit", -1, "maxUndoLimit must be in the range: 0 <= value <= 100"),
        ]
        for keyword, value, refused in rows:
            with self.subTest(keyword=keyword, value=value):
                before = getattr(self.o, keyword)
                if refused is None:
                    self.o.setValues(**{keyword: value})
                    self.assertAlmostEqual(getattr(self.o, keyword), value, places=9)
                else:
                    with self.assertRaises(trevlin.TrevlinError) as e:
                        self.o.setValues(**{keyword: value})
                    self.assertEqual(str(e.exception), refused)
                    self.assertEqual(getattr(self.o, keyword), before)
        # The session's own options take the undo limit and intervals too.
        for keyword, value in (("maxUndoLimit", 101), ("numMinorGridIntervals", 11)):
            with self.assertRaises(trevlin.TrevlinError):
                self.kept.setValues(**{keyword: value})
        self.kept.setValues(maxUndoLimit=0)
        self.assertEqual(self.o.maxUndoLimit, 0)

    def test_grid_placement_and_view_style_read_back(self):
        self.o.setValues(gridAngle=30.0, gridOrigin=(5.0, 7.0))
        self.assertAlmostEqual(self.o.gridAngle, 30.0, places=9)
        self.assertEqual(self.o.gridOrigin, ((5.0, 7.0),))
        self.o.setValues()
        self.assertAlmostEqual(self.o.gridAngle, 30.0, places=9)
        self.assertEqual(self.o.gridOrigin, ((5.0, 7.0),))
        self.assertEqual(repr(self.o.viewStyle), "REGULAR")
        self.o.setValues(viewStyle=sketcher1.AXISYM)
        self.assertEqual(repr(self.o.viewStyle), "AXISYM")
        self.o.setValues(viewStyle=sketcher1.REGULAR)
        self.assertEqual(repr(self.o.viewStyle), "AXISYM")
        self.o.setValues(sheetSize=50.0)
        self.assertEqual(repr(self.o.viewStyle), "AXISYM")
        self.assertEqual(self.o.sheetSize, 50.0)
        # The other sketch keeps its own.
        self.assertEqual(self.t.sketchOptions.sheetSize, 100.0)
        self.assertEqual(repr(self.t.sketchOptions.viewStyle), "REGULAR")

    def test_session_values_are_shared(self):
        self.o.setValues(gridSnap=False)
        self.assertIs(self.t.sketchOptions.gridSnap, False)
        self.assertIs(trevlin.session.sketcherOptions.gridSnap, False)
        self.kept.setValues(gridSnap=True)
        self.assertIs(self.o.gridSnap, True)
        self.o.setValues(autoConstrainOptions=(sketcher1.TANGENT, sketcher1.PARALLEL))
        self.assertEqual([repr(v) for v in self.kept.autoConstrainOptions], ["TANGENT", "PARALLEL"])
        self.kept.setValues(autoConstrainOptions=())
        self.assertEqual(self.o.autoConstrainOptions, ())
        self.o.setValues(dragMethod=sketcher1.MINIMUM_MOVE)
        self.assertEqual(repr(self.kept.dragMethod), "MINIMUM_MOVE")
        self.o.setValues(dragMethod=sketcher1.STANDARD)
        with self.assertRaises(ValueError):
            self.o.setValues(dragMethod=sketcher1.AXISYM)
        self.assertEqual(len([n for n in dir(self.o) if not n.startswith("_") and n != "setValues"]), 28)
        self.assertEqual(len([n for n in dir(self.kept) if not n.startswith("_") and n != "setValues"]), 16)

    def test_the_background_image_is_stored_unchecked(self):
        image = self.s.imageOptions
        self.assertEqual((image.imageName, image.showImage, image.origin, image.xScale, image.yScale,
                          image.translucency), ("", False, (0.0, 0.0), 1.0, 1.0, 0.0))
        image.setValues(imageName="plan.png", showImage=True, origin=(0.1, -3.0), xScale=2.5, yScale=-1.0,
                        translucency=2.0)
        self.assertEqual(image.imageName, "plan.png")
        self.assertIs(image.showImage, True)
        # Single precision, widened.
        self.assertEqual(image.origin, (float.fromhex("0x1.99999ap-4"), -3.0))
        self.assertEqual((image.xScale, image.yScale, image.translucency), (2.5, -1.0, 2.0))
        # Only what is given changes; the other sketch keeps its own image.
        image.setValues(showImage=False)
        self.assertEqual((image.imageName, image.showImage, image.translucency), ("plan.png", False, 2.0))
        self.assertEqual(self.t.imageOptions.imageName, "")
        with self.assertRaises(TypeError):
            image.setValues(origin=(1.0,))
        self.assertEqual(image.origin[1], -3.0)
        # A saved database opens with each sketch's image as it was.
        image.setValues(showImage=True)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "image.cae")
            mdb.saveAs(pathName=path)
            del mdb.models["M"]
            mdb.openMdb(pathName=path)
        self.m = mdb.models["M"]
        image = self.m.sketches["s"].imageOptions
        self.assertEqual((image.imageName, image.showImage, image.origin, image.xScale, image.yScale,
                          image.translucency), ("plan.png", True, (float.fromhex("0x1.99999ap-4"), -3.0), 2.5, -1.0,
                                                2.0))
        self.assertEqual(self.m.sketches["t"].imageOptions.imageName, "")
        self.assertIs(self.m.sketches["t"].imageOptions.showImage, False)
        del self.m.sketches["s"]
        with self.assertRaisesRegex(Exception, "Sketch does not exist."):
            image.setValues(translucency=0.5)

    def test_reset_view_is_never_journalled(self):
        before = list(trevlin.journalled())
        self.assertIsNone(self.s.resetView())
        trevlin.processCommand("mdb.models['M'].sketches['s'].resetView()")
        self.assertEqual(list(trevlin.journalled()), before)


class DrawingTest(unittest.TestCase):
    def setUp(self):
        self.m = mdb.Model(name="M")
        self.s = self.m.ConstrainedSketch(name="s", sheetSize=200.0)
        self.t = self.m.ConstrainedSketch(name="t", sheetSize=200.0)
        # An edit session starts with an empty undo stack.
        self.s.setPrimaryObject(option=sketcher1.REGULAR)

    def test_each_method_draws_through_the_engine(self):
        s = self.s
        rows = [
            ("Line", dict(point1=(0.0, 0.0), point2=(3.0, 4.0)), "CurveType LINE", (1.5, 2.0)),
            ("CircleByCenterPerimeter", dict(center=(0.0, 0.0), point1=(2.0, 0.0)), "CIRCLE", None),
            ("EllipseByCenterPerimeter", dict(center=(0.0, 0.0), axisPoint1=(3.0, 0.0), axisPoint2=(0.0, 1.0)),
             "ELLIPSE", None),
            ("Arc3Points", dict(point1=(1.0, 0.0), point2=(-1.0, 0.0), point3=(0.0, 1.0)), "ARC", (0.0, 1.0)),
            ("ArcByCenterEnds", dict(center=(0.0, 0.0), point1=(1.0, 0.0), point2=(0.0, 1.0)), "ARC",
             (0.70710678, 0.70710678)),
            ("ArcByCenterEnds", dict(center=(0.0, 0.0), point1=(1.0, 0.0), point2=(0.0, 1.0),
                                     direction=sketcher1.CLOCKWISE), "ARC", (-0.70710678, -0.70710678)),
            ("ConstructionLine", dict(point1=(1.0, 1.0), angle=90.0), "LINE", (1.0, 1.5)),
            ("ConstructionLine", dict(point1=(1.0, 1.0), point2=(3.0, 1.0)), "LINE", (1.5, 1.0)),
            ("ConstructionCircleByCenterPerimeter", dict(center=(5.0, 5.0), point1=(6.0, 5.0)), "CIRCLE", None),
        ]
        for method, arguments, curve, middle in rows:
            with self.subTest(method=method, arguments=arguments):
                before = len(s.geometry)
                g = getattr(s, method)(**arguments)
                self.assertEqual(len(s.geometry), before + 1)
                self.assertEqual(repr(g.curveType), curve.split()[-1])
                if middle:
                    for got, want in zip(g.pointOn, middle):
                        self.assertAlmostEqual(got, want, places=6)
        self.assertEqual(repr(s.geometry[s.geometry.keys()[-1]].type), "CONSTRUCTION")
        spot = s.Spot(point=(7.0, 8.0))
        self.assertEqual(spot.coords, (7.0, 8.0))

    def test_rectangles_splines_and_tangent_arcs(self):
        s = self.s
        self.assertIsNone(s.rectangle(point1=(0.0, 0.0), point2=(3.0, 2.0)))
        self.assertEqual(len(s.geometry), 4)
        with self.assertRaisesRegex(Exception, "^Rectangle cannot be created.$"):
            s.rectangle(point1=(1.0, 1.0), point2=(1.0, 1.0))
        self.assertEqual(len(s.geometry), 4)
        s.undo()  # the refused rectangle's state stays
        self.assertEqual(len(s.geometry), 4)

        small = ("A very small spline whose length is of the order 1.0e-03 has been created.\n"
                 "Further operations using this spline may have unpredictable results. "
                 "Consider using a different system of units.")
        for points, warned in [(((0.0, 0.0), (0.005, 0.0)), True), (((0.0, 0.0), (0.005, 0.0), (0.01, 0.0)), True),
                               (((0.0, 0.0), (0.02, 0.0)), False)]:
            with self.subTest(points=points):
                spline, err = captured(lambda: s.Spline(points=points), 2)
                self.assertEqual(repr(spline.curveType), "SPLINE")
                self.assertEqual(small in err, warned, err)
        before = len(s.geometry)
        with self.assertRaisesRegex(Exception, "^Spline must have at least two points.$"):
            s.Spline(points=((0.0, 0.0),))
        with self.assertRaises(TypeError):
            s.Spline(points=((0.0, 0.0), (1.0,)))
        self.assertEqual(len(s.geometry), before)

        line = s.Line(point1=(10.0, 0.0), point2=(20.0, 0.0))
        constraints = len(s.constraints)
        # Leaving along the line: tangent to it.
        s.ArcByStartEndTangent(point1=(20.0, 0.0), point2=(25.0, 5.0), entity=line)
        self.assertEqual(len(s.constraints), constraints + 1)
        # A vector never adds a constraint.
        s.ArcByStartEndTangent(point1=(20.0, 0.0), point2=(25.0, 5.0), vector=(0.0, 1.0))
        self.assertEqual(len(s.constraints), constraints + 1)
        other = self.t.Line(point1=(0.0, 0.0), point2=(1.0, 0.0))
        with self.assertRaisesRegex(Exception, "Geom from different sketch not allowed."):
            s.ArcByStartEndTangent(point1=(20.0, 0.0), point2=(25.0, 5.0), entity=other)

    def test_dimensions_set_their_value_and_solve_only_when_given_one(self):
        s = self.s
        s.sketchOptions.setValues(gridSpacing=1.0)
        v0, v1 = s.Line(point1=(0.0, 0.0), point2=(3.0, 4.0)).getVertices()
        oblique = s.ObliqueDimension(vertex1=v0, vertex2=v1)
        self.assertEqual(oblique.value, 5.0)
        oblique.setValues(value=4.0)
        self.assertAlmostEqual(oblique.value, 4.0, delta=1e-6)
        for row, (given, kept) in enumerate([(dict(value=-2.0), True), (dict(), True), (dict(value=0.0), False)]):
            with self.subTest(given=given):
                v0, v1 = s.Line(point1=(0.0, 10.0 * row + 10), point2=(3.0, 10.0 * row + 14)).getVertices()
                before = v1.coords
                h = s.HorizontalDimension(vertex1=v0, vertex2=v1, textPoint=(1.0, -1.0), **given)
                if kept:
                    self.assertEqual(v1.coords, before, "not solved again")
                else:
                    self.assertEqual(h.value, 0.0)
                    self.assertAlmostEqual(v1.coords[0], v0.coords[0], delta=1e-6)
        self.assertRegex(repr(h), r"^mdb\.models\['M'\]\.sketches\['s'\]\.dimensions\[\d+\]$")
        ellipse = s.EllipseByCenterPerimeter(center=(0.0, -20.0), axisPoint1=(6.0, -20.0), axisPoint2=(0.0, -18.0))
        major = s.RadialDimension(curve=ellipse, textPoint=(0.0, -25.0), majorRadius=5.0, minorRadius=2.0)
        self.assertAlmostEqual(major.value, 5.0, delta=1e-6)
        minor = s.RadialDimension(curve=ellipse, textPoint=(0.0, -25.0))
        self.assertAlmostEqual(minor.value, 2.0, delta=1e-6)
        # Two vertices: no dimension and no undo state.
        s.setPrimaryObject(option=sketcher1.REGULAR)
        self.assertIsNone(s.DistanceDimension(entity1=v0, entity2=v1, textPoint=(0.0, 0.0)))
        with self.assertRaisesRegex(Exception, "^Nothing to undo.$"):
            s.undo()

    def test_constraints_refuse_what_they_cannot_hold(self):
        s = self.s
        circle = s.CircleByCenterPerimeter(center=(10.0, 0.0), point1=(12.0, 0.0))
        construction = s.ConstructionCircleByCenterPerimeter(center=(20.0, 0.0), point1=(21.0, 0.0))
        arc = s.Arc3Points(point1=(30.0, 0.0), point2=(34.0, 0.0), point3=(32.0, 2.0))
        line = s.Line(point1=(40.0, 0.0), point2=(50.0, 0.0))
        slanted = s.Line(point1=(0.0, 10.0), point2=(5.0, 11.0))
        vertex = line.getVertices()[0]
        refused = "^Constraint cannot be created.$"
        for method, arguments in [("EqualRadiusConstraint", dict(entity1=circle, entity2=construction)),
                                  ("PerpendicularConstraint", dict(entity1=line, entity2=vertex)),
                                  ("HorizontalConstraint", dict(entity=arc)),
                                  ("EqualLengthConstraint", dict(entity1=line, entity2=arc))]:
            with self.subTest(method=method):
                count = len(s.constraints)
                with self.assertRaisesRegex(Exception, refused):
                    getattr(s, method)(**arguments)
                self.assertEqual(len(s.constraints), count)
        perpendicular = s.PerpendicularConstraint(entity1=line, entity2=arc)
        self.assertRegex(repr(perpendicular), r"^mdb\.models\['M'\]\.sketches\['s'\]\.constraints\[\d+\]$")
        s.HorizontalConstraint(entity=slanted)
        a, b = slanted.getVertices()
        self.assertAlmostEqual(a.coords[1], b.coords[1], places=5)
        self.assertIsNotNone(s.FixedConstraint(entity=line))
        count = len(s.constraints)
        self.assertIsNone(s.FixedConstraint(entity=line))
        self.assertEqual(len(s.constraints), count)
        self.assertIsNotNone(s.EqualRadiusConstraint(entity1=circle, entity2=arc))
        # An entity of another sketch is no entity here.
        with self.assertRaisesRegex(Exception, refused):
            s.CoincidentConstraint(entity1=vertex, entity2=self.t.Spot(point=(0.0, 0.0)))

    def test_symmetric_lines_pair_their_ends_by_direction(self):
        s = self.s
        axis = s.Line(point1=(0.0, -3.0), point2=(0.0, 3.0))

        def mirrored(p, q):
            # q reflected in the axis as it now lies.
            (ax, ay), (bx, by) = [v.coords for v in axis.getVertices()]
            dx, dy = bx - ax, by - ay
            t = ((q[0] - ax) * dx + (q[1] - ay) * dy) / (dx * dx + dy * dy)
            fx, fy = ax + t * dx, ay + t * dy
            return math.hypot(2 * fx - q[0] - p[0], 2 * fy - q[1] - p[1])

        # line2 drawn the same way round pairs start with start; drawn the
        # other way, crosswise. Each end then lies at its partner's image.
        for second, pairs in [(((2.1, 0.0), (1.0, 1.05)), [(0, 0), (1, 1)]),
                              (((1.0, 1.05), (2.1, 0.0)), [(0, 1), (1, 0)])]:
            with self.subTest(second=second):
                l1 = s.Line(point1=(-2.0, 0.0), point2=(-1.0, 1.0))
                l2 = s.Line(point1=second[0], point2=second[1])
                count = len(s.constraints)
                c = s.SymmetryConstraint(entity1=l1, entity2=l2, symmetryAxis=axis)
                self.assertRegex(repr(c), r"^mdb\.models\['M'\]\.sketches\['s'\]\.constraints\[\d+\]$")
                self.assertEqual(len(s.constraints), count + 3, "the constraint and one child per end")
                ends1, ends2 = [v.coords for v in l1.getVertices()], [v.coords for v in l2.getVertices()]
                for i, j in pairs:
                    self.assertLess(mirrored(ends1[i], ends2[j]), 1e-5)
                s.undo()
                self.assertEqual(len(s.constraints), count)
        spot = s.Spot(point=(5.0, 5.0))
        line = s.Line(point1=(-2.0, 0.0), point2=(-1.0, 0.0))
        with self.assertRaisesRegex(Exception, "^Entity type mismatch.$"):
            s.SymmetryConstraint(entity1=line, entity2=spot, symmetryAxis=axis)
        # Not about a straight axis: nothing.
        circle = s.CircleByCenterPerimeter(center=(20.0, 0.0), point1=(21.0, 0.0))
        self.assertIsNone(s.SymmetryConstraint(entity1=spot, entity2=line.getVertices()[0], symmetryAxis=circle))
        # A vertex that a refused dimension over-defines.
        s.FixedConstraint(entity=line)
        a, b = line.getVertices()
        s.HorizontalDimension(vertex1=a, vertex2=b, textPoint=(0.0, -1.0), value=3.0)
        with self.assertRaisesRegex(Exception, "^A symmetry constraint cannot be added on over-defined geometries.$"):
            s.SymmetryConstraint(entity1=a, entity2=spot, symmetryAxis=axis)

    def test_a_symmetry_that_over_defines_leaves_the_sketch_as_it_was(self):
        t = self.t
        axis = t.Line(point1=(0.0, -3.0), point2=(0.0, 3.0))
        t.FixedConstraint(entity=axis)
        l1 = t.Line(point1=(-2.0, 0.0), point2=(-1.0, 1.0))
        l2 = t.Line(point1=(2.1, 0.0), point2=(1.0, 1.05))
        t.FixedConstraint(entity=l1)
        t.ObliqueDimension(vertex1=l2.getVertices()[0], vertex2=l2.getVertices()[1], value=3.0)
        before = ([v.coords for v in t.vertices.values()], len(t.constraints), len(t.dimensions))
        with self.assertRaisesRegex(Exception, "^Symmetry constraint cannot be created.$"):
            t.SymmetryConstraint(entity1=l1, entity2=l2, symmetryAxis=axis)
        self.assertEqual(([v.coords for v in t.vertices.values()], len(t.constraints), len(t.dimensions)), before)
        # The last undo state is still the dimension's.
        t.undo()
        self.assertEqual(len(t.dimensions), 0)

    def test_automatic_constraints_and_dimensions(self):
        s = self.s
        kept = trevlin.session.sketcherOptions
        saved = (kept.autoConstrainOptions, kept.autoConstrainLinearTolerance)
        self.addCleanup(lambda: kept.setValues(autoConstrainOptions=saved[0], autoConstrainLinearTolerance=saved[1]))
        # A rectangle: each side along its axis, nothing that repeats
        # what those hold; then its width and height once each.
        s.rectangle(point1=(0.0, 0.0), point2=(4.0, 2.0))
        self.assertEqual(captured(s.autoConstrain, 1), (True, ""))
        self.assertEqual(len(s.constraints), 4)
        self.assertEqual(captured(s.autoConstrain, 1), (False, "Auto-constraining aborted successfully.\n"))
        self.assertEqual(captured(s.autoDimension, 1), (True, ""))
        self.assertEqual(sorted(d.value for d in s.dimensions.values()), [2.0, 4.0])
        self.assertEqual(captured(s.autoDimension, 1), (False, "Auto-dimensioning aborted successfully.\n"))
        # A circle has nothing to constrain but its radius to dimension.
        circle = self.t.CircleByCenterPerimeter(center=(0.0, 0.0), point1=(2.0, 0.0))
        self.assertEqual(captured(self.t.autoConstrainAndDimension, 1),
                         (True, "Auto-constraining/auto-dimensioning aborted successfully.\n"))
        self.assertEqual([d.value for d in self.t.dimensions.values()], [2.0])
        with self.assertRaisesRegex(Exception, "^Geom from different sketch not allowed.$"):
            s.autoConstrain(objectList=(circle,))
        # Only the listed geometries, by the session's kinds and tolerance:
        # ends 0.0005 apart meet under 1e-3, not under 1e-4, and not when
        # no kind is asked for.
        for options, tolerance, joined in [((sketcher1.IDENTICAL,), 1e-3, True), ((sketcher1.IDENTICAL,), 1e-4, False),
                                           ((), 1e-3, False)]:
            with self.subTest(options=options, tolerance=tolerance):
                kept.setValues(autoConstrainOptions=options, autoConstrainLinearTolerance=tolerance)
                a = s.Line(point1=(10.0, 10.0), point2=(13.0, 11.0))
                b = s.Line(point1=(13.0005, 11.0), point2=(14.0, 15.0))
                other = s.Line(point1=(20.0, 20.0), point2=(20.0005, 20.0))
                count = len(s.constraints)
                self.assertIs(captured(lambda: s.autoConstrain(objectList=(a, b)), 1)[0], joined)
                self.assertEqual(len(s.constraints), count + joined)
                end, start = a.getVertices()[1].coords, b.getVertices()[0].coords
                self.assertEqual(math.hypot(end[0] - start[0], end[1] - start[1]) < 1e-6, joined)
                # The ends of a line not listed stay apart.
                p, q = [v.coords for v in other.getVertices()]
                self.assertGreater(math.hypot(p[0] - q[0], p[1] - q[1]), 4e-4)

    def test_parameters_need_an_expression_or_a_dimension(self):
        s = self.s
        v0, v1 = s.Line(point1=(0.0, 0.0), point2=(3.0, 4.0)).getVertices()
        reference = s.HorizontalDimension(vertex1=v0, vertex2=v1, textPoint=(0.0, -1.0), reference=True)
        with self.assertRaisesRegex(Exception, "^Parameter cannot be added. Enter an expression or path.$"):
            s.Parameter(name="a")
        with self.assertRaisesRegex(Exception, '^Dimension path "dimensions\\[99\\]" does not exist.$'):
            s.Parameter(name="a", path="dimensions[99]")
        added, err = captured(lambda: s.Parameter(name="a", path=repr(reference), expression="2.0"), 2)
        self.assertIn("A reference dimension cannot be associated with an expression.\nThe expression will be ignored.",
                      err)
        self.assertEqual((repr(added), added.expression, added.value),
                         ("mdb.models['M'].sketches['s'].parameters['a']", "", 3.0))
        self.assertEqual(s.Parameter(name="b", expression="3.5").value, 3.5)
        with self.assertRaisesRegex(Exception, "^Parameter name already exists.$"):
            s.Parameter(name="b", expression="1")
        self.assertEqual(sorted(s.parameters.keys()), ["a", "b"])

    def test_a_line_of_no_length_still_records_its_undo_state(self):
        with self.assertRaisesRegex(Exception, "^Nothing to undo.$"):
            self.s.undo()
        self.assertIsNone(self.s.Line(point1=(0.0, 0.0), point2=(0.0, 0.0)))
        self.s.undo()
        with self.assertRaisesRegex(Exception, "^Nothing to redo.$"):
            self.t.redo()

    def test_undo_and_redo_stay_with_their_sketch(self):
        self.s.Line(point1=(0.0, 0.0), point2=(1.0, 0.0))
        self.t.Line(point1=(0.0, 0.0), point2=(0.0, 1.0))
        self.t.Line(point1=(0.0, 1.0), point2=(1.0, 1.0))
        self.s.undo()
        self.assertEqual((len(self.s.geometry), len(self.t.geometry)), (0, 2))
        with self.assertRaisesRegex(Exception, "^Nothing to undo.$"):
            self.s.undo()
        self.s.redo()
        self.t.undo()
        self.assertEqual((len(self.s.geometry), len(self.t.geometry)), (1, 1))
        # Showing a sketch, or taking it off, empties the stack.
        self.t.setPrimaryObject(option=sketcher1.REGULAR)
        with self.assertRaisesRegex(Exception, "^Nothing to undo.$"):
            self.t.undo()
        self.t.Line(point1=(5.0, 0.0), point2=(6.0, 1.0))
        self.t.unsetPrimaryObject()
        with self.assertRaisesRegex(Exception, "^Nothing to undo.$"):
            self.t.undo()

    def test_display_methods_are_never_journalled(self):
        before = list(trevlin.journalled())
        for text in ("setPrimaryObject(option=STANDALONE)", "resetView()", "unsetPrimaryObject()",
                     "setPrimaryObject(option=SUPERIMPOSE)", "unsetPrimaryObject()"):
            trevlin.processCommand("mdb.models['M'].sketches['s'].%s" % text)
        self.assertEqual(list(trevlin.journalled()), before)
        trevlin.processCommand("mdb.models['M'].sketches['s'].Line(point1=(0.0, 0.0), point2=(1.0, 0.0))")
        self.assertEqual(list(trevlin.journalled()),
                         before + ["mdb.models['M'].sketches['s'].Line(point1=(0.0, 0.0), point2=(1.0, 0.0))"])


class ProjectionRoadTest(unittest.TestCase):
    """A part's edges into a constrained sketch in the world x-y plane; the
    box is 1 by 2 by 3 with its bottom face at z = 0."""

    def setUp(self):
        self.m = mdb.Model(name="M")
        self.p = self.m.Part(name="P")
        self.p.ImportGeometry(fileName=BOX)

    def sketch(self):
        return self.m.ConstrainedSketch(name="cs", sheetSize=200.0)

    def test_both_methods_project_push_one_undo_state_and_refresh(self):
        p = self.p
        bottom = [e for e in p.edges if abs(e.pointOn[0][2]) < 1e-9]
        self.assertEqual(len(bottom), 4)
        rows = [
            ("coplanar capped", lambda s: p.projectReferencesOntoSketch(sketch=s, filter=sketcher1.COPLANAR_EDGES,
                                                                      maxCoplanarEdgesToProject=3),
             3, None, ["Due to the complexity of the given geometry, the automatic projection of coplanar edges has "
                 "been restricted to a 3."]),
            ("coplanar", lambda s: p.projectReferencesOntoSketch(sketch=s, filter=sketcher1.COPLANAR_EDGES), 4, None, []),
            ("free copies", lambda s: p.projectEdgesOntoSketch(sketch=s, edges=tuple(bottom[:2]),
                                                               constrainToBackground=False), 2, 0, []),
            ("fixed copies", lambda s: p.projectEdgesOntoSketch(sketch=s, edges=tuple(bottom)), 4, 12, []),
        ]
        # Fixed: each line and its two ends (free copies: nothing); the
        # references share their corners.
        for name, call, count, fixes, warnings in rows:
            with self.subTest(name=name):
                s = self.sketch()
                _, warned = captured(lambda: call(s), 2)
                self.assertEqual([w for w in warned.split("\n") if w.startswith("Due")],
                                 [w for w in warnings])
                self.assertEqual(len(s.geometry), count)
                # Each line runs between two corners of the box's bottom face
                # along one of its sides.
                corners = [(0.0, 0.0), (1.0, 0.0), (1.0, 2.0), (0.0, 2.0)]
                sides = [sorted([corners[i], corners[(i + 1) % 4]]) for i in range(4)]
                for g in s.geometry.values():
                    ends = sorted(tuple(round(c, 9) + 0.0 for c in v.coords) for v in g.getVertices())
                    self.assertIn(ends, sides)
                if fixes is not None:
                    self.assertEqual(len(s.constraints), fixes)
                else:
                    self.assertEqual(len(s.constraints), count + len({v.coords for g in s.geometry.values()
                                                                      for v in g.getVertices()}))
                s.undo()
                self.assertEqual(len(s.geometry), 0)
                with self.assertRaisesRegex(Exception, "^Nothing to undo.$"):
                    s.undo()


    def test_up_to_a_feature_leaves_out_what_it_and_later_features_made(self):
        # A bottom edge split at a quarter: its halves are the partition's,
        # the other three bottom edges the imported box's, which records no
        # maker and is always taken.
        p = self.p
        along_x = [e for e in p.edges if abs(e.pointOn[0][2]) < 1e-9 and abs(e.pointOn[0][1]) < 1e-9]
        self.assertEqual(len(along_x), 1)
        self.assertTrue(p.PartitionEdgeByParam(edges=(along_x[0],), parameter=0.25))
        bound = p.features[p.features.keys()[-1]]
        bottom = [e for e in p.edges if abs(e.pointOn[0][2]) < 1e-9]
        self.assertEqual(len(bottom), 5)
        rows = [
            ("coplanar up to the split", lambda s: p.projectReferencesOntoSketch(
                sketch=s, filter=sketcher1.COPLANAR_EDGES, upToFeature=bound), 3),
            ("coplanar", lambda s: p.projectReferencesOntoSketch(sketch=s, filter=sketcher1.COPLANAR_EDGES), 5),
            ("given edges up to the split", lambda s: p.projectEdgesOntoSketch(
                sketch=s, edges=tuple(bottom), constrainToBackground=False, upToFeature=bound), 3),
            ("given edges", lambda s: p.projectEdgesOntoSketch(
                sketch=s, edges=tuple(bottom), constrainToBackground=False), 5),
        ]
        for name, call, count in rows:
            with self.subTest(name=name):
                s = self.sketch()
                captured(lambda: call(s), 2)
                self.assertEqual(len(s.geometry), count)
                # Left out are exactly the halves along x at y = 0.
                halves = [g for g in s.geometry.values()
                          if all(abs(v.coords[1]) < 1e-9 for v in g.getVertices())]
                self.assertEqual(len(halves), count - 3)


class SketchFromGeometryFileTest(unittest.TestCase):
    def setUp(self):
        self.m = mdb.Model(name="M")

    def test_a_geometry_file_gives_a_sketch_of_its_edges(self):
        f = mdb.openGeometryFile(fileName=BOX)
        rows = []
        for method in ("ConstrainedSketchFromGeometryFile", "ConstrainedSketchFromIges", "ConstrainedSketchFromAcis"):
            for scale in (None, 1.0, 2.0):
                rows.append((method, scale))
        for method, scale in rows:
            with self.subTest(method=method, scale=scale):
                extra = {} if scale is None else {"scale": scale}
                s, warned = captured(lambda: getattr(self.m, method)(name="G", geometryFile=f, **extra), 2)
                self.assertIn("Grid center was moved to the sketch center.", warned)
                self.assertEqual(repr(s), "mdb.models['M'].sketches['G']")
                k = 1.0 if scale is None else scale
                # The box's twelve edges seen from above: four lines of each
                # of the top and bottom faces on top of each other (not
                # shared: free geometry) and four edges along z seen end on.
                self.assertEqual(len(s.geometry), 8)
                self.assertEqual(len(s.constraints), 0)
                # Sheet twice the box's diagonal; the sketch centred on it.
                self.assertAlmostEqual(s.sketchOptions.sheetSize, 2.0 * k * math.sqrt(1 + 4 + 9), places=9)
                xs = sorted({round(v.coords[0], 9) for g in s.geometry.values() for v in g.getVertices()})
                ys = sorted({round(v.coords[1], 9) for g in s.geometry.values() for v in g.getVertices()})
                self.assertEqual(xs, [round(-0.5 * k, 9), round(0.5 * k, 9)])
                self.assertEqual(ys, [round(-1.0 * k, 9), round(1.0 * k, 9)])
        for wrong in (dict(name="X", geometryFile=BOX), dict(name="X", geometryFile=f, scale="big"),
                      dict(name="X", geometryFile=f, extra=1)):
            with self.assertRaises(TypeError):
                self.m.ConstrainedSketchFromIges(**wrong)
        self.assertNotIn("X", self.m.sketches.keys())


class RepairTest(unittest.TestCase):
    """Merging vertices and repairing short edges of drawn sketches; the
    verbose results are read from standard output."""

    def setUp(self):
        self.m = mdb.Model(name="M")
        self.s = self.m.ConstrainedSketch(name="s", sheetSize=200.0)

    def ends_near(self, x, y):
        return tuple(v for v in self.s.vertices.values()
                     if abs(v.coords[0] - x) < 0.01 and abs(v.coords[1] - y) < 0.01)

    def test_merging_vertices(self):
        s = self.s
        s.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))
        s.Line(point1=(10.0005, 0.0), point2=(10.0, 10.0))
        s.Line(point1=(10.0002, 0.0003), point2=(20.0, 0.0))
        near = self.ends_near(10.0, 0.0)
        self.assertEqual(len(near), 3)
        # Farther apart than the tolerance: the undo state and the solve all
        # the same.
        _, said = captured(lambda: s.mergeVertices(value=0.0001, vertexList=near), 1)
        self.assertEqual(said, "The vertices do not fall within the tolerance specified and could not be merged.\n")
        self.assertEqual(len(s.constraints), 0)
        s.undo()
        # A vertex listed twice adds nothing with itself.
        _, said = captured(lambda: s.mergeVertices(value=0.001, vertexList=(near[0], near[0])), 1)
        self.assertEqual(said, "The vertices do not fall within the tolerance specified and could not be merged.\n")
        self.assertEqual(len(s.constraints), 0)
        # Three within the tolerance: three constraints, counted twice each.
        _, said = captured(lambda: s.mergeVertices(value=0.001, vertexList=near + (near[1],)), 1)
        self.assertEqual(said, "6 vertices have been merged.\n\n")
        self.assertEqual(len(s.constraints), 3)
        points = {tuple(round(c, 6) for c in v.coords) for v in near}
        self.assertEqual(len(points), 1)
        # A pair joined already is not joined again.
        _, said = captured(lambda: s.mergeVertices(value=0.001, vertexList=near), 1)
        self.assertEqual(len(s.constraints), 3)
        s.undo()
        s.undo()
        self.assertEqual(len(s.constraints), 0)
        with self.assertRaises(trevlin.TrevlinError) as e:
            s.mergeVertices(value=1.0, vertexList=near[:1])
        self.assertEqual(str(e.exception), "At least two vertices must be specified.")

    def test_background_vertices_are_ignored(self):
        p = self.m.Part(name="P")
        p.ImportGeometry(fileName=BOX)
        s = self.s
        p.projectReferencesOntoSketch(sketch=s, filter=sketcher1.COPLANAR_EDGES)
        s.Line(point1=(0.0, 0.0), point2=(-5.0, -5.0))
        s.Line(point1=(0.0005, 0.0), point2=(-5.0, 5.0))
        near = self.ends_near(0.0, 0.0)
        self.assertEqual(len(near), 3)
        before = len(s.constraints)
        said, warned = captured(lambda: captured(lambda: s.mergeVertices(value=0.001, vertexList=near), 1)[1], 2)
        self.assertEqual(said, "2 vertices have been merged.\n\n")
        self.assertEqual(warned, "Background vertices have been ignored.\n")
        self.assertEqual(len(s.constraints), before + 1)

    def test_a_distance_equal_to_the_tolerance_merges(self):
        for gap in (0.25, 0.5, 1.0, 2.0):
            with self.subTest(gap=gap):
                s = self.m.ConstrainedSketch(name="d", sheetSize=200.0)
                s.Line(point1=(0.0, 0.0), point2=(4.0, 0.0))
                s.Line(point1=(4.0 + gap, 0.0), point2=(8.0, 0.0))
                ends = tuple(v for v in s.vertices.values() if 3.9 < v.coords[0] < 4.1 + gap)
                self.assertEqual(len(ends), 2)
                _, said = captured(lambda: s.mergeVertices(value=gap, vertexList=ends), 1)
                self.assertEqual(said, "2 vertices have been merged.\n\n")
                s.undo()
                _, said = captured(lambda: s.mergeVertices(value=gap * 0.999, vertexList=ends), 1)
                self.assertEqual(said, "The vertices do not fall within the tolerance specified and could not be "
                                       "merged.\n")

    def test_short_edges(self):
        s = self.s
        s.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))
        s.Line(point1=(10.0, 0.0), point2=(10.01, 0.0))
        s.Line(point1=(10.01, 0.0), point2=(20.0, 5.0))
        s.CircleByCenterPerimeter(center=(50.0, 50.0), point1=(50.001, 50.0))
        s.ConstructionLine(point1=(0.0, 0.0), point2=(1.0, 1.0))
        self.assertEqual(len(s.geometry), 5)
        # Nothing as short: 0, nothing installed.
        _, said = captured(lambda: s.repairShortEdges(geomList=s.geometry, tolerance=0.001), 1)
        self.assertEqual(said, "0 short edges have been repaired.\n\n")
        self.assertEqual(len(s.geometry), 5)
        # The short line goes, its neighbours joined where it was; the
        # circle and the construction line are never taken.
        _, said = captured(lambda: s.repairShortEdges(geomList=s.geometry, tolerance=0.1), 1)
        self.assertEqual(said, "1 short edges have been repaired.\n\n")
        self.assertEqual(len(s.geometry), 4)
        lines = [g for g in s.geometry.values() if len(g.getVertices()) == 2 and
                 abs(g.getVertices()[0].coords[1] - g.getVertices()[1].coords[1]) < 6]
        ends = [v.coords for g in lines for v in g.getVertices()]
        joined = [c for c in ends if 9.9 < c[0] < 10.1]
        self.assertEqual(len(joined), 2)
        self.assertLess(math.dist(joined[0], joined[1]), 1e-6)
        s.undo()
        self.assertEqual(len(s.geometry), 5)
        # Without a tolerance every open regular curve of the list goes.
        _, said = captured(lambda: s.repairShortEdges(geomList=s.geometry), 1)
        self.assertEqual(said, "3 short edges have been repaired.\n\n")
        self.assertEqual(sorted(repr(g.curveType) for g in s.geometry.values()), ["CIRCLE", "LINE"])
        s.undo()
        self.assertEqual(len(s.geometry), 5)
        with self.assertRaises(trevlin.TrevlinError) as e:
            s.repairShortEdges(geomList=())
        self.assertEqual(str(e.exception), "At least one sketch edge must be specified.")


class GapsAndOverlapsTest(unittest.TestCase):
    """removeGapsAndOverlaps on drawn sketches: what is joined, what is left,
    checked on the vertices' coordinates after the solve."""

    def setUp(self):
        self.m = mdb.Model(name="M")

    def sketch(self, name="g"):
        return self.m.ConstrainedSketch(name=name, sheetSize=200.0)

    def repair(self, s, tolerance, geomList=None):
        _, said = captured(lambda: s.removeGapsAndOverlaps(tolerance=tolerance,
                                                           geomList=s.geometry if geomList is None else geomList), 1)
        suffix = " gaps and overlaps have been removed.\n\n"
        self.assertTrue(said.endswith(suffix), said)
        return int(said[:-len(suffix)])

    def test_chains_of_every_count_close_every_gap_and_one_undo_takes_it_back(self):
        for n in range(2, 13):
            with self.subTest(n=n):
                s = self.sketch("chain%d" % n)
                # Gaps of 1e-4 and overlaps of 2e-4 in turn.
                for i in range(n):
                    start = i * 10.0 + (0.0 if i == 0 else (1e-4 if i % 2 else -2e-4))
                    s.Line(point1=(start, 0.0), point2=(i * 10.0 + 10.0, 0.0))
                drawn = {v.coords for v in s.vertices.values()}
                self.assertEqual(self.repair(s, 0.001), n - 1)
                self.assertEqual(len(s.constraints), n - 1)
                ends = sorted((v.coords for v in s.vertices.values()), key=lambda c: c[0])
                self.assertEqual(len(ends), 2 * n)
                for k in range(1, n):
                    self.assertLess(math.dist(ends[2 * k - 1], ends[2 * k]), 1e-6)
                self.assertLess(abs(ends[0][0]), 1e-3)
                s.undo()
                self.assertEqual(len(s.constraints), 0)
                self.assertEqual({v.coords for v in s.vertices.values()}, drawn)

    def test_what_is_never_joined(self):
        rows = []
        # Curves sharing their vertices: a closed rectangle.
        def rectangle(s):
            s.rectangle(point1=(0.0, 0.0), point2=(4.0, 2.0))
        rows.append(("sharing", rectangle, 1.0, 0))
        # Two corners 5e-4 apart, neither end free.
        def corners(s):
            s.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))
            s.Line(point1=(10.0, 0.0), point2=(10.0, 10.0))
            s.Line(point1=(10.0005, 0.0), point2=(20.0, 0.0))
            s.Line(point1=(10.0005, 0.0), point2=(10.0005, -10.0))
        rows.append(("no free end", corners, 0.001, 0))
        # The same gap with free ends.
        def free(s):
            s.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))
            s.Line(point1=(10.0005, 0.0), point2=(20.0, 0.0))
        rows.append(("free ends", free, 0.001, 1))
        # A line whose ends lie on an arc it crosses twice: left to the
        # vertex tests, which find nothing within the tolerance.
        def crossing(s):
            s.ArcByCenterEnds(center=(0.0, 0.0), point1=(5.0, 0.0), point2=(-5.0, 0.0))
            s.Line(point1=(-4.0, 3.0), point2=(4.0, 3.0))
        rows.append(("crossing twice", crossing, 1.0, 0))
        # One end on the arc, the line meeting it once: the end is tied to
        # the arc.
        def touching(s):
            s.ArcByCenterEnds(center=(0.0, 0.0), point1=(5.0, 0.0), point2=(-5.0, 0.0))
            s.Line(point1=(-4.0, 3.0), point2=(-1.0, 8.0))
        rows.append(("touching once", touching, 1.0, 1))
        # An end near the middle of a line, free or not.
        def tee(s):
            s.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))
            s.Line(point1=(5.0, 0.0005), point2=(5.0, 10.0))
        rows.append(("free end near the middle", tee, 0.001, 1))
        def tied_tee(s):
            tee(s)
            s.Line(point1=(5.0, 0.0005), point2=(8.0, 10.0))
        rows.append(("shared end near the middle", tied_tee, 0.001, 0))
        for name, draw, tolerance, joins in rows:
            with self.subTest(name=name):
                s = self.sketch(name.replace(" ", "_"))
                draw(s)
                before = {v.coords for v in s.vertices.values()}
                self.assertEqual(self.repair(s, tolerance), joins)
                self.assertEqual(len(s.constraints), joins)
                if joins == 0:
                    self.assertEqual({v.coords for v in s.vertices.values()}, before)

    def test_an_end_near_the_middle_is_solved_onto_the_curve(self):
        s = self.sketch()
        s.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))
        s.Line(point1=(5.0, 0.0005), point2=(5.0, 10.0))
        self.assertEqual(self.repair(s, 0.001), 1)
        (a, b), (c, d) = [[v.coords for v in g.getVertices()] for g in s.geometry.values()]
        low = min((c, d), key=lambda p: p[1])
        # On the first line: its distance to the line through a and b.
        cross = (b[0] - a[0]) * (low[1] - a[1]) - (b[1] - a[1]) * (low[0] - a[0])
        self.assertLess(abs(cross) / math.dist(a, b), 1e-6)

    def test_refusals(self):
        s = self.sketch()
        s.Line(point1=(0.0, 0.0), point2=(10.0, 0.0))
        with self.assertRaises(trevlin.TrevlinError) as e:
            s.removeGapsAndOverlaps(tolerance=1.0, geomList=tuple(s.geometry.values()))
        self.assertEqual(str(e.exception), "At least two sketch edges must be specified.")
        with self.assertRaises(trevlin.TrevlinError) as e:
            s.removeGapsAndOverlaps(tolerance=1.0, geomList=())
        self.assertEqual(str(e.exception), "At least one sketch edge must be specified.")
        # The refusals pushed no undo state: one undo takes the line away.
        s.undo()
        self.assertEqual(len(s.geometry), 0)
        with self.assertRaisesRegex(Exception, "^Nothing to undo.$"):
            s.undo()


if __name__ == "__main__":
    unittest.main()
