// The program's own results that the figures draw, asked of a running browser
// host through its commands, exactly as the page asks for them.

/** A caller of the host's commands, from the address it printed. */
export function hostCaller(url) {
  const address = new URL(url);
  const token = address.searchParams.get('token');
  return async (name, args = {}) => {
    const r = await fetch(new URL(`/ipc/${name}`, address), {
      method: 'POST',
      headers: { 'X-Vibrel-Token': token, 'Content-Type': 'application/json' },
      body: JSON.stringify(args),
    });
    if (!r.ok) throw new Error(`${name}: ${await r.text()}`);
    return r.json();
  };
}

/** The update reply for the program's start-up settings with `changes` over them; curved forms wait for their solution. */
export async function analysis(call, initial, changes) {
  const params = { ...initial, ...changes };
  for (let i = 0; i < 300; i++) {
    const reply = await call('update', { params, haveSound: '', haveBode: '' });
    if (params.form === 'Straight' || (!reply.solving && reply.fe.length)) return reply;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error('the finite-element solution never came');
}

/** βL of a straight reply's bending mode, from its Euler-Bernoulli frequency: f = (βL)² / (2πL²) · √(EI / ρA). */
export function betaL(reply, mode) {
  const { e, rho } = reply.material;
  const EI = e * reply.props.i1 * 1e-12;
  const rhoA = rho * reply.props.area * 1e-6;
  const L = reply.length_mm / 1000;
  return Math.sqrt(2 * Math.PI * reply.bending[mode].f1 * L * L / Math.sqrt(EI / rhoA));
}

export const ROUND_WIRE = { shape: 'Round', round_d: 0.6, material: 0, fixation: 0, length_mm: 90, form: 'Straight' };
export const ARC_300 = { ...ROUND_WIRE, form: 'Arc', arc_radius_mm: 15, arc_angle_deg: 300 };

export async function programNumbers(host) {
  const call = hostCaller(host.url);
  const { initial } = await call('startup');
  const straight = await analysis(call, initial, ROUND_WIRE);

  const fixations = [];
  for (let fixation = 0; fixation < 5; fixation++) {
    const reply = await analysis(call, initial, { ...ROUND_WIRE, fixation });
    fixations.push({ abbr: reply.fixation_abbr, name: reply.fixation_name, beta: [0, 1, 2, 3].map((k) => betaL(reply, k)) });
  }

  const arc = await analysis(call, initial, ARC_300);
  const geometry = await call('fe_geometry');
  const sameWireStraight = await analysis(call, initial, { ...ROUND_WIRE, length_mm: arc.developed_mm });

  // f(L) of EL1 around the target 1788 Hz, the wire standing at 16 mm.
  const tuningAt = await analysis(call, initial, { ...ROUND_WIRE, length_mm: 16, target_hz: 1788 });
  const curveFL = [];
  for (let L = 13; L <= 19.01; L += 0.25) {
    const reply = await analysis(call, initial, { ...ROUND_WIRE, length_mm: L });
    curveFL.push([L, reply.bending[0].f1t]);
  }

  // Timoshenko against Euler-Bernoulli, by slenderness L/d, first three modes.
  const timoshenko = [];
  for (const slenderness of [2, 2.5, 3, 4, 5, 6, 7, 8, 10, 12, 15, 20, 25, 30, 40, 50]) {
    const reply = await analysis(call, initial, { ...ROUND_WIRE, length_mm: slenderness * ROUND_WIRE.round_d });
    timoshenko.push([slenderness, ...[0, 1, 2].map((k) => reply.bending[k].f1t / reply.bending[k].f1)]);
  }

  const hexagon = await analysis(call, initial, {});
  const rectangle = await analysis(call, initial, { ...ROUND_WIRE, shape: 'Rectangle', rect: [3, 5] });

  return {
    straight, fixations, arc, geometry, sameWireStraight, tuningAt, curveFL, timoshenko, hexagon, rectangle,
  };
}
