// The records' writes to the device, one transaction per act of the core,
// in the order the acts were made. While something is still to be written
// (a write running, an archive between its batches), leaving the page asks
// first: a reload or a closed tab would lose what has not landed. A write
// that fails is said, and told to the core, which then holds what the
// device may not under its ids; one that lands is told too, which ends that.
// The list's entries alone are written quietly, whatever comes of it.

export function recordWriter({ store, shell, showError }) {
  let holding = 0;
  const askFirst = (event) => {
    event.preventDefault();
    event.returnValue = true;  // browsers that still ask for it
  };
  function hold() {
    holding += 1;
    if (holding === 1) window.addEventListener('beforeunload', askFirst);
  }
  function release() {
    holding -= 1;
    if (holding === 0) window.removeEventListener('beforeunload', askFirst);
  }

  let pending = 0;  // writes not yet landed
  let allLanded = () => {};
  // True once the transaction has landed; the core keeps the records either way.
  async function keep(records, deletes = [], quiet = false) {
    pending += 1;
    hold();
    const outcome = await store.write(records, deletes, { quiet });
    pending -= 1;
    release();
    if (outcome.failure) {
      shell.recordsWriteFailed(records, deletes);
      showError(outcome.failure);
    } else {
      shell.recordsWritten(records, deletes);
    }
    if (pending === 0) allLanded();
    return !outcome.failure;
  }

  // The list's entries the core mends: a cache, not records, so a write
  // of them that fails is not said (the next reading mends them again),
  // nor told to the other tabs.
  const mend = (entries) => store.write(entries, [], { quiet: true });

  return {
    keep,
    mend,
    hold,
    release,
    pending: () => pending,
    // listener() whenever no write is left under way.
    whenAllLanded(listener) { allLanded = listener; },
  };
}
