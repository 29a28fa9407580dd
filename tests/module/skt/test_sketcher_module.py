"""The sketcher from a plain python3: the module "sketcher", sketches made in
a model and reached again through its "sketches" member, the creation
methods of a "Sketch" object and the dictionaries of its items."""
import os
import unittest

import trevlin
import sketcher
from trevlin import mdb
from tst_output import captured

GONE = "Sketch does not exist.\n"
DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "..", "data")
BOX = os.path.join(DATA, "prt_Box.step")


def counts(sketch):
    """The five lines Print writes, as a dictionary of their numbers."""
    _, text = captured(sketch.Print, 1)
    lines = text.strip("\n").split("\n")
    return lines, dict((l.split("\t")[0].strip(), int(l.split("\t")[1])) for l in lines)


class SketcherModuleTest(unittest.TestCase):
    def test_the_module_holds_six_enumerations_and_its_type_names(self):
        groups = [
            ["STANDALONE", "SUPERIMPOSE", "REGULAR", "AXISYM", "STANDALONENOSHOW"],
            ["DEFAULT", "PARAMETRIC_DATA", "THREED_DATA"],
            ["STANDARD", "AUTOCAD", "SOLIDWORKS", "JAMA", "MSBO"],
            ["ALL_EDGES", "COPLANAR_EDGES"],
            ["RIGHT", "LEFT", "TOP", "BOTTOM"],
            ["CLOCKWISE", "COUNTERCLOCKWISE"],
        ]
        for group in groups:
            for text in group:
                self.assertEqual(repr(getattr(sketcher, text)), text)
        self.assertNotEqual(sketcher.CLOCKWISE, sketcher.COUNTERCLOCKWISE)
        self.assertEqual(sketcher.__types__, ("Sketch", "FeatureSketch", "SketchGeometry", "SketchVertex",
                                              "SketchDimension", "SketchOptions", "SketcherOptions",
                                              "TransformMatrix", "Transform"))

    def test_a_free_standing_sketch_only_prints(self):
        rows = [((), "Sketch(sheetSize=200.0, gridSize=5.0)"),
                ((50.0,), "Sketch(sheetSize=50.0, gridSize=5.0)"),
                ((50.0, 2.5), "Sketch(sheetSize=50.0, gridSize=2.5)")]
        for args, path in rows:
            f = sketcher.Sketch(*args)
            self.assertEqual(repr(f), path)
            lines, numbers = counts(f)
            self.assertEqual([l.split("\t")[0] for l in lines],
                             ["Sketch Id", "NmrGeoms ", "NmrDims  ", "NmrVerts ", "NmrIPs   "])
            self.assertEqual([numbers[k] for k in ("NmrGeoms", "NmrDims", "NmrVerts", "NmrIPs")], [0, 0, 0, 0])
            for name in ("Line", "geometry", "rectangle"):
                with self.assertRaises(AttributeError) as e:
                    getattr(f, name)
                self.assertEqual(str(e.exception), "'FeatureSketch' object has no attribute '%s'" % name)


class ModelSketchTest(unittest.TestCase):
    def setUp(self):
        self.m = mdb.Model(name="M")

    def test_a_model_sketch_is_found_again_in_the_repository(self):
        s = self.m.Sketch(name="S", sheetSize=200.0)
        self.assertEqual(repr(s), "mdb.models['M'].sketches['S']")
        again = mdb.models["M"].sketches["S"]
        self.assertEqual(repr(again), "mdb.models['M'].sketches['S']")
        s.Line(point1=(0.0, 0.0), point2=(1.0, 0.0))
        self.assertEqual(again.geometry.keys(), s.geometry.keys())
        self.assertEqual(len(again.geometry), 1)
        self.assertEqual(list(mdb.models["M"].sketches.keys()), ["S"])
        self.assertIn("sketches", dir(self.m))
        # The model methods are deprecated: callable, not listed.
        self.assertNotIn("Sketch", dir(self.m))

    def test_a_positional_name_and_a_stored_name_made_again(self):
        t = self.m.Sketch("T")
        self.assertEqual(repr(t), "mdb.models['M'].sketches['T']")
        t.Line(point1=(0.0, 0.0), point2=(1.0, 0.0))
        self.m.Sketch(name="T", sheetSize=50.0)
        self.assertEqual(list(mdb.models["M"].sketches.keys()), ["T"])
        self.assertEqual(len(mdb.models["M"].sketches["T"].geometry), 0)
        # The object made before names an identifier that is gone.
        with self.assertRaises(trevlin.TrevlinError) as e:
            len(t.geometry)
        self.assertEqual(str(e.exception), GONE)

    def test_a_sheet_below_the_tolerance_stores_nothing(self):
        for size in (0.0, -1.0, 1e-7):
            with self.assertRaises(trevlin.TrevlinError) as e:
                self.m.Sketch(name="Z", sheetSize=size)
            self.assertEqual(str(e.exception), "sheetSize must be greater than zero")
            self.assertEqual(list(mdb.models["M"].sketches.keys()), [])
        self.m.Sketch(name="Z", sheetSize=1e-6)
        self.assertEqual(list(mdb.models["M"].sketches.keys()), ["Z"])

    def test_a_copy_holds_the_items_of_its_source(self):
        s = self.m.Sketch(name="S", sheetSize=200.0)
        s.rectangle(point1=(0.0, 0.0), point2=(4.0, 2.0))
        for source in (s, sketcher.Sketch()):
            c = self.m.Sketch(name="C", objectToCopy=source)
            self.assertEqual(repr(c), "mdb.models['M'].sketches['C']")
            self.assertEqual(len(c.geometry), len(source.geometry) if source is s else 0)
        with self.assertRaises(TypeError):
            self.m.Sketch(name="C", objectToCopy=s.geometry)

    def test_a_replaced_model_takes_its_sketches_along(self):
        s = self.m.Sketch(name="S", sheetSize=200.0)
        g = s.geometry
        mdb.Model(name="M")
        for call in (lambda: len(g), lambda: g.keys(), lambda: g[1], lambda: s.Line(point1=(0, 0), point2=(1, 0)),
                     lambda: s.geometry):
            with self.assertRaises(trevlin.TrevlinError) as e:
                call()
            self.assertEqual(str(e.exception), GONE)


