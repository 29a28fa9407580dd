"""The main job in Python: import the library into a plain python3, make a
model and a part whose geometry comes from a STEP file shipped with the
project, put a set and a surface on it, mesh it and count its elements by
type, mesh three more imported parts (a holed box, a ring, a cylinder),
partition a second part's face and
put a skin on it, instance both in the assembly, query the bracket, draw a
sketch, repair a split box, merge the nodes of a mesh-only part, save the
database, open it again and print a summary.

    PYTHONPATH=build/python python3 examples/trevlin_example.py
"""
import collections
import os
import shutil
import tempfile

import trevlin

STEP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "prt_LBracket.step")

print("Library started (use count %d)" % trevlin.useCount())
mdb = trevlin.mdb
m = mdb.Model(name="Bracket")
p = m.Part(name="LBracket")
p.ImportGeometry(fileName=os.path.normpath(STEP))
def count(n, word, plural=None):
    return "%d %s" % (n, word if n == 1 else plural or word + "s")


print("Part %s from %s: %s, %s, %s, %s"
      % (p.name, os.path.basename(STEP), count(len(p.cells), "cell"), count(len(p.faces), "face"),
         count(len(p.edges), "edge"), count(len(p.vertices), "vertex", "vertices")))

p.Set(faces=p.faces[0:2], name="Flange")
p.Surface(side1Faces=p.faces[2:3], name="Load")
made = ["set Flange (%d faces)" % len(p.sets["Flange"].faces),
        "surface Load (%d face)" % len(p.surfaces["Load"].faces)]
print("Regions:", ", ".join(made))

# The part meshed with its default seeds and the techniques the meshability
# graph chooses; the mesh is the part's nodes and elements.
p.generateMesh()
p = m.parts["LBracket"]
byType = collections.Counter(element.type for element in p.elements)
print("Mesh of %s: %s, %s (%s)"
      % (p.name, count(len(p.nodes), "node"), count(len(p.elements), "element"),
         ", ".join("%d %s" % (n, kind) for kind, n in sorted(byType.items()))))

# Three more imported parts, each meshed with its default controls: a box
# with a hole and a ring are swept from their partitioned faces, a solid
# cylinder from its disc.
for name, fileName in (("BoxWithHole", "mgn_BoxWithHole.step"), ("Ring", "mgn_Ring.step"),
                       ("Cylinder", "mgn_Cylinder.step")):
    other = m.Part(name=name)
    other.ImportGeometry(fileName=os.path.normpath(os.path.join(os.path.dirname(STEP), fileName)))
    other.generateMesh()
    other = m.parts[name]
    kinds = collections.Counter(element.type for element in other.elements)
    print("Mesh of %s: %s, %s (%s)"
          % (name, count(len(other.nodes), "node"), count(len(other.elements), "element"),
             ", ".join("%d %s" % (n, kind) for kind, n in sorted(kinds.items()))))

# A second part, a box, whose top face is split along its diagonal, with a
# skin on one of the two halves; both parts are then instanced in the root
# assembly.
BOX = os.path.join(os.path.dirname(STEP), "prt_Box.step")  # 0..1 x 0..2 x 0..3
box = m.Part(name="Box")
box.ImportGeometry(fileName=os.path.normpath(BOX))
box = m.parts["Box"]
top = box.faces.findAt(coordinates=(0.5, 1.0, 3.0))
split = box.PartitionFaceByShortestPath(faces=box.faces[top.index:top.index + 1],
                                        point1=box.vertices.findAt(coordinates=(0.0, 0.0, 3.0)),
                                        point2=box.vertices.findAt(coordinates=(1.0, 2.0, 3.0)))
box = m.parts["Box"]
half = box.faces.findAt(coordinates=(0.7, 0.3, 3.0))
box.Skin(name="TopSkin", faces=box.faces[half.index:half.index + 1])
box = m.parts["Box"]
print("Part Box: top face %s, %s, skins %s"
      % ("split in two" if split else "not split", count(len(box.faces), "face"), box.skins.keys()))
assembly = m.rootAssembly
assembly.Instance(name="Bracket-1", part=m.parts["LBracket"], dependent=True)
assembly.Instance(name="Box-1", part=m.parts["Box"], dependent=True)
print("Assembly: instances %s" % sorted(assembly.instances.keys()))
# A reference point above the box, on the assembly.
assembly.ReferencePoint(point=(0.5, 1.0, 4.0))
points = [assembly.referencePoints[k].pointOn[0] for k in assembly.referencePoints.keys()]
print("Assembly reference points: %s" % points)

