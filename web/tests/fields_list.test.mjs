// The field list drawn from the entries the page keeps beside the records,
// before the samples are read: shown as the samples would show it, a field
// chosen meanwhile shown once they are in, a database of the first version
// (records, no entries) upgraded and its entries written, and a damaged or
// stale entry mended. The samples are held back by a second tab of the
// profile that keeps a read-write transaction open on them (IndexedDB runs
// one after the other), so the page is seen before they are in every time.
// Debian's chromium over the DevTools protocol, with touch.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { phoneBrowser, phone } from './lib/phone.mjs';
import { databaseVersion, storeNames } from '../site/records.js';

const env = phoneBrowser();
const bounded = { timeout: 30_000 };
// The stores and the version the page's store has now (site/records.js).
const stores = storeNames;

const rowTexts = (page) => page.$$eval('#Felder_Liste .field-row', (els) => els.map((el) => el.textContent));
const sampleTexts = (page) => page.$$eval('#Feld_Ansicht .sample-row', (els) => els.map((el) => el.textContent));

// A dry-matter sample of the harvest-date panel, 650 g fresh and `dried` g
// dried, its field's name typed in the save dialog, not yet saved.
async function sampleToSave(page, name, dried) {
  for (const [box, grams] of [['E1_frisch', '650'], ['E1_trocken', dried]]) {
    await page.tap(`#${box}`);
    await page.keyboard.press('End');
    for (let i = 0; i < 6; ++i) await page.keyboard.press('Backspace');
    await page.keyboard.type(grams);
  }
  await page.tap('#BB1_Berechnen');
  await page.tap('#BB_Probe');
  await page.waitForSelector('#Probe_Dialog[open]');
  await page.tap('#Probe_Feld');
  await page.keyboard.type(name);
}
const untilSaved = (page) => page.waitForFunction(() => /gespeichert/.test(document.getElementById('Probe_Meldung').textContent), null, bounded);
async function saveSample(page, name, dried) {
  await sampleToSave(page, name, dried);
  await page.tap('#Probe_Speichern');
  await untilSaved(page);
}

async function openFields(page) {
  await page.tap('#BB_Felder');
  await page.waitForSelector('#Felder[open]');
}

// Every store's keys and texts, { felder: { id: text }, … }; a store the
// database lacks as {}.
const storeContents = (page) => page.evaluate((names) => new Promise((resolve, reject) => {
  const request = indexedDB.open('talvenor-felder');
  request.onerror = () => reject(request.error);
  request.onsuccess = () => {
    const db = request.result;
    const present = names.filter((name) => db.objectStoreNames.contains(name));
    const out = Object.fromEntries(names.map((name) => [name, {}]));
    const transaction = db.transaction(present);
    for (const name of present) {
      const keys = transaction.objectStore(name).getAllKeys();
      const values = transaction.objectStore(name).getAll();
      values.onsuccess = () => keys.result.forEach((key, i) => { out[name][key] = values.result[i]; });
    }
    transaction.oncomplete = () => {
      db.close();
      resolve(out);
    };
  };
}), stores);

async function untilEntries(page, expected) {
  for (let i = 0; i < 200; ++i) {
    if (JSON.stringify((await storeContents(page)).uebersicht) === JSON.stringify(expected)) return;
    await page.waitForTimeout(50);
  }
  assert.deepEqual((await storeContents(page)).uebersicht, expected);
}

// A season made on the page: two fields, three samples of today, the
// second field's two alike (which of one day's samples is the latest is
// the store's order once read); its list's rows, one field's samples, and
// what the store holds.
async function seasonOnThePage() {
  const { context, page } = await env.openPage(phone);
  await saveSample(page, 'Nordschlag', '330');
  await saveSample(page, 'Südhang', '200');
  await saveSample(page, 'Südhang', '200');
  await openFields(page);
  const rows = await rowTexts(page);
  await page.tap('#Felder_Liste .field-row');
  await page.waitForSelector('#Feld_Ansicht:not([hidden]) .sample-row');
  const samples = await sampleTexts(page);
  const stored = await storeContents(page);
  assert.equal(Object.keys(stored.uebersicht).length, 2);
  assert.deepEqual(Object.keys(stored.uebersicht).sort(), Object.keys(stored.felder).sort());
  await page.close();
  return { context, rows, samples, stored };
}

