// The fields and their samples on a phone (390 × 844 with touch): the
// yield's margin, a sample saved to a new field by taps, kept over a
// reload in IndexedDB and opened back, deleted and brought back, the
// season's file of the fields ticked, a second tab kept up to date, and the
// archive carried into a fresh profile (and a damaged one refused).
// Debian's chromium over the DevTools protocol, as in phone.test.mjs.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { access, constants, mkdtemp, readFile, rm, truncate, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { freshMains } from './lib/examples.mjs';
import { phoneBrowser, phone, wide, shot, caption, enterFreshMassExample } from './lib/phone.mjs';

const env = phoneBrowser();

// The desktop's side of the archive (tests/season/archive_desktop.cpp, built
// with the program): the window's records code over an SQLite file.
const desktopTool = process.env.TALVENOR_ARCHIVE_TOOL ||
  fileURLToPath(new URL('../../build/tests/archive_desktop', import.meta.url));
const haveDesktop = await access(desktopTool, constants.X_OK).then(() => true, () => false);
const desktop = (...args) => promisify(execFile)(desktopTool, args, { timeout: 60000 });

const margin = '± 30,3 dt/ha (95 %) · für ±5 %: 15 Pflanzen';
const savedMessage = /^Probe vom \d\d\.\d\d\.\d{4} im Feld „Nordschlag“ gespeichert\.$/;