# Queries on the bracket: its volume, and the kernel's validity check
# (it prints its own verdict).
print("Volume of LBracket: %.6g" % p.getVolume())
p.checkGeometry()

# A sketch in the model: a 40 x 20 plate outline with a hole in it.
plate = m.Sketch(name="Plate", sheetSize=200.0)
plate.rectangle(point1=(0.0, 0.0), point2=(40.0, 20.0))
plate.CircleByCenterPerimeter(center=(20.0, 10.0), point1=(25.0, 10.0))
print("Sketch Plate: %s, %s" % (count(len(plate.geometry), "curve"), count(len(plate.vertices), "vertex", "vertices")))

# A geometry repair: a box whose top face was split takes the splitting
# edge out again.
fixed = m.Part(name="Repaired")
fixed.ImportGeometry(fileName=os.path.normpath(BOX))
fixed = m.parts["Repaired"]
top = fixed.faces.findAt(coordinates=(0.5, 1.0, 3.0))
fixed.PartitionFaceByShortestPath(faces=fixed.faces[top.index:top.index + 1],
                                  point1=fixed.vertices.findAt(coordinates=(0.0, 0.0, 3.0)),
                                  point2=fixed.vertices.findAt(coordinates=(1.0, 2.0, 3.0)))
fixed = m.parts["Repaired"]
split = len(fixed.faces)
fixed.RemoveRedundantEntities(edgeList=(fixed.edges.findAt(coordinates=(0.5, 1.0, 3.0)),))
fixed = m.parts["Repaired"]
print("Part Repaired: %s after the split, %s after removing the redundant edge"
      % (count(split, "face"), count(len(fixed.faces), "face")))

# Mesh editing on a mesh-only part: two unit hexahedra built node by node
# with their own nodes on the shared face, then merged into one mesh.
from meshEdit import HEX8
from part import ANALYTIC_RIGID_SURFACE, THREE_D
m.Part(name="Blocks", dimensionality=THREE_D, type=ANALYTIC_RIGID_SURFACE)
for first in (0.0, 1.0):
    for x in (first, first + 1.0):
        for y, z in ((0, 0), (1, 0), (1, 1), (0, 1)):
            m.parts["Blocks"].Node(coordinates=(x, y, z))
for first in (0, 8):
    blocks = m.parts["Blocks"]
    c = [first + n for n in range(8)]
    blocks.Element(nodes=[blocks.nodes[n] for n in (c[0], c[4], c[5], c[1], c[3], c[7], c[6], c[2])],
                   elemShape=HEX8)
blocks = m.parts["Blocks"]
before = len(blocks.nodes)
blocks.mergeNodes(nodes=blocks.nodes)
blocks = m.parts["Blocks"]
print("Part Blocks: %s, %s merged into %s"
      % (count(len(blocks.elements), "element"), count(before, "node"), count(len(blocks.nodes), "node")))



def face_indices(region):
    return sorted(face.index for face in region.faces)


# What the reopened database must give back.
faceCount = len(p.faces)
elementCount = len(p.elements)
before = {}
for kind, regions in (("set", p.sets), ("surface", p.surfaces)):
    for name in regions.keys():
        before[(kind, name)] = face_indices(regions[name])

work = tempfile.mkdtemp()
try:
    path = os.path.join(work, "bracket.cae")
    mdb.saveAs(pathName=path)
    try:
        mdb.openMdb(pathName=path)
    except Exception as error:
        print("Opening %s again was refused: %s" % (os.path.basename(path), error))
    else:
        again = trevlin.mdb.models["Bracket"].parts["LBracket"]
        same = len(again.faces) == faceCount
        print("Saved and opened again: %d faces (%s), sets %s, surfaces %s"
              % (len(again.faces), "same" if same else "DIFFERENT", again.sets.keys(), again.surfaces.keys()))
        print("Reopened mesh of LBracket: %s (%s)"
              % (count(len(again.elements), "element"), "same" if len(again.elements) == elementCount else "DIFFERENT"))
        reopened = trevlin.mdb.models["Bracket"]
        print("Reopened Box: %s, skins %s; assembly instances %s"
              % (count(len(reopened.parts["Box"].faces), "face"), reopened.parts["Box"].skins.keys(),
                 sorted(reopened.rootAssembly.instances.keys())))
        for kind, regions in (("set", again.sets), ("surface", again.surfaces)):
            for name in regions.keys():
                indices = face_indices(regions[name])
                print("Reopened %s %s: faces %s (%s)" % (kind, name, indices,
                      "same" if indices == before.get((kind, name)) else "DIFFERENT"))
finally:
    shutil.rmtree(work, ignore_errors=True)
