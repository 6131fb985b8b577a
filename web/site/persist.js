// What was typed survives a reload, a closed tab, an update and a browser
// that the phone's system killed: the core's session snapshot, kept on the
// device in IndexedDB. A finished IndexedDB write is on disk; localStorage
// may reach the disk seconds later, and a kill in between loses it.
// Nothing leaves the device.
//
// Every tab of the page shows the same session. Beside the snapshot lies a
// sequence number that grows with each write; a tab writes only over the
// state it last saw (checked in the write's own transaction), tells the
// other tabs each write at once, and reads the stored state again when it
// comes back from the background. So a tab that missed a change never
// writes older entries over newer ones: it is shown the newer ones instead.
//
// Saving is never silent: while a snapshot cannot be written, the page
// shows why (notices()), until a write succeeds again. The words are the
// core's: the notices are kept as keys of its table (storage.js) and
// worded with the text(key) the page hands over in follow().
import { reasonText, stillFailing, storageFailure, worded } from './storage.js';

export const saved = (() => {
  // The reasons the page finds for itself; the browser's errors are read
  // in storage.js.
  const foreign = { key: 'StorageForeign' };
  const noStorage = { key: 'StorageNone' };
  const blocked = { key: 'StorageBlocked' };
  // Where nothing of the page's own can be kept, the next start says so
  // anyway, and nothing was restored that could be incomplete.
  const nothingKept = (reason) => reason.key === foreign.key || reason.key === noStorage.key;
  // The notice's lines: a key of the core's table, with the reason its
  // words name.
  const notSaved = (reason) => ({ key: 'NotSaved', reason });
  const cannotRead = (reason) => ({ key: 'CannotReadSaved', reason });
  const partlyRestored = { key: 'PartlyRestored' };
  const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

  const databaseName = 'talvenor';
  const storeName = 'session';
  const key = 'current';
  const sequenceKey = 'sequence';
  // Set while changes could not be written, for the next start. localStorage
  // and not IndexedDB: a full disk refuses the one write that would say so,
  // while the browser still keeps this in memory for a reload.
  const lostMark = 'talvenor-ungesichert';

  const failed = (error) => ({ failure: storageFailure(error) });

  function mark(lost) {
    try {
      if (lost) localStorage.setItem(lostMark, '1');
      else localStorage.removeItem(lostMark);
    } catch {
      // No localStorage either: the notice in this tab is all there is.
    }
  }
  let startLost = false;
  try {
    startLost = localStorage.getItem(lostMark) !== null;
  } catch {
    startLost = false;
  }

  // The page decides what a newer state means for it (app.js): adopt(text)
  // shows a snapshot another tab wrote, false if the core refused it.
  let adopt = null;
  let tell = () => {};
  let words = null;  // the core's text(key)

  let problem = null;  // why snapshots cannot be written now, null while they can
  let unread = null;   // why the saved state could not be read at the start
  function setProblem(line) {
    if (same(problem, line)) return;
    problem = line;
    tell();
  }

  // The database is ours when it has our store at our version. One this
  // page did not make, under the same name (another version of Talvenor on
  // the same site, or another application there), is left as it is: an
  // older page must neither upgrade nor delete what a newer one keeps, and
  // a second name of our own would split the entries between two places
  // that a later start could not tell apart, with one of them never read.
  // So the page does without and says so. Opened without a version, so it
  // never asks to upgrade and never waits for other tabs.
  let connection = null;
  function connect() {
    if (!connection) {
      const opening = new Promise((resolve) => {
        let request;
        try {
          request = indexedDB.open(databaseName);
        } catch (error) {
          resolve(error instanceof ReferenceError ? { failure: noStorage } : failed(error));
          return;
        }
        let settled = false;
        request.onupgradeneeded = () => request.result.createObjectStore(storeName);  // new: version 1
        request.onsuccess = () => {
          const db = request.result;
          if (settled || db.version !== 1 || !db.objectStoreNames.contains(storeName)) {
            db.close();
            if (!settled) resolve({ failure: foreign });
            return;
          }
          settled = true;
          // Another tab upgrades or deletes the database, or the browser
          // clears the site's data: let go at once, the next write opens
          // again and finds out what is there then.
          const forget = () => {
            db.close();
            if (connection === opening) connection = null;
          };
          db.onversionchange = forget;
          db.onclose = forget;
          resolve({ db, forget });
        };
        request.onerror = () => {
          if (!settled) resolve(failed(request.error));
          settled = true;
        };
        // Only a deletion waiting for another tab holds this open back: the
        // page starts without, and the next change tries again.
        request.onblocked = () => {
          if (!settled) resolve({ failure: blocked });
          settled = true;
        };
      }).then((opened) => {
        if (opened.failure && connection === opening) connection = null;
        return opened;
      });
      connection = opening;
    }
    return connection;
  }

  // work(store, done) runs in one transaction; its promise has what done
  // was given once the transaction is complete (on disk), or { failure }.
  function transact(mode, work) {
    return connect().then((opened) => opened.failure ? opened : new Promise((resolve) => {
      let outcome = null;
      const transaction = opened.db.transaction(storeName, mode, { durability: 'strict' });
      work(transaction.objectStore(storeName), (value) => { outcome = value; });
      transaction.oncomplete = () => resolve(outcome || {});
      // A failed write may leave the connection half closed, where the next
      // transaction would never end: the next one opens anew.
      transaction.onabort = () => {
        opened.forget();
        resolve(failed(transaction.error));
      };
    })).catch(failed);
  }

  const readStored = (store, done) => {
    const text = store.get(key);
    const sequence = store.get(sequenceKey);
    sequence.onsuccess = () => done({
      text: typeof text.result === 'string' ? text.result : null,
      sequence: typeof sequence.result === 'number' ? sequence.result : null,
    });
  };

  let base = 0;  // the stored sequence this tab's session came from

  const channel = 'BroadcastChannel' in window ? new BroadcastChannel('talvenor-sitzung') : null;

  // A newer state from another tab: shown here, and this tab's own change
  // not yet written, made on the older one, is dropped with it.
  const unreadable = notSaved({ key: 'StorageUnreadable' });
  let early = null;  // one that came before the page could show it
  function take(stored) {
    waiting = null;
    unsaved = null;
    if (!adopt) {
      early = stored;
      return;
    }
    if (adopt(stored.text)) {
      base = stored.sequence;
      if (unread !== null) {
        unread = null;
        tell();
      }
      if (same(problem, unreadable)) setProblem(null);
    } else {
      setProblem(unreadable);
    }
  }

  // One write at a time, in order, and at most one in each animation frame:
  // a burst of keys is one write, of the last state, once the frame it
  // fell into is drawn. A text that arrives meanwhile replaces the one
  // still waiting, so the last state always lands. A write whose base is
  // no longer the stored state writes nothing. A page going out of sight
  // writes at once: a hidden page gets no frames, and a phone ends hidden
  // pages first.
  let waiting = null;
  let unsaved = null;  // the last text that could not be written
  let trouble = null;  // why, until a write succeeds
  let writing = false;
  let frame = 0;  // the animation frame the next write waits for, while one does
  function schedule() {
    if (writing || frame || waiting === null) return;
    if (document.visibilityState === 'hidden') flush();
    else frame = requestAnimationFrame(() => { frame = 0; flush(); });
  }
  function flushNow() {
    if (frame) cancelAnimationFrame(frame);
    frame = 0;
    flush();
  }
  // A write that could not be made or did not get through: said until one
  // does, and the next start told that changes are missing.
  function refused(failure) {
    if (!nothingKept(failure)) mark(true);
    trouble = stillFailing(trouble, failure);
    setProblem(notSaved(trouble));
  }
  async function flush() {
    if (writing || waiting === null) return;
    // The snapshot is made before a write is under way: a core that throws
    // while making it fails this write, said as any other, and leaves the
    // next change free to try again.
    let text;
    try {
      text = typeof waiting === 'function' ? waiting() : waiting;
    } catch (error) {
      waiting = null;
      refused(failed(error).failure);
      return;
    }
    writing = true;
    waiting = null;
    const from = base;
    const outcome = await transact('readwrite', (store, done) => {
      const stored = store.get(sequenceKey);
      stored.onsuccess = () => {
        // No number at all: a first write, or the data was cleared.
        if (typeof stored.result === 'number' && stored.result !== from) {
          readStored(store, done);
          return;
        }
        store.put(text, key);
        store.put(from + 1, sequenceKey);
        done({ written: from + 1 });
      };
    });
    if (outcome.failure) {
      unsaved = text;
      refused(outcome.failure);
    } else if (outcome.written) {
      base = outcome.written;
      unsaved = null;
      trouble = null;
      mark(false);
      const noticed = startLost || problem !== null || unread !== null;
      startLost = false;
      problem = null;
      unread = null;
      if (noticed) tell();
      if (channel) channel.postMessage({ sequence: base, text });
    } else if (outcome.text === null) {
      // The stored state was dropped meanwhile: nothing newer to show.
      base = outcome.sequence;
      if (waiting === null) waiting = text;
    } else {
      take(outcome);
    }
    writing = false;
    schedule();
  }

  // The snapshot, or a function that makes it: then it is made once for
  // the write, not for every key of a burst.
  function write(snapshot) {
    waiting = snapshot;
    schedule();
  }
  // pagehide: a reload, a closed tab, a page going into the back-forward
  // cache; visibilitychange: the app switcher, a locked screen.
  window.addEventListener('pagehide', flushNow);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') flushNow();
  });

  if (channel) {
    channel.onmessage = (event) => {
      const stored = event.data;
      if (adopt && stored && typeof stored.sequence === 'number' && stored.sequence > base) take(stored);
    };
  }

  // A tab back from the background (hidden, frozen, or kept in the back-
  // forward cache) may have missed other tabs' writes: it reads the stored
  // state before the user can change anything there. A write under way
  // checks for itself.
  function recheck() {
    if (!adopt || document.visibilityState !== 'visible' || writing || waiting !== null) return;
    transact('readonly', readStored).then((stored) => {
      if (stored.failure || stored.text === null || stored.sequence === null || stored.sequence === base) return;
      if (writing || waiting !== null) return;
      take(stored);
    });
  }
  document.addEventListener('visibilitychange', recheck);
  document.addEventListener('resume', recheck);
  window.addEventListener('pageshow', (event) => { if (event.persisted) recheck(); });

  return {
    read: transact('readonly', readStored).then((stored) => {
      // Nothing of the page's own is there, or it is there and cannot be
      // read now: then the first write that gets through shows it.
      if (stored.failure && nothingKept(stored.failure)) setProblem(notSaved(stored.failure));
      else if (stored.failure) unread = cannotRead(stored.failure);
      if (stored.failure) return null;
      base = stored.sequence || 0;
      return stored.text;
    }),
    write,
    // No write waiting or running.
    idle: () => !writing && waiting === null,
    // A change could not be written, or none can.
    failing: () => unsaved !== null || problem !== null,
    drop() {
      waiting = null;
      transact('readwrite', (store) => store.delete(key));
    },
    // The page's lasting notice, in German: none while all is saved.
    notices: () => [
      ...(startLost && !unread ? [partlyRestored] : []),
      ...(unread ? [unread] : []),
      ...(problem ? [problem] : []),
    ].map((line) => worded(words, line.key, line.reason && reasonText(line.reason, words))),
    // adopt(text): show a newer state another tab wrote, false when it
    // cannot; changed(): the notices have changed; text(key): the core's
    // words.
    follow(handlers) {
      adopt = handlers.adopt;
      tell = handlers.changed;
      words = handlers.text;
      tell();
      // A write of another tab while this one was starting.
      if (early) take(early);
      else recheck();
    },
  };
})();