class SketchTransformTest(unittest.TestCase):
    """A sketch's placement on a face and an edge of a box."""

    def setUp(self):
        self.m = mdb.Model(name="M")
        self.p = self.m.Part(name="P")
        self.p.ImportGeometry(fileName=BOX)
        self.face = self.p.faces[0]
        # The edges of the box that do not run along the face's normal.
        self.up = [e for e in self.p.edges
                   if sketcher.SketchTransform(sketchPlane=self.face, sketchUpEdge=e) is not None]

    def test_the_text_names_plane_edge_and_orientation(self):
        self.assertEqual(len(self.up), 8)
        e = self.up[0]
        head = "SketchTransform(sketchPlane=%s, sketchUpEdge=%s" % (repr(self.face), repr(e))
        t = sketcher.SketchTransform(sketchPlane=self.face, sketchUpEdge=e)
        self.assertEqual(repr(t), head + ", sketchOrientation=RIGHT)")
        for name in ("RIGHT", "LEFT", "TOP", "BOTTOM"):
            t = sketcher.SketchTransform(sketchPlane=self.face, sketchUpEdge=e,
                                         sketchOrientation=getattr(sketcher, name))
            self.assertEqual(repr(t), head + ", sketchOrientation=%s)" % name)
            self.assertNotIn(",origin=", repr(t))

    def test_an_origin_is_laid_onto_the_plane(self):
        (point,) = self.face.pointOn
        normal = self.face.getNormal()
        # Two units off the face along its normal: the text carries its foot.
        off = tuple(point[i] + 2.0 * normal[i] for i in range(3))
        t = sketcher.SketchTransform(sketchPlane=self.face, sketchUpEdge=self.up[0], origin=off)
        text = repr(t)
        self.assertIn(", sketchOrientation=RIGHT,origin=(", text)
        foot = eval(text[text.index(",origin=") + len(",origin="):-1])
        for i in range(3):
            self.assertAlmostEqual(foot[i], point[i], places=9)
        # A vertex serves as the origin too.
        v = self.p.vertices[0]
        self.assertIn(",origin=(", repr(sketcher.SketchTransform(sketchPlane=self.face, sketchUpEdge=self.up[0],
                                                                 origin=v)))

    def test_no_usable_plane_or_edge_gives_none(self):
        along = [e for e in self.p.edges if repr(e) not in [repr(u) for u in self.up]]
        self.assertEqual(len(along), 4)
        self.assertIsNone(sketcher.SketchTransform(sketchPlane=self.face, sketchUpEdge=along[0]))
        with self.assertRaises(TypeError):
            sketcher.SketchTransform(sketchPlane=self.p.edges[0], sketchUpEdge=self.up[0])
        with self.assertRaises(TypeError):
            sketcher.SketchTransform(sketchPlane=self.face)
        # An instance's face lies where the instance puts it: not placed.
        i = self.m.rootAssembly.Instance(name="I", part=self.p, dependent=True)
        self.assertIsNone(sketcher.SketchTransform(sketchPlane=i.faces[0], sketchUpEdge=self.up[0]))
        self.assertIsNone(sketcher.SketchTransform(sketchPlane=self.face, sketchUpEdge=i.edges[0]))

    def test_a_feature_without_a_sketch_has_no_sketch_member(self):
        (name,) = self.p.features.keys()
        with self.assertRaises(AttributeError) as e:
            self.p.features[name].sketch
        self.assertEqual(str(e.exception), "'Feature' object has no attribute 'sketch'")

    def test_a_model_sketch_takes_it_as_its_transform(self):
        t = sketcher.SketchTransform(sketchPlane=self.face, sketchUpEdge=self.up[0])
        s = self.m.Sketch(name="S", sheetSize=200.0, transform=t)
        self.assertEqual(repr(s), "mdb.models['M'].sketches['S']")
        with self.assertRaises(TypeError):
            self.m.Sketch(name="S", sheetSize=200.0, transform=self.face)


