// Why the browser's storage refused a read or a write: one reading of an
// IndexedDB error for both stores, the session (persist.js) and the fields
// and samples (records.js), so that the same fault is told the same way
// wherever it strikes.
//
// A reason is a key of the core's table of the shells' words
// (src/session/shell_texts.cpp), with the name the browser gave its error
// where the words say it: { key, name }. It is worded only when it is
// shown, and what shows one is drawn once the core has arrived: a reading
// of the saved session that fails while the core is on its way is said
// then, and nothing is written before (the snapshots are the core's).

// Where a browser names the disk, it does so in the message, under any
// error name: chromium's leveldb says FILE_ERROR_NO_SPACE in an
// "UnknownError", and a later open says "Encountered full disk" in a
// QuotaExceededError.
const namesTheDisk = /NO_SPACE|ENOSPC|no space left|full disk|disk is full/i;

// { key, name, vague }: the reason, and vague when it only names the error.
// A QuotaExceededError alone does not tell the site's share of the browser's
// storage from the whole disk: chromium reports either so.
export function storageFailure(error) {
  const name = error && error.name;
  if (namesTheDisk.test(String(error && error.message))) return { key: 'StorageDiskFull', vague: false };
  if (name === 'QuotaExceededError') return { key: 'StorageQuotaOrDisk', vague: false };
  if (name === 'InvalidStateError' || name === 'SecurityError') return { key: 'StorageNone', vague: false };
  return { key: 'StorageOther', name: String(name || error), vague: true };
}

// The reason to show for a failure that follows an earlier one, no write
// having got through between them: what the earlier said still holds where
// the later says less. Chromium names a full disk once; the writes after it
// fail with a bare "UnknownError" while the disk stays full. And "quota or
// disk" after "disk" is most likely the same full disk.
export function stillFailing(earlier, later) {
  if (earlier && (later.vague || (later.key === 'StorageQuotaOrDisk' && earlier.key === 'StorageDiskFull'))) return earlier;
  return later;
}

// The core's words for a key, with "{}" in them, if any, replaced by value.
export function worded(text, key, value) {
  const words = text(key);
  return value === undefined ? words : words.replace('{}', () => value);
}

// A reason in German, through the core's text(key).
export const reasonText = (reason, text) => worded(text, reason.key, reason.name);
