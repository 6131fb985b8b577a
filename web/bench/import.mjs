// A large archive imported on the page: by default 1,000 fields and
// 500,000 samples (about 210 MiB, short of the 256 MiB the core reads),
// chosen on a phone's screen in headless chromium. Measured: the time from
// the choice to "übernommen"; the reading (in a worker) and the merging and
// writing, each with the frames the page drew meanwhile and the longest gap
// between two; how late a 50 ms timer came at worst; how many status texts
// showed the progress; and the memory: the page's JavaScript heap (CDP
// Performance.getMetrics) and the memory of this browser's
// renderer processes (the worker's included), both at their peak. The
// records are copies of one sample the page saved and exported itself. A
// benchmark, not a test: the machine's load moves every figure. FIELDS and
// SAMPLES set the size.
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { readFileSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchChromium } from '../tests/lib/chromium.mjs';
import { startServer } from '../tests/lib/server.mjs';
import { seededUuids } from '../tests/lib/ids.mjs';

const site = process.env.TALVENOR_SITE || fileURLToPath(new URL('../../build-web/site', import.meta.url));
const fieldCount = Number(process.env.FIELDS || 1000);
const sampleCount = Number(process.env.SAMPLES || 500_000);

const server = await startServer(site);
const browser = await launchChromium({ args: ['--enable-precise-memory-info'] });
const context = await browser.newContext({
  viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, locale: 'de-DE', acceptDownloads: true,
});
const page = await context.newPage();
await page.goto(`${server.origin}/`);
await page.waitForSelector('#F_Main:not([aria-busy])', { timeout: 120000 });

// One real sample of the harvest-date panel, saved and exported by the page.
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
const uuid = seededUuids(20270102);
const fields = Array.from({ length: fieldCount }, (_, i) => ({ id: uuid(), name: `Schlag ${String(i + 1).padStart(4, '0')}` }));
// Written in parts: one string of it all would pass the engine's limit.
const folder = await mkdtemp(join(tmpdir(), 'talvenor-import-bench-'));
const file = join(folder, 'gross.json');
const parts = [`{"format":"talvenor-archiv","version":1,"felder":${JSON.stringify(fields)},"proben":[`];
for (let i = 0; i < sampleCount; ++i) {
  const day = 1 + (i % 28);
  parts.push((i ? ',' : '') + JSON.stringify({ ...model, id: uuid(), feld: fields[i % fieldCount].id, datum: `2026-09-${String(day).padStart(2, '0')}` }));
}
parts.push(']}');
const archive = Buffer.concat(parts.map((part) => Buffer.from(part)));
parts.length = 0;
await writeFile(file, archive);

// The memory of this browser's renderer processes (those below this
// script's process), sampled every 250 ms.
const rendererRss = () => {
  const parent = new Map();
  const renderer = new Set();
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      parent.set(pid, readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /s, '').split(' ')[1]);
      if (readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) renderer.add(pid);
    } catch { /* gone meanwhile */ }
  }
  const ours = (pid) => {
    for (let p = pid; p && p !== '0' && p !== '1'; p = parent.get(p)) if (p === String(process.pid)) return true;
    return false;
  };
  const total = { rss: 0, pss: 0, own: 0, largest: 0, processes: 0 };
  for (const pid of renderer) {
    if (!ours(pid)) continue;
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      const kib = (key) => Number(new RegExp(`^${key}:\\s+(\\d+) kB`, 'm').exec(rollup)?.[1] ?? 0) * 1024;
      total.rss += kib('Rss');
      total.pss += kib('Pss');
      total.own += kib('Private_Clean') + kib('Private_Dirty');
      total.processes += 1;
      total.largest = Math.max(total.largest, kib('Private_Clean') + kib('Private_Dirty'));
    } catch { /* gone meanwhile */ }
  }
  return total;
};
const cdp = await context.newCDPSession(page);
await cdp.send('Performance.enable');
// Each measure's peak on its own: the resident memory counts the pages the
// renderers share (chromium's own code) once per process, the proportional
// one shares them out, the private one is what no other process holds.
const peakOf = (a, b) => Object.fromEntries(Object.keys(a).map((key) => [key, Math.max(a[key], b[key])]));
const baseRss = rendererRss();
let peakRss = baseRss;
let peakHeap = 0;
const sampler = setInterval(async () => {
  peakRss = peakOf(peakRss, rendererRss());
  const { metrics } = await cdp.send('Performance.getMetrics').catch(() => ({ metrics: [] }));
  peakHeap = Math.max(peakHeap, metrics.find((m) => m.name === 'JSHeapTotalSize')?.value ?? 0);
}, 250);

