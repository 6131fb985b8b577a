// The page with a season's records: 1,000 fields and 20,000 samples in its
// IndexedDB, on a phone's screen in headless chromium. Measured from the tap
// to what the grower sees: the field list after a fresh load, tapped at
// once (the fields' script loaded, the fields and their list's entries
// read, the list drawn from them) and a field chosen at once after it
// (which waits for every sample to be read and parsed by the core), the
// list tapped after the page has read the records while idle, the list opened again, one field's view with its chart, and one
// sample saved until its transaction has landed. The records come in as an
// archive in the documented format (docs/archive.md), built here from one
// sample the page saved itself. A benchmark, not a test: the machine's load
// moves every figure. RUNS sets the repeats (5), FIELDS and SAMPLES the size.
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { launchChromium } from '../tests/lib/chromium.mjs';
import { startServer } from '../tests/lib/server.mjs';
import { seededUuids } from '../tests/lib/ids.mjs';

const site = process.env.TALVENOR_SITE || fileURLToPath(new URL('../../build-web/site', import.meta.url));
const runs = Number(process.env.RUNS || 5);
const fieldCount = Number(process.env.FIELDS || 1000);
const sampleCount = Number(process.env.SAMPLES || 20000);

const server = await startServer(site);
const origin = `${server.origin}/`;
const browser = await launchChromium();
const context = await browser.newContext({
  viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, locale: 'de-DE', acceptDownloads: true,
});
const page = await context.newPage();
const ready = () => page.waitForSelector('#F_Main:not([aria-busy])', { timeout: 120000 });
await page.goto(origin);
await ready();

// One real sample of the dry-matter panel, saved and exported by the page.
await page.tap('#E1_frisch');
await page.keyboard.type('650');
await page.tap('#E1_trocken');
await page.keyboard.type('330');
await page.tap('#BB1_Berechnen');
await page.tap('#BB_Probe');
await page.waitForSelector('#Probe_Dialog[open]');
await page.keyboard.type('Vorlage');
await page.tap('#Probe_Speichern');
await page.tap('#BB_Felder');
const [download] = await Promise.all([page.waitForEvent('download'), page.tap('#Archiv_Export')]);
const model = JSON.parse(await readFile(await download.path(), 'utf8')).proben[0];

// Ids a fixed generator makes, so every run holds the same records.
const uuid = seededUuids(20261215);
const fields = Array.from({ length: fieldCount }, (_, i) => ({ id: uuid(), name: `Schlag ${String(i + 1).padStart(4, '0')}` }));
const samples = Array.from({ length: sampleCount }, (_, i) => {
  const day = 1 + (i % 28);
  return { ...model, id: uuid(), feld: fields[i % fieldCount].id, datum: `2026-09-${String(day).padStart(2, '0')}` };
});
const archive = Buffer.from(JSON.stringify({ format: 'talvenor-archiv', version: 1, felder: fields, proben: samples }));

// From the tap's click to the frame that shows `selector` (or, with no
// selector, to the page's word to its other tabs that a write landed),
// timed inside the page, so the driving adds nothing.
// Where no selector is given, window.benchLanded is the time the word came,
// before the frame after it.
async function timed(act, selector) {
  await page.evaluate((sel) => {
    window.benchDone = new Promise((resolve) => {
      const shown = () => requestAnimationFrame(() => resolve(performance.now()));
      if (!sel) {
        new BroadcastChannel('talvenor-felder').onmessage = () => {
          window.benchLanded = performance.now();
          shown();
        };
        return;
      }
      const observer = new MutationObserver(() => {
        if (!document.querySelector(sel)) return;
        observer.disconnect();
        shown();
      });
      observer.observe(document, { subtree: true, childList: true, attributes: true });
    });
    document.addEventListener('click', () => { window.benchStart = performance.now(); }, { capture: true, once: true });
  }, selector);
  await act();
  return page.evaluate(async () => (await window.benchDone) - window.benchStart);
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The archive merged in: the core's merge and one transaction of 21,000 puts.
const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.tap('#Archiv_Import')]);
const importStart = performance.now();
await chooser.setFiles({ name: 'saison.json', mimeType: 'application/json', buffer: archive });
await page.waitForFunction(() => /übernommen\.$/.test(document.getElementById('Felder_Meldung').textContent), null, { timeout: 300000 });
const importTime = performance.now() - importStart;
const stored = () => page.evaluate(() => new Promise((resolve) => {
  const request = indexedDB.open('talvenor-felder');
  request.onsuccess = () => {
    const count = request.result.transaction('proben').objectStore('proben').count();
    count.onsuccess = () => { request.result.close(); resolve(count.result); };
  };
}));
while (await stored() < sampleCount + 1) await page.waitForTimeout(100);

