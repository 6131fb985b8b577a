// "Ernteplan" on the page with a season's records: 1,000 fields with an
// area and a position, 20 dried samples each (20,000) rising through the
// summer, and 20 stations with ten years of daily weather, every field near
// one of them, in headless chromium at 390 × 844 with touch. Measured from
// the tap on "Ernteplan" to the frame that shows the plan (the core chooses
// each field's station, forecasts it from the temperature sums and plans
// the lot; the page draws the tables), and a plan asked again with another
// capacity. The records come in as an archive in the documented format
// (docs/archive.md), its samples copies of ten the page saved itself. A
// benchmark, not a test: the machine's load moves every figure. RUNS sets
// the repeats (5).
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { launchChromium } from '../tests/lib/chromium.mjs';
import { startServer } from '../tests/lib/server.mjs';
import { seededUuids } from '../tests/lib/ids.mjs';

const site = process.env.TALVENOR_SITE || fileURLToPath(new URL('../../build-web/site', import.meta.url));
const runs = Number(process.env.RUNS || 5);
const fieldCount = Number(process.env.FIELDS || 1000);
const perField = 20;
const stationCount = 20;

const server = await startServer(site);
const browser = await launchChromium();
const context = await browser.newContext({
  viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, locale: 'de-DE', acceptDownloads: true,
});
const page = await context.newPage();
// The season's records lie in 2026: the plan is made on its last observed day.
await page.clock.setFixedTime(new Date('2026-08-31T10:00:00Z'));
await page.goto(`${server.origin}/`);
await page.waitForSelector('#F_Main:not([aria-busy])', { timeout: 120000 });

// Ten dried samples the page saved itself, 24 to 33 % DM (1000 g fresh in a
// 200 g dish), so that each field's copies rise with the days.
for (let k = 0; k < 10; ++k) {
  await page.tap('#E1_frisch');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('1200');
  await page.tap('#E1_trocken');
  await page.keyboard.press('Control+A');
  await page.keyboard.type(String(440 + 10 * k));
  await page.tap('#BB1_Berechnen');
  await page.tap('#BB_Probe');
  await page.waitForSelector('#Probe_Dialog[open]');
  await page.keyboard.type('Vorlage');
  await page.tap('#Probe_Speichern');
  await page.waitForSelector('#Probe_Dialog:not([open])', { state: 'attached' });
}
await page.tap('#BB_Felder');
const [download] = await Promise.all([page.waitForEvent('download'), page.tap('#Archiv_Export')]);
const models = JSON.parse(await readFile(await download.path(), 'utf8')).proben
  .sort((a, b) => a.tm_prozent - b.tm_prozent);
await page.tap('#Felder_Schliessen');

// A fixed generator for the ids and the weather's noise: every run holds the same records.
const uuid = seededUuids(20270102);
let seed = 7;
const noise = () => { seed = (seed * 1103515245 + 12345) % 2147483648; return (seed / 2147483648 - 0.5) * 5; };
const dateNumber = (d) => { const c = new Date(d * 86400000); return c.getUTCFullYear() * 10000 + (c.getUTCMonth() + 1) * 100 + c.getUTCDate(); };
const first = Date.UTC(2016, 8, 1) / 86400000;
const last = Date.UTC(2026, 7, 31) / 86400000;
const wetter = Array.from({ length: stationCount }, (_, i) => {
  const tage = [];
  for (let d = first; d <= last; ++d) {
    const mean = Math.round((9 - 9 * Math.cos((2 * Math.PI * (d - first - 259)) / 365.25) + noise()) * 10) / 10;
    tage.push([dateNumber(d), Math.round((mean - 5) * 10) / 10, Math.round((mean + 5) * 10) / 10, mean]);
  }
  const station = String(1000 + i);
  return { id: `beobachtet-${station}`, art: 'beobachtet', station, breite: 48 + 0.4 * i, laenge: 7 + 0.3 * i, tage };
});
const felder = Array.from({ length: fieldCount }, (_, i) => ({
  id: uuid(), name: `Schlag ${String(i + 1).padStart(4, '0')}`, sorte: '', notizen: '',
  flaeche_ha: 2 + (i % 200) / 10, breite: 48 + 0.4 * (i % stationCount) + 0.05, laenge: 7 + 0.3 * (i % stationCount) - 0.05,
}));
const proben = [];
felder.forEach((feld, f) => {
  for (let k = 0; k < perField; ++k) {
    const day = new Date(Date.UTC(2026, 6, 15 + 2 * k)).toISOString().slice(0, 10);
    const model = models[Math.min(models.length - 1, Math.floor(((k + (f % 3)) * models.length) / (perField + 2)))];
    proben.push({ ...model, id: uuid(), feld: feld.id, datum: day });
  }
});
const archive = Buffer.from(JSON.stringify({ format: 'talvenor-archiv', version: 1, felder, proben, wetter }));

