// Record ids from a fixed generator, so that every run of a test or a
// benchmark holds the same records: random (version 4) UUIDs in form, made
// by a linear congruential generator from the seed.
export function seededUuids(seed) {
  let state = seed >>> 0;
  const word = () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state.toString(16).padStart(8, '0');
  };
  return () => {
    const h = word() + word() + word() + word();
    return `${h.slice(0, 8)}-${h.slice(8, 12)}-4${h.slice(13, 16)}-8${h.slice(17, 20)}-${h.slice(20, 32)}`;
  };
}