// The records on the device, as the page's IndexedDB holds them.
const storedCounts = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const request = indexedDB.open('talvenor-felder');
  request.onsuccess = () => {
    const db = request.result;
    if (!db.objectStoreNames.contains('felder')) {
      db.close();
      resolve({ felder: 0, proben: 0 });
      return;
    }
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

// Until the writes have landed; bounded.
async function waitForStored(page, expected) {
  for (let i = 0; i < 100; ++i) {
    const counts = await storedCounts(page);
    if (counts.felder === expected.felder && counts.proben === expected.proben) return;
    await page.waitForTimeout(50);
  }
  assert.deepEqual(await storedCounts(page), expected);
}

const fieldNames = (page) => page.$$eval('#Felder_Liste .field-name', (els) => els.map((el) => el.textContent));
const sampleTexts = (page) => page.$$eval('#Feld_Ansicht .sample-row', (els) => els.map((el) => el.textContent));

// Until the element reads `text` (or matches a pattern), which the page says
// once a write has landed; bounded.
const untilText = (page, id, text) => page.waitForFunction(([el, exact, source]) => {
  const shown = document.getElementById(el).textContent;
  return source ? new RegExp(source).test(shown) : shown === exact;
}, [id, typeof text === 'string' ? text : null, text instanceof RegExp ? text.source : null], { timeout: 30_000 });

async function calculateExample(page) {
  await enterFreshMassExample(page);
  await page.tap('#BB2_Berechnen');
  assert.equal(await caption(page, 'P2_Ergebnis'), '597,3 dt/ha');
}

// A dialog's "close" event, on which the page acts, comes a task after the
// tap or key that closed it: the test goes on once the page has acted, and
// fails when the dialog has not closed within 20 s.
async function untilClosed(page, dialogId, act) {
  await page.evaluate((id) => {
    const dialog = document.getElementById(id);
    window.closedForTest = new Promise((resolve, reject) => {
      dialog.addEventListener('close', () => { setTimeout(resolve, 0); }, { once: true });
      setTimeout(() => reject(new Error(`#${id} did not close`)), 20000);
    });
  }, dialogId);
  await act();
  await page.evaluate(() => window.closedForTest);
}

async function saveSampleTo(page, name) {
  await page.tap('#BB_Probe');
  await page.waitForSelector('#Probe_Dialog[open]');
  await page.tap('#Probe_Feld');
  await page.keyboard.type(name);
  await untilClosed(page, 'Probe_Dialog', () => page.tap('#Probe_Speichern'));
}

async function openFields(page) {
  await page.tap('#BB_Felder');
  await page.waitForSelector('#Felder[open]');
}

async function chooseFirstSample(page) {
  await page.tap('#Felder_Liste .field-row');
  await page.tap('#Feld_Ansicht .sample-row');
  assert.equal(await page.getAttribute('#Feld_Ansicht .sample-row', 'aria-pressed'), 'true');
}

describe('fields and samples on a phone', () => {
  test('the margin below the yield, a sample saved by taps, kept over a reload and opened back', async () => {
    const { context, page } = await env.openPage(phone);
    await calculateExample(page);
    assert.equal(await caption(page, 'P2_Spanne'), margin);

    await saveSampleTo(page, 'Nordschlag');
    await untilText(page, 'Probe_Meldung', savedMessage);
    await waitForStored(page, { felder: 1, proben: 1 });

    // The entries cleared, the page loaded anew: the sample is on the device.
    await page.tap('#BB2_Loeschen');
    // The line follows the cleared entries (the result's caption stays, as the window's does).
    assert.notEqual(await caption(page, 'P2_Spanne'), margin);
    await page.reload();
    await page.waitForSelector('#F_Main:not([aria-busy])');
    await openFields(page);
    assert.deepEqual(await fieldNames(page), ['Nordschlag']);
    await chooseFirstSample(page);
    const [row] = await sampleTexts(page);
    assert.match(row, /Frischmasse/);
    assert.match(row, /597,3 dt\/ha · 14 Pflanzen/);
    assert.ok(await page.isVisible('#Feld_Ansicht svg.chart'));
    await shot(page, 'felder-phone');

    // Every control of the view takes a thumb.
    for (const control of await page.$$('#Felder button:visible, #Felder input:visible')) {
      const box = await control.boundingBox();
      assert.ok(box.width >= 44 && box.height >= 44, `${await control.evaluate((el) => el.id || el.textContent)} is ${box.width} × ${box.height} px`);
    }

    await page.tap('#Probe_Oeffnen');
    await page.waitForSelector('#Felder:not([open])', { state: 'attached' });
    assert.equal(await page.isVisible('#Formular_Frischmasse'), true);
    assert.equal(await caption(page, 'P2_Ergebnis'), '597,3 dt/ha');
    assert.equal(await page.inputValue('#E2_1_1'), '620');
    assert.equal(await caption(page, 'P2_Spanne'), margin);
    await context.close();
  });

  test('a sample moved to another field, deleted, and brought back with "Rückgängig", on the device too', async () => {
    const { context, page } = await env.openPage(phone);
    await calculateExample(page);
    await saveSampleTo(page, 'Nordschlag');
    await waitForStored(page, { felder: 1, proben: 1 });
    await openFields(page);
    await chooseFirstSample(page);

    await page.tap('#Probe_Verschieben');
    await page.waitForSelector('#Verschieben_Dialog[open]');
    await page.tap('#Probe_Ziel');
    await page.keyboard.type('Südhang');
    await untilClosed(page, 'Verschieben_Dialog', () => page.tap('#Verschieben_OK'));
    assert.match(await page.textContent('#Felder_Meldung'), /^Probe vom \d\d\.\d\d\.\d{4} nach „Südhang“ verschoben\.$/);
    assert.deepEqual(await fieldNames(page), ['Nordschlag', 'Südhang']);
    assert.equal(await page.textContent('#Felder_Liste [aria-pressed="true"] .field-name'), 'Südhang');
    await waitForStored(page, { felder: 2, proben: 1 });
    await page.tap('#Feld_Ansicht .sample-row');

    await page.tap('#Probe_Loeschen');
    assert.equal(await page.textContent('#Felder_Meldung span'), 'Probe gelöscht.');
    assert.deepEqual(await sampleTexts(page), []);
    assert.equal(await page.textContent('#Feld_Ansicht > p'), 'Dieses Feld hat noch keine Probe.');
    await waitForStored(page, { felder: 2, proben: 0 });

    await page.tap('#Probe_Zurueck');
    assert.equal((await sampleTexts(page)).length, 1);
    await waitForStored(page, { felder: 2, proben: 1 });
    await page.reload();
    await page.waitForSelector('#F_Main:not([aria-busy])');
    await openFields(page);
    await page.tap('#Felder_Liste li:nth-child(2) .field-row');
    assert.equal((await sampleTexts(page)).length, 1);
    await context.close();
  });

  test('an archive carried into a fresh profile merges without doubles; a damaged one changes nothing', async () => {
    const first = await env.openPage(phone);
    await calculateExample(first.page);
    await saveSampleTo(first.page, 'Nordschlag');
    await openFields(first.page);
    const [download] = await Promise.all([first.page.waitForEvent('download'), first.page.tap('#Archiv_Export')]);
    assert.equal(download.suggestedFilename(), 'Talvenor-Archiv.json');
    const archive = await readFile(await download.path());
    await first.context.close();

    const { context, page } = await env.openPage(phone);
    await openFields(page);
    assert.equal(await page.textContent('#Felder_Liste'), 'Noch keine Felder: „Probe speichern“ legt das erste an.');
    const importFile = async (name, buffer) => {
      const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.tap('#Archiv_Import')]);
      await chooser.setFiles({ name, mimeType: 'application/json', buffer });
    };
    await importFile('Talvenor-Archiv.json', archive);
    await untilText(page, 'Felder_Meldung', '1 Feld und 1 Probe übernommen.');
    await waitForStored(page, { felder: 1, proben: 1 });
    await importFile('Talvenor-Archiv.json', archive);
    await untilText(page, 'Felder_Meldung', '0 Felder und 0 Proben übernommen.');
    assert.deepEqual(await fieldNames(page), ['Nordschlag']);

    await importFile('kaputt.json', archive.subarray(0, 40));
    await page.waitForSelector('#Fehler[open]');
    assert.match(await page.textContent('#Fehler_Text'), /^Die Archivdatei ist beschädigt und wurde nicht übernommen: kein gültiges JSON/);
    await page.tap('#Fehler_OK');
    assert.deepEqual(await fieldNames(page), ['Nordschlag']);
    await waitForStored(page, { felder: 1, proben: 1 });
    await context.close();
  });

  test('a season carried page → desktop → page: the desktop merges the page\'s archive and its own export opens the sample',
    { skip: haveDesktop ? false : `no desktop archive tool (${desktopTool}): build the program` }, async () => {
      const folder = await mkdtemp(join(tmpdir(), 'talvenor-roundtrip-'));
      try {
        const first = await env.openPage(phone);
        await calculateExample(first.page);
        await saveSampleTo(first.page, 'Nordschlag');
        await openFields(first.page);
        const [download] = await Promise.all([first.page.waitForEvent('download'), first.page.tap('#Archiv_Export')]);
        await writeFile(join(folder, 'vom-handy.json'), await readFile(await download.path()));
        await first.context.close();

        // The desktop takes it into its records' file, twice (nothing doubles), and exports its own.
        const database = join(folder, 'felder.sqlite');
        assert.equal((await desktop('import', join(folder, 'vom-handy.json'), database)).stdout, '1 Feld und 1 Probe übernommen.\n');
        assert.equal((await desktop('import', join(folder, 'vom-handy.json'), database)).stdout, '0 Felder und 0 Proben übernommen.\n');
        await desktop('export', database, join(folder, 'vom-desktop.json'));

        const { context, page } = await env.openPage(phone);
        await openFields(page);
        const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.tap('#Archiv_Import')]);
        await chooser.setFiles({ name: 'vom-desktop.json', mimeType: 'application/json', buffer: await readFile(join(folder, 'vom-desktop.json')) });
        await untilText(page, 'Felder_Meldung', '1 Feld und 1 Probe übernommen.');
        assert.deepEqual(await fieldNames(page), ['Nordschlag']);
        await chooseFirstSample(page);
        assert.match((await sampleTexts(page))[0], /597,3 dt\/ha · 14 Pflanzen/);
        await page.tap('#Probe_Oeffnen');
        await page.waitForSelector('#Felder:not([open])', { state: 'attached' });
        assert.equal(await caption(page, 'P2_Ergebnis'), '597,3 dt/ha');
        assert.equal(await caption(page, 'P2_Spanne'), margin);
        await context.close();
      } finally {
        await rm(folder, { recursive: true, force: true });
      }
    });

  test('the season\'s file holds the fields ticked, all at first, and needs one', async () => {
    const { context, page } = await env.openPage(phone);
    await calculateExample(page);
    await saveSampleTo(page, 'Nordschlag');
    await saveSampleTo(page, 'Südhang');
    await openFields(page);
    await page.tap('#Saison_Export');
    await page.waitForSelector('#Saison_Dialog[open]');
    const boxes = () => page.$$eval('#Saison_Dialog .season-field', (labels) => labels.map((l) => {
      const box = l.querySelector('input');
      return `${l.textContent}:${box.indeterminate ? 'part' : box.checked}`;
    }));
    assert.deepEqual(await boxes(), ['Alle Felder:true', 'Nordschlag:true', 'Südhang:true']);
    // "Alle Felder": none when all are ticked, then all again.
    await page.tap('#Saison_Dialog .season-all');
    assert.deepEqual(await boxes(), ['Alle Felder:false', 'Nordschlag:false', 'Südhang:false']);
    assert.equal(await page.isDisabled('#Saison_Exportieren'), true);
    await page.tap('#Saison_Dialog .season-all');
    assert.deepEqual(await boxes(), ['Alle Felder:true', 'Nordschlag:true', 'Südhang:true']);
    await page.tap('#Saison_Dialog .season-field:has-text("Nordschlag")');
    assert.deepEqual(await boxes(), ['Alle Felder:part', 'Nordschlag:false', 'Südhang:true']);
    const [download] = await Promise.all([page.waitForEvent('download'), page.tap('#Saison_Exportieren')]);
    assert.equal(download.suggestedFilename(), 'Saison.csv');
    const rows = (await readFile(await download.path())).toString('latin1').split('\r\n');
    assert.equal(rows[0], 'Feld;Datum;Formular;TM %;Frischmasse dt/ha;Trockenmasse dt/ha;Korn dt/ha;CCM dt/ha;Pflanzen');
    assert.match(rows[1], /^Südhang;\d\d\.\d\d\.\d{4};Frischmasse;;597,3;;;;14$/);
    assert.deepEqual(rows.slice(2), ['']);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'Saison_Export');

    await page.tap('#Saison_Export');
    await page.waitForSelector('#Saison_Dialog[open]');
    for (const name of ['Nordschlag', 'Südhang']) await page.tap(`#Saison_Dialog .season-field:has-text("${name}")`);
    assert.equal(await page.isDisabled('#Saison_Exportieren'), true);
    await page.tap('#Saison_Abbrechen');
    await page.waitForSelector('#Saison_Dialog:not([open])', { state: 'attached' });
    await context.close();
  });

  test('choosing a field chooses its latest sample, ready to open', async () => {
    const { context, page } = await env.openPage(phone);
    await calculateExample(page);
    await saveSampleTo(page, 'Nordschlag');
    await calculateExample(page);
    await saveSampleTo(page, 'Nordschlag');
    await waitForStored(page, { felder: 1, proben: 2 });
    await openFields(page);
    await page.tap('#Felder_Liste .field-row');
    const pressed = () => page.$$eval('#Feld_Ansicht .sample-row', (els) => els.map((el) => el.getAttribute('aria-pressed')));
    assert.deepEqual(await pressed(), ['false', 'true']);  // of one day, the one saved last
    assert.equal(await page.isEnabled('#Probe_Oeffnen'), true);
    await context.close();
  });

  test('"Rückgängig" after a delete is offered until "Felder" is closed', async () => {
    const { context, page } = await env.openPage(phone);
    await calculateExample(page);
    await saveSampleTo(page, 'Nordschlag');
    await calculateExample(page);
    await saveSampleTo(page, 'Nordschlag');
    await waitForStored(page, { felder: 1, proben: 2 });
    await openFields(page);
    await page.tap('#Felder_Liste .field-row');
    await page.tap('#Probe_Loeschen');
    await page.tap('#Probe_Loeschen');  // the one left, chosen in its place
    await waitForStored(page, { felder: 1, proben: 0 });
    // One undo brings one back; the offer stands while another waits.
    await page.tap('#Probe_Zurueck');
    assert.equal((await sampleTexts(page)).length, 1);
    assert.equal(await page.isVisible('#Probe_Zurueck'), true);
    await untilClosed(page, 'Felder', () => page.tap('#Felder_Schliessen'));
    await openFields(page);
    assert.equal(await page.$('#Probe_Zurueck'), null);
    await page.tap('#Felder_Liste .field-row');
    assert.equal((await sampleTexts(page)).length, 1);
    await waitForStored(page, { felder: 1, proben: 1 });
    await context.close();
  });

  test('an import, refused or too large, ends the offer of "Rückgängig": a later delete begins its own', async () => {
    const folder = await mkdtemp(join(tmpdir(), 'talvenor-archive-'));
    try {
      const refused = join(folder, 'kaputt.json');
      await writeFile(refused, '{');
      const tooLarge = join(folder, 'riesig.json');
      await writeFile(tooLarge, '{');
      await truncate(tooLarge, 257 * 1024 * 1024);  // sparse
      for (const archive of [refused, tooLarge]) {
        const { context, page } = await env.openPage(phone);
        for (let i = 0; i < 2; i += 1) {
          await calculateExample(page);
          await saveSampleTo(page, 'Nordschlag');
        }
        await waitForStored(page, { felder: 1, proben: 2 });
        await openFields(page);
        await page.tap('#Felder_Liste .field-row');
        await page.tap('#Probe_Loeschen');
        assert.equal(await page.isVisible('#Probe_Zurueck'), true, archive);
        const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.tap('#Archiv_Import')]);
        await chooser.setFiles(archive);
        await page.waitForSelector('#Fehler[open]');
        await page.tap('#Fehler_OK');
        assert.equal(await page.$('#Probe_Zurueck'), null, archive);
        // The next delete's offer brings back that one only.
        await page.tap('#Feld_Ansicht .sample-row');
        await page.tap('#Probe_Loeschen');
        await page.tap('#Probe_Zurueck');
        assert.equal((await sampleTexts(page)).length, 1, archive);
        assert.equal(await page.$('#Probe_Zurueck'), null, archive);
        await waitForStored(page, { felder: 1, proben: 1 });
        await context.close();
      }
    } finally {
      await rm(folder, { recursive: true, force: true });
    }
  });

  test('a sample saved in one tab is in the other\'s open list at once, and its field is not made twice', async () => {
    const { context, page } = await env.openPage(phone);
    const other = await context.newPage();
    await other.goto(env.origin());
    await other.waitForSelector('#F_Main:not([aria-busy])');
    await openFields(other);
    await calculateExample(page);
    await saveSampleTo(page, 'Nordschlag');
    await other.waitForSelector('#Felder_Liste .field-name:has-text("Nordschlag")');
    await other.tap('#Felder_Schliessen');
    await calculateExample(other);
    await saveSampleTo(other, 'Nordschlag');
    await waitForStored(page, { felder: 1, proben: 2 });
    await openFields(page);
    await page.tap('#Felder_Liste .field-row');
    // The first tab reads the other's write in its own time: wait for it.
    await page.waitForSelector('#Feld_Ansicht li:nth-child(2) .sample-row');
    assert.equal((await sampleTexts(page)).length, 2);
    assert.deepEqual(await fieldNames(page), ['Nordschlag']);
    await context.close();
  });

  test('a write that fails is said in German and the sample stays on the page', async () => {
    const { context, page } = await env.openPage(phone);
    await calculateExample(page);
    await saveSampleTo(page, 'Nordschlag');
    await waitForStored(page, { felder: 1, proben: 1 });
    // A newer version of the page takes the database over meanwhile.
    await page.evaluate(() => new Promise((resolve, reject) => {
      const request = indexedDB.open('talvenor-felder', 4);
      request.onsuccess = () => {
        request.result.close();
        resolve();
      };
      request.onerror = () => reject(request.error);
    }));
    await saveSampleTo(page, 'Südhang');
    await page.waitForSelector('#Fehler[open]');
    assert.equal(await page.textContent('#Fehler_Text'),
      'Nicht auf dem Gerät gesichert: eine neuere Version von Talvenor hat sie gesichert; bitte die Seite neu laden. Bis zum Schließen der Seite bleibt es erhalten.');
    await page.tap('#Fehler_OK');
    await openFields(page);
    assert.deepEqual(await fieldNames(page), ['Nordschlag', 'Südhang']);
    await context.close();
  });

  test('on a wide screen the view is kept by keyboard, and the report prints alone on one A4 page', async () => {
    const { context, page } = await env.openPage(wide);
    await page.click('#BitBtn1');
    for (const [i, mass] of freshMains.entries()) await page.fill(`#E2_${i + 1}_1`, mass);
    await page.click('#BB2_Berechnen');
    const freshYield = await caption(page, 'P2_Ergebnis');
    const freshMargin = await caption(page, 'P2_Spanne');
    await page.click('#BB_Probe');
    await page.waitForSelector('#Probe_Dialog[open]');
    await page.keyboard.type('Südhang');
    await untilClosed(page, 'Probe_Dialog', () => page.keyboard.press('Enter'));
    await page.click('#BB_Felder');
    await page.waitForSelector('#Felder[open]');
    // From "Schließen" the Tab key reaches the field, Enter chooses it.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'Felder_Schliessen');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    assert.equal(await page.getAttribute('#Feld_Ansicht .sample-row', 'aria-pressed'), 'true');
    assert.match(await page.textContent('#Vorhersage'), /\S/);
    await shot(page, 'felder-wide');

    // The field's area, typed into its details, gives the report its tonnes.
    await page.click('#Feld_Bearbeiten');
    await page.waitForSelector('#Feld_Dialog[open]');
    await page.click('#Feld_Flaeche');
    await page.keyboard.type('4,2');
    await untilClosed(page, 'Feld_Dialog', () => page.click('#Feld_Speichern'));

    await page.click('#Berater');
    await page.keyboard.type('Jansen');
    await page.evaluate(() => { window.print = () => {}; });
    await page.click('#Bericht_Drucken');
    await page.emulateMedia({ media: 'print' });
    assert.equal(await page.isVisible('#Bericht'), true);
    assert.equal(await page.isVisible('#Felder'), false);
    assert.equal(await page.isVisible('#F_Main'), false);
    assert.match(await page.textContent('#Bericht h1'), /Südhang/);
    assert.match(await page.textContent('#Bericht'), /Stand: \d\d\.\d\d\.\d{4} · Berater: Jansen/);

    // Printed as the browser prints it, at the page size the stylesheet asks for.
    const cdp = await context.newCDPSession(page);
    const { data } = await cdp.send('Page.printToPDF', { preferCSSPageSize: true, printBackground: true });
    const folder = await mkdtemp(join(tmpdir(), 'talvenor-bericht-'));
    try {
      const pdf = join(folder, 'bericht.pdf');
      await writeFile(pdf, Buffer.from(data, 'base64'));
      const run = promisify(execFile);
      const { stdout: info } = await run('pdfinfo', [pdf]);
      assert.match(info, /^Pages:\s+1$/m);
      assert.match(info, /^Page size:.*\(A4\)$/m);
      const text = (await run('pdftotext', [pdf, '-'])).stdout.replace(/\s+/g, ' ');
      const yieldLine = new RegExp(`Frischmasse: ${freshYield.replace(' dt/ha', '')} dt/ha \\(Probe vom \\d\\d\\.\\d\\d\\.\\d{4}\\)`);
      for (const line of ['Fläche: 4,2 ha', 'Letzte Erträge', freshMargin, 'Ziel: 32 % Trockenmasse (TM).',
        'Grüner Bereich: 30–35 % TM, in dem gehäckselt werden sollte', 'Erntevorhersage', 'Verfahren: ']) {
        assert.ok(text.includes(line), `${line} in ${text}`);
      }
      assert.match(text, yieldLine);
      assert.match(text, /Frischmasse des Feldes: \d+,\d t auf 4,2 ha/);
      if (process.env.TALVENOR_SCREENSHOTS) await run('pdftoppm', ['-png', '-r', '60', '-singlefile', pdf, `${process.env.TALVENOR_SCREENSHOTS}/bericht-a4`]);
    } finally {
      await rm(folder, { recursive: true, force: true });
    }
    await context.close();
  });
});
