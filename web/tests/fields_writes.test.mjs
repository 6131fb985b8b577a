// The page says "gespeichert" and "übernommen" only once the records are on
// the device, says that it is saving until then, asks before it is left
// meanwhile, and says so when a write fails. A large archive is written in
// steps with its progress shown; one over the core's limit is refused
// before it is read. Debian's chromium over the DevTools protocol, with
// touch. The writes are held up by a second tab of the same profile that
// keeps a transaction open on the records (IndexedDB runs one after the
// other), so what the page says meanwhile is seen every time.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm, truncate, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { phoneBrowser, phone, shot } from './lib/phone.mjs';
import { seededUuids } from './lib/ids.mjs';

const env = phoneBrowser();
const bounded = { timeout: 30_000 };

const storedCounts = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const request = indexedDB.open('talvenor-felder');
  request.onsuccess = () => {
    const db = request.result;
    const transaction = db.transaction(['felder', 'proben']);
    const fields = transaction.objectStore('felder').count();
    const samples = transaction.objectStore('proben').count();
    transaction.oncomplete = () => {
      db.close();
      resolve({ felder: fields.result, proben: samples.result });
    };
  };
  request.onerror = () => reject(request.error);
}));

const untilText = (page, id, pattern) => page.waitForFunction(
  ([el, source]) => new RegExp(source).test(document.getElementById(el).textContent), [id, pattern.source], bounded);

// A second tab of the profile, on a file of the site (not the page), that
// holds a read-write transaction on the records open until released: the
// page's writes wait behind it.
async function holdTheRecords(context) {
  const tab = await context.newPage();
  await tab.goto(`${env.origin()}/de.talvenor.Talvenor.svg`);
  await tab.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('talvenor-felder');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const transaction = request.result.transaction(['felder', 'proben'], 'readwrite');
      const store = transaction.objectStore('proben');
      let held = true;
      // Kept alive by a request after each, until let go.
      const again = () => {
        if (held) store.count().onsuccess = again;
      };
      again();
      window.letGo = () => new Promise((done) => {
        held = false;
        transaction.oncomplete = () => done();
      });
      resolve();
    };
  }));
  return { release: async () => { await tab.evaluate(() => window.letGo()); await tab.close(); } };
}

// Leaving the page (a reload): whether it asked first. A question is
// dismissed, so the page stays.
async function asksBeforeLeaving(page) {
  const [dialog] = await Promise.all([
    page.waitForEvent('dialog', bounded),
    page.close({ runBeforeUnload: true }),
  ]);
  const type = dialog.type();
  await dialog.dismiss();
  return type;
}

async function saveHarvestSample(page, name) {
  await page.tap('#E1_frisch');
  await page.keyboard.type('650');
  await page.tap('#E1_trocken');
  await page.keyboard.type('330');
  await page.tap('#BB1_Berechnen');
  await page.tap('#BB_Probe');
  await page.waitForSelector('#Probe_Dialog[open]');
  await page.tap('#Probe_Feld');
  await page.keyboard.type(name);
  await page.tap('#Probe_Speichern');
}

async function openFields(page) {
  await page.tap('#BB_Felder');
  await page.waitForSelector('#Felder[open]');
}

async function chooseArchive(page, file) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.tap('#Archiv_Import')]);
  await chooser.setFiles(file);
}

// Every text the fields' status line shows, in order, from now on.
const recordStatus = (page) => page.evaluate(() => {
  window.statusTexts = [];
  const status = document.getElementById('Felder_Meldung');
  new MutationObserver(() => window.statusTexts.push(status.textContent)).observe(status, { childList: true, characterData: true, subtree: true });
});

// An archive of the documented format with `samples` samples over `fields`
// fields, each a copy (under its own id, day and dry matter) of one the
// page saved and exported itself. Ids from a fixed generator.
async function largeArchive(page, fields, samples) {
  await saveHarvestSample(page, 'Vorlage');
  await untilText(page, 'Probe_Meldung', /gespeichert\.$/);
  await openFields(page);
  const [download] = await Promise.all([page.waitForEvent('download'), page.tap('#Archiv_Export')]);
  const model = JSON.parse(await readFile(await download.path(), 'utf8')).proben[0];
  // Ids a fixed generator makes, so every run holds the same records.
  const uuid = seededUuids(20270102);
  const felder = Array.from({ length: fields }, (_, i) => ({ id: uuid(), name: `Schlag ${i + 1}` }));
  const proben = Array.from({ length: samples }, (_, i) => ({
    ...model, id: uuid(), feld: felder[i % fields].id, datum: `2026-09-${String(1 + (i % 28)).padStart(2, '0')}`,
  }));
  return Buffer.from(JSON.stringify({ format: 'talvenor-archiv', version: 1, felder, proben }));
}