class SketchFromGeometryFileTest(unittest.TestCase):
    def setUp(self):
        self.m = mdb.Model(name="M")

    def test_a_geometry_file_gives_a_sketch_of_its_edges(self):
        self.assertIn("openGeometryFile", dir(mdb))
        f = mdb.openGeometryFile(fileName=BOX)
        self.assertEqual(f.fileName, BOX)
        self.assertEqual(repr(f), "mdb.openGeometryFile(fileName=%r)" % BOX)
        _, warned = captured(lambda: self.m.SketchFromGeometryFile(name="G", geometryFile=f), 2)
        self.assertIn("Grid center moved to sketch center", warned)
        g = mdb.models["M"].sketches["G"]
        self.assertGreater(len(g.geometry), 0)
        for method in ("SketchFromIges", "SketchFromAcis"):
            s = getattr(self.m, method)(name=method, geometryFile=f)
            self.assertEqual(repr(s), "mdb.models['M'].sketches['%s']" % method)
            self.assertEqual(s.geometry.keys(), g.geometry.keys())
        with self.assertRaises(TypeError):
            self.m.SketchFromGeometryFile(name="X", geometryFile=BOX)
        with self.assertRaises(trevlin.TrevlinError):
            mdb.openGeometryFile(fileName=BOX + ".missing.step")


class CreationMethodsTest(unittest.TestCase):
    def setUp(self):
        self.s = mdb.Model(name="M").Sketch(name="S", sheetSize=200.0)

    # Each method with arguments that make its geometry: how many geometry
    # items and vertices it adds.
    ROWS = [
        ("Line", dict(point1=(0.0, 0.0), point2=(3.0, 1.0)), 1),
        ("CircleByCenterPerimeter", dict(center=(0.0, 0.0), point1=(2.0, 0.0)), 1),
        ("EllipseByCenterPerimeter", dict(center=(0.0, 0.0), axisPoint1=(3.0, 0.0), axisPoint2=(0.0, 1.0)), 1),
        ("rectangle", dict(point1=(0.0, 0.0), point2=(4.0, 2.0)), 4),
        ("ArcByStartEndTangent", dict(point1=(1.0, 0.0), point2=(0.0, 1.0), vector=(0.0, 1.0)), 1),
        ("ArcByCenterEnds", dict(center=(0.0, 0.0), point1=(1.0, 0.0), point2=(0.0, 1.0)), 1),
        ("ArcByCenterEnds", dict(center=(0.0, 0.0), point1=(1.0, 0.0), point2=(0.0, 1.0),
                                 direction=sketcher.COUNTERCLOCKWISE), 1),
        ("Arc3Points", dict(point1=(1.0, 0.0), point2=(-1.0, 0.0), point3=(0.0, 1.0)), 1),
        ("Spline", dict(points=((0.0, 0.0), (1.0, 1.0), (2.0, 0.0))), 1),
        ("Spline", dict(points=[(0.0, 0.0), (1.0, 1.0)]), 1),
        ("ObliqueConstructionLine", dict(point1=(0.0, 0.0), point2=(1.0, 1.0)), 1),
        ("HorizontalConstructionLine", dict(point=(0.0, 1.0)), 1),
        ("VerticalConstructionLine", dict(point=(1.0, 0.0)), 1),
        ("AngularConstructionLine", dict(point=(0.0, 0.0), angle=30.0), 1),
        ("AngularConstructionLine", dict(point=(0.0, 0.0), angle=360.0), 1),
        ("AngularConstructionLine", dict(point=(0.0, 0.0), angle=-360.0), 1),
        ("ConstructionCircleByCenterPerimeter", dict(center=(0.0, 0.0), point1=(1.0, 0.0)), 1),
        ("Spot", dict(point=(5.0, 5.0)), 1),
    ]

    def test_every_creation_method_answers_its_geometry(self):
        for name, kwargs, made in self.ROWS:
            with self.subTest(method=name, arguments=kwargs):
                before = self.s.geometry.keys()
                g = getattr(self.s, name)(**kwargs)
                after = self.s.geometry.keys()
                self.assertEqual(len(after) - len(before), made)
                self.assertEqual(after[:len(before)], before)
                self.assertIn(repr(g), ["mdb.models['M'].sketches['S'].geometry[%d]" % k for k in after[len(before):]])
                self.assertEqual(repr(self.s.geometry[int(repr(g).split("[")[-1][:-1])]), repr(g))

    def test_positions_serve_as_keywords(self):
        g = self.s.Line((0.0, 0.0), (1.0, 0.0))
        self.assertEqual(repr(g), "mdb.models['M'].sketches['S'].geometry[%d]" % self.s.geometry.keys()[-1])

    def test_a_refused_geometry_is_none(self):
        rows = [("Line", dict(point1=(1.0, 1.0), point2=(1.0, 1.0))),
                ("CircleByCenterPerimeter", dict(center=(1.0, 1.0), point1=(1.0, 1.0))),
                ("Arc3Points", dict(point1=(0.0, 0.0), point2=(1.0, 0.0), point3=(2.0, 0.0)))]
        for name, kwargs in rows:
            with self.subTest(method=name):
                before = self.s.geometry.keys()
                self.assertIsNone(getattr(self.s, name)(**kwargs))
                self.assertEqual(self.s.geometry.keys(), before)

    def test_checks_and_argument_errors(self):
        rows = [
            (lambda: self.s.AngularConstructionLine(point=(0.0, 0.0), angle=360.5), trevlin.TrevlinError,
             "angle value out of valid range: -360.0 to 360.0"),
            (lambda: self.s.AngularConstructionLine(point=(0.0, 0.0), angle=-360.5), trevlin.TrevlinError,
             "angle value out of valid range: -360.0 to 360.0"),
            (lambda: self.s.Spline(points=()), trevlin.TrevlinError, "Spline must have at least two points"),
            (lambda: self.s.Spline(points=((0.0, 0.0),)), trevlin.TrevlinError,
             "Spline must have at least two points"),
            (lambda: self.s.Line(point1=(0.0, 0.0, 1.0), point2=(1.0, 0.0)), TypeError,
             "Line() argument 'point1' must be a pair of floats (x, y), not (0.0, 0.0, 1.0)"),
            (lambda: self.s.Line(point1=(0.0, 0.0)), TypeError, "Line() missing required argument 'point2'"),
            (lambda: self.s.Spot(point=(0.0, 0.0), colour=1), TypeError,
             "Spot() got an unexpected keyword argument 'colour'"),
        ]
        for call, kind, text in rows:
            with self.subTest(text=text):
                before = self.s.geometry.keys()
                with self.assertRaises(kind) as e:
                    call()
                self.assertEqual(str(e.exception), text)
                self.assertEqual(self.s.geometry.keys(), before)