// A tab of the profile on a file of the site (not the page) that puts the
// store as given (at that version: the first has no entries), then holds
// the samples until released (where `hold`: the first version's upgrade
// would wait for it).
async function storeAndHold(context, contents, version, hold = true) {
  const tab = await context.newPage();
  await tab.goto(`${env.origin()}/de.talvenor.Talvenor.svg`);
  await tab.evaluate(([given, atVersion, hold]) => new Promise((resolve, reject) => {
    const deleting = indexedDB.deleteDatabase('talvenor-felder');
    deleting.onerror = () => reject(deleting.error);
    deleting.onsuccess = () => {
      const request = indexedDB.open('talvenor-felder', atVersion);
      request.onerror = () => reject(request.error);
      request.onupgradeneeded = () => {
        for (const name of Object.keys(given)) request.result.createObjectStore(name);
      };
      request.onsuccess = () => {
        const db = request.result;
        const writing = db.transaction(Object.keys(given), 'readwrite');
        for (const [name, records] of Object.entries(given)) {
          for (const [key, text] of Object.entries(records)) writing.objectStore(name).put(text, key);
        }
        writing.oncomplete = () => {
          if (!hold) {
            db.close();
            window.letGo = async () => {};
            resolve();
            return;
          }
          const holding = db.transaction(['proben'], 'readwrite');
          const store = holding.objectStore('proben');
          let held = true;
          const again = () => {
            if (held) store.count().onsuccess = again;
          };
          again();
          // The page's upgrade waits for this tab to let go.
          db.onversionchange = () => db.close();
          window.letGo = () => new Promise((done) => {
            held = false;
            holding.oncomplete = () => {
              db.close();
              done();
            };
          });
          resolve();
        };
      };
    };
  }), [contents, version, hold]);
  return { release: async () => { await tab.evaluate(() => window.letGo()); await tab.close(); } };
}


// The page's error dialog holds `text`; closed again.
async function errorSaid(page, text) {
  await page.waitForSelector('#Fehler[open]', bounded);
  assert.equal(await page.textContent('#Fehler_Text'), text);
  await page.tap('#Fehler_OK');
  await page.waitForSelector('#Fehler:not([open])', { state: 'attached', ...bounded });
}
const incomplete = 'Nicht alle Proben konnten vom Gerät gelesen werden. Damit nichts mit einem Teil der Saison '
  + 'überschrieben oder ausgegeben wird, geht das erst wieder, wenn die Seite neu geladen ist.';

describe('a season read only in part', { concurrency: false }, () => {
  test('is said in German, and its acts are refused without writing anything', async () => {
    const { context, stored } = await seasonOnThePage();
    const page = await context.newPage();
    // The samples' buffer cannot be made: the reading fails part way.
    await page.addInitScript(() => {
      TextEncoder.prototype.encodeInto = () => { throw new Error('encodeInto'); };
    });
    await page.goto(`${env.origin()}/`);
    await page.waitForSelector('#F_Main:not([aria-busy])');
    // Read as the page opens, the store being there.
    await errorSaid(page, incomplete);
    await openFields(page);
    await page.tap('#Archiv_Export');
    await errorSaid(page, incomplete);
    await page.tap('#Saison_Export');
    await page.waitForSelector('#Saison_Dialog[open]', bounded);
    await page.tap('#Saison_Exportieren');
    await errorSaid(page, incomplete);
    await page.tap('#Felder_Liste .field-row');
    await page.waitForSelector('#Feld_Ansicht:not([hidden])', bounded);
    await page.tap('#Bericht_Drucken');
    await errorSaid(page, incomplete);
    // (None of its samples was read, so none to move or delete.) A new one is not saved.
    await page.tap('#Felder_Schliessen');
    await page.tap('#BB_Probe');
    await page.waitForSelector('#Probe_Dialog[open]', bounded);
    await page.tap('#Probe_Feld');
    await page.keyboard.type('Nordschlag');
    await page.tap('#Probe_Speichern');
    await errorSaid(page, incomplete);
    assert.deepEqual(await storeContents(page), stored);
    await context.close();
  });
});