describe('the records on the device, said when they are', () => {
  test('a sample is "wird gespeichert" while its write waits, the page asks before it is left, and "gespeichert" once it has landed', async () => {
    const { context, page } = await env.openPage(phone);
    await openFields(page);  // the records' database is there
    await page.tap('#Felder_Schliessen');
    const holder = await holdTheRecords(context);
    await saveHarvestSample(page, 'Nordschlag');
    await untilText(page, 'Probe_Meldung', /^Probe vom \d\d\.\d\d\.\d{4} im Feld „Nordschlag“ wird gespeichert …$/);
    await shot(page, 'web-phone-Probe-wird-gespeichert');
    assert.equal(await asksBeforeLeaving(page), 'beforeunload');
    assert.match(await page.textContent('#Probe_Meldung'), /wird gespeichert …$/);

    await holder.release();
    await untilText(page, 'Probe_Meldung', /^Probe vom \d\d\.\d\d\.\d{4} im Feld „Nordschlag“ gespeichert\.$/);
    // Left at once after the word: the sample is there, and nothing asked.
    let asked = false;
    page.on('dialog', (dialog) => { asked = true; dialog.dismiss(); });
    await page.reload();
    await page.waitForSelector('#F_Main:not([aria-busy])');
    assert.equal(asked, false);
    assert.deepEqual(await storedCounts(page), { felder: 1, proben: 1 });
    await context.close();
  });

  test('an archive of 5,000 samples shows its progress, asks before the page is left, and says "übernommen" once all are on the device', async () => {
    const { context, page } = await env.openPage(phone);
    const archive = await largeArchive(page, 50, 5000);
    const holder = await holdTheRecords(context);
    await chooseArchive(page, { name: 'saison.json', mimeType: 'application/json', buffer: archive });
    await untilText(page, 'Felder_Meldung', /^50 Felder und 5000 Proben werden übernommen … 0 %$/);
    await shot(page, 'felder-phone-Archiv-wird-uebernommen');
    assert.equal(await asksBeforeLeaving(page), 'beforeunload');

    await holder.release();
    await untilText(page, 'Felder_Meldung', /^50 Felder und 5000 Proben übernommen\.$/);
    // Loaded anew at once after the word: every record is there.
    await page.reload();
    await page.waitForSelector('#F_Main:not([aria-busy])');
    assert.deepEqual(await storedCounts(page), { felder: 51, proben: 5001 });
    await context.close();
  });

  test('a large import is read in a worker, then shows its progress in steps below 100 %, then done, and never "übernommen." before', async () => {
    const { context, page } = await env.openPage(phone);
    const archive = await largeArchive(page, 50, 5000);
    await recordStatus(page);
    // Read in a worker, away from the page's thread.
    const workers = [];
    page.on('worker', (worker) => workers.push(worker.url()));
    await chooseArchive(page, { name: 'saison.json', mimeType: 'application/json', buffer: archive });
    await untilText(page, 'Felder_Meldung', /^50 Felder und 5000 Proben übernommen\.$/);
    assert.deepEqual(workers.map((url) => new URL(url).pathname), ['/archive_worker.js']);
    const texts = (await page.evaluate(() => window.statusTexts)).filter((text, i, all) => text && text !== all[i - 1]);
    assert.equal(texts[0], 'Das Archiv wird gelesen …');
    assert.equal(texts.at(-1), '50 Felder und 5000 Proben übernommen.');
    const steps = texts.slice(1, -1).map((text) => Number(/^50 Felder und 5000 Proben werden übernommen … (\d+) %$/.exec(text)?.[1]));
    assert.ok(steps.every(Number.isInteger), texts.join('\n'));
    assert.ok(steps.some((percent) => percent > 0 && percent < 100), `no step between: ${steps}`);
    assert.deepEqual(steps, [...steps].sort((a, b) => a - b));
    assert.deepEqual(await storedCounts(page), { felder: 51, proben: 5001 });
    await context.close();
  });

  test('a worker whose core cannot load leaves the reading to the page: the import completes and the page no longer asks before it is left', async () => {
    // No service worker, so the worker's requests reach the route below.
    const { context, page } = await env.openPage(phone, { serviceWorkers: 'block' });
    const archive = await largeArchive(page, 2, 10);
    // The page's core is loaded; the next request for one is the worker's.
    let refused = 0;
    await context.route('**/talvenor_web.wasm', (route) => {
      refused += 1;
      return route.fulfill({ status: 404, body: '' });
    });
    await chooseArchive(page, { name: 'saison.json', mimeType: 'application/json', buffer: archive });
    await untilText(page, 'Felder_Meldung', /^2 Felder und 10 Proben übernommen\.$/);
    assert.ok(refused > 0, 'the worker never asked for its core');
    assert.deepEqual(await storedCounts(page), { felder: 3, proben: 11 });
    await context.unroute('**/talvenor_web.wasm');
    let asked = false;
    page.on('dialog', (dialog) => { asked = true; dialog.dismiss(); });
    await page.reload();
    await page.waitForSelector('#F_Main:not([aria-busy])');
    assert.equal(asked, false);
    await context.close();
  });

  test('an archive imported again leaves a sample moved since where it was moved, on the device too', async () => {
    const { context, page } = await env.openPage(phone);
    await saveHarvestSample(page, 'Vorlage');
    await untilText(page, 'Probe_Meldung', /gespeichert\.$/);
    await openFields(page);
    const [download] = await Promise.all([page.waitForEvent('download'), page.tap('#Archiv_Export')]);
    const archive = await readFile(await download.path());
    await page.tap('#Felder_Liste .field-row');
    await page.tap('#Feld_Ansicht .sample-row');
    await page.tap('#Probe_Verschieben');
    await page.waitForSelector('#Verschieben_Dialog[open]');
    await page.tap('#Probe_Ziel');
    await page.keyboard.type('Südhang');
    await page.tap('#Verschieben_OK');
    await untilText(page, 'Felder_Meldung', /nach „Südhang“ verschoben\.$/);
    await chooseArchive(page, { name: 'saison.json', mimeType: 'application/json', buffer: archive });
    await untilText(page, 'Felder_Meldung', /^0 Felder und 0 Proben übernommen\.$/);
    await page.reload();
    await page.waitForSelector('#F_Main:not([aria-busy])');
    const stored = await page.evaluate(() => new Promise((resolve) => {
      indexedDB.open('talvenor-felder').onsuccess = ({ target: { result: db } }) => {
        const transaction = db.transaction(['felder', 'proben']);
        const fields = transaction.objectStore('felder').getAll();
        const samples = transaction.objectStore('proben').getAll();
        transaction.oncomplete = () => resolve({ fields: fields.result.map((text) => JSON.parse(text)), samples: samples.result.map((text) => JSON.parse(text)) });
      };
    }));
    assert.equal(stored.samples.length, 1);
    assert.equal(stored.fields.find((field) => field.id === stored.samples[0].feld)?.name, 'Südhang');
    await context.close();
  });

  test('an imported archive writes what it adds to the device, not every record it carries', async () => {
    const { context, page } = await env.openPage(phone);
    const added = JSON.parse((await largeArchive(page, 2, 3)).toString());
    const [download] = await Promise.all([page.waitForEvent('download'), page.tap('#Archiv_Export')]);
    const own = JSON.parse(await readFile(await download.path(), 'utf8'));
    await page.evaluate(() => {
      window.putKeys = [];
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (value, key) {
        if (this.name === 'felder' || this.name === 'proben') window.putKeys.push(key);
        return put.call(this, value, key);
      };
    });
    const importing = async (archive, said) => {
      await page.evaluate(() => { window.putKeys.length = 0; });
      await chooseArchive(page, { name: 'archiv.json', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(archive)) });
      await untilText(page, 'Felder_Meldung', said);
      return page.evaluate(() => [...window.putKeys].sort());
    };
    // Its own archive adds nothing, and writes nothing.
    assert.deepEqual(await importing(own, /^0 Felder und 0 Proben übernommen\.$/), []);
    // Beside what the device holds, only the new records are written.
    const both = { ...own, felder: [...own.felder, ...added.felder], proben: [...own.proben, ...added.proben] };
    assert.deepEqual(await importing(both, /^2 Felder und 3 Proben übernommen\.$/),
      [...added.felder, ...added.proben].map((record) => record.id).sort());
    assert.deepEqual(await storedCounts(page), { felder: 3, proben: 4 });
    await context.close();
  });

  test('a write that fails says so where "gespeichert" and "übernommen" would stand', async () => {
    const { context, page } = await env.openPage(phone);
    const archive = await largeArchive(page, 2, 10);
    // Another version of the page takes the database over: this one's next
    // writes are refused.
    const other = await context.newPage();
    await other.goto(`${env.origin()}/de.talvenor.Talvenor.svg`);
    await other.evaluate(() => new Promise((resolve, reject) => {
      const request = indexedDB.open('talvenor-felder', 99);
      request.onsuccess = () => { request.result.close(); resolve(); };
      request.onerror = () => reject(request.error);
    }));
    await chooseArchive(page, { name: 'saison.json', mimeType: 'application/json', buffer: archive });
    await page.waitForSelector('#Fehler[open]', bounded);
    assert.match(await page.textContent('#Fehler_Text'), /^Nicht auf dem Gerät gesichert/);
    await page.tap('#Fehler_OK');
    await untilText(page, 'Felder_Meldung', /^Das Archiv wurde nur zum Teil übernommen: 0 von 2 Feldern und 0 von 10 Proben sind auf dem Gerät\./);
    await page.tap('#Felder_Schliessen');

    await page.tap('#BB_Probe');
    await page.waitForSelector('#Probe_Dialog[open]');
    await page.tap('#Probe_Feld');
    await page.keyboard.type('Südhang');
    await page.tap('#Probe_Speichern');
    await page.waitForSelector('#Fehler[open]', bounded);
    await page.tap('#Fehler_OK');
    await untilText(page, 'Probe_Meldung', /^Probe vom \d\d\.\d\d\.\d{4} im Feld „Südhang“ ist nicht auf dem Gerät gespeichert\.$/);
    await context.close();
  });

  test('after a write that failed, a sample another tab deletes leaves this tab too, and the record that failed stays', async () => {
    const { context, page } = await env.openPage(phone);
    const saveAgain = async (name) => {
      await page.tap('#BB_Probe');
      await page.waitForSelector('#Probe_Dialog[open]');
      await page.tap('#Probe_Feld');
      await page.keyboard.type(name);
      await page.tap('#Probe_Speichern');
    };
    await saveHarvestSample(page, 'Nordschlag');
    await untilText(page, 'Probe_Meldung', /gespeichert\.$/);
    await saveAgain('Nordschlag');
    await untilText(page, 'Probe_Meldung', /gespeichert\.$/);
    assert.deepEqual(await storedCounts(page), { felder: 1, proben: 2 });
    // The device refuses the next writing once, as a full disk would.
    await page.evaluate(() => {
      const transaction = IDBDatabase.prototype.transaction;
      let refused = false;
      IDBDatabase.prototype.transaction = function (...args) {
        const made = transaction.apply(this, args);
        if (args[1] === 'readwrite' && !refused) {
          refused = true;
          queueMicrotask(() => made.abort());
        }
        return made;
      };
    });
    await saveAgain('Südhang');
    await page.waitForSelector('#Fehler[open]', bounded);
    await page.tap('#Fehler_OK');
    assert.deepEqual(await storedCounts(page), { felder: 1, proben: 2 });

    const other = await context.newPage();
    await other.goto(`${env.origin()}/`);
    await other.waitForSelector('#F_Main:not([aria-busy])');
    await openFields(other);
    await other.tap('#Felder_Liste .field-row');
    await other.tap('#Feld_Ansicht .sample-row');
    await other.tap('#Probe_Loeschen');
    await page.waitForFunction(async () => {
      const db = await new Promise((resolve) => { indexedDB.open('talvenor-felder').onsuccess = (e) => resolve(e.target.result); });
      const count = await new Promise((resolve) => { db.transaction('proben').objectStore('proben').count().onsuccess = (e) => resolve(e.target.result); });
      db.close();
      return count === 1;
    }, null, bounded);

    await page.bringToFront();
    await openFields(page);
    const names = () => page.$$eval('#Felder_Liste .field-name', (els) => els.map((el) => el.textContent));
    assert.deepEqual(await names(), ['Nordschlag', 'Südhang']);
    await page.tap('#Felder_Liste .field-row:has-text("Nordschlag")');
    await page.waitForFunction(() => document.querySelectorAll('#Feld_Ansicht .sample-row').length === 1, null, bounded);
    await context.close();
  });

  test('an import whose second step fails says how much of the archive is on the device, and importing it again completes it', async () => {
    const { context, page } = await env.openPage(phone);
    const archive = await largeArchive(page, 50, 5000);
    // The device refuses the second writing from now on, as a full disk
    // would: its transaction aborts once the records are put.
    await page.evaluate(() => {
      const transaction = IDBDatabase.prototype.transaction;
      let writes = 0;
      IDBDatabase.prototype.transaction = function (...args) {
        const made = transaction.apply(this, args);
        if (args[1] === 'readwrite' && ++writes === 2) queueMicrotask(() => made.abort());
        return made;
      };
    });
    await chooseArchive(page, { name: 'saison.json', mimeType: 'application/json', buffer: archive });
    await page.waitForSelector('#Fehler[open]', bounded);
    assert.match(await page.textContent('#Fehler_Text'), /^Nicht auf dem Gerät gesichert/);
    await page.tap('#Fehler_OK');
    // The first 2,000 records landed: every field and 1950 samples.
    await untilText(page, 'Felder_Meldung', /^Das Archiv wurde nur zum Teil übernommen: 50 von 50 Feldern und 1950 von 5000 Proben sind auf dem Gerät\. Bitte das Archiv noch einmal importieren; was schon da ist, wird nicht doppelt übernommen\.$/);
    assert.deepEqual(await storedCounts(page), { felder: 51, proben: 1951 });

    await chooseArchive(page, { name: 'saison.json', mimeType: 'application/json', buffer: archive });
    // What the failed step merged is known here already: not counted again.
    await untilText(page, 'Felder_Meldung', /^0 Felder und 1050 Proben übernommen\.$/);
    assert.deepEqual(await storedCounts(page), { felder: 51, proben: 5001 });
    await context.close();
  });

  test('"Felder" closed during an import shows its result when opened again', async () => {
    const { context, page } = await env.openPage(phone);
    const archive = await largeArchive(page, 2, 10);
    const holder = await holdTheRecords(context);
    await chooseArchive(page, { name: 'saison.json', mimeType: 'application/json', buffer: archive });
    await untilText(page, 'Felder_Meldung', /^2 Felder und 10 Proben werden übernommen … 0 %$/);
    await page.tap('#Felder_Schliessen');
    await page.waitForSelector('#Felder:not([open])', { state: 'attached' });
    await holder.release();
    await untilText(page, 'Felder_Meldung', /^2 Felder und 10 Proben übernommen\.$/);
    await openFields(page);
    assert.equal(await page.textContent('#Felder_Meldung'), '2 Felder und 10 Proben übernommen.');
    // Seen once; the next opening says what it always says.
    await page.tap('#Felder_Schliessen');
    await page.waitForSelector('#Felder:not([open])', { state: 'attached' });
    await openFields(page);
    assert.equal(await page.textContent('#Felder_Meldung'), '');
    await context.close();
  });

  test('a large import is told to the other tabs once, when it ends, not at every step', async () => {
    const { context, page } = await env.openPage(phone);
    const archive = await largeArchive(page, 50, 5000);
    // Another tab of the profile, listening as the page's tabs do.
    const other = await context.newPage();
    await other.goto(`${env.origin()}/de.talvenor.Talvenor.svg`);
    await other.evaluate(() => {
      window.told = 0;
      new BroadcastChannel('talvenor-felder').onmessage = () => { window.told += 1; };
    });
    await chooseArchive(page, { name: 'saison.json', mimeType: 'application/json', buffer: archive });
    await untilText(page, 'Felder_Meldung', /^50 Felder und 5000 Proben übernommen\.$/);
    await other.waitForFunction(() => window.told > 0, null, bounded);
    assert.equal(await other.evaluate(() => window.told), 1);
    await context.close();
  });

  test('an archive over 256 MiB is refused as too large, saying how large one may be, and nothing is read', async () => {
    const folder = await mkdtemp(join(tmpdir(), 'talvenor-archive-'));
    try {
      // Sparse: as large as it says, without the disk.
      const path = join(folder, 'riesig.json');
      await writeFile(path, '{');
      await truncate(path, 257 * 1024 * 1024);
      const { context, page } = await env.openPage(phone);
      await openFields(page);
      await recordStatus(page);
      await chooseArchive(page, path);
      await page.waitForSelector('#Fehler[open]', bounded);
      assert.equal(await page.textContent('#Fehler_Text'), 'Die Archivdatei ist zu groß und wurde nicht übernommen: sie hat 257 MiB, ein Archiv darf höchstens 256 MiB groß sein.');
      assert.deepEqual(await page.evaluate(() => window.statusTexts), []);
      await context.close();
    } finally {
      await rm(folder, { recursive: true, force: true });
    }
  });
});
