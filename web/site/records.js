// The fields and samples on the device: IndexedDB "talvenor-felder", one
// record per key in the stores "felder" and "proben", each record the
// core's text of it (the archive's way of writing one). The core holds them
// in memory; every act it makes is written here in one transaction, so a
// new field and its first sample land together or not at all.
//
// Beside them, in "uebersicht" under each field's id, the core's entry of
// the field list for that field, written in the same transaction as the
// records it follows: the list is drawn from the fields and these before
// the samples are read. A cache, never a record: the core makes it anew
// from the samples where it is missing or wrong.
//
// In "wetter", under each station's weather id ("beobachtet-1766"), the
// weather "Wetterdaten laden" read, as the core writes a station's record;
// written in the transaction of the act that loaded it, read with the
// fields at the start. What another tab stored meanwhile under the same key
// is read in that transaction and joined by the core (joinWeather), so
// that two tabs loading one station's years keep both.
//
// Opened only when the field's view or "Probe speichern" is first used: the
// page's start reads nothing of it.
//
// A write that fails is said at once, in the core's German; the core keeps
// the record in memory, so nothing is lost while the page stays open.

import { reasonText, storageFailure } from './storage.js';

const databaseName = 'talvenor-felder';
export const databaseVersion = 3;
export const storeNames = ['felder', 'proben', 'uebersicht', 'wetter'];

// Each step brings a database from the version before it to its own; a new
// database takes them all. Later versions add steps, never change old ones.
const upgrades = [
  // 0 → 1: the two stores, keyed by the records' ids.
  (db) => {
    for (const name of ['felder', 'proben']) db.createObjectStore(name);
  },
  // 1 → 2: the field list's entries, keyed by the fields' ids. A database
  // of version 1 has none yet: the core writes them once its samples are read.
  (db) => {
    db.createObjectStore('uebersicht');
  },
  // 2 → 3: the stations' weather, keyed by the weather's ids. The records
  // before stay as they are; a database of version 2 has no weather yet.
  (db) => {
    db.createObjectStore('wetter');
  },
];


// A value another program put in the stores need not be a text: kept as
// JSON where it has one, else as JavaScript writes it, and never a throw
// (JSON.stringify throws for a BigInt, a cycle or nesting too deep). The
// core finds it unreadable and carries it in the archive.
function asText(value) {
  if (typeof value === 'string') return value;
  try {
    const json = JSON.stringify(value);
    if (typeof json === 'string') return json;
  } catch { /* written as JavaScript writes it, below */ }
  try {
    return String(value);
  } catch {
    return Object.prototype.toString.call(value);
  }
}

