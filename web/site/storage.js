// Why the browser's storage refused a read or a write, in German: one
// reading of an IndexedDB error for both stores, the session (persist.js)
// and the fields and samples (records.js), so that the same fault is told
// the same way wherever it strikes.
//
// Here and not in the core's text tables: persist.js reads the saved
// session while the core is still on its way, and a write that fails then
// must still be said.

export const storageTexts = {
  diskFull: 'kein Platz auf dem Datenträger',
  // A QuotaExceededError alone does not tell the site's share of the
  // browser's storage from the whole disk: chromium reports either so.
  quotaOrDisk: 'der Speicher des Browsers für diese Seite oder der Datenträger ist voll',
  noStorage: 'der Browser gibt dieser Seite keinen Speicher',
  blocked: 'ein anderer Tab mit Talvenor sperrt den Speicher; ein Neuladen der anderen Tabs gibt ihn frei',
  other: (name) => `der Browser meldet „${name}“`,
};

// Where a browser names the disk, it does so in the message, under any
// error name: chromium's leveldb says FILE_ERROR_NO_SPACE in an
// "UnknownError", and a later open says "Encountered full disk" in a
// QuotaExceededError.
const namesTheDisk = /NO_SPACE|ENOSPC|no space left|full disk|disk is full/i;

// { text, vague }: the reason, and vague when it only names the error.
export function storageFailure(error) {
  const name = error && error.name;
  if (namesTheDisk.test(String(error && error.message))) return { text: storageTexts.diskFull, vague: false };
  if (name === 'QuotaExceededError') return { text: storageTexts.quotaOrDisk, vague: false };
  if (name === 'InvalidStateError' || name === 'SecurityError') return { text: storageTexts.noStorage, vague: false };
  return { text: storageTexts.other(name || String(error)), vague: true };
}

// The reason to show for a failure that follows an earlier one, no write
// having got through between them: what the earlier said still holds where
// the later says less. Chromium names a full disk once; the writes after it
// fail with a bare "UnknownError" while the disk stays full. And "quota or
// disk" after "disk" is most likely the same full disk.
export function stillFailing(earlier, later) {
  if (earlier && (later.vague || (later.text === storageTexts.quotaOrDisk && earlier === storageTexts.diskFull))) return earlier;
  return later.text;
}
