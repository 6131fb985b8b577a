// How often the page writes the session's snapshot to IndexedDB while keys
// come in: bursts of real keys (DevTools key events into the focused weight
// field) as fast as they go in, and one every 10, 33 (a held key's repeat)
// and 100 ms (a quick typist), on a phone's screen in headless chromium,
// unthrottled and with the CPU slowed four times as Lighthouse's phone is.
// Counted in the page: the snapshots written and the frames drawn from the
// first key until the last state has landed. A benchmark, not a test: the
// machine's load moves every figure. KEYS sets a burst's keys (60), RUNS
// the bursts per rate (3).
import { fileURLToPath } from 'node:url';
import { launchChromium } from '../tests/lib/chromium.mjs';
import { startServer } from '../tests/lib/server.mjs';

const site = process.env.TALVENOR_SITE || fileURLToPath(new URL('../../build-web/site', import.meta.url));
const keyCount = Number(process.env.KEYS || 60);
const runs = Number(process.env.RUNS || 3);

const server = await startServer(site);
const browser = await launchChromium();
const context = await browser.newContext({
  viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, locale: 'de-DE', serviceWorkers: 'block',
});
await context.addInitScript(() => {
  window.counts = { writes: 0, frames: 0 };
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function countedPut(value, key) {
    if (this.name === 'session' && key === 'current') window.counts.writes += 1;
    return put.call(this, value, key);
  };
  const frame = () => {
    window.counts.frames += 1;
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
});
const page = await context.newPage();
const cdp = await context.newCDPSession(page);
await page.goto(`${server.origin}/`);
await page.waitForSelector('#F_Main:not([aria-busy])', { timeout: 120000 });
const saved = async () => page.waitForFunction((app) => app.talvenor.saved(), await page.evaluateHandle(() => import('./app.js')));
await page.tap('#BitBtn1');
await page.tap('#E2_1_1');
await page.keyboard.type('5');
await saved();

// Digits typed and taken back, so that every key changes the field.
const keys = Array.from({ length: keyCount }, (_, i) => (i % 8 < 4 ? String(1 + (i % 4)) : 'Backspace'));
const pause = (ms) => new Promise((resolve) => { setTimeout(resolve, ms); });
console.log(`== snapshots written for ${keyCount} keys typed into one field (390 × 844, touch, chromium ${browser.version()})`);
for (const cpu of [1, 4]) {
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  for (const gap of [0, 10, 33, 100]) {
    const writes = [];
    const frames = [];
    for (let run = 0; run < runs; ++run) {
      await page.evaluate(() => Object.assign(window.counts, { writes: 0, frames: 0 }));
      for (const key of keys) {
        await page.keyboard.press(key);
        if (gap) await pause(gap);
      }
      await saved();
      const counts = await page.evaluate(() => window.counts);
      writes.push(counts.writes);
      frames.push(counts.frames);
    }
    const every = gap ? `one key every ${gap} ms` : 'keys as fast as they go in';
    console.log(`  CPU × ${cpu}, ${every}: ${writes.join(', ')} writes in ${frames.join(', ')} frames`);
  }
}
await browser.close();
await server.stop();