class DictionariesTest(unittest.TestCase):
    def setUp(self):
        self.s = mdb.Model(name="M").Sketch(name="S", sheetSize=200.0)

    def test_an_empty_sketch(self):
        for member in ("geometry", "referenceGeometry", "dimensions", "vertices", "referenceVertices"):
            d = getattr(self.s, member)
            self.assertEqual(repr(d), "mdb.models['M'].sketches['S'].%s" % member)
            self.assertEqual(d.keys(), [])
            self.assertEqual(len(d), 0)

    def test_keys_follow_the_items_in_engine_order(self):
        self.s.rectangle(point1=(0.0, 0.0), point2=(4.0, 2.0))
        self.s.Line(point1=(10.0, 0.0), point2=(11.0, 0.0))
        keys = self.s.geometry.keys()
        self.assertEqual(len(keys), 5)
        self.assertEqual(keys, sorted(keys))
        self.assertEqual(len(self.s.vertices.keys()), 6)
        self.assertEqual(self.s.referenceGeometry.keys(), [])
        for k in keys:
            self.assertIn(k, self.s.geometry)
        with self.assertRaises(KeyError):
            self.s.geometry[max(keys) + 1000]
        v = self.s.vertices.keys()[0]
        self.assertEqual(repr(self.s.vertices[v]), "mdb.models['M'].sketches['S'].vertices[%d]" % v)

    def test_two_reads_of_a_member_give_two_objects_of_one_path(self):
        a, b = self.s.geometry, self.s.geometry
        self.assertIsNot(a, b)
        self.assertEqual(repr(a), repr(b))

    def test_the_dictionaries_are_read_only(self):
        self.s.Line(point1=(0.0, 0.0), point2=(1.0, 0.0))
        k = self.s.geometry.keys()[0]
        with self.assertRaises(TypeError):
            del self.s.geometry[k]
        self.assertEqual(self.s.geometry.keys(), [k])

    def test_find_at_nothing_is_none(self):
        self.assertIsNone(self.s.referenceGeometry.findAt((0.0, 0.0), 1))
        self.assertIsNone(self.s.referenceVertices.findAt((0.0, 0.0), 1))
        self.assertFalse(hasattr(self.s.geometry, "findAt"))


