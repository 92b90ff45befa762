// Stand-in for the STEP import dialog: the call sites are in place; until the
// dialog exists, opening it changes nothing and reports no import.
export async function openImport() {
  return false;
}