// The messages are the core's ({ notSaved(reason), cannotRead(reason),
// newer }); why the browser's storage failed is storage.js's, as for the
// session, worded by text(key), the core's words for its reasons.
// joinWeather(stored, mine): the core's join of a station's record with
// the one stored, { text } or { error } in German.
export function recordStore(texts, text, joinWeather) {
  let connection = null;

  function connect() {
    if (!connection) {
      connection = new Promise((resolve, reject) => {
        let request;
        try {
          request = indexedDB.open(databaseName, databaseVersion);
        } catch (error) {
          reject(error instanceof ReferenceError ? Object.assign(new Error(), { name: 'SecurityError' }) : error);
          return;
        }
        request.onupgradeneeded = (event) => {
          for (let version = event.oldVersion; version < databaseVersion; ++version) upgrades[version](request.result, request.transaction);
        };
        request.onsuccess = () => {
          const db = request.result;
          // Another tab upgrades or the site's data is cleared: let go, the
          // next write opens anew.
          const forget = () => {
            db.close();
            connection = null;
          };
          db.onversionchange = forget;
          db.onclose = forget;
          resolve(db);
        };
        request.onerror = () => reject(request.error);
        request.onblocked = () => reject(Object.assign(new Error('blocked'), { name: 'blocked' }));
      });
      connection.catch(() => { connection = null; });
    }
    return connection;
  }

  function transact(mode, work, stores = storeNames) {
    return connect().then((db) => new Promise((resolve, reject) => {
      const transaction = db.transaction(stores, mode, { durability: 'strict' });
      let outcome;
      work(transaction, (value) => { outcome = value; });
      transaction.oncomplete = () => resolve(outcome);
      transaction.onabort = () => reject(transaction.error);
    }));
  }

  const describe = (error) => {
    if (error && error.name === 'VersionError') return texts.newer;
    return reasonText(error && error.name === 'blocked' ? { key: 'StorageBlocked' } : storageFailure(error), text);
  };

  // Writes run one after another in the order the acts were made, so a
  // delete never overtakes the save before it; a read waits for them.
  let queue = Promise.resolve();

  // Each write landed is told to the page's other tabs, which read anew.
  const channel = 'BroadcastChannel' in globalThis ? new BroadcastChannel(databaseName) : null;
  // A channel that cannot post (closed with the page) loses only the
  // telling: the other tabs read anew at their next look, the write stands.
  const announce = () => {
    try {
      channel?.postMessage('written');
    } catch {
      // nothing to undo
    }
  };

  return {
    // { fields: [text], samples: [text], entryKeys, entries: [text],
    // weather: [text] }, or { failure } in German: the list's entries as
    // they are beside those records, so that the core can tell which
    // disagree with them.
    read: () => queue.then(() => transact('readonly', (transaction, done) => {
      const fields = transaction.objectStore('felder').getAll();
      const samples = transaction.objectStore('proben').getAll();
      const entryKeys = transaction.objectStore('uebersicht').getAllKeys();
      const entries = transaction.objectStore('uebersicht').getAll();
      const weather = transaction.objectStore('wetter').getAll();
      weather.onsuccess = () => done({
        fields: fields.result.map(asText),
        samples: samples.result.map(asText),
        entryKeys: entryKeys.result,
        entries: entries.result.map(asText),
        weather: weather.result.map(asText),
      });
    })).catch((error) => ({ failure: texts.cannotRead(describe(error)) })),

    // The start's reading in two: { fields: [text], entryKeys, entries:
    // [text], weather: [text] }, what the list and the field's view are
    // drawn from; then { fields, samples: [text] }, the fields again, so
    // that every sample's field is read with it. Either { failure }.
    readFields: () => queue.then(() => transact('readonly', (transaction, done) => {
      const fields = transaction.objectStore('felder').getAll();
      const entryKeys = transaction.objectStore('uebersicht').getAllKeys();
      const entries = transaction.objectStore('uebersicht').getAll();
      const weather = transaction.objectStore('wetter').getAll();
      weather.onsuccess = () => done({
        fields: fields.result.map(asText),
        entryKeys: entryKeys.result,
        entries: entries.result.map(asText),
        weather: weather.result.map(asText),
      });
    }, ['felder', 'uebersicht', 'wetter'])).catch((error) => ({ failure: texts.cannotRead(describe(error)) })),
    readSamples: () => queue.then(() => transact('readonly', (transaction, done) => {
      const fields = transaction.objectStore('felder').getAll();
      const samples = transaction.objectStore('proben').getAll();
      samples.onsuccess = () => done({ fields: fields.result.map(asText), samples: samples.result.map(asText) });
    }, ['felder', 'proben'])).catch((error) => ({ failure: texts.cannotRead(describe(error)) })),

    // listener() after another tab of the page has written records.
    onOtherTabWrote(listener) {
      if (channel) channel.onmessage = () => listener();
    },

    // puts: [{ store, id, text }], deletes: [{ store, id }], all in one
    // transaction: {} once on disk, or { failure } in German. A quiet write
    // is not told to the other tabs: one of many steps, told once by tell().
    // A station's weather is joined with what is stored under its key, read
    // in the same transaction; a stored one that cannot be read is left as
    // it is, and the whole write fails, said in the core's words.
    write(puts, deletes = [], { quiet = false } = {}) {
      let refused = null;
      const writing = queue.then(() => transact('readwrite', (transaction, done) => {
        for (const { store, id, text } of puts) {
          const objects = transaction.objectStore(store);
          if (store !== 'wetter') {
            objects.put(text, id);
            continue;
          }
          const stored = objects.get(id);
          stored.onsuccess = () => {
            if (stored.result === undefined) {
              objects.put(text, id);
              return;
            }
            const joined = joinWeather(asText(stored.result), text);
            if (joined.error !== undefined) {
              refused = joined.error;
              transaction.abort();
              return;
            }
            objects.put(joined.text, id);
          };
        }
        for (const { store, id } of deletes) transaction.objectStore(store).delete(id);
        done({});
      })).then((outcome) => {
        if (!quiet) announce();
        return outcome;
      }, (error) => ({ failure: texts.notSaved(refused ?? describe(error)) }));
      queue = writing;
      return writing;
    },

    // The other tabs told, once the writes before have landed or failed.
    tell() {
      queue = queue.then(announce);
      return queue;
    },
  };
}
