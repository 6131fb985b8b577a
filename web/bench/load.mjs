// Loading the page in headless chromium from the local server: the time
// from navigation to the first field that takes input (the page's
// 'talvenor-ready' mark), cold (empty cache, no service worker) and on a
// repeat visit (the worker serving), each unthrottled and under Lighthouse's
// devtools mobile throttling (562.5 ms latency, 1.44 Mbit/s down, 675 kbit/s
// up, CPU × 4); the bytes a cold visit transfers; then Lighthouse 12.2.3's
// scores in its mobile and desktop presets. A benchmark, not a test: the
// machine's load moves every figure. RUNS sets the unthrottled runs (20),
// THROTTLED_RUNS the throttled ones (7), LIGHTHOUSE=0 skips Lighthouse.
import { spawn, execFile } from 'node:child_process';
import { once } from 'node:events';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { chromium } from 'playwright-core';

const site = process.env.TALVENOR_SITE || fileURLToPath(new URL('../../build-web/site', import.meta.url));
const port = Number(process.env.TALVENOR_BENCH_PORT || 18474);
const origin = `http://127.0.0.1:${port}/`;
const runs = Number(process.env.RUNS || 20);
const throttledRuns = Number(process.env.THROTTLED_RUNS || 7);
const server = spawn(process.execPath, [fileURLToPath(new URL('../tools/serve.mjs', import.meta.url)), site, String(port)]);
server.stdout.setEncoding('utf8');
let served = '';
server.stdout.on('data', (chunk) => { served += chunk; });
while (!served.includes('http://')) await once(server.stdout, 'data');
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });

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

const readyTime = (page) => page.evaluate(() => performance.getEntriesByName('talvenor-ready')[0].startTime);
const transferred = (page) => page.evaluate(() => [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
  .reduce((sum, entry) => sum + entry.transferSize, 0));

async function cold(throttled, count) {
  const times = [];
  const sizes = [];
  for (let i = 0; i < count; ++i) {
    const context = await browser.newContext({ serviceWorkers: 'block' });
    const page = await context.newPage();
    if (throttled) await throttle(context, page);
    await page.goto(origin);
    await page.waitForSelector('#E1_frisch:focus', { timeout: 120000 });
    times.push(await readyTime(page));
    sizes.push(await transferred(page));
    await context.close();
  }
  return { times, sizes };
}

// A returning user: the worker installed by a first visit serves the page.
async function repeat(throttled, count) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(origin);
  await page.waitForSelector('#E1_frisch:focus');
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  if (throttled) await throttle(context, page);
  const times = [];
  for (let i = 0; i < count; ++i) {
    await page.reload();
    await page.waitForSelector('#E1_frisch:focus', { timeout: 120000 });
    times.push(await readyTime(page));
  }
  await context.close();
  return { times };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const range = (values) => `median ${median(values).toFixed(0)} ms (min ${Math.min(...values).toFixed(0)}, max ${Math.max(...values).toFixed(0)}, ${values.length} loads)`;

const plainCold = await cold(false, runs);
console.log(`first field takes input, cold, unthrottled:     ${range(plainCold.times)}`);
console.log(`first field takes input, repeat, unthrottled:   ${range((await repeat(false, runs)).times)}`);
console.log(`first field takes input, cold, mobile throttled:   ${range((await cold(true, throttledRuns)).times)}`);
console.log(`first field takes input, repeat, mobile throttled: ${range((await repeat(true, throttledRuns)).times)}`);
console.log(`transferred on a cold visit, compressed: ${(median(plainCold.sizes) / 1024).toFixed(1)} KiB (HTML, CSS, JavaScript, layout, wasm and fonts)`);
await browser.close();

if (process.env.LIGHTHOUSE !== '0') {
  const cli = fileURLToPath(new URL('../node_modules/lighthouse/cli/index.js', import.meta.url));
  for (const preset of ['mobile', 'desktop']) {
    const args = [cli, origin, '--output=json', '--quiet', '--chrome-flags=--headless=new --no-sandbox',
      '--throttling-method=devtools', ...(preset === 'desktop' ? ['--preset=desktop'] : [])];
    const { stdout } = await promisify(execFile)(process.execPath, args, {
      env: { ...process.env, CHROME_PATH: '/usr/bin/chromium' }, maxBuffer: 64 * 1024 * 1024,
    });
    const report = JSON.parse(stdout);
    // A category whose metric could not be measured has no score (null), not 0.
    const scores = Object.values(report.categories)
      .map((c) => `${c.title} ${c.score === null ? 'n/a' : Math.round(c.score * 100)}`).join(', ');
    if (report.runtimeError) console.log(`Lighthouse ${preset}: ${report.runtimeError.code} ${report.runtimeError.message}`);
    for (const warning of report.runWarnings || []) console.log(`Lighthouse ${preset}: ${warning}`);
    const audit = (id) => report.audits[id]?.displayValue ?? '-';
    console.log(`Lighthouse ${report.lighthouseVersion} ${preset} (devtools throttling): ${scores}; FCP ${audit('first-contentful-paint')}, LCP ${audit('largest-contentful-paint')}, TBT ${audit('total-blocking-time')}, CLS ${audit('cumulative-layout-shift')}`);
  }
}
server.kill();
