// The width of a y axis: its column of tick texts as wide as the widest text,
// so that "-0.025" or "0.0005" never runs into the axis label beside it, and
// never narrower than the axis's usual 44 px. Plots that share a cursor share
// that width too, so that their plotting areas stay one above the other.
import uPlot from 'uplot';

export const Y_AXIS_SIZE = 44;

/** Per cursor-sharing key, the width each of its plots' y axis needs, in CSS pixels. */
const groups = new Map();

function needed(u, axisIndex, values) {
  const axis = u.axes[axisIndex];
  if (!values || values.length === 0) return 0;
  u.ctx.font = axis.font[0];
  const widest = Math.max(...values.map((text) => u.ctx.measureText(String(text)).width)) / uPlot.pxRatio;
  return Math.ceil(axis.ticks.size + axis.gap + widest + 1);
}

/**
 * The y axis's `size` option for a plot of the group `key` (a plot of its own
 * when there is none), and `leave(plot)` for when the plot is released. When
 * one plot's need changes what the group takes, the others lay out again.
 */
export function tickColumn(key = Symbol('alone')) {
  if (!groups.has(key)) groups.set(key, { needs: new Map(), width: Y_AXIS_SIZE });
  const group = groups.get(key);
  const width = () => Math.max(Y_AXIS_SIZE, ...group.needs.values());
  const settle = () => {
    const now = width();
    if (now === group.width) return;
    group.width = now;
    // After this plot's own layout: the others take the new width in theirs.
    queueMicrotask(() => {
      for (const plot of group.needs.keys()) plot.redraw(false, true);
    });
  };
  return {
    size: (u, values, axisIndex) => {
      group.needs.set(u, needed(u, axisIndex, values));
      settle();
      return group.width;
    },
    leave: (u) => {
      group.needs.delete(u);
      if (group.needs.size === 0) groups.delete(key);
      else settle();
    },
  };
}