class EditingMethodsTest(unittest.TestCase):
    def setUp(self):
        self.s = mdb.Model(name="M").Sketch(name="S", sheetSize=500.0)
        self.l = self.s.Line(point1=(1.0, 0.0), point2=(2.0, 0.0))

    def test_patterns_add_one_less_than_their_count(self):
        for n in range(2, 13):
            with self.subTest(number=n):
                before = len(self.s.geometry.keys())
                self.s.linearPattern(objectList=(self.l,), number1=n, spacing1=5.0, angle1=0.0)
                self.assertEqual(len(self.s.geometry.keys()) - before, n - 1)
                before = len(self.s.geometry.keys())
                self.s.radialPattern(objectList=(self.l,), number=n, totalAngle=180.0, centerPoint=(0.0, 0.0))
                self.assertEqual(len(self.s.geometry.keys()) - before, n - 1)

    def test_copies_add_one_each_and_fillets_answer_their_arc(self):
        m = self.s.ObliqueConstructionLine(point1=(0.0, -1.0), point2=(0.0, 1.0))
        calls = [lambda: self.s.copyMove(vector=(0.0, 3.0), objectList=(self.l,)),
                 lambda: self.s.copyRotate(centerPoint=(0.0, 0.0), angle=45.0, objectList=[self.l]),
                 lambda: self.s.copyMirror(mirrorLine=m, objectList=(self.l,)),
                 lambda: self.s.copyScale(scaleValue=3.0, scaleCenter=(0.0, 0.0), objectList=(self.l,))]
        for call in calls:
            before = len(self.s.geometry.keys())
            self.assertIsNone(call())
            self.assertEqual(len(self.s.geometry.keys()) - before, 1)
        a = self.s.Line(point1=(10.0, 10.0), point2=(20.0, 10.0))
        b = self.s.Line(point1=(10.0, 10.0), point2=(10.0, 20.0))
        f = self.s.FilletByRadius(radius=1.0, curve1=a, nearPoint1=(15.0, 10.0), curve2=b, nearPoint2=(10.0, 15.0))
        self.assertEqual(repr(f), "mdb.models['M'].sketches['S'].geometry[%d]" % self.s.geometry.keys()[-1])
        self.s.delete(objectList=(f,))
        self.assertNotIn(int(repr(f).split("[")[-1][:-1]), self.s.geometry.keys())

    def test_range_and_selection_errors(self):
        l = self.l
        rows = [
            (lambda: self.s.linearPattern(objectList=(l,), number1=1, spacing1=10.0, angle1=0.0),
             "Number must be greater than 1 for at least one direction"),
            (lambda: self.s.linearPattern(objectList=(l,), number1=1001, spacing1=10.0, angle1=0.0),
             "number1 value out of valid range: 1 to 1000"),
            (lambda: self.s.linearPattern(objectList=(l,), number1=2, spacing1=10.0, angle1=0.0, spacing2=0.0),
             "spacing2 value out of valid range: 1e-05 to 1000000.0"),
            (lambda: self.s.radialPattern(objectList=(l,), number=1, totalAngle=90.0, centerPoint=(0.0, 0.0)),
             "number value out of valid range: 2 to 1000"),
            (lambda: self.s.copyRotate(centerPoint=(0.0, 0.0), angle=-400.0, objectList=(l,)),
             "angle value out of valid range: -360.0 to 360.0"),
            (lambda: self.s.FilletByRadius(radius=0.000009, curve1=l, nearPoint1=(1.0, 0.0), curve2=l,
                                           nearPoint2=(2.0, 0.0)),
             "radius value out of valid range: 1e-05 to 1000000.0"),
            (lambda: self.s.setFilletRadius(curve=l, radius=2000000.0),
             "radius value out of valid range: 1e-05 to 1000000.0"),
        ]
        for call, text in rows:
            with self.subTest(text=text):
                before = self.s.geometry.keys()
                with self.assertRaises(trevlin.TrevlinError) as e:
                    call()
                self.assertEqual(str(e.exception), text)
                self.assertEqual(self.s.geometry.keys(), before)
        other = mdb.models["M"].Sketch(name="O", sheetSize=10.0)
        g = other.Line(point1=(0.0, 0.0), point2=(1.0, 0.0))
        with self.assertRaises(trevlin.TrevlinError) as e:
            self.s.copyMove(vector=(1.0, 0.0), objectList=(g,))
        self.assertEqual(str(e.exception), "Geom from different sketch not allowed")

    def test_a_dimension_answers_its_path_or_none(self):
        v = self.s.vertices.keys()
        d = self.s.HorizontalDimension(vertex1=self.s.vertices[v[0]], vertex2=self.s.vertices[v[1]],
                                       textPoint=(1.5, -1.0))
        self.assertEqual(repr(d), "mdb.models['M'].sketches['S'].dimensions[%d]" % self.s.dimensions.keys()[-1])
        self.assertIsNone(self.s.RadialDimension(curve=self.l, textPoint=(0.0, 0.0)))
        self.assertEqual(len(self.s.dimensions.keys()), 1)
        with self.assertRaises(TypeError):
            self.s.HorizontalDimension(vertex1=self.l, vertex2=self.s.vertices[v[1]], textPoint=(0.0, 0.0))


MEMBERS = ("sheetSize", "sheetAuto", "gridSpacing", "gridAuto", "grid", "gridFrequency", "dimensionTextHeight",
           "decimalPlaces", "displayDimensions", "constructionGeometry", "gridSnap", "preselection", "viewStyle",
           "gridOrigin", "gridAngle")


def option_values(sketch):
    o = sketch.sketchOptions
    return dict((n, getattr(o, n)) for n in MEMBERS)


