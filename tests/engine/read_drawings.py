#!/usr/bin/python3
# Reads a drawing back for the engine tests and prints what it holds as JSON on standard output.
#
#   read_drawings.py pdf FILE   the pages' circles (from each closed path of Bezier curves: centre
#                               and radius) and rectangles, in millimetres from the page's bottom
#                               left, read from the drawing commands of each page's content stream
#   read_drawings.py dxf FILE   the header's units, every entity of the model space with its layer
#                               and geometry, and every warning the reader logged (through ezdxf)
import json
import logging
import re
import sys
import zlib

MM = 25.4 / 72


def pdf_pages(path):
    data = open(path, 'rb').read()
    objects = {int(m.group(1)): m.group(2) for m in re.finditer(rb'(\d+) 0 obj(.*?)endobj', data, re.S)}
    kids = None
    for body in objects.values():
        if b'/Type /Pages' in body:
            kids = [int(k) for k in re.findall(rb'(\d+) 0 R', re.search(rb'/Kids \[(.*?)\]', body, re.S).group(1))]
    pages = []
    for kid in kids:
        contents = int(re.search(rb'/Contents (\d+) 0 R', objects[kid]).group(1))
        body = objects[contents]
        stream = re.search(rb'stream\r?\n(.*)endstream', body, re.S).group(1)
        if b'FlateDecode' in body.split(b'stream')[0]:
            stream = zlib.decompress(stream)
        pages.append(read_content(stream.decode('latin-1')))
    return pages


def read_content(text):
    ctm = [1, 0, 0, 1, 0, 0]
    stack = []
    operands = []
    path = []          # subpaths: lists of ('m'|'l'|'c', points)
    circles, rects = [], []
    current = []
    pending_rects = []

    def apply(x, y):
        a, b, c, d, e, f = ctm
        return (a * x + c * y + e, b * x + d * y + f)

    def finish(op):
        nonlocal path, current, pending_rects
        if current:
            path.append(current)
        for sub in path:
            curves = [seg for seg in sub if seg[0] == 'c']
            if len(curves) >= 2 and len(curves) == len(sub) - 1:
                ends = [seg[1][-1] for seg in curves]
                cx = sum(p[0] for p in ends) / len(ends)
                cy = sum(p[1] for p in ends) / len(ends)
                r = sum(((p[0] - cx) ** 2 + (p[1] - cy) ** 2) ** 0.5 for p in ends) / len(ends)
                circles.append([cx * MM, cy * MM, r * MM, op])
        for r in pending_rects:
            rects.append(r + [op])
        path, current, pending_rects = [], [], []

    for token in re.findall(r'\[[^\]]*\]|/[^\s/\[\]()<>]+|\([^)]*\)|[-+]?\d*\.?\d+(?:[eE][-+]?\d+)?|[A-Za-z*\'"]+', text):
        if re.fullmatch(r'[-+]?\d*\.?\d+(?:[eE][-+]?\d+)?', token):
            operands.append(float(token))
            continue
        if token[0] in '[/(':
            operands.append(token)
            continue
        op = token
        if op == 'q':
            stack.append(list(ctm))
        elif op == 'Q':
            ctm = stack.pop()
        elif op == 'cm':
            a, b, c, d, e, f = operands[-6:]
            A, B, C, D, E, F = ctm
            ctm = [a * A + b * C, a * B + b * D, c * A + d * C, c * B + d * D, e * A + f * C + E, e * B + f * D + F]
        elif op == 'm':
            if current:
                path.append(current)
            current = [('m', [apply(*operands[-2:])])]
        elif op == 'l':
            current.append(('l', [apply(*operands[-2:])]))
        elif op == 'c':
            v = operands[-6:]
            current.append(('c', [apply(v[0], v[1]), apply(v[2], v[3]), apply(v[4], v[5])]))
        elif op == 'h':
            pass
        elif op == 're':
            x, y, w, h = operands[-4:]
            p0, p1 = apply(x, y), apply(x + w, y + h)
            pending_rects.append([min(p0[0], p1[0]) * MM, min(p0[1], p1[1]) * MM, abs(p1[0] - p0[0]) * MM,
                                  abs(p1[1] - p0[1]) * MM])
        elif op in ('S', 's', 'f', 'F', 'f*', 'B', 'b', 'B*', 'b*', 'n'):
            finish(op)
        operands = []
    return {'circles': circles, 'rects': rects}


def dxf_contents(path):
    import ezdxf
    warnings = []

    class Keep(logging.Handler):
        def emit(self, record):
            if record.levelno >= logging.WARNING:
                warnings.append(record.getMessage())

    logging.getLogger().addHandler(Keep())
    logging.getLogger().setLevel(logging.WARNING)
    doc = ezdxf.readfile(path)
    entities = []
    for e in doc.modelspace():
        kind = e.dxftype()
        item = {'type': kind, 'layer': e.dxf.layer}
        if kind == 'LINE':
            item['points'] = [list(e.dxf.start)[:2], list(e.dxf.end)[:2]]
        elif kind == 'CIRCLE':
            item['centre'] = list(e.dxf.center)[:2]
            item['radius'] = e.dxf.radius
        elif kind == 'ARC':
            item['centre'] = list(e.dxf.center)[:2]
            item['radius'] = e.dxf.radius
        elif kind == 'LWPOLYLINE':
            item['points'] = [list(p)[:2] for p in e.get_points('xy')]
            item['width'] = e.dxf.const_width
        entities.append(item)
    layers = [layer.dxf.name for layer in doc.layers]
    return {'insunits': doc.header.get('$INSUNITS', 0), 'layers': layers, 'entities': entities,
            'warnings': warnings, 'audit_errors': len(doc.audit().errors)}


if __name__ == '__main__':
    kind, path = sys.argv[1], sys.argv[2]
    print(json.dumps(pdf_pages(path) if kind == 'pdf' else dxf_contents(path)))
