// A canvas that paints section items over a millimetre grid, at the
// container's width, repainting its last items when the container resizes.
import { elt, onDispose } from '../ui.js';
import { MONO, palette } from '../palette.js';
import { MARGIN, gridLabel, sectionFrame } from './drawing.js';

const HEAD_PX = 10;
const HEAD_ANGLE = 0.4;

function paintGrid(ctx, frame, w, h) {
  const { step, toPx, toMm } = frame;
  const [x0, y1] = toMm(MARGIN.left, MARGIN.top);
  const [x1, y0] = toMm(w - MARGIN.right, h - MARGIN.bottom);
  ctx.font = `11px ${MONO}`;
  ctx.lineWidth = 1;
  ctx.strokeStyle = palette.rule;
  ctx.fillStyle = palette.muted;
  ctx.textAlign = 'center';
  for (let k = Math.ceil(x0 / step); k * step <= x1; k++) {
    const [px] = toPx([k * step, 0]);
    ctx.beginPath();
    ctx.moveTo(px, MARGIN.top);
    ctx.lineTo(px, h - MARGIN.bottom);
    ctx.stroke();
    ctx.fillText(gridLabel(k * step, step), px, h - 8);
  }
  ctx.textAlign = 'right';
  for (let k = Math.ceil(y0 / step); k * step <= y1; k++) {
    const [, py] = toPx([0, k * step]);
    ctx.beginPath();
    ctx.moveTo(MARGIN.left, py);
    ctx.lineTo(w - MARGIN.right, py);
    ctx.stroke();
    ctx.fillText(gridLabel(k * step, step), MARGIN.left - 6, py + 4);
  }
}

function paintItem(ctx, item, toPx) {
  const pts = item.pts.map(toPx);
  ctx.strokeStyle = item.color;
  ctx.lineWidth = item.width ?? 1;
  if (item.kind === 'points') {
    ctx.fillStyle = item.color;
    const r = item.width ?? 1.2;
    for (const [x, y] of pts) {
      ctx.beginPath();
      ctx.arc(x, y, r, 0, 2 * Math.PI);
      ctx.fill();
    }
    return;
  }
  if (pts.length === 0) return;
  ctx.beginPath();
  ctx.moveTo(...pts[0]);
  for (const p of pts.slice(1)) ctx.lineTo(...p);
  if (item.kind === 'polygon') {
    ctx.closePath();
    if (item.fill) {
      ctx.fillStyle = item.fill;
      ctx.fill();
    }
  }
  ctx.stroke();
  if (item.kind === 'arrow' && pts.length === 2) {
    const [[ax, ay], [bx, by]] = pts;
    const back = Math.atan2(ay - by, ax - bx);
    ctx.beginPath();
    for (const side of [-HEAD_ANGLE, HEAD_ANGLE]) {
      ctx.moveTo(bx, by);
      ctx.lineTo(bx + HEAD_PX * Math.cos(back + side), by + HEAD_PX * Math.sin(back + side));
    }
    ctx.stroke();
  }
}

/** @returns {{el: HTMLElement, draw: (items: object[]) => void}} */
export function makeSectionCanvas(height) {
  const canvas = elt('canvas');
  const el = elt('div', { class: 'plot' }, [canvas]);
  const ctx = canvas.getContext('2d');
  let items = [];

  const draw = (next) => {
    items = next;
    const w = Math.floor(el.clientWidth);
    if (w === 0) return;
    const h = height;
    const r = Math.round(window.devicePixelRatio || 1) || 1;
    if (canvas.width !== w * r || canvas.height !== h * r) {
      canvas.width = w * r;
      canvas.height = h * r;
      canvas.style.width = `${w}px`;
      canvas.style.height = `${h}px`;
    }
    ctx.setTransform(r, 0, 0, r, 0, 0);
    ctx.clearRect(0, 0, w, h);
    const frame = sectionFrame(items, w, h);
    if (!frame) return;
    paintGrid(ctx, frame, w, h);
    for (const item of items) paintItem(ctx, item, frame.toPx);
  };

  const observer = new ResizeObserver(() => draw(items));
  observer.observe(el);
  onDispose(() => observer.disconnect());
  return { el, draw };
}
