// The one plot wrapper of the page: every line and band plot is a uPlot
// instance made here from a few options, with the palette's axes, a hover
// readout, sizing that follows the panel, and release on the next rebuild.
import uPlot from 'uplot';
import { elt, onDispose } from '../ui.js';
import { tickText } from '../ui/format.js';
import { MONO, SANS, palette } from '../palette.js';
import { logTickText, logTicks, xRange, yRange } from './scales.js';
import { minMaxPerPixel } from './decimate.js';
import { Y_AXIS_SIZE, tickColumn } from './tick-column.js';

const START_WIDTH = 300;

function axis(label, size) {
  return {
    // The page's own number format: the library's default follows the machine's locale.
    values: (u, splits, axisIndex, space, step) => splits.map((v) => tickText(v, step)),
    stroke: palette.muted,
    grid: { stroke: palette.rule, width: 1 },
    ticks: { stroke: palette.ruleStrong, width: 1, size: 4 },
    font: `11px ${MONO}`,
    labelFont: `12px ${SANS}`,
    label,
    labelSize: label ? 18 : 0,
    size,
  };
}

// The pixels between y ticks: the library's 30, or less on a short plot, so that
// a 130 px band plot shows a scale and not the zero line alone.
const yTickSpace = (u, axisIndex, min, max, plotHeight) => Math.min(30, plotHeight / 4);

function xAxis(options) {
  const x = axis(options.xLabel, options.xLabel ? 44 : 30);
  if (options.xLog) {
    // Supplied ticks, and no filter: the library's own log filter would hide 20, 50 and 200.
    x.splits = (u) => logTicks(u.scales.x.min, u.scales.x.max);
    x.values = (u, splits) => splits.map(logTickText);
    x.filter = (u, splits) => splits;
  }
  return x;
}

function uplotOptions(options, hoverHook, drawHook, yAxisSize) {
  const xScale = { time: false };
  if (options.xLog) Object.assign(xScale, { distr: 3, log: 10 });
  if (options.xLog || options.xFromZero) xScale.range = (u, min, max) => xRange(min, max, options);
  const cursor = { points: { show: false }, drag: { x: false, y: false, setScale: false } };
  if (options.sync) cursor.sync = { key: options.sync };
  const series = [{}, ...options.series.map(({ color, width }) => ({ stroke: color, width, points: { show: false } }))];
  return {
    width: START_WIDTH,
    height: options.height,
    legend: { show: false },
    cursor,
    scales: { x: xScale, y: { range: (u, min, max) => yRange(min, max, options) } },
    axes: [xAxis(options), { ...axis(options.yLabel, Y_AXIS_SIZE), space: yTickSpace, size: yAxisSize }],
    series,
    bands: options.band ? [{ series: [options.band.to, options.band.from], fill: options.band.color }] : [],
    hooks: {
      draw: [drawHook],
      setCursor: [hoverHook],
    },
  };
}

/**
 * `options.timeCursor`, when given, returns the time at which a vertical line
 * in --ink-soft crosses the plot. `options.decimate`, for one long line with x
 * ascending, hands the plot only the points that show at its width.
 * @returns {{el: HTMLElement, set: (data: number[][]) => void, redraw: () => void, plot: uPlot}}
 *   `set` replaces the data columns; `redraw`, called every display frame,
 *   repaints without rebuilding paths once the time cursor has moved by a pixel.
 */
export function makePlot(options) {
  const el = elt('div', { class: 'plot' });
  const hover = elt('div', { class: 'hover' });
  hover.hidden = true;

  const showHover = (u) => {
    const i = u.cursor.idx;
    const left = u.cursor.left;
    if (!options.hover || i === null || i === undefined || left === null || left === undefined || left < 0) {
      hover.hidden = true;
      return;
    }
    hover.textContent = options.hover(u.data[0][i], u.data.slice(1).map((column) => column[i]));
    hover.hidden = false;
    const x = left + u.bbox.left / (window.devicePixelRatio || 1) + 10;
    hover.style.left = `${Math.min(x, el.clientWidth - hover.offsetWidth - 4)}px`;
  };

  // The time cursor's pixel at the last paint: a frame repaints only when it moves.
  const cursorPixel = (u) => Math.round(u.valToPos(options.timeCursor(), 'x', true));
  let paintedCursor = null;
  const draw = (u) => {
    if (options.timeCursor) {
      paintedCursor = cursorPixel(u);
      drawTimeCursor(u, u.ctx, options.timeCursor(), palette.inkSoft);
    }
    options.draw?.(u, u.ctx);
  };

  const empty = [[], ...options.series.map(() => [])];
  const column = tickColumn(options.sync);
  const plot = new uPlot(uplotOptions(options, showHover, draw, column.size), empty, el);
  el.append(hover);

  // The whole data, and the plotting width it was last thinned for.
  let full = empty;
  let thinnedFor = null;
  const thin = () => {
    const [xs, ys] = full;
    thinnedFor = plot.bbox.width;
    if (xs.length === 0) return full;
    const [x0, x1] = xRange(xs[0], xs[xs.length - 1], options);
    return minMaxPerPixel(xs, ys, x0, x1, thinnedFor);
  };
  const setData = (data) => {
    full = data;
    plot.setData(options.decimate ? thin() : data);
  };

  let pane = null;
  const fit = () => {
    const width = Math.floor(el.clientWidth);
    const height = options.grow && pane ? Math.max(options.height, Math.floor(pane.clientHeight * options.grow)) : options.height;
    if (width > 0 && (width !== plot.width || height !== plot.height)) plot.setSize({ width, height });
    if (options.decimate && plot.bbox.width !== thinnedFor) plot.setData(thin());
  };
  const observer = new ResizeObserver(fit);
  observer.observe(el);
  // The enclosing pane is known once the build's elements are in the page.
  const frame = requestAnimationFrame(() => {
    pane = el.closest('.pane');
    if (pane) observer.observe(pane);
    fit();
  });

  onDispose(() => {
    cancelAnimationFrame(frame);
    observer.disconnect();
    column.leave(plot);
    plot.destroy();
  });

  return {
    el,
    plot,
    set: setData,
    redraw: () => {
      if (options.timeCursor && !Object.is(cursorPixel(plot), paintedCursor)) plot.redraw(false);
    },
  };
}

/** A vertical line one CSS pixel wide at x across the plotting area, when x falls inside it. */
function drawTimeCursor(u, ctx, x, colour) {
  const px = u.valToPos(x, 'x', true);
  const { left, top, width, height } = u.bbox;
  if (!(px >= left && px <= left + width)) return;
  ctx.save();
  ctx.strokeStyle = colour;
  ctx.lineWidth = window.devicePixelRatio || 1;
  ctx.beginPath();
  ctx.moveTo(px, top);
  ctx.lineTo(px, top + height);
  ctx.stroke();
  ctx.restore();
}

/** Filled dots of a radius in CSS pixels at (x, y) for each x, inside the plotting area only. */
export function drawMarks(u, ctx, xs, y, colour, radius) {
  const ratio = window.devicePixelRatio || 1;
  const py = u.valToPos(y, 'y', true);
  const { left, top, width, height } = u.bbox;
  if (!(py >= top && py <= top + height)) return;
  ctx.save();
  ctx.fillStyle = colour;
  for (const x of xs) {
    const px = u.valToPos(x, 'x', true);
    if (!(px >= left && px <= left + width)) continue;
    ctx.beginPath();
    ctx.arc(px, py, radius * ratio, 0, 2 * Math.PI);
    ctx.fill();
  }
  ctx.restore();
}
