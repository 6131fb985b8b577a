// What was typed survives a reload, a closed tab, an update and a browser
// that the phone's system killed: the core's session snapshot, kept on the
// device in IndexedDB. A finished IndexedDB write is on disk; localStorage
// may reach the disk seconds later, and a kill in between loses it.
// Nothing leaves the device.
'use strict';

(() => {
  const storeName = 'session';
  const key = 'current';

  const opened = new Promise((resolve) => {
    let request;
    try {
      request = indexedDB.open('talvenor', 1);
    } catch {
      resolve(null);  // no storage (a private window in some browsers): the page works without
      return;
    }
    request.onupgradeneeded = () => request.result.createObjectStore(storeName);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => resolve(null);
    request.onblocked = () => resolve(null);
  });

  function transact(mode, work) {
    return opened.then((db) => db && new Promise((resolve) => {
      const transaction = db.transaction(storeName, mode, { durability: 'strict' });
      const request = work(transaction.objectStore(storeName));
      transaction.oncomplete = () => resolve(request.result);
      transaction.onerror = () => resolve(null);
      transaction.onabort = () => resolve(null);
    })).catch(() => null);
  }

  // One write at a time, in order; a text that arrives meanwhile replaces
  // the one still waiting, so the last state always lands.
  let waiting = null;
  let writing = false;
  async function flush() {
    if (writing) return;
    writing = true;
    while (waiting !== null) {
      const text = waiting;
      waiting = null;
      await transact('readwrite', (store) => store.put(text, key));
    }
    writing = false;
  }

  window.talvenorSaved = {
    read: transact('readonly', (store) => store.get(key)).then((text) => (typeof text === 'string' ? text : null)),
    write(text) {
      waiting = text;
      flush();
    },
    // No write waiting or running.
    idle: () => !writing && waiting === null,
    drop() {
      waiting = null;
      transact('readwrite', (store) => store.delete(key));
    },
  };
})();