// Inside the page: every frame's time, every 50 ms timer's lateness, and
// every status text with its time.
await page.evaluate(() => {
  window.bench = { frames: [], late: [], texts: [] };
  const frame = (t) => { window.bench.frames.push(t); window.bench.frameId = requestAnimationFrame(frame); };
  window.bench.frameId = requestAnimationFrame(frame);
  let due = performance.now() + 50;
  window.bench.timer = setInterval(() => { const now = performance.now(); window.bench.late.push(now - due); due = now + 50; }, 50);
  const status = document.getElementById('Felder_Meldung');
  new MutationObserver(() => window.bench.texts.push([performance.now(), status.textContent])).observe(status, { childList: true, subtree: true, characterData: true });
});
const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.tap('#Archiv_Import')]);
const start = await page.evaluate(() => performance.now());
await chooser.setFiles(file);
await page.waitForFunction(() => /übernommen\.$|nicht vollständig/.test(document.getElementById('Felder_Meldung').textContent)
  || document.getElementById('Fehler').open, null, { timeout: 1_800_000, polling: 500 });
if (await page.evaluate(() => document.getElementById('Fehler').open)) {
  console.log(`refused (${(archive.length / 1048576).toFixed(0)} MiB): ${await page.textContent('#Fehler_Text')}`);
  process.exit(1);
}
clearInterval(sampler);
// What the page holds once the import is over and its garbage collected.
await cdp.send('HeapProfiler.collectGarbage');
await page.waitForTimeout(1000);
const afterRss = rendererRss();
const figures = await page.evaluate(() => {
  cancelAnimationFrame(window.bench.frameId);
  clearInterval(window.bench.timer);
  return window.bench;
});
const end = figures.texts.at(-1)[0];
const during = (t) => t >= start && t <= end;
const frames = figures.frames.filter(during);
const gaps = frames.slice(1).map((t, i) => t - frames[i]);
const reading = figures.texts.find(([, text]) => /werden übernommen/.test(text));
const readStart = figures.texts.find(([, text]) => /gelesen/.test(text));
// The writing: from the first progress text to the last.
const writing = frames.filter((t) => t >= reading[0]);
const writeGaps = writing.slice(1).map((t, i) => t - writing[i]);
const mb = (bytes) => `${(bytes / 1048576).toFixed(0)} MiB`;
console.log(`== an archive of ${fieldCount} fields and ${sampleCount} samples (${mb(archive.length)}) imported (390 × 844, touch, chromium ${browser.version()})`);
console.log(`from the choice to "${figures.texts.at(-1)[1]}": ${((end - start) / 1000).toFixed(1)} s`);
const readFrames = frames.filter((t) => t >= readStart[0] && t <= reading[0]);
const readGaps = readFrames.slice(1).map((t, i) => t - readFrames[i]);
console.log(`reading and checking it (in the worker): ${((reading[0] - readStart[0]) / 1000).toFixed(1)} s, ${readFrames.length} frames drawn, the longest gap between frames ${Math.max(0, ...readGaps).toFixed(0)} ms`);
console.log(`merging and writing it in batches: ${((end - reading[0]) / 1000).toFixed(1)} s, ${writing.length} frames drawn, the longest gap between frames ${Math.max(0, ...writeGaps).toFixed(0)} ms`);
console.log(`the longest gap between frames over all: ${Math.max(0, ...gaps).toFixed(0)} ms; a 50 ms timer at most ${Math.max(0, ...figures.late).toFixed(0)} ms late`);
console.log(`status texts shown: ${new Set(figures.texts.map(([, text]) => text)).size}`);
console.log(`peak JavaScript heap: ${mb(peakHeap)}; this browser's ${peakRss.processes} renderer processes, before → at the peak: `
  + `resident ${mb(baseRss.rss)} → ${mb(peakRss.rss)}, proportional ${mb(baseRss.pss)} → ${mb(peakRss.pss)}, private ${mb(baseRss.own)} → ${mb(peakRss.own)}, `
  + `the largest one's private ${mb(baseRss.largest)} → ${mb(peakRss.largest)}`);
console.log(`held after the import: resident ${mb(afterRss.rss)}, proportional ${mb(afterRss.pss)}, private ${mb(afterRss.own)}, the largest one's private ${mb(afterRss.largest)}`);
await rm(folder, { recursive: true, force: true });
await browser.close();
await server.stop();