const figures = { firstOpen: [], fieldAtOnce: [], idleOpen: [], longestTask: [], againOpen: [], fieldView: [], save: [], saveLanded: [] };
// The main thread's long tasks (over 50 ms) from the load on: while the
// records are read in the background, typing waits for each.
await page.addInitScript(() => {
  window.benchLongTasks = [];
  new PerformanceObserver((list) => window.benchLongTasks.push(...list.getEntries())).observe({ type: 'longtask', buffered: true });
});
for (let run = 0; run < runs; ++run) {
  await page.reload();
  await ready();
  figures.firstOpen.push(await timed(() => page.tap('#BB_Felder'), `#Felder_Liste li:nth-child(${fieldCount}) .field-row`));
  figures.fieldAtOnce.push(await timed(() => page.tap('#Felder_Liste li:nth-child(2) .field-row'), '#Feld_Ansicht:not([hidden]) svg.chart'));
  await page.tap('#Felder_Schliessen');
  // A grower who types a while first: the page has read the records meanwhile.
  await page.reload();
  await ready();
  await page.waitForTimeout(5000);
  figures.longestTask.push(await page.evaluate(() => Math.max(0, ...window.benchLongTasks.map((task) => task.duration))));
  figures.idleOpen.push(await timed(() => page.tap('#BB_Felder'), `#Felder_Liste li:nth-child(${fieldCount}) .field-row`));
  await page.tap('#Felder_Schliessen');
  figures.againOpen.push(await timed(() => page.tap('#BB_Felder'), `#Felder[open] #Felder_Liste li:nth-child(${fieldCount})`));
  figures.fieldView.push(await timed(() => page.tap('#Felder_Liste li:nth-child(2) .field-row'), '#Feld_Ansicht:not([hidden]) svg.chart'));
  await page.tap('#Felder_Schliessen');
  await page.tap('#BB_Probe');
  await page.waitForSelector('#Probe_Dialog[open]');
  await page.keyboard.type('Schlag 0001');
  figures.save.push(await timed(() => page.tap('#Probe_Speichern')));
  figures.saveLanded.push(await page.evaluate(() => window.benchLanded - window.benchStart));
}

const ms = (values) => `${median(values).toFixed(0)} ms (median of ${values.length}; ${values.map((v) => v.toFixed(0)).join(', ')})`;
console.log(`== the page with ${fieldCount} fields and ${sampleCount} samples (390 × 844, touch, chromium ${browser.version()})`);
console.log(`archive of ${(archive.length / 1048576).toFixed(1)} MiB imported: ${importTime.toFixed(0)} ms`);
console.log(`field list, first opening, tapped as soon as the page is ready: ${ms(figures.firstOpen)}`);
console.log(`a field chosen as soon as that list is drawn, until its chart: ${ms(figures.fieldAtOnce)}`);
console.log(`field list, first opening, tapped 5 s after the load: ${ms(figures.idleOpen)}`);
console.log(`the longest task in the 5 s after the load, as the records are read: ${ms(figures.longestTask)}`);
console.log(`field list, opened again: ${ms(figures.againOpen)}`);
console.log(`one field's view with its chart: ${ms(figures.fieldView)}`);
console.log(`one sample saved, until its transaction landed: ${ms(figures.save)}`);
console.log(`  of which until the word that it landed, before the frame after it: ${ms(figures.saveLanded)}`);
await browser.close();
await server.stop();