describe('the field list from its entries', { concurrency: false }, () => {
  test('is shown before the samples are read, and a field chosen at once shows its samples', async () => {
    const { context, rows, samples, stored } = await seasonOnThePage();
    const hold = await storeAndHold(context, stored, databaseVersion);
    const page = await context.newPage();
    await page.goto(`${env.origin()}/`);
    await page.waitForSelector('#F_Main:not([aria-busy])');
    await openFields(page);
    await page.waitForSelector(`#Felder_Liste li:nth-child(${rows.length}) .field-row`, bounded);
    assert.deepEqual(await rowTexts(page), rows);
    // Chosen while the samples are held back: shown once they are in.
    await page.tap('#Felder_Liste .field-row');
    assert.equal(await page.isHidden('#Feld_Ansicht'), true);
    // A wait long enough to be seen is said, and no more once it is over.
    await page.waitForFunction(() => document.getElementById('Felder_Meldung').textContent === 'Die Proben werden gelesen …', null, bounded);
    await hold.release();
    await page.waitForSelector('#Feld_Ansicht:not([hidden]) .sample-row', bounded);
    assert.equal(await page.textContent('#Felder_Meldung'), '');
    // (Samples of one day come in the store's order after a reading.)
    assert.deepEqual((await sampleTexts(page)).sort(), [...samples].sort());
    assert.equal(await page.getAttribute('#Felder_Liste .field-row', 'aria-pressed'), 'true');
    assert.deepEqual(await rowTexts(page), rows);
    // Nothing to mend: the entries stay as they were written.
    assert.deepEqual((await storeContents(page)).uebersicht, stored.uebersicht);
    await context.close();
  });

  test('a database of the first version is upgraded, shown right and given its entries', async () => {
    const { context, rows, stored } = await seasonOnThePage();
    const stand = await storeAndHold(context, { felder: stored.felder, proben: stored.proben }, 1, false);
    await stand.release();
    const page = await context.newPage();
    await page.goto(`${env.origin()}/`);
    await page.waitForSelector('#F_Main:not([aria-busy])');
    await openFields(page);
    await page.waitForFunction((expected) => JSON.stringify([...document.querySelectorAll('#Felder_Liste .field-row')]
      .map((el) => el.textContent)) === expected, JSON.stringify(rows), bounded);
    await untilEntries(page, stored.uebersicht);
    await context.close();
  });

  test('a mending write the store refuses is not said', async () => {
    const { context, rows, stored } = await seasonOnThePage();
    const [first] = Object.keys(stored.uebersicht);
    const stand = await storeAndHold(context, { ...stored, uebersicht: { [first]: 'kaputt' } }, databaseVersion, false);
    await stand.release();
    const page = await context.newPage();
    // The entries' store refuses every write until let go.
    await page.addInitScript(() => {
      const put = IDBObjectStore.prototype.put;
      window.entriesRefused = true;
      IDBObjectStore.prototype.put = function refusing(...args) {
        if (window.entriesRefused && this.name === 'uebersicht') throw new DOMException('voll', 'QuotaExceededError');
        return put.apply(this, args);
      };
    });
    await page.goto(`${env.origin()}/`);
    await page.waitForSelector('#F_Main:not([aria-busy])');
    await openFields(page);
    await page.waitForFunction((expected) => JSON.stringify([...document.querySelectorAll('#Felder_Liste .field-row')]
      .map((el) => el.textContent)) === expected, JSON.stringify(rows), bounded);
    await page.tap('#Felder_Schliessen');
    // A save after it lands after it: by then its failure would be said.
    await page.evaluate(() => { window.entriesRefused = false; });
    await saveSample(page, 'Westfeld', '250');
    assert.equal(await page.isVisible('#Fehler[open]'), false);
    const after = await storeContents(page);
    assert.equal(after.uebersicht[first], 'kaputt');
    await context.close();
  });

  test('a tab that saved before it joined another tab\'s save leaves the entry as the samples say', async () => {
    const { context, stored } = await seasonOnThePage();
    const north = Object.keys(stored.uebersicht).find((id) => stored.felder[id].includes('Nordschlag'));
    const [late, early] = [await context.newPage(), await context.newPage()];
    // The late tab hears of the other's writes only when let.
    await late.addInitScript(() => {
      const Heard = BroadcastChannel;
      const held = [];
      let holding = true;
      window.BroadcastChannel = class extends Heard {
        set onmessage(listener) {
          super.onmessage = (event) => (holding ? held.push(() => listener(event)) : listener(event));
        }
      };
      window.letHear = () => {
        holding = false;
        held.splice(0).forEach((hear) => hear());
      };
    });
    for (const tab of [late, early]) {
      await tab.goto(`${env.origin()}/`);
      await tab.waitForSelector('#F_Main:not([aria-busy])');
      await sampleToSave(tab, 'Nordschlag', '300');
    }
    await early.tap('#Probe_Speichern');
    await untilSaved(early);
    // Saved from its own view (two samples of the field, not three).
    await late.tap('#Probe_Speichern');
    await untilSaved(late);
    await late.evaluate(() => window.letHear());
    for (let i = 0; i < 200 && !/\nProben 3\n/.test((await storeContents(late)).uebersicht[north]); ++i) await late.waitForTimeout(50);
    assert.match((await storeContents(late)).uebersicht[north], /\nProben 3\n/);
    await context.close();
  });

  test('an imported archive leaves the entries its samples give, and so do a delete and its undo', async () => {
    const { context, stored } = await seasonOnThePage();
    const page = await context.newPage();
    await page.goto(`${env.origin()}/`);
    await page.waitForSelector('#F_Main:not([aria-busy])');
    await openFields(page);
    const [download] = await Promise.all([page.waitForEvent('download'), page.tap('#Archiv_Export')]);
    const archive = await readFile(await download.path());
    await context.close();

    const other = await env.openPage(phone);
    await openFields(other.page);
    const [chooser] = await Promise.all([other.page.waitForEvent('filechooser'), other.page.tap('#Archiv_Import')]);
    await chooser.setFiles({ name: 'archiv.json', mimeType: 'application/json', buffer: archive });
    await other.page.waitForFunction(() => /übernommen\./.test(document.getElementById('Felder_Meldung').textContent), null, bounded);
    await untilEntries(other.page, stored.uebersicht);

    // The field of two samples: one deleted, then back.
    const south = Object.keys(stored.uebersicht).find((id) => stored.felder[id].includes('Südhang'));
    await other.page.tap(`#Felder_Liste [data-field="${south}"]`);
    await other.page.waitForSelector('#Feld_Ansicht:not([hidden]) .sample-row', bounded);
    await other.page.tap('#Probe_Loeschen');
    await other.page.waitForSelector('#Probe_Zurueck', bounded);
    for (let i = 0; i < 200 && !/\nProben 1\n/.test((await storeContents(other.page)).uebersicht[south]); ++i) await other.page.waitForTimeout(50);
    assert.match((await storeContents(other.page)).uebersicht[south], /\nProben 1\n/);
    await other.page.tap('#Probe_Zurueck');
    await untilEntries(other.page, stored.uebersicht);
    await other.context.close();
  });

  test('a damaged entry and a stale one are mended once the samples are in', async () => {
    const { context, rows, stored } = await seasonOnThePage();
    const [first, second] = Object.keys(stored.uebersicht);
    // One that is no entry, and one of the other field under this one's id.
    const hostile = {
      [first]: 'Talvenor-Feldzeile 1\nkaputt\n',
      [second]: stored.uebersicht[first].replace(first, second),
    };
    const hold = await storeAndHold(context, { ...stored, uebersicht: hostile }, databaseVersion);
    const page = await context.newPage();
    await page.goto(`${env.origin()}/`);
    await page.waitForSelector('#F_Main:not([aria-busy])');
    await openFields(page);
    await page.waitForSelector(`#Felder_Liste li:nth-child(${rows.length}) .field-row`, bounded);
    assert.notDeepEqual(await rowTexts(page), rows);
    await hold.release();
    await page.waitForFunction((expected) => JSON.stringify([...document.querySelectorAll('#Felder_Liste .field-row')]
      .map((el) => el.textContent)) === expected, JSON.stringify(rows), bounded);
    await untilEntries(page, stored.uebersicht);
    await context.close();
  });
});