console.error(`archive of ${(archive.length / 1048576).toFixed(1)} MiB made; importing`);
await page.tap('#BB_Felder');
const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.tap('#Archiv_Import')]);
await chooser.setFiles({ name: 'saison.json', mimeType: 'application/json', buffer: archive });
await page.waitForFunction(() => /übernommen\.$/.test(document.getElementById('Felder_Meldung').textContent)
  || document.querySelector('dialog[open] .error, #Fehler_Dialog[open]'), null, { timeout: 600000 }).catch(() => {});
const said = await page.evaluate(() => [document.getElementById('Felder_Meldung')?.textContent, document.querySelector('dialog[open]')?.textContent]);
if (!/übernommen\.$/.test(said[0] ?? '')) throw new Error(`the archive was not taken: ${said.join(' | ')}`);

async function timed(act) {
  await page.evaluate(() => {
    window.benchDone = new Promise((resolve) => {
      // The plan shown before goes, so the one drawn anew is told apart
      // even where it is the same.
      document.getElementById('EP_Plan')?.replaceChildren();
      const before = '';
      const observer = new MutationObserver(() => {
        const plan = document.getElementById('EP_Plan');
        if (!plan || !plan.querySelector('table') || plan.innerHTML === before) return;
        observer.disconnect();
        requestAnimationFrame(() => resolve(performance.now()));
      });
      observer.observe(document, { subtree: true, childList: true, attributes: true });
    });
    document.addEventListener('click', () => { window.benchStart = performance.now(); }, { capture: true, once: true });
  });
  await act();
  const took = await Promise.race([
    page.evaluate(async () => (await window.benchDone) - window.benchStart),
    new Promise((resolve) => { setTimeout(() => resolve(undefined), 120000); }),
  ]);
  if (took === undefined) {
    const shown = await page.evaluate(() => (document.getElementById('EP_Dialog')?.textContent ?? '').slice(0, 400));
    throw new Error(`no plan shown within 2 minutes: ${shown}`);
  }
  return took;
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

console.error('imported');
const opened = [];
const again = [];
for (let run = 0; run < runs; ++run) {
  opened.push(await timed(() => page.tap('#Ernteplan')));
  await page.tap('#EP_Leistung');
  await page.keyboard.press('Control+A');
  await page.keyboard.type(run % 2 ? '10' : '12,5');
  again.push(await timed(() => page.tap('#EP_Planen')));
  await page.tap('#EP_Schliessen');
}
// One more opening under the profiler: the time in the core's WebAssembly
// against the page's script and the browser's own work.
const cdp = await context.newCDPSession(page);
await cdp.send('Profiler.enable');
await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
await cdp.send('Profiler.start');
await timed(() => page.tap('#Ernteplan'));
const { profile } = await cdp.send('Profiler.stop');
const self = new Map(profile.nodes.map((n) => [n.id, 0]));
profile.samples.forEach((id, i) => self.set(id, self.get(id) + (profile.timeDeltas[i] ?? 0)));
let wasm = 0, script = 0, other = 0;
for (const n of profile.nodes) {
  const t = self.get(n.id) / 1000;
  const { url, functionName } = n.callFrame;
  if (url.includes('wasm') || /^\$?wasm-function|^[A-Za-z_].*\(.*\)$/.test(functionName) && url === '') wasm += t;
  else if (url.startsWith('http')) script += t;
  else if (!['(idle)', '(program)', '(garbage collector)'].includes(functionName)) other += t;
  else other += functionName === '(idle)' ? 0 : t;
}
await page.tap('#EP_Schliessen');
const rows = await page.evaluate(() => document.querySelectorAll('#EP_Plan tr').length);
const ms = (values) => `${median(values).toFixed(0)} ms (median of ${values.length}; ${values.map((v) => v.toFixed(0)).join(', ')})`;
console.log(`== "Ernteplan" with ${fieldCount} fields, ${proben.length} samples and ${stationCount} stations' ten years (390 × 844, touch, chromium ${browser.version()})`);
console.log(`archive of ${(archive.length / 1048576).toFixed(1)} MiB; the plan's tables hold ${rows} rows`);
console.log(`tap on "Ernteplan" to the plan shown: ${ms(opened)}`);
console.log(`tap on "Planen" with another capacity to the plan shown: ${ms(again)}`);
console.log(`one opening profiled: ${wasm.toFixed(0)} ms in the core's WebAssembly, ${script.toFixed(0)} ms in the page's script, ${other.toFixed(0)} ms the browser's own (layout, style, garbage)`);
await browser.close();
await server.stop();
