// Another tab wrote: its fields and samples are shown here too, and a name
// typed here finds its field rather than making a second one. The records
// are read anew, one reading at a time, once this tab's own writes have
// landed; the core joins them to its own and says whether to read again
// after this tab's writes. Heard from before the first reading (start()
// after it), so that none made while a long season loads is missed.

export function followOtherTabs({ store, shell, writer, shown }) {
  let otherTabWrote = false;
  let started = false;
  let reading = false;
  async function readAgain() {
    otherTabWrote = true;
    if (!started || reading || writer.pending() > 0) return;  // a write or the running reading comes back here
    reading = true;
    try {
      while (otherTabWrote && writer.pending() === 0) {
        otherTabWrote = false;
        const revisionBefore = shell.seasonRevision();
        const again = await store.read();
        if (again.failure) {
          shown([again.failure]);
        } else {
          const joined = shell.joinRecords(again.fields, again.samples, again.entryKeys, again.entries, revisionBefore, writer.pending() > 0);
          if (joined.readAgain) otherTabWrote = true;
          // The weather as the store holds it; what this tab is still
          // writing the core keeps.
          shell.loadWeatherTexts(again.weather);
          // The entries that disagree with the records joined, quietly.
          if (joined.records.length) writer.mend(joined.records);
          shown([]);
        }
      }
    } finally {
      // A reading that failed leaves the next one free to come.
      reading = false;
    }
  }
  store.onOtherTabWrote(readAgain);
  writer.whenAllLanded(() => {
    if (otherTabWrote) readAgain();
  });
  return {
    start() {
      started = true;
      if (otherTabWrote) readAgain();
    },
    // The records here may differ from the device's: read them anew, as
    // when another tab wrote.
    readStore: readAgain,
  };
}