class SketchOptionsTest(unittest.TestCase):
    def setUp(self):
        self.m = mdb.Model(name="M")
        self.s = self.m.Sketch(name="S", sheetSize=200.0)

    def test_the_object_has_set_values_and_fifteen_members(self):
        o = self.s.sketchOptions
        self.assertEqual(repr(o), "mdb.models['M'].sketches['S'].sketchOptions")
        self.assertEqual(sorted(n for n in dir(o) if not n.startswith("_")), sorted(MEMBERS + ("setValues",)))
        self.assertEqual(o.sheetSize, 200.0)
        self.assertEqual(o.gridOrigin, ((0.0, 0.0),))
        self.assertEqual(o.gridAngle, 0.0)
        self.assertEqual(repr(o.viewStyle), "REGULAR")
        with self.assertRaises(AttributeError):
            o.sheetSize = 3.0

    def test_no_values_keep_every_value(self):
        self.s.sketchOptions.setValues(gridOrigin=(3.0, -4.0), gridAngle=30.0, gridFrequency=7, decimalPlaces=4)
        before = option_values(self.s)
        self.assertIsNone(self.s.sketchOptions.setValues())
        after = option_values(self.s)
        self.assertAlmostEqual(after.pop("gridAngle"), before.pop("gridAngle"), places=9)
        self.assertEqual(after, before)

    def test_a_sketch_without_a_grid_spacing_takes_other_values(self):
        # Made without one, the sketch's grid spacing is not yet chosen.
        self.assertEqual(self.s.sketchOptions.gridSpacing, -1.0)
        self.s.sketchOptions.setValues(gridFrequency=3, dimensionTextHeight=12.0)
        self.assertEqual((self.s.sketchOptions.gridFrequency, self.s.sketchOptions.gridSpacing), (3, -1.0))
        with self.assertRaises(trevlin.TrevlinError) as e:
            self.s.sketchOptions.setValues(gridSpacing=-1.0)
        self.assertEqual(str(e.exception), "gridSpacing must be greater than zero")

    def test_each_value_is_set_and_read_back(self):
        rows = [("sheetSize", 350.0), ("sheetAuto", False), ("gridSpacing", 2.5), ("gridAuto", False),
                ("grid", False), ("gridFrequency", 9), ("dimensionTextHeight", 3.5), ("decimalPlaces", 5),
                ("displayDimensions", False), ("constructionGeometry", False), ("gridSnap", False),
                ("preselection", False)]
        for keyword, value in rows:
            with self.subTest(keyword=keyword):
                self.s.sketchOptions.setValues(**{keyword: value})
                self.assertEqual(getattr(self.s.sketchOptions, keyword), value)
        self.s.sketchOptions.setValues(gridSnap=True, preselection=True)

    def test_bounds_as_one_table(self):
        tol = 1e-6
        bad = {"sheetSize": ("sheetSize must be greater than zero", "sheetSize is too big"),
               "gridSpacing": ("gridSpacing must be greater than zero", "gridSpacing is too big"),
               "dimensionTextHeight": ("dimensionTextHeight must be greater than zero",
                                       "dimensionTextHeight is too big")}
        rows = []
        for k, (low, high) in bad.items():
            rows += [(k, 0.0, low), (k, -1.0, low), (k, tol / 2, low), (k, tol, None), (k, 1000000.0, None),
                     (k, 1000000.5, high)]
        for f in range(-1, 1003):
            text = ("gridFrequency must be greater than zero" if f < 1 else
                    "gridFrequency is too big" if f > 1000 else None)
            rows.append(("gridFrequency", f, text))
        for d in range(-2, 9):
            text = "decimalPlaces must not be negative" if d < 0 else "decimalPlaces is too big" if d > 6 else None
            rows.append(("decimalPlaces", d, text))
        for a in (-91.0, -90.5, -90.0, -45.0, 0.0, 30.0, 89.999, 90.0, 90.5, 91.0, 180.0):
            rows.append(("gridAngle", a, "gridAngle must lie between -90 and 90" if abs(a) > 90 else None))
        for keyword, value, text in rows:
            with self.subTest(keyword=keyword, value=value):
                before = option_values(self.s)
                if text is None:
                    self.s.sketchOptions.setValues(**{keyword: value})
                    read = getattr(self.s.sketchOptions, keyword)
                    self.assertAlmostEqual(read, value, places=9)
                else:
                    with self.assertRaises(trevlin.TrevlinError) as e:
                        self.s.sketchOptions.setValues(**{keyword: value})
                    self.assertEqual(str(e.exception), text)
                    self.assertEqual(option_values(self.s), before)

    def test_only_the_first_bad_value_in_order_is_reported(self):
        order = [("sheetSize", 0.0, "sheetSize must be greater than zero"),
                 ("gridSpacing", 2000000.0, "gridSpacing is too big"),
                 ("gridFrequency", 0, "gridFrequency must be greater than zero"),
                 ("dimensionTextHeight", 0.0, "dimensionTextHeight must be greater than zero"),
                 ("decimalPlaces", 7, "decimalPlaces is too big"),
                 ("gridAngle", -91.0, "gridAngle must lie between -90 and 90")]
        before = option_values(self.s)
        for first in range(len(order)):
            # Every later bad value given too, the good origin and view as well.
            given = dict((k, v) for k, v, _ in order[first:])
            given.update(gridOrigin=(5.0, 5.0), viewStyle=sketcher.AXISYM)
            with self.subTest(first=order[first][0]):
                with self.assertRaises(trevlin.TrevlinError) as e:
                    self.s.sketchOptions.setValues(**given)
                self.assertEqual(str(e.exception), order[first][2])
                self.assertEqual(option_values(self.s), before)

    def test_origin_angle_and_view_style(self):
        o = self.s.sketchOptions
        o.setValues(gridOrigin=(3.0, 4.0))
        self.assertEqual(o.gridOrigin, ((3.0, 4.0),))
        for a in range(-90, 91, 15):
            o.setValues(gridAngle=float(a))
            self.assertAlmostEqual(o.gridAngle, a, places=9)
            self.assertEqual(o.gridOrigin, ((3.0, 4.0),))
        o.setValues(gridAngle=30.0)
        self.assertAlmostEqual(o.gridAngle, 30.0, places=12)
        o.setValues(viewStyle=sketcher.REGULAR)
        self.assertEqual(repr(o.viewStyle), "REGULAR")
        o.setValues(viewStyle=sketcher.AXISYM)
        self.assertEqual(repr(o.viewStyle), "AXISYM")
        # No value turns an axisymmetric sketch back.
        o.setValues(viewStyle=sketcher.REGULAR)
        self.assertEqual(repr(o.viewStyle), "AXISYM")
        with self.assertRaises(TypeError):
            o.setValues(gridOrigin=("a", 1.0))
        with self.assertRaises(ValueError):
            o.setValues(viewStyle=sketcher.CLOCKWISE)

    def test_snap_and_preselection_are_the_sessions(self):
        t = self.m.Sketch(name="T", sheetSize=50.0)
        for on in (False, True):
            self.s.sketchOptions.setValues(gridSnap=on, preselection=not on)
            for sketch in (self.s, t):
                self.assertEqual(sketch.sketchOptions.gridSnap, on)
                self.assertEqual(sketch.sketchOptions.preselection, not on)
        self.s.sketchOptions.setValues(gridSnap=True, preselection=True)
        # The sheet and grid are each sketch's own.
        t.sketchOptions.setValues(sheetSize=75.0)
        self.assertEqual(self.s.sketchOptions.sheetSize, 200.0)

    def test_a_deleted_sketch_fails_but_for_the_session_options(self):
        o = self.s.sketchOptions
        mdb.Model(name="M")  # the model replaced: its sketches go with it
        for name in [n for n in MEMBERS if n not in ("gridSnap", "preselection")]:
            with self.assertRaises(trevlin.TrevlinError) as e:
                getattr(o, name)
            self.assertEqual(str(e.exception), GONE)
        self.assertTrue(o.gridSnap in (True, False))
        with self.assertRaises(trevlin.TrevlinError) as e:
            o.setValues(gridFrequency=3)
        self.assertEqual(str(e.exception), GONE)


