// Small STEP files of wire curves for the import tests, written from their
// closed-form geometry: arcs as rational spline spans, chains of segments,
// a helix as a polyline. Millimetres and radians; every member of the curve
// set is listed in the order it was added.
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';

const real = (x) => (Object.is(x, -0) ? 0 : x).toFixed(9);

/** A file under construction: each method adds instances and returns the number of the last. */
export function stepFile() {
  const lines = [
    '#1=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));',
    '#2=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));',
    '#3=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#1,#2))REPRESENTATION_CONTEXT(\'\',\'\'));',
  ];
  const members = [];
  let next = 10;
  const add = (text) => {
    lines.push(`#${next}=${text};`);
    return next++;
  };
  const point = ([x, y, z]) => add(`CARTESIAN_POINT('',(${real(x)},${real(y)},${real(z)}))`);
  const refs = (ns) => ns.map((n) => `#${n}`).join(',');
  return {
    /** A rational spline of the given degree, multiplicities, knots and weights. */
    spline(degree, control, multiplicities, knots, weights) {
      const pts = control.map(point);
      return add(
        `(BOUNDED_CURVE()B_SPLINE_CURVE(${degree},(${refs(pts)}),.UNSPECIFIED.,.F.,.F.)` +
          `B_SPLINE_CURVE_WITH_KNOTS((${multiplicities.join(',')}),(${knots.map(real).join(',')}),.UNSPECIFIED.)` +
          `CURVE()GEOMETRIC_REPRESENTATION_ITEM()RATIONAL_B_SPLINE_CURVE((${weights.map(real).join(',')}))REPRESENTATION_ITEM(''))`,
      );
    },
    /** The curve trimmed to the parameters t0 and t1. */
    trimmed(curve, t0, t1) {
      return add(`TRIMMED_CURVE('',#${curve},(PARAMETER_VALUE(${real(t0)})),(PARAMETER_VALUE(${real(t1)})),.T.,.PARAMETER.)`);
    },
    polyline(points) {
      return add(`POLYLINE('',(${refs(points.map(point))}))`);
    },
    line(from, to) {
      const d = to.map((v, i) => v - from[i]);
      const length = Math.hypot(...d);
      const start = point(from);
      const direction = add(`DIRECTION('',(${d.map((v) => real(v / length)).join(',')}))`);
      const vector = add(`VECTOR('',#${direction},${real(length)})`);
      return add(`LINE('',#${start},#${vector})`);
    },
    /** Lists a curve in the file's curve set. */
    member(curve) {
      members.push(curve);
      return curve;
    },
    text() {
      return [
        'ISO-10303-21;',
        'HEADER;',
        "FILE_DESCRIPTION(('vibrel-sim test'),'2;1');",
        "FILE_NAME('','',(''),(''),'','','');",
        "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));",
        'ENDSEC;',
        'DATA;',
        ...lines,
        `#${next}=GEOMETRIC_CURVE_SET('',(${refs(members)}));`,
        'ENDSEC;',
        'END-ISO-10303-21;',
        '',
      ].join('\n');
    },
  };
}

const polar = ([cx, cy, cz], r, a) => [cx + r * Math.cos(a), cy + r * Math.sin(a), cz];

/**
 * An arc of `sweep` radians (below π) about `centre` from angle `start`, as
 * one rational quadratic span: its middle control point where the end
 * tangents cross, weighted by the cosine of half the sweep.
 */
export function arcSpan(file, centre, radius, start, sweep) {
  const half = sweep / 2;
  return file.spline(
    2,
    [polar(centre, radius, start), polar(centre, radius / Math.cos(half), start + half), polar(centre, radius, start + sweep)],
    [3, 3],
    [0, sweep],
    [1, Math.cos(half), 1],
  );
}

/** A whole circle as three spans of 120 degrees. */
export function threeSpanCircle(file, centre, radius) {
  const control = [];
  for (let i = 0; i <= 6; i += 1) control.push(polar(centre, i % 2 ? 2 * radius : radius, (i * Math.PI) / 3));
  return file.spline(2, control, [3, 2, 2, 3], [0, 1, 2, 3], [1, 0.5, 1, 0.5, 1, 0.5, 1]);
}

/**
 * `count` straight segments end to end, each turning `turnDeg` degrees from
 * the one before, the i-th (from 0) `length(i)` mm long; their ids in order.
 */
export function segmentChain(file, count, turnDeg, length) {
  const ids = [];
  let at = [0, 0, 0];
  for (let i = 0; i < count; i += 1) {
    const a = (i * turnDeg * Math.PI) / 180;
    const to = [at[0] + length(i) * Math.cos(a), at[1] + length(i) * Math.sin(a), 0];
    ids.push(file.member(file.line(at, to)));
    at = to;
  }
  return ids;
}

/** Writes the file's text as `name` in a fresh folder; its path. */
export function writeStep(name, file) {
  const path = `${mkdtempSync(`${tmpdir()}/vibrel-step-`)}/${name}`;
  writeFileSync(path, file.text());
  return path;
}
