// Which modes count in the sums: the labels of the table's count ticks, and
// the excluded list after a tick or a "tous" / "aucun".

/** The count labels of a table: the finite-element labels shown, or both axes of every bending row. */
export function countLabels(result, params, curved) {
  if (curved) return result.fe.slice(0, 2 * params.modes).map((row) => row.label);
  return result.bending.flatMap((row) => [axisLabel(row.name, 1), axisLabel(row.name, 2)]);
}

export const axisLabel = (name, axis) => `${name} · axe ${axis}`;

/** The excluded list after a tick: a counted label leaves it, an uncounted one is appended once. */
export function excludedAfterTick(excluded, label, counted) {
  const rest = excluded.filter((l) => l !== label);
  return counted ? rest : [...rest, label];
}

/** The strike shares of the rows shown: amp² over the sum of amp², guarded against an all-zero sum. */
export function strikeShares(rows) {
  const total = Math.max(rows.reduce((s, row) => s + (row.amp ?? 0) ** 2, 0), 1e-300);
  return rows.map((row) => (row.amp ?? 0) ** 2 / total);
}