class ExportTest(unittest.TestCase):
    """The four exports, each in a fresh working directory with a private
    temporary directory, both searched afterwards for leftovers."""

    def setUp(self):
        import tempfile
        self.root = tempfile.mkdtemp(prefix="skt_export_")
        self.work = os.path.join(self.root, "work")
        self.tmp = os.path.join(self.root, "tmp")
        os.mkdir(self.work)
        os.mkdir(self.tmp)
        self.cwd = os.getcwd()
        self.tmpdir = os.environ.get("TMPDIR")
        os.chdir(self.work)
        os.environ["TMPDIR"] = self.tmp
        self.m = mdb.Model(name="M")
        self.s = self.m.Sketch(name="S", sheetSize=200.0)
        self.s.rectangle(point1=(0.0, 0.0), point2=(4.0, 2.0))
        self.empty = self.m.Sketch(name="E", sheetSize=200.0)

    def tearDown(self):
        import shutil
        os.chdir(self.cwd)
        if self.tmpdir is None:
            del os.environ["TMPDIR"]
        else:
            os.environ["TMPDIR"] = self.tmpdir
        shutil.rmtree(self.root)

    def files(self):
        out = []
        for folder, dirs, names in os.walk(self.root):
            out += [os.path.relpath(os.path.join(folder, n), self.root) for n in names + dirs]
        return sorted(out)

    def test_translated_exports_leave_only_their_file(self):
        rows = [("out.step", lambda f: self.s.writeStepFile(fileName=f)),
                ("out.igs", lambda f: self.s.writeIgesFile(fileName=f, flavor=sketcher.SOLIDWORKS)),
                ("plain.iges", lambda f: self.s.writeIgesFile(fileName=f, flavor=sketcher.STANDARD))]
        for name, write in rows:
            with self.subTest(name=name):
                self.assertIsNone(write(name))
                self.assertEqual(self.files(), ["tmp", "work", os.path.join("work", name)])
                # Read back by the geometry-file reader: the rectangle's edges.
                f = mdb.openGeometryFile(fileName=os.path.join(self.work, name))
                g = self.m.SketchFromGeometryFile(name="G", geometryFile=f)
                self.assertEqual(len(g.geometry), 4)
                os.remove(name)

    def test_a_users_file_of_the_temporary_name_is_left_alone(self):
        with open("_out.sat", "w") as mine:
            mine.write("mine")
        self.s.writeStepFile(fileName="out.step")
        with open("_out.sat") as mine:
            self.assertEqual(mine.read(), "mine")

    def test_failures_leave_nothing_behind(self):
        with open("kept.step", "w") as kept:
            kept.write("kept")
        long_base = "b" * 251
        rows = [
            (lambda: self.s.writeVdaFile(fileName="out.vda"),
             "Cannot write the VDA-FS file out.vda: no VDA-FS translator is available"),
            (lambda: self.empty.writeStepFile(fileName="kept.step"), "Cannot export sketch"),
            (lambda: self.empty.writeIgesFile(fileName="kept.step", flavor=sketcher.JAMA), "Cannot export sketch"),
            (lambda: self.empty.writeVdaFile(fileName="kept.step"), "Cannot export sketch"),
            (lambda: self.empty.writeAcisFile(fileName="kept.step"), "Cannot export sketch"),
            (lambda: self.s.writeStepFile(fileName=long_base + ".stp"),
             "Cannot create temporary file _%s.sat" % long_base),
            (lambda: self.s.writeStepFile(fileName="missing/out.step"),
             'Illegal file name for export "missing/out.step": its directory does not exist'),
            (lambda: self.s.writeIgesFile(fileName="", flavor=sketcher.STANDARD),
             'Illegal file name for export "": the name is empty'),
        ]
        for call, text in rows:
            with self.subTest(text=text):
                with self.assertRaises(trevlin.TrevlinError) as e:
                    call()
                self.assertEqual(str(e.exception), text)
                self.assertEqual(self.files(), ["tmp", "work", os.path.join("work", "kept.step")])
                with open("kept.step") as kept:
                    self.assertEqual(kept.read(), "kept")

    def test_sat_versions(self):
        rows = [(7.0, "7.0"), (6.5, "6.5"), (17.25, "17.2"), (0.9, "0.9"), (None, "7.0")]
        for version, line in rows:
            with self.subTest(version=version):
                if version is None:
                    self.s.writeAcisFile(fileName="out.sat")
                else:
                    self.s.writeAcisFile(fileName="out.sat", version=version)
                with open("out.sat") as sat:
                    self.assertEqual(sat.readline(), "SAT version %s\n" % line)
                # No temporary file: the target alone.
                self.assertEqual(self.files(), ["tmp", "work", os.path.join("work", "out.sat")])
                f = mdb.openGeometryFile(fileName=os.path.join(self.work, "out.sat"))
                self.assertEqual(len(self.m.SketchFromGeometryFile(name="G", geometryFile=f).geometry), 4)
        # No name check: a name the translated exports refuse is written.
        self.s.writeAcisFile(fileName="b" * 255)
        self.assertTrue(os.path.exists("b" * 255))

    def test_argument_errors(self):
        with self.assertRaises(TypeError):
            self.s.writeStepFile()
        with self.assertRaises(ValueError):
            self.s.writeIgesFile(fileName="x.igs", flavor=sketcher.CLOCKWISE)
        with self.assertRaises(TypeError):
            self.s.writeIgesFile(fileName="x.igs")


