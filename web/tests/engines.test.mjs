// The page in all three engines a phone or a desktop may bring: chromium,
// Firefox ESR and WebKitGTK (the engine of Safari). Each one fetches every
// file once on a first visit (read from the server's log), gives the worked
// examples' captions and the export's bytes, opens and closes the error
// dialog, reloads and calculates with the server gone, and saves samples
// into fields, lists and finds them, there too, loads DWD's weather for
// them and opens the harvest plan. The DevTools
// details (downloads, the phone layout, keys) are page.test.mjs's, in
// chromium.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { startServer } from './lib/server.mjs';
import { engines, until } from './lib/engines.mjs';
import { freshMains, freshMassExampleFile } from './lib/examples.mjs';
import { catchDownloads, lastDownload } from './lib/downloads.mjs';
import { dwdDailyText, dwdZip } from './lib/weather.mjs';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const text = (id) => document.getElementById(id).textContent;
const dialogState = () => ({
  open: document.getElementById('Fehler').open,
  title: document.getElementById('Fehler_Titel').textContent,
  message: document.getElementById('Fehler_Text').textContent,
});
const controlled = () => navigator.serviceWorker.ready.then(() => navigator.serviceWorker.controller !== null);

for (const [name, start] of Object.entries(engines)) {
  describe(name, () => {
    let server;
    let browser;
    before(async () => {
      server = await startServer();
      browser = await start();
    });
    after(async () => {
      await browser?.quit();
      await server?.stop();
    });

    test('a first visit fetches each file once, and the worker caches each once', async () => {
      await browser.open(`${server.origin}/`);
      await until(() => browser.run(controlled), 'the service worker');
      const log = server.requests();
      for (const { path, status } of log) assert.ok(status < 400, `${path}: ${status}`);
      const worker = log.findIndex((r) => r.path === '/sw.js');
      assert.ok(worker > 0, 'the worker is registered');
      const paths = (part) => part.map((r) => (r.path === '/' ? '/index.html' : r.path));
      const twice = (part) => paths(part).filter((path, i, all) => all.indexOf(path) !== i);
      const byPage = log.slice(0, worker);
      const byWorker = log.slice(worker + 1).filter((r) => r.path !== '/');
      // The tab's icon is fetched by the browser in its own time, in Firefox
      // at times only after the worker's registration: it is the page's
      // wherever it falls.
      const icon = '/de.talvenor.Talvenor.svg';
      const late = byWorker.findIndex((r) => r.path === icon);
      if (!byPage.some((r) => r.path === icon) && late >= 0) byPage.push(...byWorker.splice(late, 1));
      assert.deepEqual(twice(byPage), [], 'fetched twice by the page');
      assert.deepEqual(twice(byWorker), [], 'fetched twice by the worker');
      for (const file of ['/index.html', '/talvenor_web.wasm', '/talvenor_web.js', '/app.js']) {
        assert.ok(paths(byPage).includes(file), file);
      }
      // The engine ran the inline script its hash admits: the core's
      // download started from the HTML, not only once boot.js had come.
      assert.equal(await browser.run(() => document.getElementById('Start').wasm instanceof Promise), true, 'started from the HTML');
    });

    test('the fresh-mass example gives 597,3 dt/ha and the desktop\'s 377 export bytes', async () => {
      await browser.run(catchDownloads);
      await browser.click('BitBtn1');
      for (const [i, mass] of freshMains.entries()) await browser.type(`E2_${i + 1}_1`, mass);
      await browser.type('E2_3_2', '85');
      await browser.type('E2_9_2', '40');
      await browser.type('E2_9_3', '35');
      await browser.click('BB2_Berechnen');
      assert.equal(await browser.run(text, 'P2_Ergebnis'), '597,3 dt/ha');
      await browser.click('BB_Export');
      const file = await browser.run(lastDownload);
      assert.equal(file.name, 'D_Frisch.csv');
      assert.equal(file.bytes.length, 377);
      assert.deepEqual(file.bytes, [...freshMassExampleFile()]);
    });

    test('a failure opens the dialog titled Talvenor, and OK closes it', async () => {
      await browser.type('E2_Reihenabstand', ',');
      await browser.click('BB2_Berechnen');
      assert.deepEqual(await browser.run(dialogState),
        { open: true, title: 'Talvenor', message: 'Floating point division by zero.' });
      await browser.click('Fehler_OK');
      assert.equal((await browser.run(dialogState)).open, false);
      assert.equal(await browser.run(text, 'P2_Ergebnis'), '597,3 dt/ha');
    });

    test('the dry-mass example gives 336,4 dt/ha', async () => {
      await browser.click('BitBtn2');
      for (let plant = 1; plant <= 15; ++plant) await browser.type(`E3_${plant}_1`, plant === 15 ? '1140' : '1120');
      await browser.click('BB_Berechnung_31');
      await browser.type('E3_frisch', '900');
      await browser.type('E3_trocken', '410');
      await browser.click('BB_Berechnung_32');
      assert.equal(await browser.run(text, 'P3_Ergebnis'), '336,4 dt/ha');
    });

    test('the grain example gives 145,5 and 192 dt/ha', async () => {
      await browser.click('BBKorn');
      const cobs = ['280', '305', '260', '295', '310', '270', '285', '300', '275', '290', '315', '265'];
      for (const [i, cob] of cobs.entries()) await browser.type(`E4_${i + 1}_1`, cob);
      await browser.type('E4_3_2', '45');
      await browser.type('E4_7_2', '60');
      await browser.click('BB4_Berechnen');
      assert.deepEqual([await browser.run(text, 'P4Frisch'), await browser.run(text, 'P4CCM')], ['145,5 dt/ha', '192 dt/ha']);
    });

    test('with the server gone the page reloads and calculates', async () => {
      await server.stop();
      await browser.reload();
      await browser.click('BBErnte');  // the page comes back on the panel it was left on
      await browser.type('E1_frisch', '1000');
      await browser.type('E1_trocken', '460');
      await browser.click('BB1_Berechnen');
      assert.equal(await browser.run(text, 'P1_Ergebnis3'), '32,5');
    });

    // Offline still, as a grower at the field's edge: the fields' scripts
    // and the store come from the worker and the engine's IndexedDB.
    test('samples saved into two new fields are listed, found by the search and kept over a reload', async () => {
      const saved = (name) => new RegExp(`^Probe vom \\d\\d\\.\\d\\d\\.\\d{4} im Feld „${name}“ gespeichert\\.$`);
      for (const name of ['Nordschlag', 'Südhang']) {
        await browser.click('BB_Probe');
        await until(() => browser.run(() => document.getElementById('Probe_Dialog')?.open === true), 'the dialog for the field');
        await browser.type('Probe_Feld', name);
        await browser.click('Probe_Speichern');
        await until(async () => saved(name).test(await browser.run(text, 'Probe_Meldung')), `the sample saved into ${name}`);
      }
      const rows = () => [...document.querySelectorAll('#Felder_Liste .field-name')].map((el) => el.textContent);
      const openFields = async () => {
        await browser.click('BB_Felder');
        await until(() => browser.run(() => document.getElementById('Felder')?.open === true), 'the fields\' view');
      };
      await openFields();
      assert.deepEqual(await browser.run(rows), ['Nordschlag', 'Südhang']);
      await browser.type('Felder_Suche', 'NORD');
      await until(async () => (await browser.run(rows)).length === 1, 'the search narrowing the list');
      assert.deepEqual(await browser.run(rows), ['Nordschlag']);
      await browser.press('Enter');
      await until(() => browser.run(() => document.querySelector('#Feld_Ansicht h3')?.textContent === 'Nordschlag'), 'the field chosen');
      const chosen = () => [...document.querySelectorAll('#Feld_Ansicht .sample-row')].map((el) => el.getAttribute('aria-pressed'));
      assert.deepEqual(await browser.run(chosen), ['true'], 'its one sample, chosen');
      await browser.reload();
      await openFields();
      assert.deepEqual(await browser.run(rows), ['Nordschlag', 'Südhang']);
    });

    // Offline still: DWD's zip picked for the fields saved above changes
    // how their harvest date is forecast, and the plan opens over them.
    test('weather picked through "Wetterdaten laden" gives the temperature sums\' method, and "Ernteplan" opens', async () => {
      const method = () => document.getElementById('Verfahren')?.textContent;
      const firstRow = () => {
        const row = document.querySelector('#Felder_Liste .field-row');
        row.scrollIntoView({ block: 'center' });
        const r = row.getBoundingClientRect();
        return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
      };
      const r = await browser.run(firstRow);
      await browser.tapAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      await until(async () => (await browser.run(method)) === 'Verfahren: Gerade durch die Proben', 'the straight line\'s method');
      // The samples are of today: the weather runs from a year before to today.
      const now = new Date();
      const to = new Date(Date.UTC(now.getFullYear(), now.getMonth(), now.getDate()));
      const folder = await mkdtemp(join(tmpdir(), 'talvenor-wetter-'));
      try {
        const file = join(folder, 'tageswerte_KL_01766_akt.zip');
        await writeFile(file, dwdZip(dwdDailyText({ from: new Date(Date.UTC(to.getUTCFullYear() - 1, 0, 1)), to })));
        await browser.pickFile('Wetter_Laden', 'Wetter_Datei', file);
        await until(async () => /^Wetterdaten der DWD-Station .* geladen/.test(await browser.run(text, 'Felder_Meldung')), 'the weather loaded');
        assert.match(await browser.run(method), /^Verfahren: Temperatursumme/);
      } finally {
        await rm(folder, { recursive: true, force: true });
      }
      await browser.tap('Ernteplan');
      await until(() => browser.run(() => document.getElementById('EP_Dialog')?.open === true), 'the plan\'s view');
      assert.equal(await browser.run(() => document.activeElement.id), 'EP_Leistung');
      assert.match(await browser.run(text, 'EP_Plan'), /\S/);
      await browser.tap('EP_Schliessen');
      await until(() => browser.run(() => document.getElementById('EP_Dialog')?.open === false), 'the plan\'s view closed');
    });
  });
}
