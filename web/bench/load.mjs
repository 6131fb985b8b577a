// Loading the page in headless chromium from the local server: the time
// from navigation to the first field taking input (it has the focus: the
// window is drawn into index.html, and typing waits for nothing), and to the
// core answering (the page's 'talvenor-ready' mark). On Lighthouse's phone
// screen cold (empty cache, no service worker) and on a repeat visit (the
// worker serving), each unthrottled and under Lighthouse's devtools mobile
// throttling (562.5 ms latency, 1.44 Mbit/s down, 675 kbit/s up, CPU × 4);
// on a desktop's screen unthrottled. Then the bytes a cold visit transfers,
// and Lighthouse 12.2.3's scores in its mobile and desktop presets. A
// benchmark, not a test: the machine's load moves every figure. RUNS sets
// the unthrottled runs (20), THROTTLED_RUNS the throttled ones (7),
// LIGHTHOUSE=0 skips Lighthouse.
import { spawn, execFile } from 'node:child_process';
import { once } from 'node:events';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { chromiumPath, launchChromium } from '../tests/lib/chromium.mjs';

const site = process.env.TALVENOR_SITE || fileURLToPath(new URL('../../build-web/site', import.meta.url));
const runs = Number(process.env.RUNS || 20);
const throttledRuns = Number(process.env.THROTTLED_RUNS || 7);
// On a free port the system picks (0), beside any test or other bench.
const server = spawn(process.execPath, [fileURLToPath(new URL('../dev/serve.mjs', import.meta.url)), site, '0']);
server.stdout.setEncoding('utf8');
let served = '';
server.stdout.on('data', (chunk) => { served += chunk; });
while (!served.includes('http://')) await once(server.stdout, 'data');
const origin = /http:\/\/[^/]+\//.exec(served)[0];
const browser = await launchChromium();

// Lighthouse's mobile screen (a mid-range phone), and a desktop's.
const screens = {
  phone: { viewport: { width: 412, height: 823 }, deviceScaleFactor: 1.75, isMobile: true, hasTouch: true },
  wide: { viewport: { width: 1350, height: 940 } },
};

const mobile = {
  network: { offline: false, latency: 562.5, downloadThroughput: (1474.56 * 1024) / 8, uploadThroughput: (675 * 1024) / 8 },
  cpu: 4,
};

async function throttle(context, page) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', mobile.network);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: mobile.cpu });
}

// Marks the moment the first field gets the focus, from outside the page
// (an init script is not bound by the page's policy).
const watchFocus = () => {
  document.addEventListener('focusin', (event) => {
    if (event.target.id === 'E1_frisch' && !performance.getEntriesByName('field-focused').length) performance.mark('field-focused');
  }, true);
};
const times = (page) => page.evaluate(() => ['field-focused', 'first-contentful-paint', 'talvenor-ready']
  .map((name) => performance.getEntriesByName(name)[0]?.startTime ?? NaN));
const ready = (page) => page.waitForSelector('#F_Main:not([aria-busy])', { timeout: 120000 });
const transferred = (page) => page.evaluate(() => [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
  .reduce((sum, entry) => sum + entry.transferSize, 0));

async function cold(screen, throttled, count) {
  const input = [];
  const paint = [];
  const core = [];
  const sizes = [];
  for (let i = 0; i < count; ++i) {
    const context = await browser.newContext({ ...screens[screen], serviceWorkers: 'block' });
    await context.addInitScript(watchFocus);
    const page = await context.newPage();
    if (throttled) await throttle(context, page);
    await page.goto(origin);
    await ready(page);
    const [focused, painted, answered] = await times(page);
    input.push(focused);
    paint.push(painted);
    core.push(answered);
    sizes.push(await transferred(page));
    await context.close();
  }
  return { input, paint, core, sizes };
}

// A returning user: the worker installed by a first visit serves the page.
async function repeat(screen, throttled, count) {
  const context = await browser.newContext(screens[screen]);
  await context.addInitScript(watchFocus);
  const page = await context.newPage();
  await page.goto(origin);
  await ready(page);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  if (throttled) await throttle(context, page);
  const input = [];
  const paint = [];
  const core = [];
  for (let i = 0; i < count; ++i) {
    await page.reload();
    await ready(page);
    const [focused, painted, answered] = await times(page);
    input.push(focused);
    paint.push(painted);
    core.push(answered);
  }
  await context.close();
  return { input, paint, core };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const range = (values) => `median ${median(values).toFixed(0)} ms (${Math.min(...values).toFixed(0)}–${Math.max(...values).toFixed(0)}, ${values.length} loads)`;

function report(visit, { input, paint, core }) {
  console.log(`${visit}:\n  first field takes input ${range(input)}\n  first contentful paint  ${range(paint)}\n  the core answers        ${range(core)}`);
}
const plainCold = await cold('phone', false, runs);
report('phone, cold, unthrottled', plainCold);
report('phone, repeat, unthrottled', await repeat('phone', false, runs));
report('phone, cold, mobile throttled', await cold('phone', true, throttledRuns));
report('phone, repeat, mobile throttled', await repeat('phone', true, throttledRuns));
report('wide, cold, unthrottled', await cold('wide', false, runs));
report('wide, repeat, unthrottled', await repeat('wide', false, runs));
console.log(`transferred on a cold visit, compressed: ${(median(plainCold.sizes) / 1024).toFixed(1)} KiB (HTML with its CSS, JavaScript and wasm; a phone loads no font)`);
await browser.close();

if (process.env.LIGHTHOUSE !== '0') {
  const cli = fileURLToPath(new URL('../node_modules/lighthouse/cli/index.js', import.meta.url));
  for (const preset of ['mobile', 'desktop']) {
    const args = [cli, origin, '--output=json', '--quiet', '--chrome-flags=--headless=new --no-sandbox',
      '--throttling-method=devtools', ...(preset === 'desktop' ? ['--preset=desktop'] : [])];
    const { stdout } = await promisify(execFile)(process.execPath, args, {
      env: { ...process.env, CHROME_PATH: chromiumPath }, maxBuffer: 64 * 1024 * 1024,
    });
    const report = JSON.parse(stdout);
    // A category whose metric could not be measured has no score (null), not 0.
    const scores = Object.values(report.categories)
      .map((c) => `${c.title} ${c.score === null ? 'n/a' : Math.round(c.score * 100)}`).join(', ');
    if (report.runtimeError) console.log(`Lighthouse ${preset}: ${report.runtimeError.code} ${report.runtimeError.message}`);
    for (const warning of report.runWarnings || []) console.log(`Lighthouse ${preset}: ${warning}`);
    const audit = (id) => report.audits[id]?.displayValue ?? '-';
    const lcp = report.audits['largest-contentful-paint-element']?.details?.items?.[0]?.items?.[0]?.node?.selector ?? '-';
    console.log(`Lighthouse ${report.lighthouseVersion} ${preset} (devtools throttling, this machine's benchmark index ${Math.round(report.environment.benchmarkIndex)}): ${scores}; FCP ${audit('first-contentful-paint')}, LCP ${audit('largest-contentful-paint')} (${lcp}), TBT ${audit('total-blocking-time')}, CLS ${audit('cumulative-layout-shift')}`);
  }
}
server.kill();