class ProjectionTest(unittest.TestCase):
    """A part's edges into a model sketch in the world x-y plane; the box is
    1 by 2 by 3, its four edges along z seen edge-on."""

    def setUp(self):
        self.m = mdb.Model(name="M")
        self.p = self.m.Part(name="P")
        self.p.ImportGeometry(fileName=BOX)

    def sketch(self):
        return self.m.Sketch(name="S", sheetSize=200.0)

    def test_picked_edges_give_references_and_copies(self):
        p = self.p
        rows = [(dict(), 2), (dict(constrainToBackground=True), 2), (dict(constrainToBackground=False), 2)]
        for extra, copies in rows:
            with self.subTest(extra=extra):
                s = self.sketch()
                self.assertIsNone(p.projectEdgesOntoSketch(sketch=s, edges=(p.edges[1], p.edges[5]), **extra))
                self.assertEqual(len(s.referenceGeometry.keys()), 2)
                self.assertEqual(len(s.geometry.keys()), copies)
        s = self.sketch()
        p.projectReferencesOntoSketch(sketch=s, edges=p.edges.findAt(((0.0, 1.0, 0.0),)))
        self.assertEqual((len(s.geometry.keys()), len(s.referenceGeometry.keys())), (0, 1))

    def test_the_whole_part_by_filter(self):
        # Coplanar: the bottom face's four edges; all: the eight not along z.
        for f, n in ((sketcher.COPLANAR_EDGES, 4), (sketcher.ALL_EDGES, 8)):
            with self.subTest(filter=f):
                s = self.sketch()
                self.p.projectReferencesOntoSketch(sketch=s, filter=f)
                self.assertEqual(len(s.referenceGeometry.keys()), n)
                self.assertEqual(s.geometry.keys(), [])

    def test_refusals(self):
        p, s = self.p, self.sketch()
        for call in (lambda: p.projectEdgesOntoSketch(sketch=s),
                     lambda: p.projectEdgesOntoSketch(sketch=s, edges=()),
                     lambda: p.projectEdgesOntoSketch(sketch=s, edges=(), constrainToBackground=False)):
            with self.assertRaises(trevlin.TrevlinError) as e:
                call()
            self.assertEqual(str(e.exception), "Some edges must be specified")
            self.assertEqual(len(s.geometry), 0)
        with self.assertRaises(TypeError) as e:
            p.projectEdgesOntoSketch(sketch=sketcher.Sketch(), edges=(p.edges[1],))
        self.assertEqual(str(e.exception), "projectEdgesOntoSketch() argument 'sketch' must be ConstrainedSketch|Sketch, not FeatureSketch")
        with self.assertRaises(TypeError):
            p.projectEdgesOntoSketch(sketch=s, edges=(p.edges[1],), upToFeature=s)


if __name__ == "__main__":
    unittest.main()
